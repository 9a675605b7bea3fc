#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include "ui/session/WindowScale.h"

namespace quillo::ui
{
// A splitter handle: reports the drag in window pixels since the press. Message thread.
class VResizer : public juce::Component
{
public:
    VResizer();
    // A handle on parent that drags width within lo..hi; the drag is in window pixels, so
    // divided by the scale it moves the logical width.
    static std::unique_ptr<VResizer> forWidth (juce::Component& parent, int& width, int& dragStartValue, int lo, int hi, const WindowScale& scale,
                                               std::function<void()> relayout, std::function<void()> persist);
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onDragStart;
    std::function<void (int)> onDrag;
    std::function<void()> onDragEnd;
    int pressPosition = 0;

protected:
    explicit VResizer (bool horizontalLine);
    // The mouse position along the drag axis in window pixels.
    int windowPosition (const juce::MouseEvent&) const;

private:
    bool horizontal = false;
};

// The handle between the two sidebar sections: the same, up and down.
class SectionResizer : public VResizer
{
public:
    SectionResizer();
};
} // namespace quillo::ui
