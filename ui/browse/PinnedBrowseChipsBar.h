#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace quillo::ui
{
// The wrapping block of shortcut pills at the top of the library sidebar: the fixed
// shortcuts, a divider, the pinned folders and collections, then a "+" button. It only
// shows and reports; the owner holds the lists and decides what a click does.
// Message thread only.
class PinnedBrowseChipsBar : public juce::Component, private juce::Timer, public juce::TooltipClient
{
public:
    struct Chip
    {
        int type = 0; // 0 fixed shortcut, 1 folder, 2 collection
        juce::String key;
        juce::String label;
        juce::uint32 colour = 0; // a smart collection's colour, else 0
        bool active = false;
        bool available = true;
        bool removable = false;
        bool missing = false;
    };

    struct Hit
    {
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> closeBounds;
        int index = -1;
        bool pinned = false;
        bool isAdd = false;
    };

    PinnedBrowseChipsBar();
    ~PinnedBrowseChipsBar() override;

    static juce::Font chipFont();
    static int chipWidth (const Chip& chip, const juce::Font& font);

    // The height the bar needs at this width; with store, also its hit areas.
    int layoutChips (int width, bool store);
    void setChips (std::vector<Chip> fixed, std::vector<Chip> pinned);

    juce::String getTooltip() override;
    // The tooltip at a position relative to the bar.
    juce::String tooltipAt (juce::Point<int> position) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (const Chip&)> onChipClicked;
    std::function<void (const Chip&)> onChipRemoved;
    std::function<void()> onAddClicked;

    std::vector<Chip> fixedChips;
    std::vector<Chip> pinnedChips;
    juce::StringArray previousPinnedKeys;
    std::map<juce::String, juce::uint32> flashStarts;
    float plusAngle = 0.0f;
    float plusTargetAngle = 0.0f;
    std::vector<Hit> hits;
    int hoveredIndex = -1;
    bool hoveredPinned = false;

    void timerCallback() override;

private:
    const Hit* hitAt (juce::Point<int> position) const;
    const Chip* chipOf (const Hit& hit) const;
    void hoverAt (juce::Point<int> position);
};
} // namespace quillo::ui
