#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A small popup list over the galaxy of the files that share one point: a row per
// file with its name, a line of details and its rating. A click picks the file, a
// drag carries it out, a popup click asks for its context menu and Escape
// dismisses the list. The owner fills, places and shows it. Message thread.
class GalaxyStackChooser : public juce::Component,
                           public juce::ListBoxModel
{
public:
    struct Row
    {
        juce::int64 fileId = 0;
        juce::String title;
        juce::String detail;
        int rating = 0; // 0..5
        juce::String filePath;
    };

    // One visible row of the list.
    class RowComponent : public juce::Component
    {
    public:
        RowComponent (GalaxyStackChooser& ownerToUse, int rowToShow);
        ~RowComponent() override;

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        GalaxyStackChooser* owner = nullptr;
        int row = -1;
        bool dragStarted = false;
        bool hovered = false;
        juce::Point<float> mouseDownPos;

    private:
        // The row's record, null when the row is stale.
        const Row* record() const;
    };

    static constexpr int rowHeight = 34;
    static constexpr int width = 264;

    GalaxyStackChooser();
    ~GalaxyStackChooser() override;

    // The height that shows n rows (limited to 1..9) without scrolling.
    static int heightFor (int rowCount);
    // The five-character rating text ("★★★☆☆"), empty for a rating of 0 or below.
    static juce::String starsFor (int rating);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool isSelected, juce::Component* existing) override;

    std::function<void (juce::int64)> onPick;
    std::function<void (juce::int64, juce::Point<int>)> onContextMenu;
    std::function<void (juce::int64)> onDrag;
    std::function<void()> onDismiss;
    std::vector<Row> rows;
    juce::ListBox list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GalaxyStackChooser)
};
