// The preview's MIDI output device through fakes of the device layer and the clock.
#include "master/midiout/MidiOutputSink.h"

#include "app/settings/QuilloSettings.h"
#include "master/midiout/MidiServiceBootstrap.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <condition_variable>

using quillo::master::MidiOutputSink;
using quillo::master::MidiServiceBootstrap;
using namespace std::chrono_literals;

namespace
{
// Runs a MidiOutputSink against a recorded world instead of real devices. FakeDeviceIo turns the
// sink's calls into entries in a FakeWorld, which the test shares with it and can still read after
// the sink is gone. A test selects a device or queues raw MIDI bytes on the engine, whose worker
// thread then calls the fake. The test meanwhile pumps its message loop until the engine's state,
// the log or the recorded messages show the outcome. The bootstrap has to be ready before a sink
// is built, and the sink has to go before the instance is unregistered.
struct FakeWorld
{
    std::mutex mutex;
    // Wakes a send that holdSends keeps waiting. Clear holdSends under the mutex first, then
    // notify, or the waiting send goes back to sleep.
    std::condition_variable released;
    std::vector<MidiOutputSink::DeviceInfo> devices;
    std::vector<juce::String> opened;
    std::vector<juce::MidiMessage> sent;
    juce::String openId;
    bool holdSends = false;
    int closeDelayMs = 0;
    // Set when the sink's device layer is destroyed. It is atomic, so it can be read without the
    // mutex.
    std::atomic<bool> destroyed { false };

    // The match runs with the mutex held, so it must not lock the mutex or call count again: a
    // std::mutex cannot be taken twice by one thread.
    int count (const std::function<bool (const juce::MidiMessage&)>& match)
    {
        const std::lock_guard<std::mutex> held (mutex);
        return (int) std::count_if (sent.begin(), sent.end(), match);
    }
    int notesSent() { return count ([] (const auto& m) { return m.isNoteOn(); }); }
    // Controller 123 is all notes off. The tests below expect 16 of these for one clean-up, so
    // they compare with an earlier count plus 16.
    int allNotesOffSent() { return count ([] (const auto& m) { return m.isControllerOfType (123); }); }
};

class FakeDeviceIo : public MidiOutputSink::DeviceIo
{
public:
    explicit FakeDeviceIo (std::shared_ptr<FakeWorld> w) : world (std::move (w)) {}
    ~FakeDeviceIo() override { world->destroyed = true; }

    std::vector<MidiOutputSink::DeviceInfo> getAvailableDevices() override
    {
        const std::lock_guard<std::mutex> held (world->mutex);
        return world->devices;
    }
    bool open (const juce::String& identifier) override
    {
        const std::lock_guard<std::mutex> held (world->mutex);
        // The list keeps every identifier ever opened, while openId names only the device open
        // now. A device opened briefly and closed again still shows up here.
        world->opened.push_back (identifier);
        world->openId = identifier;
        return true;
    }
    void close() override
    {
        // Sleeps before taking the mutex, so a slow close does not block others who need the world
        // in the meantime.
        if (world->closeDelayMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (world->closeDelayMs));
        const std::lock_guard<std::mutex> held (world->mutex);
        world->openId.clear();
    }
    bool isOpen() const override
    {
        const std::lock_guard<std::mutex> held (world->mutex);
        return world->openId.isNotEmpty();
    }
    void send (const juce::MidiMessage& message) override
    {
        // A unique_lock, because the wait below has to release the mutex while it blocks.
        // Otherwise the test could neither read the sent messages nor clear holdSends.
        std::unique_lock<std::mutex> held (world->mutex);
        // Recorded before the wait, so a test can see that the worker has reached send while it is
        // still held there.
        world->sent.push_back (message);
        world->released.wait (held, [this] { return ! world->holdSends; });
    }

private:
    std::shared_ptr<FakeWorld> world;
};

class FakeClock : public MidiOutputSink::Clock
{
public:
    uint32_t nowMs() const override { return now.load(); }
    // No test here moves the time on from 1000, so the sink sees a clock that stands still. The
    // tests' own timeouts do not use it.
    std::atomic<uint32_t> now { 1000 };
};

struct SinkFixture : ::testing::Test
{
    void SetUp() override
    {
        MidiServiceBootstrap::registerInstance();
        // Readiness arrives through the message loop, so this thread has to pump; a plain sleep
        // would never see it.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([] { return MidiServiceBootstrap::isReady(); }, quillo::test::failureDeadline));
        // Needs no lock: no sink exists yet, so no other thread knows this world.
        world->devices = { { "Synth A", "id-a" }, { "Synth B", "id-b" } };
        sink = std::make_unique<MidiOutputSink> (std::make_unique<FakeDeviceIo> (world), std::make_unique<FakeClock>());
    }
    void TearDown() override
    {
        // Ends the worker while this instance is still registered. If a test has already reset the
        // sink, this does nothing.
        sink.reset();
        MidiServiceBootstrap::unregisterInstance();
    }

