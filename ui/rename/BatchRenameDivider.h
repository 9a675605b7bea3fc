#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The invisible handle on the seam between the dialog's panes; the dialog draws the
// seam and turns the reported distance into a pane width. Message thread only.
namespace quillo::ui
{
class BatchRenameDivider : public juce::Component
{
public:
    BatchRenameDivider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void enablementChanged() override;

    std::function<void()> onDragStart;
    std::function<void (int)> onDrag; // distance from the press point, in pixels
};
} // namespace quillo::ui
