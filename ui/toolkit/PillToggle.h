#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The on/off control: a large animated switch, a compact labelled switch or a
// capsule chip. A click notifies onChange; setOn from code never does.
// Message thread only.
class PillToggle : public juce::Button, private juce::Timer
{
public:
    enum Style { Switch = 0, LabelledSwitch = 1, Chip = 2 };

    PillToggle (const juce::String& label, Style style);
    ~PillToggle() override;

    void setLabel (const juce::String& text);
    void setOn (bool on, bool animate);
    int preferredChipWidth() const;

    std::function<void (bool)> onChange;
    const Style style;
    juce::String label;
    std::function<juce::Path (juce::Rectangle<float>)> iconPath;
    bool iconOnly = false;
    bool aiBadge = false;
    bool raised = false;
    float position = 0.0f;
    float target = 0.0f;
    float pulse = 0.0f;
    juce::int64 animStartMs = 0;
    float animStartPosition = 0.0f;

    // One step of the 16 ms animation; public so tests can step it without a clock.
    void timerCallback() override;

protected:
    void enablementChanged() override;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void paintSwitch (juce::Graphics&, bool enabled);
    void paintLabelledSwitch (juce::Graphics&, bool enabled, bool active);
    void paintChip (juce::Graphics&, bool enabled, bool active);
    void startAnimation();
};
} // namespace quillo::ui
