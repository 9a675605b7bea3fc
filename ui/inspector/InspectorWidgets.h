#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The inspector's speed chip and its MIDI-learn button. Message thread.
namespace quillo::ui
{
// A click cycles the speed; a popup-menu click (right button, or Ctrl with the left)
// calls onRightClick instead and never clicks.
class SpeedCycleChip : public StyledButton
{
public:
    SpeedCycleChip();
    ~SpeedCycleChip() override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onRightClick;
};

// A framed five-pin MIDI socket.
class MidiLearnIconButton : public juce::Button
{
public:
    MidiLearnIconButton();
    ~MidiLearnIconButton() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace quillo::ui
