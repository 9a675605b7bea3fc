#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

// The row of browse tabs above the file table, with count badges, close boxes, a new-tab
// button and drag reordering. It owns no tab data: it asks and reports through callbacks.
// Message thread.
namespace quillo::ui
{
// "1.23 K", "10 K", "2.35 M", "500"; "+" while provisional; the UI language's decimal sign.
juce::String formatBrowseTabCountBadge (std::int64_t count, bool provisional);

class BrowseTabStrip : public juce::Component
{
public:
    BrowseTabStrip();
    ~BrowseTabStrip() override;

    std::function<int()> getTabCount;
    std::function<int()> getActiveIndex;
    std::function<juce::String (int)> getTitle;
    std::function<juce::String (int)> getBadge;
    std::function<void (int)> onSelectTab;
    std::function<void (int)> onCloseTab;
    std::function<void()> onNewTab;
    std::function<void (int from, int to)> onReorder;

    int hoverIndex = -1;
    int pressedIndex = -1;
    int dropIndex = -1;
    bool newTabHover = false;

    const std::vector<juce::Rectangle<int>>& tabLayout() const;
    // Where a tab draws its title and its count badge (empty when the title needs the room).
    struct TabFace
    {
        juce::Rectangle<int> title, badge;
    };
    TabFace tabFace (int index) const;
    juce::Rectangle<int> getCloseBounds (int index) const;
    juce::Rectangle<int> newTabBounds() const;
    void updateHover (juce::Point<int> p);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int tabCount() const;
    int activeIndex() const;
    // The tab painted as active: the active index kept within the tabs.
    int paintedActiveIndex() const;
    juce::Rectangle<int> tabArea() const;

    struct LayoutKey
    {
        juce::Rectangle<int> area;
        int active = -2;
        juce::StringArray titles;
        juce::StringArray badges;
        bool operator== (const LayoutKey& o) const
        {
            return area == o.area && active == o.active && titles == o.titles && badges == o.badges;
        }
    };
    mutable std::vector<juce::Rectangle<int>> cachedLayout;
    mutable LayoutKey cachedKey;
    juce::Point<int> pressPoint;
};
} // namespace quillo::ui
