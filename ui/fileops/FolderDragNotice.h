#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// Why a folder drag gave the DAW nothing (or what it gave): shown over the window,
// click-through while a drag runs, hidden 5 s after the drag ended or on a click.
// Message thread.
class FolderDragNotice : public juce::Component, private juce::Timer
{
public:
    FolderDragNotice();

    // Shows the text; the same text while visible keeps its timing.
    void show (const juce::String& message, bool duringDrag);
    void dragStarted();
    void dragEnded();
    void hide();

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    juce::String text;
    juce::uint32 shownAtMs = 0;
    bool dragActive = false;
};
} // namespace quillo::ui
