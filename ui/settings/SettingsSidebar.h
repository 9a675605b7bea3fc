#pragma once

#include "ui/settings/SettingsTabBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillo::ui
{
// One clickable page name of the settings sidebar. Message thread only.
class SidebarItem : public juce::Component
{
public:
    explicit SidebarItem (juce::String label);
    ~SidebarItem() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    juce::String label;
    bool selected = false;
    bool hovered = false;
};

// The settings window's left column: the pages under their group headings, in
// display order. It reports clicks as page indices and knows nothing of the pages.
// Message thread only.
class Sidebar : public juce::Component
{
public:
    // Page indices from top to bottom.
    static constexpr std::array<int, kSettingsTabCount> kDisplayOrder { 0, 1, 2, 3, 4, 7, 5, 6 };

    Sidebar();
    ~Sidebar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (int)> onSelect;
    // Indexed by page index, not display order.
    std::array<std::unique_ptr<SidebarItem>, kSettingsTabCount> items;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> groupHeaders;
};
} // namespace quillo::ui
