#pragma once

#include "master/controller/ControllerMappings.h"
#include "ui/session/ControllerInputPort.h"

#include <map>
#include <tuple>
#include <vector>

namespace quillo::test
{
// The controller input with no adapter, no device and no files: each answer is a field
// the test sets, each request is recorded for the test to read, and the window's
// handlers are kept for the test to fire. Learn mode and the presets follow the verbs
// as the real input's do. Unlike the session's port it answers with controllerInput off
// too: the window asks hasControllerInput first.
class FakeControllerInputPort final : public ui::ControllerInputPort
{
public:
    struct Target
    {
        ActionType type = ActionType::cell;
        int row = -1, column = -1;
        bool operator< (const Target& o) const { return std::tie (type, row, column) < std::tie (o.type, o.row, o.column); }
        bool operator== (const Target& o) const { return std::tie (type, row, column) == std::tie (o.type, o.row, o.column); }
    };
    struct LearnListener
    {
        const void* owner = nullptr;
        std::function<void()> learnComplete, modeChanged;
    };
    struct PadMessage
    {
        uint8_t status = 0, note = 0, velocity = 0;
    };
    struct Rename
    {
        juce::String name, newName;
    };

    // Off, as with no processor: the views built on a controller input are built only
    // when a test turns it on.
    bool controllerInput = false;

    LearnState learn;
    std::vector<Target> learnStarts;
    int learnCancels = 0;
    std::map<Target, juce::String> badges;
    std::vector<Target> removedTargets;
    std::vector<LearnListener> learnListeners;
    LearnConflictHandler learnConflictHandler;

    std::vector<NoteMapping> noteMappings;
    bool padOutputOpen = false;
    bool padsKept = false;
    std::vector<PadMessage> padMessages;

    std::vector<InputDevice> inputDevices;
    DeviceChoice deviceChoice;

    Preset preset { "generic", "generic", false };
    juce::StringArray userPresetNames;
    // The create, copy and rename verbs fail while false, as when a file cannot be written.
    bool presetWritesSucceed = true;
    std::vector<juce::String> createdPresets, copiedPresets, deletedPresets;
    std::vector<Rename> renamedPresets;
    juce::File presetsFolder;
    int mappingSaves = 0;

    bool monitorEnabled = false;
    std::vector<MonitorLine> monitorLog;

    // What the real input calls when a control was learned, and when learn mode changes.
    void fireLearnComplete();
    void fireLearnModeChanged();

    bool hasControllerInput() const override;
    LearnState getLearnState() const override;
    void setLearnMode (bool on) override;
    bool endControllerLearn() override;
    void startLearning (ActionType type, int row, int column) override;
    void cancelLearning() override;
    juce::String getBadgeForTarget (ActionType type, int row, int column) const override;
    void removeMappingForTarget (ActionType type, int row, int column) override;
    void addLearnListener (const void* owner, std::function<void()> learnComplete, std::function<void()> modeChanged) override;
    void removeLearnListener (const void* owner) override;
    void setLearnConflictHandler (LearnConflictHandler handler) override;
    std::vector<NoteMapping> copyNoteMappings() const override;
    bool isPadOutputOpen() const override;
    bool padsKeepWhatWasSent() const override;
    void sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity) override;
    std::vector<InputDevice> getAvailableInputDevices() const override;
    DeviceChoice getDeviceChoice() const override;
    void chooseDevice (const juce::String& identifier) override;
    void disableInput() override;
    Preset getPreset() const override;
    juce::StringArray getUserPresetNames() const override;
    void resetToPreset (const juce::String& builtInId) override;
    bool loadUserPreset (const juce::String& name) override;
    bool createEmptyUserPreset (const juce::String& name) override;
    bool copyToUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& name, const juce::String& newName) override;
    void deleteUserPreset (const juce::String& name) override;
    juce::File getPresetsFolder() const override;
    void saveMappings() override;
    void setMonitorEnabled (bool on) override;
    std::vector<MonitorLine> getMonitorLog() const override;

private:
    // Whether a user preset may take the name, as the real input checks it.
    bool nameIsFree (const juce::String& clean) const;
};
} // namespace quillo::test