    // Pumps messages while it waits, so work posted to this thread can run. Returns false when the
    // condition has not come true in time.
    bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout = 3s)
    {
        return quillo::test::pumpMessagesUntil (condition, timeout);
    }
    MidiOutputSink::Engine& engine() { return sink->getEngine(); }
    int32_t state() { return engine().deviceState.load(); }
    bool openOn (const char* id)
    {
        // Checks both the engine's state and the fake's identifier, because an open state alone
        // could belong to a previously selected device.
        return waitFor ([&] { return state() == (int32_t) MidiOutputSink::State::open && world->openId == id; });
    }
    void enqueueNote (int note = 60)
    {
        // A note-on for channel 1 with velocity 100. The velocity must not be zero, since JUCE
        // would then treat the message as a note-off and notesSent would miss it.
        const uint8_t bytes[] = { 0x90, (uint8_t) note, 100 };
        engine().enqueue (bytes, 3);
    }

    std::shared_ptr<FakeWorld> world = std::make_shared<FakeWorld>();
    std::unique_ptr<MidiOutputSink> sink;
};

TEST_F (SinkFixture, EntriesOfAnotherEpochAreSkipped)
{
    sink->selectDevice ("id-a", "Synth A");
    ASSERT_TRUE (openOn ("id-a"));
    const auto epoch = engine().activeEpoch.load();
    engine().activeEpoch = epoch + 100; // what an earlier device's entries carry
    enqueueNote (61);
    // Back to the open device's epoch, so note 62 has to go out. That shows the engine was able to
    // send and note 61 was skipped for its epoch alone.
    engine().activeEpoch = epoch;
    enqueueNote (62);
    // The worker takes the entries in order: once the second is sent, the first was handled.
    ASSERT_TRUE (waitFor ([&] { return world->count ([] (const auto& m) { return m.isNoteOn() && m.getNoteNumber() == 62; }) >= 1; }));
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (world->notesSent(), 1);
    EXPECT_EQ (world->count ([] (const auto& m) { return m.isNoteOn() && m.getNoteNumber() == 62; }), 1);
}

TEST_F (SinkFixture, AChangedIdentifierIsHealedOverTheNameAndPersisted)
{
    {
        QuilloSettings settings;
        auto object = settings.loadObject();
        // This identifier matches no device in the world but the name below does, so the sink can
        // find Synth B only by name and has to take over its identifier, id-b.
        object.getDynamicObject()->setProperty ("midiPreviewOutputId", "stale-id");
        object.getDynamicObject()->setProperty ("midiPreviewOutputName", "Synth B");
        settings.writeObject (object);
    }
    quillo::test::ScopedLogCapture log;
    sink->restoreRememberedDevice();
    ASSERT_TRUE (openOn ("id-b"));
    EXPECT_TRUE (log.contains ("[MidiOutSink] Healed device over name: Synth B (new identifier id-b, stale was stale-id)"));
    sink->timerCallback();
    EXPECT_EQ (QuilloSettings().getValue ("midiPreviewOutputId", {}).toString(), "id-b");
    EXPECT_EQ (QuilloSettings().getValue ("midiPreviewOutputName", {}).toString(), "Synth B");
}

