/*
 * Checks that a MIDI read on a pool thread is given up at its deadline, and that the deadline's
 * length and the pool's size follow from the path and the processor count. Most timing tests swap
 * the loader, clock and pause through TimedReadHooks: each pause moves a fake clock on, so seconds
 * of deadline pass in almost no real time while the load really runs on another thread. That load
 * can outlive the call that started it, so whatever it refers to must stay alive until it has
 * signalled its end.
 */
#include "library/scan/TimedMidiReader.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// A clock that moves only when the reader pauses, so a deadline passes at once.
struct FakeClock
{
    double now = 1000.0;
    int pauses = 0;
    std::function<void (double)> onPause; // told the time after each pause
};

// A loader that blocks until released, and says when it has ended.
struct BlockingLoader
{
    juce::WaitableEvent release { true }, finished { true }; // manual reset: several waiters look
    bool result = true;

    ~BlockingLoader()
    {
        // The pool thread must be done with us before we go.
        release.signal();
        // Waiting before the release would sit out the whole 10000 ms on a load that is still
        // blocked.
        finished.wait (10000);
    }
};

// The hooks hold references to both arguments, so the clock and the loader must outlive the read.
TimedReadHooks hooksFor (FakeClock& clock, BlockingLoader& loader)
{
    TimedReadHooks hooks;
    hooks.load = [&loader] (const juce::File&, juce::MidiFile&, const std::function<bool()>&) {
        loader.release.wait();
        MidiFileLoader::LoadResult result;
        result.ok = loader.result;
        loader.finished.signal(); // the loader may be gone after this
        return result;
    };
    hooks.nowMs = [&clock] { return clock.now; };
    hooks.pause = [&clock] (juce::WaitableEvent&, int milliseconds) {
        clock.now += milliseconds;
        ++clock.pauses;
        if (clock.onPause)
            clock.onPause (clock.now);
    };
    return hooks;
}
} // namespace

TEST (TimedMidiReader, TimeoutTable)
{
    // The system disk under /Volumes gets the 5000 ms of a home folder; other mounted volumes get
    // twice that.
    const std::pair<const char*, int> cases[] {
        { "/home/u/Music/a.mid", 5000 },
        { "/Volumes/Macintosh HD/Users/u/a.mid", 5000 },
        { "/Volumes/Drive/a.mid", 10000 },
        { "/media/u/USB/a.mid", 10000 },
        { "/mnt/nas/a.mid", 10000 },
        { "/run/media/u/Stick/a.mid", 10000 },
    };
    for (const auto& [path, timeout] : cases)
        EXPECT_EQ (readTimeoutMsFor (juce::File (path)), timeout) << path;
}

TEST (TimedMidiReader, ABlockedReadTimesOutAtItsDeadlineAndIsNotWaitedFor)
{
    for (const auto& [path, deadline] : { std::pair<const char*, double> { "/home/u/a.mid", 5000.0 }, { "/Volumes/Drive/a.mid", 10000.0 } })
    {
        BlockingLoader loader;
        FakeClock clock;
        juce::String error;
        EXPECT_EQ (readMidiFileWithTimeout (juce::File (path), error, hooksFor (clock, loader)), nullptr) << path;
        EXPECT_EQ (error, "File read timed out");
        // The clock starts at 1000, so a 5000 ms deadline must end the read from 6000 up to, but
        // not including, 6020.
        EXPECT_GE (clock.now - 1000.0, deadline);
        EXPECT_LT (clock.now - 1000.0, deadline + 20.0);
        EXPECT_FALSE (loader.finished.wait (0)); // still blocked on the pool
    }
}

