/*
 * Gives the window learn mode, mappings, pad output, device choice, presets and the monitor log
 * through one interface, while holding no adapter pointer of its own. What it keeps is a function
 * that returns the adapter and a reference to the thread role, so nothing stored here dangles when
 * the adapter goes. Callers need no liveness check before a call, but an empty or false answer can
 * then also mean that there is no adapter.
 */
#pragma once

#include "ui/session/ControllerInputPort.h"

namespace quillo
{
class ThreadRole;
}

namespace quillo::master
{
class MidiInputAdapter;
}

namespace quillo::ui
{
// The window's controller input over the Doruvu's MidiInputAdapter, found afresh at each
// call: the adapter goes while the processor is being destroyed, and from then on this
// port does nothing and answers empty.
class ProcessorControllerInputPort final : public ControllerInputPort
{
public:
    // The processor's adapter, or null once it is gone.
    using AdapterSource = std::function<quillo::master::MidiInputAdapter*()>;
    // The role is kept by reference, so it must outlive the port. The source is taken by value,
    // and whatever it captures must stay valid for as long as the port may be called.
    ProcessorControllerInputPort (AdapterSource adapter, const quillo::ThreadRole& messageThread);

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
    // Returns a borrowed pointer. Use it within one call and ask again in the next, since a stored
    // copy would miss the change to null.
    AdapterSource adapterSource;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
