#include "ui/notes/NotePatternCache.h"
#include "ui/notes/PatternWorker.h"

#include "master/libraryops/LibraryWorkers.h"

#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace
{
using namespace std::chrono_literals;

// Counts extractions and can hold them until the test lets them go.
struct CountingExtractor
{
    // Counts reads that have started, including one that is still held. It is atomic because
    // workers raise it while the test reads it.
    std::atomic<int> calls { 0 };
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by the mutex, as the condition variable's predicate needs.
    bool holding = false;
    // A value of 1 tells the test that a job is really inside the extractor and not just queued.
    std::atomic<int> waiting { 0 };

    // The returned function captures this object, so the extractor must outlive any read that uses
    // it. Tests that hold a read therefore release it and see it finish before the fixture goes.
    NotePatternCache::Extractor function()
    {
        return [this] (const juce::File& file)
        {
            ++calls;
            {
                std::unique_lock<std::mutex> hold (mutex);
                ++waiting;
                // The wait gives up the mutex, so hold() and release() can still take it. When
                // nothing is held, the predicate is true at once and the read passes straight
                // through.
                released.wait (hold, [this] { return ! holding; });
                --waiting;
            }
            NotePattern pattern;
            // Only the file name matters, so the paths need not exist. The trailing number sets
            // the pitch: "notes3.mid" gives 60 + 3 = 63, which shows which request a result
            // belongs to. Other names give a pattern without notes.
            if (file.getFileName().startsWith ("notes"))
            {
                NotePattern::Note note;
                note.pitch = 60 + file.getFileNameWithoutExtension().getTrailingIntValue();
                note.lengthBeats = 1.0;
                note.velocity = 100;
                pattern.notes.push_back (note);
                pattern.lowestPitch = pattern.highestPitch = note.pitch;
                pattern.lastNoteEndBeats = 1.0;
            }
            return pattern;
        };
    }

    // Call this before the request; otherwise the job may run through before it can be held.
    void hold() { std::lock_guard<std::mutex> lock (mutex); holding = true; }
    void release()
    {
        { std::lock_guard<std::mutex> lock (mutex); holding = false; }
        // Notified after the mutex is free, so woken threads do not run straight into a lock.
        released.notify_all();
    }
};

class NotePatternCacheTest : public ::testing::Test
{
protected:
    quillo::ui::WindowWorkers workers;
    CountingExtractor extractor;
    // A plain int is enough only as long as the callback runs on the thread that pumps the
    // messages.
    int readyCalls = 0;

    std::unique_ptr<NotePatternCache> makeCache()
    {
        auto cache = std::make_unique<NotePatternCache> (workers, extractor.function());
        cache->onPatternReady = [this] { ++readyCalls; };
        return cache;
    }
};

// The second request meets a job that cannot have finished, because the extractor is held; the
// third meets a finished result. Neither may start another read, so there is one call and one
// notification.
TEST_F (NotePatternCacheTest, TwoRequestsPostOneJob)
{
    auto cache = makeCache();
    extractor.hold();
    cache->request (7, "/x/notes1.mid", 100);
    cache->request (7, "/x/notes1.mid", 100);
    extractor.release();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return cache->getReady (7) != nullptr; }, quillo::test::failureDeadline));
    cache->request (7, "/x/notes1.mid", 100);
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (extractor.calls.load(), 1);
    EXPECT_EQ (readyCalls, 1);
    EXPECT_EQ (cache->getReady (7)->notes[0].pitch, 61);
}

// Checking for zero calls means something only after the workers and the queue are empty, since a
// job posted by mistake could otherwise still be on its way.
TEST_F (NotePatternCacheTest, IdZeroOrEmptyPathIsIgnored)
{
    auto cache = makeCache();
    cache->request (0, "/x/notes1.mid", 1);
    cache->request (3, "", 1);
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (extractor.calls.load(), 0);
    EXPECT_EQ (cache->getReady (0), nullptr);
}

TEST_F (NotePatternCacheTest, NewStampDropsTheOldResult)
{
    auto cache = makeCache();
    extractor.hold();
    cache->request (5, "/x/notes1.mid", 1);
    // The old job must be inside its read before the stamp changes. Without this wait it might not
    // have started yet, and the count of two reads below would depend on timing.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return extractor.waiting.load() == 1; }, quillo::test::failureDeadline));
    cache->request (5, "/x/notes2.mid", 2); // the file changed while the old job runs
    extractor.release();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return cache->getReady (5) != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (cache->getReady (5)->notes[0].pitch, 62);
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    // Checked again once both jobs are done: the late result for stamp 1, pitch 61, must not
    // replace 62.
    EXPECT_EQ (cache->getReady (5)->notes[0].pitch, 62);
    EXPECT_EQ (extractor.calls.load(), 2);
}

// Two views of one file that read its time differently (the row's stored time, the
// file's time on disk now) each ask on every arrival: the newer time wins once.
TEST_F (NotePatternCacheTest, AnOlderStampDoesNotTakeTheEntryBack)
{
    auto cache = makeCache();
    // This callback asks again on every arrival, first with the older stamp and then with the
    // newer. If either counted as a change, each result would start another read and the calls
    // would keep growing.
    cache->onPatternReady = [&]
    {
        ++readyCalls;
        cache->request (9, "/x/notes3.mid", 1700000000000);
        cache->request (9, "/x/notes3.mid", 1700000000500);
    };
    cache->request (9, "/x/notes3.mid", 1700000000500);
    cache->request (9, "/x/notes3.mid", 1700000000000);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return cache->getReady (9) != nullptr; }, quillo::test::failureDeadline));
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (extractor.calls.load(), 1);
    EXPECT_EQ (readyCalls, 1);
    ASSERT_NE (cache->getReady (9), nullptr);

    cache->request (9, "/x/notes4.mid", 1700000001000); // the file changed after all
    // A newer stamp hides the old pattern at once, before the new read has finished.
    EXPECT_EQ (cache->getReady (9), nullptr);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return cache->getReady (9) != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (cache->getReady (9)->notes[0].pitch, 64);
    // The callback has asked again with its two smaller stamps by now; both are older than the
    // entry, so the count stays at 2.
    EXPECT_EQ (extractor.calls.load(), 2);
}

