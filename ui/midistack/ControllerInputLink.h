#pragma once

#include "ui/midistack/GridPadLights.h"

namespace quillo::ui
{
class ControllerInputPort;
}

// The grid's controller link over the window's controller input: learn state, badges
// and learn listeners, the mappings file, and the APC mini mk2 pad lights.
// Message thread; the port must outlive the link.
class ControllerInputLink : public GridControllerLink
{
public:
    explicit ControllerInputLink (quillo::ui::ControllerInputPort& input);

    bool isLearnModeOn() const override;
    bool isInputDisabled() const override;
    bool isPadOutputOpen() const override;
    juce::String presetId() const override;
    juce::String builtInPresetId() const override;
    std::vector<NoteMapping> copyNoteMappings() const override;
    PadCache& padCache() override;
    void sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity) override;

    LearnState getLearnState() const override;
    void startLearning (int actionType, int row, int column) override;
    void cancelLearning() override;
    void exitLearnMode() override;
    juce::String getBadgeForTarget (int actionType, int row, int column) const override;
    void removeMappingForTarget (int actionType, int row, int column) override;
    void addLearnListener (const void* owner, std::function<void()> learnComplete, std::function<void()> modeChanged) override;
    void removeLearnListener (const void* owner) override;

private:
    quillo::ui::ControllerInputPort& input;
    PadCache pads;
};
