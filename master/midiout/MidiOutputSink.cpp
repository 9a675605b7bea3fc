/*
 * Sends short MIDI messages to one selected output device from a worker thread. enqueue puts up to
 * three bytes into a lock-free ring; run carries out queued commands first and then drains the
 * ring to the device. Each successful opening gets a new epoch, and entries stamped with a
 * different one are dropped; an active epoch of 0 makes enqueue ignore events. selectGeneration
 * lets the worker recognise commands that a newer selection has overtaken. A two-second timer
 * watches for lost or returned devices and saves a selection that was healed over its name.
 */
#include "master/midiout/MidiOutputSink.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "master/midiout/MidiServiceBootstrap.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace quillo::master
{
namespace
{
void logSink (const juce::String& message)
{
    QuilloLog::write ("[MidiOutSink] " + message);
}

// After this long the destructor only logs; it then goes on waiting without a limit.
constexpr int workerStopWaitMs = 3000;
} // namespace

//==============================================================================
class MidiOutputSink::JuceDeviceIo : public DeviceIo
{
public:
    // Listing, opening and closing hold the mutex shared with MidiServiceBootstrap, so they do not
    // overlap with each other or with other holders of it.
    std::vector<DeviceInfo> getAvailableDevices() override
    {
        const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
        std::vector<DeviceInfo> devices;
        for (const auto& device : juce::MidiOutput::getAvailableDevices())
            devices.push_back ({ device.name, device.identifier });
        return devices;
    }
    bool open (const juce::String& identifier) override
    {
        const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
        output = juce::MidiOutput::openDevice (identifier);
        return output != nullptr;
    }
    void close() override
    {
        const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
        output.reset();
    }
    bool isOpen() const override { return output != nullptr; }
    // Takes no lock: the open output is used by the worker, or by the destroying thread once no
    // worker runs.
    void send (const juce::MidiMessage& message) override
    {
        if (output != nullptr)
            output->sendMessageNow (message);
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class MidiOutputSink::RealClock : public Clock
{
public:
    uint32_t nowMs() const override { return juce::Time::getMillisecondCounter(); }
};

//==============================================================================
MidiOutputSink::Engine::Engine (std::unique_ptr<DeviceIo> io, std::unique_ptr<Clock> c)
    : juce::Thread ("Quillo MIDI Out Sink"), device (std::move (io)), clockSource (std::move (c))
{
}

MidiOutputSink::Engine::~Engine()
{
    if (device->isOpen())
        device->close();
}

juce::String MidiOutputSink::Engine::getSelectedId() const
{
    const std::lock_guard<std::mutex> held (selectionMutex);
    return selectedId;
}

juce::String MidiOutputSink::Engine::getSelectedName() const
{
    const std::lock_guard<std::mutex> held (selectionMutex);
    return selectedName;
}

juce::String MidiOutputSink::Engine::getOpenedName() const
{
    const std::lock_guard<std::mutex> held (selectionMutex);
    return openedName;
}

bool MidiOutputSink::Engine::hasSelection() const
{
    const std::lock_guard<std::mutex> held (selectionMutex);
    return selectedId.isNotEmpty() || selectedName.isNotEmpty();
}

// Reads and clears the flag in one step under the lock, so one heal leads to one save.
bool MidiOutputSink::Engine::takePersistPending()
{
    const std::lock_guard<std::mutex> held (selectionMutex);
    return std::exchange (persistPending, false);
}

void MidiOutputSink::Engine::selectDevice (const juce::String& identifier, const juce::String& name)
{
    // Cleared first, so that events arriving from now on are ignored until the worker has opened
    // the new device.
    activeEpoch = 0;
    // Outdates selections still in the queue. If A is queued with generation 5 and B with 6, the
    // worker closes the old device on A, skips opening A, and then opens B.
    const int32_t generation = ++selectGeneration;
    {
        const std::lock_guard<std::mutex> held (selectionMutex);
        selectedId = identifier;
        selectedName = name;
    }
    if (identifier.isNotEmpty() || name.isNotEmpty())
    {
        MidiServiceBootstrap::requestBootstrap();
        postCommand ({ CommandType::select, identifier, name, 0, generation });
    }
    else
    {
        postCommand ({ CommandType::close, {}, {}, 0, generation });
    }
}

void MidiOutputSink::Engine::postCommand (Command command)
{
    {
        const std::lock_guard<std::mutex> held (commandMutex);
        // Tested under the same lock that beginShutdown holds, so nothing can be queued behind the
        // final close.
        if (shuttingDown)
            return;
        commands.push_back (std::move (command));
    }
    // The worker starts with the first command, so a sink that is never used has no thread.
    if (! isThreadRunning() && startOnDemand)
        startThread (juce::Thread::Priority::high);
    notify();
}

void MidiOutputSink::Engine::beginShutdown()
{
    {
        const std::lock_guard<std::mutex> held (commandMutex);
        shuttingDown = true;
        commands.clear();
        // The close must be queued before the exit signal below: run reads the signal before it
        // takes the commands, so the pass that sees the exit also finds this close.
        commands.push_back ({ CommandType::close, {}, {}, 0, selectGeneration.load() });
    }
    signalThreadShouldExit();
    notify();
}

void MidiOutputSink::Engine::closeOnCallingThread()
{
    closeDevice ((int32_t) State::idle);
}

// Moves the reader up to the writer, which makes it a consumer-side step: it may run only on the
// worker, or when no worker exists.
void MidiOutputSink::Engine::discardRing() noexcept
{
    readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release);
}

void MidiOutputSink::Engine::channelCleanUp()
{
    if (! device->isOpen())
        return;
    // In the MIDI standard controller 64 is the sustain pedal, 123 all notes off and 120 all sound
    // off. The pedal is released first so that it does not hold notes past the note-offs.
    for (int channel = 1; channel <= 16; ++channel)
    {
        device->send (juce::MidiMessage::controllerEvent (channel, 64, 0));
        device->send (juce::MidiMessage::controllerEvent (channel, 123, 0));
        device->send (juce::MidiMessage::controllerEvent (channel, 120, 0));
    }
}

void MidiOutputSink::Engine::closeDevice (int32_t resultingState)
{
    // The silencing messages need the device still open, so they go out before the close;
    // otherwise an external synth could keep sounding.
    channelCleanUp();
    testNoteActive = false;
    device->close();
    discardRing();
    overflowRecovery = false;
    {
        const std::lock_guard<std::mutex> held (selectionMutex);
        openedName.clear();
        // Only an idle close forgets the selection. After a close to "missing" the id and name
        // remain, and the timer uses them to find the device when it returns.
        if (resultingState == (int32_t) State::idle)
        {
            selectedId.clear();
            selectedName.clear();
        }
    }
    deviceState = resultingState;
}

void MidiOutputSink::Engine::openSelected (const Command& command)
{
    channelCleanUp();
    testNoteActive = false;
    device->close();
    discardRing();
    {
        const std::lock_guard<std::mutex> held (selectionMutex);
        openedName.clear();
    }
    // The old device is closed even for an outdated command; only the opening is skipped.
    if (command.generation != selectGeneration.load())
        return;
    if (! MidiServiceBootstrap::isReady())
    {
        MidiServiceBootstrap::requestBootstrap();
        return;
    }

    // The target pointer below points into this vector, which therefore has to stay alive and
    // unchanged until the end of the method.
    const auto devices = device->getAvailableDevices();
    const DeviceInfo* target = nullptr;
    bool healed = false;
    if (command.identifier.isNotEmpty())
        for (const auto& d : devices)
            if (d.identifier == command.identifier)
                target = &d;
    // Identifiers can change while the name stays, so the name is the second choice. With several
    // devices of one name the first is taken.
    if (target == nullptr && command.name.isNotEmpty())
        for (const auto& d : devices)
            if (d.name == command.name && target == nullptr)
            {
                target = &d;
                healed = true;
                logSink ("Healed device over name: " + command.name + " (new identifier " + d.identifier + ", stale was "
                         + command.identifier + ")");
            }

    if (target == nullptr)
    {
        deviceState = (int32_t) State::missing;
        juce::StringArray names;
        for (const auto& d : devices)
            names.add (d.name);
        logSink ("Device not found: " + (command.name.isNotEmpty() ? command.name : command.identifier) + ". Available: "
                 + (names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ")));
        return;
    }

    if (! device->open (target->identifier))
    {
        deviceState = (int32_t) State::openFailed;
        logSink ("Device found but would not open: " + target->name);
        return;
    }
    channelCleanUp();
    // A new selection may have arrived while the device was being opened, so the generation is
    // compared again before the opening is announced.
    if (command.generation != selectGeneration.load())
    {
        device->close();
        return;
    }
    {
        const std::lock_guard<std::mutex> held (selectionMutex);
        openedName = target->name;
        selectedId = target->identifier;
        selectedName = target->name;
        // Saving is left to the timer callback, so the worker does not touch the settings.
        if (healed)
            persistPending = true;
    }
    // Entries queued for an earlier opening keep their old epoch and are skipped by drain.
    // Publishing activeEpoch is what lets enqueue accept events again.
    workerEpoch = ++epochCounter;
    activeEpoch = workerEpoch;
    deviceState = (int32_t) State::open;
    overflowRecovery = false;
    logSink ("Opened: " + target->name);
}

void MidiOutputSink::Engine::startTestNote (const Command& command)
{
    // The generation test keeps a test requested for one device from sounding on the device
    // selected after it.
    if (command.generation != selectGeneration.load() || activeEpoch.load() == 0 || ! device->isOpen() || offline.load())
        return;
    // A repeated request first ends the sounding notes, so that each note-on has its note-off, and
    // then restarts the one-second span.
    if (testNoteActive)
        for (int note : { 60, 64, 67 })
            device->send (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));
    for (int note : { 60, 64, 67 })
        device->send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
    testNoteActive = true;
    testNoteOffAtMs = clockSource->nowMs() + 1000;
    logSink ("Test note started");
}

void MidiOutputSink::Engine::stopTestNote (const char* logLine)
{
    if (! testNoteActive)
        return;
    if (device->isOpen())
        for (int note : { 60, 64, 67 })
            device->send (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));
    testNoteActive = false;
    logSink (logLine);
}

void MidiOutputSink::Engine::processCommand (const Command& command)
{
    switch (command.type)
    {
        case CommandType::select: openSelected (command); break;
        case CommandType::close: closeDevice (command.argument); break;
        case CommandType::panic:
            discardRing();
            channelCleanUp();
            break;
        case CommandType::testNote: startTestNote (command); break;
        case CommandType::stopTestNote: stopTestNote ("Test note stopped"); break;
    }
}

// Sends at most 512 entries, four batches of 128, so that a steady stream cannot keep run from its
// commands. Returns the number sent, not taken: a pass with only outdated entries counts as no
// work.
int MidiOutputSink::Engine::drain()
{
    int handled = 0, sent = 0;
    std::array<Entry, 128> copied;
    while (handled < 512)
    {
        const int read = readIndex.load (std::memory_order_relaxed);
        const int write = writeIndex.load (std::memory_order_acquire);
        // Adding the ring size handles the wrap. In a ring of 8, read 6 and write 1 give (1 - 6 +
        // 8) % 8 = 3 entries.
        const int available = (write - read + ringSize) % ringSize;
        if (available == 0)
            break;
        const int count = std::min (available, (int) copied.size());
        for (int i = 0; i < count; ++i)
            copied[(size_t) i] = ring[(size_t) ((read + i) % ringSize)];
        // The slots are released once copied and before the sending, so the producer gets room
        // again even while the device is slow.
        readIndex.store ((read + count) % ringSize, std::memory_order_release);
        for (int i = 0; i < count; ++i)
        {
            const auto& entry = copied[(size_t) i];
            if (entry.length >= 1 && entry.length <= 3 && entry.epoch == workerEpoch)
            {
                device->send (juce::MidiMessage (entry.bytes, entry.length));
                ++sent;
            }
        }
        handled += count;
    }
    return sent;
}

void MidiOutputSink::Engine::run()
{
    for (;;)
    {
        // Read before the commands are taken; in the opposite order the close queued by
        // beginShutdown could be missed on the last pass.
        const bool exitRequested = threadShouldExit();
        std::vector<Command> taken;
        {
            const std::lock_guard<std::mutex> held (commandMutex);
            taken.swap (commands);
        }
        for (const auto& command : taken)
            processCommand (command);
        // Leaving never depends on the device or the queue: the bounded wait always ends.
        if (exitRequested)
            break;

        bool didWork = ! taken.empty();
        if (offlineStarted.exchange (false) && device->isOpen())
        {
            logSink ("Offline render started: silencing the device");
            channelCleanUp();
            testNoteActive = false;
            didWork = true;
        }
        // Events that cannot be played now are thrown away rather than kept, or they would sound
        // late in a burst.
        if (! device->isOpen() || offline.load())
            discardRing();
        else
            didWork = drain() > 0 || didWork;

        if (overflowRecovery.exchange (false) && device->isOpen())
        {
            // A dropped event may have been a note-off, so the channels are silenced. That waits
            // for an empty ring, because note-ons still queued would sound again after the
            // silencing; until then the flag is set anew.
            if (readIndex.load() == writeIndex.load())
            {
                logSink ("Recovering from queue overflow: sending all notes off");
                channelCleanUp();
                didWork = true;
            }
            else
            {
                overflowRecovery = true;
            }
        }
        // The signed difference survives the wrap of the 32-bit counter. A note started at
        // 4294967290 ends at 994; at 4294967295 the difference is -995, so it is not yet due.
        if (testNoteActive && (int32_t) (clockSource->nowMs() - testNoteOffAtMs) >= 0)
        {
            stopTestNote ("Test note finished");
            didWork = true;
        }
        const uint32_t now = clockSource->nowMs();
        // The first overflow is logged at once, later ones at most once a second. The counter is
        // emptied only when logging, so drops in between are added up.
        if (droppedCount.load() > 0 && (! overflowLogged || now - lastOverflowLogMs >= 1000))
        {
            overflowLogged = true;
            lastOverflowLogMs = now;
            logSink ("Queue overflow, dropped newest event(s): " + juce::String (droppedCount.exchange (0)));
        }
        // enqueue does not notify the worker, so this short wait also bounds how long an event
        // sits before an idle worker looks for it.
        if (! didWork)
            wait (2);
    }
    if (device->isOpen())
        device->close();
}

void MidiOutputSink::Engine::setOffline (bool isOffline) noexcept
{
    // The exchange finds the change from online to offline, so repeated calls with true silence
    // the device only once.
    if (! offline.exchange (isOffline) && isOffline)
        offlineStarted = true;
}

// Takes no lock, allocates nothing and does not wait. The plain read of writeIndex relies on there
// being a single producer at a time.
void MidiOutputSink::Engine::enqueue (const uint8_t* bytes, int length) noexcept
{
    if (offline.load (std::memory_order_relaxed) || length <= 0)
        return;
    // Ring entries hold three bytes, so longer messages are only counted and not sent.
    if (length >= 4)
    {
        longMessageCount.fetch_add (1, std::memory_order_relaxed);
        return;
    }
    const int32_t epoch = activeEpoch.load (std::memory_order_acquire);
    if (epoch == 0)
        return;
    const int write = writeIndex.load (std::memory_order_relaxed);
    const int next = (write + 1) % ringSize;
    // One slot stays empty so that a full ring differs from an empty one; the ring holds ringSize
    // - 1 entries. When it is full the newest event is lost and run is told to silence the device
    // later.
    if (next == readIndex.load (std::memory_order_acquire))
    {
        droppedCount.fetch_add (1, std::memory_order_relaxed);
        overflowRecovery = true;
        return;
    }
    auto& entry = ring[(size_t) write];
    entry.length = (uint8_t) length;
    for (int i = 0; i < 3; ++i)
        entry.bytes[i] = i < length ? bytes[i] : 0;
    entry.epoch = epoch;
    // Stored last, with release order, so the worker sees the entry complete once it sees the new
    // index.
    writeIndex.store (next, std::memory_order_release);
}

//==============================================================================
MidiOutputSink::MidiOutputSink() : MidiOutputSink (std::make_unique<JuceDeviceIo>(), std::make_unique<RealClock>()) {}

MidiOutputSink::MidiOutputSink (std::unique_ptr<DeviceIo> io, std::unique_ptr<Clock> clock)
    : engine (std::make_unique<Engine> (std::move (io), std::move (clock)))
{
    startTimer (2000);
}

MidiOutputSink::~MidiOutputSink()
{
    // The order matters: first no timer callback can post further commands, then new events are
    // turned away, and only then is the worker stopped. The engine may be freed only after the
    // thread has ended.
    stopTimer();
    engine->activeEpoch = 0;
    if (engine->isThreadRunning())
    {
        engine->beginShutdown();
        if (! engine->waitForThreadToExit (workerStopWaitMs))
        {
            // The worker's way out is unconditional: it is only slow (a device call), so wait it out.
            logSink ("Worker did not stop within " + juce::String (workerStopWaitMs) + "ms -- waiting for it to finish");
            engine->waitForThreadToExit (-1);
        }
    }
    else
    {
        engine->closeOnCallingThread();
    }
    engine.reset();
}

void MidiOutputSink::panic()
{
    // Without a selection there is nothing to silence, and posting would start the worker for
    // nothing.
    if (! engine->hasSelection())
        return;
    engine->postCommand ({ Engine::CommandType::panic, {}, {}, 0, engine->selectGeneration.load() });
}

void MidiOutputSink::persistSelection() const
{
    const auto id = engine->getSelectedId();
    const auto name = engine->getSelectedName();
    QuilloSettings settings;
    // The whole settings object is loaded and written back, so the other settings in it are kept.
    auto object = settings.loadObject();
    if (auto* o = object.getDynamicObject())
    {
        o->setProperty ("midiPreviewOutputId", id);
        o->setProperty ("midiPreviewOutputName", name);
        settings.writeObject (object);
    }
}

void MidiOutputSink::restoreRememberedDevice()
{
    QuilloSettings settings;
    const auto id = settings.getValue ("midiPreviewOutputId", juce::String()).toString();
    const auto name = settings.getValue ("midiPreviewOutputName", juce::String()).toString();
    // Either one is enough, since openSelected can find a device by its name alone.
    if (id.isEmpty() && name.isEmpty())
        return;
    logSink ("Restoring remembered device: " + (name.isNotEmpty() ? name : id));
    selectDevice (id, name);
}

void MidiOutputSink::timerCallback()
{
    const auto id = engine->getSelectedId();
    const auto name = engine->getSelectedName();
    if (id.isNotEmpty() || name.isNotEmpty())
    {
        if (! MidiServiceBootstrap::isReady())
        {
            MidiServiceBootstrap::requestBootstrap();
        }
        else
        {
            const auto devices = engine->io().getAvailableDevices();
            bool idFound = false, nameFound = false;
            for (const auto& d : devices)
            {
                idFound = idFound || (id.isNotEmpty() && d.identifier == id);
                nameFound = nameFound || (name.isNotEmpty() && d.name == name);
            }
            // The current generation is reused, not raised: this repeats the user's selection, and
            // a newer one made meanwhile outdates it.
            const auto generation = engine->selectGeneration.load();
            if (idFound)
            {
                // This also retries a device that would not open before, on every tick until it
                // opens.
                if (engine->deviceState.load() != (int32_t) State::open)
                    engine->postCommand ({ Engine::CommandType::select, id, name, 0, generation });
            }
            else if (nameFound)
            {
                engine->activeEpoch = 0;
                logSink ("Selected identifier is gone, healing over name: " + name);
                engine->postCommand ({ Engine::CommandType::select, id, name, 0, generation });
            }
            else if (engine->deviceState.load() != (int32_t) State::missing)
            {
                engine->activeEpoch = 0;
                logSink ("Device disappeared: " + (name.isNotEmpty() ? name : id));
                engine->postCommand ({ Engine::CommandType::close, {}, {}, (int32_t) State::missing, generation });
                // Set here at once, without waiting for the worker, so that the next tick does not
                // post the close again. When the device returns, this state lets the branch above
                // select it anew.
                engine->deviceState = (int32_t) State::missing;
            }
        }
    }
    if (engine->takePersistPending())
        persistSelection();
}
} // namespace quillo::master