TEST_F (SinkFixture, ADeviceThatDisappearsIsClosedAndReopenedWhenItReturns)
{
    sink->selectDevice ("id-a", "Synth A");
    ASSERT_TRUE (openOn ("id-a"));
    {
        const std::lock_guard<std::mutex> held (world->mutex);
        world->devices = { { "Synth B", "id-b" } };
    }
    quillo::test::ScopedLogCapture log;
    sink->timerCallback();
    // Checked without waiting: the epoch and the state change within the timer call itself. The
    // close is waited for below, because it follows later.
    EXPECT_EQ (engine().activeEpoch.load(), 0);
    EXPECT_EQ (state(), (int32_t) MidiOutputSink::State::missing);
    EXPECT_TRUE (log.contains ("[MidiOutSink] Device disappeared: Synth A"));
    ASSERT_TRUE (waitFor ([&] { return world->openId.isEmpty(); }));
    sink->timerCallback(); // still gone: nothing new
    EXPECT_EQ (log.countStartingWith ("[MidiOutSink] Device disappeared"), 1);

    {
        const std::lock_guard<std::mutex> held (world->mutex);
        world->devices.push_back ({ "Synth A", "id-a" });
    }
    // The test selects nothing again. The sink has to remember Synth A and reopen it when the
    // timer sees it back in the list.
    sink->timerCallback();
    EXPECT_TRUE (openOn ("id-a"));
    EXPECT_EQ (engine().getSelectedId(), "id-a");
}

TEST_F (SinkFixture, OfTwoQuickSelectionsOnlyTheSecondOpens)
{
    // Keeps selectDevice from starting the worker, so both selections are in place before the
    // worker looks at either. Without this, id-a might already have been opened.
    engine().startOnDemand = false;
    sink->selectDevice ("id-a", "Synth A");
    sink->selectDevice ("id-b", "Synth B");
    engine().startThread();
    ASSERT_TRUE (openOn ("id-b"));
    const std::lock_guard<std::mutex> held (world->mutex);
    // The full history holds only id-b, so id-a was not opened even for a moment.
    EXPECT_EQ (world->opened, std::vector<juce::String> { "id-b" });
}

TEST_F (SinkFixture, AFullRingDropsTheNewestAndRecoversOnceDrained)
{
    sink->selectDevice ("id-a", "Synth A");
    ASSERT_TRUE (openOn ("id-a"));
    // Clean-ups sent before this point are counted here, so that only the one caused by the
    // overflow is measured.
    const int cleanUpsBefore = world->allNotesOffSent();
    {
        const std::lock_guard<std::mutex> held (world->mutex);
        world->holdSends = true;
    }
    enqueueNote();
    ASSERT_TRUE (waitFor ([&] { return world->notesSent() == 1; })); // the worker now waits inside send
    // With the worker held in send, nothing is taken from the ring. It accepts ringSize - 1
    // further notes, and the one after them is the first to be dropped.
    for (int i = 0; i < MidiOutputSink::Engine::ringSize - 1; ++i)
        enqueueNote();
    EXPECT_EQ (engine().droppedCount.load(), 0);
    enqueueNote();
    EXPECT_EQ (engine().droppedCount.load(), 1);

    quillo::test::ScopedLogCapture log;
    {
        const std::lock_guard<std::mutex> held (world->mutex);
        world->holdSends = false;
    }
    world->released.notify_all();
    ASSERT_TRUE (waitFor ([&] { return log.contains ("[MidiOutSink] Queue overflow, dropped newest event(s): 1"); }));
    ASSERT_TRUE (waitFor ([&] { return world->allNotesOffSent() == cleanUpsBefore + 16; }));
    // The note held in send plus the ringSize - 1 queued ones make exactly ringSize. The dropped
    // note is missing, and the recovery loses none that were queued.
    EXPECT_EQ (world->notesSent(), MidiOutputSink::Engine::ringSize);
    EXPECT_TRUE (log.contains ("[MidiOutSink] Recovering from queue overflow: sending all notes off"));
}