TEST (TimedMidiReader, AReadThatEndsAfterItsDeadlineCountsAsFailed)
{
    BlockingLoader loader;
    FakeClock clock;
    // The load ends successfully within the pause that reaches 6000, so the reader next finds both
    // a finished job and a passed deadline; the deadline must win.
    clock.onPause = [&loader] (double now) {
        if (now >= 1000.0 + 5000.0)
        {
            loader.release.signal();
            loader.finished.wait (10000);
            juce::Thread::sleep (20); // the job sets done right after the loader returns
        }
    };
    juce::String error;
    EXPECT_EQ (readMidiFileWithTimeout (juce::File ("/home/u/a.mid"), error, hooksFor (clock, loader)), nullptr);
    EXPECT_EQ (error, "File read timed out");
}

TEST (TimedMidiReader, ReadsAFileOrReportsAFailedLoad)
{
    MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 }, { 64, 480, 480 } });
    const auto file = builder.writeTo (fixtureFile ("reader/ok.mid"));

    // A successful read must clear what an earlier one left here.
    juce::String error = "stale";
    const auto midi = readMidiFileWithTimeout (file, error);
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (error, "");
    EXPECT_EQ (midi->getNumTracks(), 1);
    EXPECT_EQ (midi->getTrack (0)->getNumEvents(), 5); // two notes and the end of the track
    EXPECT_NE (midi->getTrack (0)->getEventPointer (0)->noteOffObject, nullptr); // matched note-offs

    EXPECT_EQ (readMidiFileWithTimeout (fixtureFile ("reader/absent.mid"), error), nullptr);
    EXPECT_EQ (error, "Invalid MIDI file format");

    auto hooks = TimedReadHooks::standard();
    // The file itself is readable, so the failure can come only from the throw, which must reach
    // the caller as a failed load and not as an exception.
    hooks.load = [] (const juce::File&, juce::MidiFile&, const std::function<bool()>&) -> MidiFileLoader::LoadResult {
        throw std::runtime_error ("loader broke");
    };
    EXPECT_EQ (readMidiFileWithTimeout (file, error, hooks), nullptr);
    EXPECT_EQ (error, "Invalid MIDI file format");
}

TEST (TimedMidiReader, PoolSizeTable)
{
    // One thread fewer than the processors, kept within 2 and 8: 4 gives 3, while 1 gives 2 and 64
    // gives 8.
    const std::pair<int, int> cases[] { { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 3 }, { 8, 7 }, { 9, 8 }, { 64, 8 } };
    for (const auto& [processors, threads] : cases)
        EXPECT_EQ (readerPoolSizeFor (processors), threads) << processors;
    EXPECT_EQ (sharedReaderPool()->getNumThreads(), readerPoolSizeFor (juce::SystemStats::getNumCpus()));
    EXPECT_EQ (sharedReaderPool().get(), sharedReaderPool().get());
}

TEST (TimedMidiReader, AReadPastItsDeadlineIsToldToStopAndGivesItsThreadBack)
{
    juce::WaitableEvent stopped { true };
    FakeClock clock;
    TimedReadHooks hooks;
    hooks.load = [&stopped] (const juce::File&, juce::MidiFile&, const std::function<bool()>& shouldStop) {
        // A read far longer than its deadline, which looks at shouldStop as the loader does.
        for (int i = 0; i < 20000 && ! shouldStop(); ++i)
            juce::Thread::sleep (1);
        // The loop also ends after its 20000 passes, so the flag is asked again and only a real
        // stop signals.
        if (shouldStop())
            stopped.signal();
        MidiFileLoader::LoadResult result;
        result.ok = true;
        return result;
    };
    hooks.nowMs = [&clock] { return clock.now; };
    hooks.pause = [&clock] (juce::WaitableEvent&, int milliseconds) { clock.now += milliseconds; };

    juce::String error;
    EXPECT_EQ (readMidiFileWithTimeout (juce::File ("/home/u/a.mid"), error, hooks), nullptr);
    EXPECT_EQ (error, "File read timed out");
    // This wait is in real time and shorter than the loop's 20000 sleeps of at least 1 ms, so a
    // load that was never told to stop fails here.
    EXPECT_TRUE (stopped.wait (10000));
}
