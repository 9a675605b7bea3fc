#pragma once

#include "master/controller/ControllerMappings.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SessionRegistry;

namespace quillo::master
{
// A hardware controller as a remote control of the Doruvu: mappings from notes and
// controllers to grid and browser actions, MIDI learn, the monitor log, the
// mappings file and presets, and the APC mini mk2's LED output.
//
// Threads:
// - the framework's MIDI input thread: handleIncomingMidiMessage and processTrigger;
//   they take only `lock` (a spin lock, table work only) and hand every effect to the
//   message thread as one posted call holding a share of destroyedFlag;
// - the message thread: everything else (timer, device choice, learn, files, UI).
// learnMode, learningArmed, learnGeneration and monitorEnabled are atomics;
// learningArmed is consumed with one exchange, so a control is captured once.
// The registry's locks are taken by the device reconcile, never under `lock`.
class MidiInputAdapter : public juce::MidiInputCallback, private juce::Timer
{
public:
    using MappingKey = controller::MappingKey;
    using Mapping = controller::Mapping;
    using MappingMap = controller::MappingMap;

    struct MidiLogEntry
    {
        int64_t timeMs = 0;
        juce::String text;
    };
    struct LearnListenerEntry
    {
        const void* owner = nullptr;
        std::function<void()> onLearnComplete;
        std::function<void()> onModeChanged;
    };
    struct LearnState
    {
        bool learnMode = false;
        bool learningArmed = false;
        Mapping::ActionType learnType = Mapping::ActionType::cell;
        int learnRow = -1;
        int learnCol = -1;
    };
    struct CcState
    {
        int lastValue = 0;
        bool seen = false;
        bool relative = false;
    };

    // What the adapter needs of its Doruvu (message thread, except ownsMidiInput).
    struct Owner
    {
        juce::String ownerToken;
        // The processor's registry handle, created when it has none.
        std::function<SessionRegistry*()> registry;
        std::function<bool()> ownsMidiInput;
        std::function<void()> releaseMidiInput;
        std::function<void (int, int)> playStackCell;
        std::function<void (int)> playStackColumn;
        std::function<void()> stopStack;
        // The row's current {muted, soloed}.
        std::function<std::pair<bool, bool> (int)> rowMuteSolo;
        std::function<void (int, bool)> setStackRowMuted;
        std::function<void (int, bool)> setStackRowSoloed;
        std::function<void (int)> controllerAction;
        std::function<void (int, int)> stackCellFlash;
        std::function<void (int)> stackColumnFill;
        // Milliseconds for debounce and rate limits; empty: the wall clock.
        std::function<int64_t()> clock;
        // The data folder of the mappings file and the presets; empty: the user's.
        juce::File dataFolder;
    };

    using ConflictDecision = std::function<void (bool)>;
    std::function<void (const MappingKey&, const Mapping&, const MappingKey&, const Mapping&, ConflictDecision)> onLearnConflict;

    explicit MidiInputAdapter (Owner owner);
    ~MidiInputAdapter() override;

    //==== Input (MIDI input thread; the source may be null) ===================
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void processTrigger (const MappingKey& key);
    // The caller holds `lock`.
    std::optional<Mapping> findMapping (const MappingKey& key) const;

    //==== Devices and the controller claim (message thread) ===================
    void selectDevice (const juce::String& identifier);
    void disableInput();
    void reconcileDevices();
    void openLedOutput (const juce::String& nameContains);
    void closeLedOutput();
    void timerCallback() override;

    //==== Learn (message thread) ==============================================
    void startLearning (Mapping::ActionType type, int row, int col);
    void cancelLearning();
    void setLearnMode (bool on);
    LearnState getLearnState() const;
    juce::String getBadgeForTarget (Mapping::ActionType type, int row, int col) const;
    void addLearnListener (const void* owner, std::function<void()> onLearnComplete, std::function<void()> onModeChanged);
    void removeLearnListener (const void* owner);
    void fireLearnComplete();
    void fireLearnModeChanged();
    void removeExistingMappingForTarget (Mapping::ActionType type, int row, int col);
    size_t numLearnListeners() const noexcept { return learnListeners.size(); }