TEST_F (SinkFixture, OfflineRenderingQueuesNothingAndSilencesTheDeviceOnce)
{
    sink->selectDevice ("id-a", "Synth A");
    ASSERT_TRUE (openOn ("id-a"));
    const int cleanUpsBefore = world->allNotesOffSent();
    engine().setOffline (true);
    // The repeated call changes nothing, so the count below must grow by 16 and not by 32.
    engine().setOffline (true);
    for (int i = 0; i < 10; ++i)
        enqueueNote();
    ASSERT_TRUE (waitFor ([&] { return world->allNotesOffSent() == cleanUpsBefore + 16; }));
    // A note that slipped past the offline state would be sent within this time.
    quillo::test::expectNothingHappensFor (50ms);
    EXPECT_EQ (world->notesSent(), 0);
    EXPECT_EQ (world->allNotesOffSent(), cleanUpsBefore + 16);
}

TEST_F (SinkFixture, PanicWithoutASelectionDoesNothing)
{
    sink->panic();
    // Runs whatever panic may have posted, so a late start of the worker would show in the checks
    // below.
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (engine().isThreadRunning());
    EXPECT_TRUE (world->opened.empty());
}

// The worker is never abandoned: a device that takes longer than the bounded wait
// to close still ends with the worker joined and the device layer destroyed.
TEST_F (SinkFixture, ASlowWorkerIsWaitedForNotAbandoned)
{
    sink->selectDevice ("id-a", "Synth A");
    ASSERT_TRUE (openOn ("id-a"));
    // Longer than the 3000 ms in the expected log line, so the bounded wait is sure to run out. It
    // is set after the device has opened, so only the close at shutdown is slow.
    world->closeDelayMs = 3500;
    quillo::test::ScopedLogCapture log;
    sink.reset();
    EXPECT_TRUE (world->destroyed.load());
    EXPECT_EQ (log.countStartingWith ("[MidiOutSink] Worker did not stop within 3000ms"), 1);
}

TEST (MidiServiceBootstrapTest, TwoProcessorsPostOneCallAndTheLastToGoResets)
{
    // The number of posted calls carries over from earlier tests in the same process, so only the
    // difference from this value counts.
    const auto postedBefore = MidiServiceBootstrap::postedCalls();
    MidiServiceBootstrap::requestBootstrap(); // nobody alive: nothing
    EXPECT_EQ (MidiServiceBootstrap::postedCalls(), postedBefore);

    quillo::test::ScopedLogCapture log;
    MidiServiceBootstrap::registerInstance();
    MidiServiceBootstrap::registerInstance();
    MidiServiceBootstrap::requestBootstrap();
    // Nothing has pumped the message loop since the request, so the posted call is still waiting
    // and the state cannot be ready yet.
    EXPECT_EQ (MidiServiceBootstrap::state(), MidiServiceBootstrap::requested);
    EXPECT_EQ (MidiServiceBootstrap::postedCalls(), postedBefore + 1);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([] { return MidiServiceBootstrap::isReady(); }, quillo::test::failureDeadline));
    EXPECT_EQ (log.countStartingWith ("[MidiBootstrap] JUCE MIDI service created, messageThread=1"), 1);

    MidiServiceBootstrap::unregisterInstance();
    // One of the two instances is still registered, so the service has to stay. Only the second
    // unregister brings the state back to idle.
    EXPECT_TRUE (MidiServiceBootstrap::isReady());
    MidiServiceBootstrap::unregisterInstance();
    EXPECT_EQ (MidiServiceBootstrap::state(), MidiServiceBootstrap::idle);

    // A call posted for a run that ended does nothing.
    MidiServiceBootstrap::registerInstance();
    // Unregisters before any message is pumped, so the call is still queued when its last instance
    // goes.
    MidiServiceBootstrap::unregisterInstance();
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (MidiServiceBootstrap::state(), MidiServiceBootstrap::idle);
}
} // namespace
