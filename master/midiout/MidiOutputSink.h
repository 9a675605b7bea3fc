#pragma once

#include <juce_events/juce_events.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quillo::master
{
// The preview's MIDI output device. A worker thread ("Quillo MIDI Out Sink") opens,
// heals and closes the device and sends it what the audio thread queues in a
// lock-free ring; a 2000 ms timer watches for devices that vanish or come back; the
// choice is remembered in the settings.
//
// Threads:
// - audio thread: enqueue(), setOffline() (atomics and the ring's write side only);
// - worker: every device call, the ring's read side, workerEpoch;
// - message thread: the timer, selectDevice, panic, persistSelection, postCommand.
// The selection mutex (selectedId, selectedName, openedName, persistPending) and
// the command mutex (the queue) are leaf locks, never held across a device call
// or a settings write. Epochs make entries queued for an earlier device harmless;
// generations make an overtaken select or test note a no-op.
class MidiOutputSink : private juce::Timer
{
public:
    enum class State : int32_t
    {
        idle = 0,
        open = 1,
        missing = 2,
        openFailed = 3
    };

    struct DeviceInfo
    {
        juce::String name;
        juce::String identifier;
    };

    class DeviceIo
    {
    public:
        virtual ~DeviceIo() = default;
        virtual std::vector<DeviceInfo> getAvailableDevices() = 0;
        virtual bool open (const juce::String& identifier) = 0;
        virtual void close() = 0;
        virtual bool isOpen() const = 0;
        virtual void send (const juce::MidiMessage& message) = 0;
    };

    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual uint32_t nowMs() const = 0;
    };

    class JuceDeviceIo;
    class RealClock;

    class Engine : public juce::Thread
    {
    public:
        static constexpr int ringSize = 2048;

        enum class CommandType : int32_t
        {
            select = 0,
            close = 1,
            panic = 2,
            testNote = 3,
            stopTestNote = 4
        };
        struct Command
        {
            CommandType type = CommandType::select;
            juce::String identifier, name;
            int32_t argument = 0;
            int32_t generation = 0;
        };

        Engine (std::unique_ptr<DeviceIo> io, std::unique_ptr<Clock> clock);
        ~Engine() override;

        void selectDevice (const juce::String& identifier, const juce::String& name);
        void postCommand (Command command);
        void run() override;

        // Audio thread.
        void setOffline (bool isOffline) noexcept;
        void enqueue (const uint8_t* bytes, int length) noexcept;

        // Used by the sink's destructor: queue a final close and let the worker go.
        void beginShutdown();
        void closeOnCallingThread();

        juce::String getSelectedId() const;
        juce::String getSelectedName() const;
        juce::String getOpenedName() const;
        bool takePersistPending();
        bool hasSelection() const;

        std::atomic<bool> offline { false };
        std::atomic<bool> offlineStarted { false };
        std::atomic<bool> overflowRecovery { false };
        std::atomic<int32_t> deviceState { (int32_t) State::idle };
        std::atomic<int32_t> activeEpoch { 0 };
        std::atomic<int32_t> selectGeneration { 0 };
        std::atomic<int32_t> longMessageCount { 0 };
        std::atomic<int32_t> droppedCount { 0 };
        bool startOnDemand = true;

        DeviceIo& io() noexcept { return *device; }
        const Clock& clock() const noexcept { return *clockSource; }

    private:
        struct Entry
        {
            uint8_t length;
            uint8_t bytes[3];
            int32_t epoch;
        };

        void processCommand (const Command& command);
        void channelCleanUp();
        void closeDevice (int32_t resultingState);
        void discardRing() noexcept;
        void openSelected (const Command& command);
        void startTestNote (const Command& command);
        void stopTestNote (const char* logLine);
        int drain();

        std::unique_ptr<DeviceIo> device;
        std::unique_ptr<Clock> clockSource;
        std::array<Entry, ringSize> ring {};
        std::atomic<int32_t> readIndex { 0 }, writeIndex { 0 };
        bool shuttingDown = false;
        int32_t epochCounter = 1;
        int32_t workerEpoch = 0;
        uint32_t lastOverflowLogMs = 0;
        bool overflowLogged = false;
        bool testNoteActive = false;
        uint32_t testNoteOffAtMs = 0;

        mutable std::mutex selectionMutex;
        juce::String selectedId, selectedName, openedName;
        bool persistPending = false;

        std::mutex commandMutex;
        std::vector<Command> commands;
    };

    MidiOutputSink();
    MidiOutputSink (std::unique_ptr<DeviceIo> io, std::unique_ptr<Clock> clock);
    ~MidiOutputSink() override;

    void selectDevice (const juce::String& identifier, const juce::String& name) { engine->selectDevice (identifier, name); }
    void panic();
    void persistSelection() const;
    // Reads "midiPreviewOutputId" and "midiPreviewOutputName" and selects them.
    void restoreRememberedDevice();
    // The device watch, also run by tests.
    void timerCallback() override;

    Engine& getEngine() noexcept { return *engine; }
    bool hasActiveDevice() const noexcept { return engine->activeEpoch.load() != 0; }

private:
    std::unique_ptr<Engine> engine;
};
} // namespace quillo::master
