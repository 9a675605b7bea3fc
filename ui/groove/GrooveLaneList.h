#pragma once

#include "ui/groove/GroovePanel.h"
#include "ui/toolkit/AnimatedChevron.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

// The "Moves" section: one lane per note number of the selected file with its groove
// strength, "All" and "None", a collapse header and a footer note. Strengths are
// the panel's; the list reads and writes them through its callbacks. Message thread only.
class QuilloGroovePanel::GrooveLaneList : public juce::Component
{
public:
    struct Lane
    {
        int note = 0;
        juce::String name;
        juce::Colour colour;
    };

    class RowCanvas : public juce::Component, public juce::TooltipClient
    {
    public:
        explicit RowCanvas (GrooveLaneList& owner);

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        juce::String getTooltip() override;

        bool updateStrength (const juce::MouseEvent& e);

        struct Columns
        {
            juce::Rectangle<int> label, name, bar, value, labelArea;
        };
        // The columns of row r.
        Columns columnsFor (int row) const;
        int rowAt (int y) const;
        bool overLabelOrValue (juce::Point<int> p, int& row) const;

        GrooveLaneList& owner;
        int hoveredRow = -1;
    };

    GrooveLaneList();
    ~GrooveLaneList() override;

    void setLanes (std::vector<Lane> newLanes, bool names);
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The footer note that applies now.
    juce::String footerText() const;
    void setAll (int percent);
    static juce::String noteLabel (int note);

    std::function<int (int)> getStrength;
    std::function<void (int, int)> setStrength;
    std::function<void()> onCommit;
    std::function<void (int)> onLanePressed;
    std::function<void (bool)> onCollapsedChanged;
    std::vector<Lane> lanes;
    std::map<int, int> rememberedStrength;
    bool showNames = false;
    bool transformWarning = false;
    bool collapsed = false;
    int headerHover = -1;
    juce::Rectangle<int> allBounds, noneBounds;
    quillo::ui::AnimatedChevron chevron { this, quillo::ui::AnimatedChevron::Down };
    RowCanvas rowCanvas { *this };
    std::unique_ptr<GreedyViewport> viewport;

    static constexpr int rowHeight = 26, headerHeight = 29, footerHeight = 52, maxVisibleRows = 11;
};
