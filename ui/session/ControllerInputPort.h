#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillo::master::controller
{
enum class ActionType : int32_t;
struct Mapping;
struct MappingKey;
} // namespace quillo::master::controller

namespace quillo::ui
{
// The hardware controller as the window uses it: MIDI learn and its targets, the
// pad lights, the presets and the mappings file, the input device and the monitor
// log. Message thread; every answer is a copy. Without a controller input (only
// while the processor is being destroyed) each verb does nothing and each answer
// is empty. The session implements it over the processor's controller input
// (ProcessorControllerInputPort); tests use FakeControllerInputPort.
class ControllerInputPort
{
public:
    using ActionType = quillo::master::controller::ActionType;

    virtual ~ControllerInputPort() = default;

    virtual bool hasControllerInput() const = 0;

    //==== Learn: a target is (action, row, column), -1 where the action needs none ====
    struct LearnState
    {
        bool learnMode = false;
        // A target waits for the next control.
        bool learning = false;
        int actionType = 0;
        int row = -1;
        int column = -1;
    };
    virtual LearnState getLearnState() const = 0;
    virtual void setLearnMode (bool on) = 0;
    // Leaves MIDI learn if it is on; false when it was off.
    virtual bool endControllerLearn() = 0;
    virtual void startLearning (ActionType type, int row, int column) = 0;
    virtual void cancelLearning() = 0;
    // The control mapped to the target as its learn badge shows it; empty for none.
    virtual juce::String getBadgeForTarget (ActionType type, int row, int column) const = 0;
    // Removes the target's mapping and rewrites the mappings file at once.
    virtual void removeMappingForTarget (ActionType type, int row, int column) = 0;
    // Called on the message thread when a control was learned and when learn mode changes.
    virtual void addLearnListener (const void* owner, std::function<void()> learnComplete, std::function<void()> modeChanged) = 0;
    virtual void removeLearnListener (const void* owner) = 0;
    // Asked whether a control just learned replaces the mapping the control already has.
    using LearnConflictHandler = std::function<void (
        const quillo::master::controller::MappingKey& learnedKey, const quillo::master::controller::Mapping& target,
        const quillo::master::controller::MappingKey& existingKey, const quillo::master::controller::Mapping& existing,
        std::function<void (bool replace)> completion)>;
    virtual void setLearnConflictHandler (LearnConflictHandler handler) = 0;

    //==== Pads: the APC mini mk2's lights ======================================
    struct NoteMapping
    {
        int note = 0;
        int actionType = 0;
        int row = -1;
        int column = -1;
    };
    // The mappings triggered by note messages.
    virtual std::vector<NoteMapping> copyNoteMappings() const = 0;
    virtual bool isPadOutputOpen() const = 0;
    // False once the pad output closed: the pads show nothing sent before.
    virtual bool padsKeepWhatWasSent() const = 0;
    // Sends three bytes at once on the pad output; nothing without one.
    virtual void sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity) = 0;

    //==== The input device ======================================================
    struct InputDevice
    {
        juce::String name, identifier;
    };
    // The system's MIDI inputs, none before the MIDI service is ready.
    virtual std::vector<InputDevice> getAvailableInputDevices() const = 0;
    struct DeviceChoice
    {
        bool disabled = false;
        // Empty: every device.
        juce::String identifier;
    };
    virtual DeviceChoice getDeviceChoice() const = 0;
    // Listens to the device, or to every device for an empty identifier.
    virtual void chooseDevice (const juce::String& identifier) = 0;
    virtual void disableInput() = 0;

    //==== Presets and the mappings file =========================================
    struct Preset
    {
        // A built-in preset's identifier, or "user:" and a user preset's name.
        juce::String id;
        // The built-in preset the mappings came from.
        juce::String basedOn;
        // The mappings differ from the saved preset.
        bool modified = false;
    };
    virtual Preset getPreset() const = 0;
    virtual juce::StringArray getUserPresetNames() const = 0;
    virtual void resetToPreset (const juce::String& builtInId) = 0;
    virtual bool loadUserPreset (const juce::String& name) = 0;
    // The verbs below rewrite the mappings file when they succeed; false when the
    // name is taken, reserved or empty, or a file could not be written.
    // An empty preset under the name becomes the current one.
    virtual bool createEmptyUserPreset (const juce::String& name) = 0;
    // The current mappings saved under the name become the current preset.
    virtual bool copyToUserPreset (const juce::String& name) = 0;
    // The new name is cleaned as every preset name is; the devices that used the preset follow it.
    virtual bool renameUserPreset (const juce::String& name, const juce::String& newName) = 0;
    // The preset's file goes and the generic preset takes its place.
    virtual void deleteUserPreset (const juce::String& name) = 0;
    virtual juce::File getPresetsFolder() const = 0;
    virtual void saveMappings() = 0;

    //==== The monitor of incoming messages ======================================
    struct MonitorLine
    {
        int64_t timeMs = 0;
        juce::String text;
    };
    virtual void setMonitorEnabled (bool on) = 0;
    virtual std::vector<MonitorLine> getMonitorLog() const = 0;
};
} // namespace quillo::ui
