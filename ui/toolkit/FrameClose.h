#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// The close button of the titled window around a window (the Standalone's) closes it
// whatever modal card or overlay shows: a card keeps every click inside the window to
// itself, or lies over the title bar, but must never keep the program from closing.
// The framework hands a press that a modal state blocked to the desktop's mouse
// listeners alone, so the guard listens there while the window sits in such a frame.
// Message thread.
class FrameCloseGuard : private juce::MouseListener
{
public:
    explicit FrameCloseGuard (juce::Component& window);
    ~FrameCloseGuard() override;

    // Called when the window's parents changed: listens only while a frame holds it.
    void follow();

private:
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component& window;
    bool listening = false;
};
} // namespace quillo::ui
