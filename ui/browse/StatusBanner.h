#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

// The one-line strip above the file table saying what the list shows: the count and
// source (neutral), the reference of a similarity list, or a random set with its role
// chips. The window fills it; the banner stores, paints and hit-tests. Message thread.
namespace quillo::ui
{
// "1,234,567": a "," before every group of three digits; no locale.
juce::String formatThousands (std::int64_t value);

class StatusBanner : public juce::Component
{
public:
    struct Chip
    {
        juce::String label;
        int count = 0;
        juce::uint32 colour = 0;
    };

    StatusBanner();
    ~StatusBanner() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // -1 unless neutral: the neutral sentence's width with the selection, plus 24.
    int getCombinedWidth() const;
    juce::String neutralText (bool withSelection) const;
    juce::String countText() const;
    void paintButton (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text, bool hovered);
    // 1 Clear, 2 Re-roll, 0 none.
    int buttonAt (juce::Point<int> p) const;

    std::function<void()> onClear;
    std::function<void()> onReroll;
    int mode = 0; // 0 neutral, 1 similarity, 2 random set
    bool combined = false;
    std::int64_t total = 0;
    bool counting = false;
    bool global = false;
    int selected = 0;
    juce::String sourceTitle;
    juce::String searchText;
    juce::String referenceTitle;
    juce::String keyText;
    std::vector<Chip> chips;
    juce::Rectangle<int> clearButtonArea;
    juce::Rectangle<int> rerollButtonArea;
    // Where the last paint put a list's result count (empty when neutral).
    juce::Rectangle<int> countTextArea;
    int hoveredButton = 0;

private:
    void hoverAt (juce::Point<int> p);
};
} // namespace quillo::ui