    //==== Monitor =============================================================
    void setMonitorEnabled (bool on) { monitorEnabled = on; }
    std::vector<MidiLogEntry> getMonitorLog() const;

    //==== Mappings file and presets (message thread) ==========================
    void loadFromFile();
    void saveToFile();
    void resetToPreset (const juce::String& name);
    bool loadUserPreset (const juce::String& name);
    bool saveAsUserPreset (const juce::String& name);
    juce::File getMappingsFile() const;
    juce::File getPresetsFolder() const;
    juce::File getUserPresetFile (const juce::String& name) const;
    juce::StringArray getUserPresetNames() const;
    void purgeUserPresetFromDeviceMap (const juce::String& name);
    static juce::String sanitizePresetName (const juce::String& text) { return controller::sanitizePresetName (text); }
    static bool isReservedPresetName (const juce::String& text) { return controller::isReservedPresetName (text); }
    static bool parseMappingsArray (const juce::var& value, MappingMap& out) { return controller::parseMappingsArray (value, out); }
    static juce::var mappingsToJsonArray (const MappingMap& m) { return controller::mappingsToJsonArray (m); }
    static bool updatePresetJsonName (const juce::File& file, const juce::String& name);
    static juce::String actionTypeToString (Mapping::ActionType type) { return controller::actionTypeToString (type); }
    // Empties the mappings under a fresh user preset based on "generic" (the popup's New).
    void startEmptyUserPreset (const juce::String& sanitizedName);

    MappingMap copyMappings() const;
    bool isLedOutputOpen() const noexcept { return ledOutput != nullptr; }
    const juce::StringArray& getEnabledDevices() const noexcept { return enabledDevices; }

    // The file-level state; message thread.
    juce::String deviceIdentifier;
    juce::String deviceName;
    juce::String preset { "generic" };
    juce::String basedOn { "generic" };
    std::map<juce::String, juce::String> devicePresets;
    bool modified = false;
    bool inputDisabled = false;

    std::atomic<bool> learnMode { false };
    std::atomic<bool> learningArmed { false };
    std::atomic<int64_t> learnGeneration { 0 };
    std::atomic<bool> monitorEnabled { false };

    struct LedEntry
    {
        int channelCode = 6;
        int velocity = 0;
    };
    // Written by the grid view's LED timer; cleared whenever the output closes.
    std::array<LedEntry, 128> ledCache {};
    bool ledCacheValid = false;
    std::unique_ptr<juce::MidiOutput> ledOutput;

    const std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    mutable juce::SpinLock lock;

private:
    struct CcOutcome
    {
        int direction = 0;
        bool pressEdge = false;
        bool relative = false;
        bool directionMapped = false;
    };
    CcOutcome decodeController (int number, int value, int channel);
    void appendMonitorLine (const juce::MidiMessage& message);
    int64_t nowMs() const;
    void postAction (const Mapping& mapping);
    void runAction (const Mapping& mapping);
    void postLearnResult (const MappingKey& key, const Mapping& target, int64_t generation);
    void handleLearnResult (const MappingKey& key, const Mapping& target, int64_t generation);
    void applyLearned (const MappingKey& key, const Mapping& target, const std::vector<MappingKey>& conflicts, int64_t generation);
    void replaceMappings (MappingMap map);
    void settleLedOutput();
    void closeEnabledInputs();
    void rememberPresetForDevice();
    bool serviceReady();
    bool claimController();

    Owner owner;
    bool pendingSelect = false;
    juce::String pendingDevice;
    juce::StringArray enabledDevices;
    juce::String ledNotFoundName;
    juce::AudioDeviceManager deviceManager;

    // Guarded by `lock`.
    MappingMap mappings;
    Mapping::ActionType learnType = Mapping::ActionType::cell;
    int learnRow = -1;
    int learnCol = -1;
    std::deque<MidiLogEntry> monitorLog;
    std::map<MappingKey, int64_t> lastTriggerMs;
    std::array<CcState, 128 * 17> ccStates {};
    std::array<int64_t, controller::numActionTypes> lastActionMs {};

    std::vector<LearnListenerEntry> learnListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputAdapter)
};
} // namespace quillo::master
