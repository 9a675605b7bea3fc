#pragma once

#include "ui/editor/BrowseEditor.h"

#include <array>
#include <functional>

// The tool drawer's ten tabs: one row or two rows of five while the drawer is open,
// a column while it is collapsed. The window fills the callbacks. Message thread.
class QuilloBrowseEditor::DrawerTabStrip : public juce::Component
{
public:
    DrawerTabStrip();

    // The short, translated name of a tool (0 .. 9).
    static juce::String toolName (int tool);

    // The tab position 0 .. 9 under a point, or -1.
    int posAtPoint (juce::Point<int> p) const;
    // The rectangle of the tab at a position; empty when there is none.
    juce::Rectangle<int> tabBounds (int position) const;
    void refreshHoverFromMouse();

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<int()> activeTab;
    std::function<std::array<int, 10>()> tabOrder;
    std::function<bool()> keyShiftOn, chordFitOn, drumMapOn, grooveOn;
    std::function<juce::String()> keyShiftBadge, chordFitBadge, drumMapBadge, grooveBadge;
    std::function<void (int)> selectTab;
    std::function<void (int, int)> moveTab;
    std::function<void()> toggleCollapsed;

    bool collapsed = false;
    bool vertical = false;
    int hoveredPos = -1;

private:
    std::array<int, 10> currentOrder() const;
};
