#pragma once

#include "app/platform/WindowInputWake.h"
#include "receiver/ReceiverEditorLayout.h"
#include "receiver/ReceiverNamePresets.h"
#include "receiver/ReceiverStatusLines.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class QuilloReceiverProcessor;

// The Receiver's window: link and routing status with an activity meter, the name
// field, and the name chips (row names and remembered names). Message thread only;
// it reads the status the heartbeat and audio threads publish as single atomic
// words on its 40 ms timer, and writes nothing to the processor but the name.
// Under a VST3 host on Linux the plug-in's message thread can change once the
// host's run loop attaches, so no fixed thread role is asserted here.
class QuilloReceiverEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    using PresetChip = ReceiverNameChip;

    explicit QuilloReceiverEditor (QuilloReceiverProcessor& processor);
    ~QuilloReceiverEditor() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void updateNameDisplay();
    // An automatic name: blank, "Receiver" with a blank and one or two characters
    // (any case), or exactly "Disconnected".
    static bool isDefaultName (const juce::String& name);
    void layoutPresetChips();

    // The timer's step; public so a test can drive the window's clock.
    void timerCallback() override;
    using juce::Timer::stopTimer;

    const ReceiverEditorLayout& layout() const noexcept { return rects; }
    const juce::StringArray& rememberedNames() const noexcept { return presets.names(); }
    // Why the last change of the remembered names did not reach the shared file,
    // shown in place of the hint; empty once a change is saved.
    const juce::String& presetsNotSavedText() const noexcept { return presetsNote; }
    float getActivityLevel() const noexcept { return activityLevel; }
    // The status the card showed when it was last painted.
    const ReceiverShownStatus& shownStatus() const noexcept { return shown; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }

private:
    void commitName();
    void presetsChanged (ReceiverNamePresets::SaveOutcome outcome);
    void applyHeightRule();
    juce::String currentName() const;
    void paintStatusCard (juce::Graphics& g);
    void paintChip (juce::Graphics& g, const PresetChip& chip, bool isRowChip, const juce::String& current) const;

    QuilloReceiverProcessor& processor;
    quillo::ui::QuilloLookAndFeel lookAndFeel;
    // No click waits in the X library's queue for the pointer to move (one check for every window).
    juce::SharedResourcePointer<quillo::platform::WindowInputWake> inputWake;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    juce::Label nameLabel;
    ReceiverNamePresets presets;
    juce::String presetsNote;
    ReceiverEditorLayout rects;
    int32_t lastNoteOnCount = 0;
    float activityLevel = 0.0f;
    ReceiverShownStatus shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloReceiverEditor)
};
