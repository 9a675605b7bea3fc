#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
// The header's pill that shows and chooses where browser previews play: this
// track, the built-in synthesiser with an instrument, or a Receiver. It holds no
// processor: the owner fills the data members and assigns the callbacks.
// Message thread only.
class OutputPreviewPicker : public juce::Component, public juce::TooltipClient, public juce::Timer
{
public:
    struct Target
    {
        enum class Kind
        {
            thisTrack = 0,
            internalSynth = 1,
            receiver = 2
        };
        Kind kind = Kind::internalSynth;
        juce::String uuid;
        juce::String label;
        // False only for a chosen Receiver that is gone.
        bool live = true;
        // The synthesiser entry stands for an open output device named by label.
        bool customLabel = false;
        // Registry slot of a live Receiver; -1 otherwise.
        int slot = -1;
    };

    OutputPreviewPicker();
    ~OutputPreviewPicker() override;

    std::function<void (const Target&)> onTargetChosen;
    std::function<void (int program, bool drums)> onInstrumentChosen;
    std::function<void()> onRemove;

    std::vector<Target> targets;
    int selectedIndex = 0;
    juce::String instrumentLabel { "Auto" };
    int program = -1;
    bool drums = false;
    // A preview plays: the owner sets it, runs the timer at 33 ms while it holds,
    // and resets the phase when it clears it.
    bool pulse = false;
    float pulsePhase = 0.0f;

    static juce::String targetLabel (const Target& target);
    juce::String selectedLabel() const;

    // The menu as showTargetMenu opens it.
    juce::PopupMenu buildTargetMenu() const;
    void showTargetMenu();
    // A menu result against the targets copied when the menu opened.
    void handleMenuResult (int result, const std::vector<Target>& copied);

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;
    void timerCallback() override;

private:
    juce::PopupMenu buildInstrumentMenu() const;
    const Target* selectedTarget() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPreviewPicker)
};
} // namespace quillo::ui
