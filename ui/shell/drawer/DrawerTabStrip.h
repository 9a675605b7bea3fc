#pragma once

#include "ui/shell/drawer/DrawerTabOrder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The tool drawer's ten tabs: two rows of five with names and status texts (drag to
// reorder), one row of icons when the strip is low, a column of icons while the drawer
// is collapsed. The window fills the callbacks; each may be empty. Message thread.
namespace quillo::ui
{
class DrawerTabStrip : public juce::Component,
                       public juce::TooltipClient
{
public:
    enum class Layout
    {
        rail,
        row,
        twoRows
    };

    DrawerTabStrip();
    ~DrawerTabStrip() override;

    Layout layout() const;
    // The rectangle of a slot in the current layout; empty when there is none.
    juce::Rectangle<int> tabBounds (int slot) const;
    // The slot under a point, or -1.
    int posAtPoint (juce::Point<int> p) const;
    // The drop slot for a point in the two-row layout: the slot under it, else the nearest.
    int posForPoint (juce::Point<float> p) const;
    void refreshHoverFromMouse();
    // Takes the drawer's collapsed state; recomputes the hover and repaints when it changed.
    void setCollapsed (bool nowCollapsed);

    // A tab's status line: "Off" for a transform that is off, else its provider's text.
    juce::String getStatusText (int tool) const;
    // The tooltip of the slot under a point: name, status (two rows only), category, description.
    juce::String tooltipAt (juce::Point<int> p) const;
    // Whether the two-row tabs carry their names: only when every name fits the
    // narrowest tab whole; otherwise every tab shows its icon alone (never a cut name).
    bool namesFitTabs() const;
    // The order in use: the window's, or the default one; ids clamped into 0..9.
    std::array<int, 10> order() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

    std::function<int()> getActiveTool;
    std::function<DrawerTabOrder()> getOrder;
    std::function<void (int)> onSelect;
    std::function<void (int, int)> onReorder;
    std::function<void()> onToggleCollapsed;
    std::function<juce::String()> keyShiftStatus, chordFitStatus, drumMapStatus, grooveStatus;
    std::function<bool()> keyShiftEnabled, chordFitEnabled, drumMapEnabled, grooveEnabled;

    // A press, a drag to reorder and the hover, as the mouse left them.
    struct Gesture
    {
        int hoveredSlot = -1, pressedSlot = -1, dropSlot = -1;
        bool dragging = false;
        juce::Point<float> mouseDownPos, dragPos, grabOffset;
    };
    const Gesture& getGesture() const noexcept { return gesture; }
    bool isCollapsed() const noexcept { return collapsed; }

private:
    bool collapsed = false;
    Gesture gesture;

    juce::Rectangle<int> slotBounds (int slot, Layout) const;
    void setHovered (int slot);
    // The transform's on/off query; nullptr for tools without one or an empty query.
    const std::function<bool()>* enabledQuery (int tool) const;
    bool dimmed (int tool) const;
    void paintTab (juce::Graphics&, juce::Rectangle<int> bounds, int tool, bool active, const juce::String& status, bool hovered,
                   bool dragSource, bool withName);
};
} // namespace quillo::ui
