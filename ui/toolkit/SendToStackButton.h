#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// The "Send to MidiStack" icon button of result cards: green with a tick for
// about 1.5 s after a successful send. Message thread only.
class SendToStackButton : public juce::Button, private juce::Timer
{
public:
    SendToStackButton();
    ~SendToStackButton() override;

    void showSentConfirmation (const juce::String& confirmationTooltip);

    float confirmation = 0.0f;
    int holdTicks = 27;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void timerCallback() override;
};
} // namespace quillo::ui