TEST_F (NotePatternCacheTest, NonMidiFileEndsEmptyAndIsNotAskedAgain)
{
    // The real extractor on a file that is not MIDI.
    const auto folder = juce::File::createTempFile ("pattern-cache");
    ASSERT_TRUE (folder.createDirectory());
    const auto text = folder.getChildFile ("text.mid");
    ASSERT_TRUE (text.replaceWithText ("not a MIDI file at all"));
    const auto midi = quillo::test::MidiFileBuilder().notes (0, { { 64, 0, 480, 90 } }).writeTo (folder.getChildFile ("real.mid"));

    // Without an extractor argument the cache reads the files for real.
    NotePatternCache cache { workers };
    int ready = 0;
    cache.onPatternReady = [&] { ++ready; };
    cache.request (1, text.getFullPathName(), 10);
    cache.request (2, midi.getFullPathName(), 10);
    // The file without MIDI is announced too, so two notifications are due, in whichever order the
    // reads finish.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ready == 2; }, quillo::test::failureDeadline));
    EXPECT_EQ (cache.getReady (1), nullptr);
    // The states seen in these tests are 0 for no entry, 1 for a job under way, 2 for a usable
    // pattern and 3 for a read that gave none. In state 3 getReady() still returns null.
    EXPECT_EQ (cache.getEntryState (1), 3);
    ASSERT_NE (cache.getReady (2), nullptr);
    EXPECT_EQ (cache.getReady (2)->notes[0].pitch, 64);

    cache.request (1, text.getFullPathName(), 10);
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (ready, 2); // state 3 is remembered: no second job
    folder.deleteRecursively();
}

TEST_F (NotePatternCacheTest, ClearDropsResultsInFlight)
{
    auto cache = makeCache();
    extractor.hold();
    EXPECT_EQ (cache->getEntryState (9), 0);
    cache->request (9, "/x/notes1.mid", 1);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return extractor.waiting.load() == 1; }, quillo::test::failureDeadline));
    EXPECT_EQ (cache->getEntryState (9), 1);
    const int generation = cache->getGeneration();
    cache->clear();
    EXPECT_EQ (cache->getGeneration(), generation + 1);
    EXPECT_EQ (cache->getEntryState (9), 0);
    extractor.release();
    // The read has left its wait but may still be building the pattern, so the workers are waited
    // for as well.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return extractor.waiting.load() == 0; }, quillo::test::failureDeadline));
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (cache->getReady (9), nullptr);
    // A result from before the clear must neither be stored nor announced.
    EXPECT_EQ (readyCalls, 0);

    cache->request (9, "/x/notes3.mid", 1); // a fresh job after clear
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return cache->getReady (9) != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (cache->getEntryState (9), 2);
    EXPECT_EQ (extractor.calls.load(), 2);
}

TEST_F (NotePatternCacheTest, DestructionLeavesAStalledReadBehind)
{
    // The thread count is shared beyond this cache, so it is compared with a starting value and
    // not with zero.
    const int before = PatternWorker::liveThreads();
    auto cache = makeCache();
    extractor.hold();
    cache->request (4, "/x/notes1.mid", 1);
    cache->request (6, "/x/notes2.mid", 1); // queued behind the stalled read: dropped
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return extractor.waiting.load() == 1; }, quillo::test::failureDeadline));

    cache.reset(); // returns although the read never ends by itself
    // One thread more than before: the destroyed cache left the worker behind inside its held
    // read.
    EXPECT_EQ (PatternWorker::liveThreads(), before + 1);

    extractor.release();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return PatternWorker::liveThreads() == before; }, quillo::test::failureDeadline));
    quillo::test::drainQueuedMessages(); // its completion finds the cache destroyed
    EXPECT_EQ (readyCalls, 0);
    // One call in total shows that the queued request for id 6 was never started.
    EXPECT_EQ (extractor.calls.load(), 1);
}

// The read left behind still runs this module's code: the module's unload waits for it.
TEST_F (NotePatternCacheTest, AStalledReadLeftBehindHoldsTheUnload)
{
    auto cache = makeCache();
    extractor.hold();
    cache->request (4, "/x/notes1.mid", 1);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return extractor.waiting.load() == 1; }, quillo::test::failureDeadline));
    cache.reset();
    // A timeout of 0 only asks: false means that a job is still running.
    EXPECT_FALSE (quillo::master::LibraryWorkers::waitForAll (0)) << "the unload would not wait for the stalled read";

    extractor.release();
    // This also makes sure the read has left the extractor before the fixture destroys it.
    EXPECT_TRUE (quillo::master::LibraryWorkers::waitForAll (10000));
}

TEST_F (NotePatternCacheTest, DestructionWaitsForAShortRead)
{
    const int before = PatternWorker::liveThreads();
    {
        auto cache = makeCache();
        cache->request (4, "/x/notes1.mid", 1);
        // Nothing holds the extractor, so the cache is destroyed during the read or just after it,
        // and the worker must end without help.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return extractor.calls.load() == 1; }, quillo::test::failureDeadline));
    }
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return PatternWorker::liveThreads() == before; }, quillo::test::failureDeadline));
}
} // namespace
