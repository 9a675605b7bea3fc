// The library write jobs' shared shape and the file table's metadata writes, over a
// real library in the test's data folder, with real workers and the message loop.
#include "master/libraryops/LibraryOperations.h"

#include "library/browse/LibraryCounts.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::LibraryWorkers;
using Ids = std::vector<std::int64_t>;

// Each test calls write members on `ops`, lets settle() carry the work through, then compares
// several independent records of the outcome: rows read back with SQL, the editor callbacks
// collected in `calls`, the activity events, the log and the number of workers launched. A case
// usually pins what must not happen as well as what must, so the negative checks come after
// settle(). Callbacks are recorded only in tests that call recordCallbacks(), which has to come
// before the writes it is meant to observe. The id 999 or 998 stands for a row that does not exist
// and drives the failure paths.
struct LibraryWriteJobs : quillo::test::LibraryOpsTest
{
    // Every callback the editor can set, recorded in the order they came.
    void recordCallbacks()
    {
        // The lambdas capture the fixture and write into `calls`, so they are only valid while the
        // fixture lives. Octave and semitone have a saved callback but none for failure; their
        // failures can be seen in the log alone.
        auto& cb = ops->callbacks();
        cb.onFileRatingSaved = [this] (std::int64_t id, int r) { calls.add ("ratingSaved " + juce::String (id) + " " + juce::String (r)); };
        cb.onFileRatingWriteFailed = [this] (std::int64_t id, int r) { calls.add ("ratingFailed " + juce::String (id) + " " + juce::String (r)); };
        // Notes are recorded by length, not text, which shows how much was kept: a 600 character
        // note is recorded with the length 500.
        cb.onFileDescriptionSaved = [this] (std::int64_t id, juce::String t) { calls.add ("notesSaved " + juce::String (id) + " " + juce::String (t.length())); };
        cb.onFileDescriptionWriteFailed = [this] (std::int64_t id, juce::String) { calls.add ("notesFailed " + juce::String (id)); };
        cb.onFileOctaveSaved = [this] (std::int64_t id) { calls.add ("octaveSaved " + juce::String (id)); };
        cb.onFileSemitoneSaved = [this] (std::int64_t id) { calls.add ("semitoneSaved " + juce::String (id)); };
        cb.onRecentChanged = [this] { calls.add ("recent"); };
        cb.onLibraryChanged = [this] { calls.add ("library"); };
    }

    // Tests mostly compare this as a whole list, so order and duplicates count. It is cleared
    // between steps that look at their own calls only.
    juce::StringArray calls;
    // Never cleared in these tests, so expectations on it cover everything dispatched since the
    // test began.
    quillo::test::ActivityCapture activity;
};

// Each member of every job family, as the window would call it.
struct Member
{
    // Doubles as the start of the expected log line, so it must match the logged text exactly. The
    // shift entry is therefore called "transpose write" and not after its method.
    const char* name;
    std::function<void (quillo::master::LibraryOperations&)> call;
};

// The arguments are ones that pass validation, which leaves the calling thread as the only reason
// to refuse. The lambdas copy `id` and `path`, so the returned table does not depend on the
// caller's variables.
std::vector<Member> everyWriteMember (std::int64_t id, const juce::String& path)
{
    return {
        { "setFileRating", [=] (auto& o) { o.setFileRating (id, 3); } },
        { "setFilesRating", [=] (auto& o) { o.setFilesRating ({ id }, 3); } },
        { "updateFileDescription", [=] (auto& o) { o.updateFileDescription (id, "x"); } },
        { "updateFileOctave", [=] (auto& o) { o.updateFileOctave (id, 1); } },
        { "updateFileSemitone", [=] (auto& o) { o.updateFileSemitone (id, 1); } },
        { "trackPlayback", [=] (auto& o) { o.trackPlayback (Ids { id }); } },
        { "transpose write", [=] (auto& o) { o.shiftFilesTranspose ({ id }, 1, 0, [] (int) {}); } },
        { "updateFileTempoBatch", [=] (auto& o) { o.updateFileTempoBatch ({ id }, 120, [] (bool, juce::String) {}); } },
        { "updateFileTempoInFiles", [=] (auto& o) { o.updateFileTempoInFiles ({ id }, 120, [] (int, int, juce::String, juce::String, juce::StringArray) {}); } },
        { "deleteFiles", [=] (auto& o) { o.deleteFiles ({ id }, juce::StringArray (path), [] (bool, juce::String) {}); } },
        { "renameFile", [=] (auto& o) { o.renameFile (id, path, "other", [] (bool, juce::String) {}); } },
    };
}
} // namespace

TEST_F (LibraryWriteJobs, OffTheMessageThreadEveryMemberLogsItsSkipLineOnly)
{
    const auto id = addLibraryFile ("a.mid");
    const auto path = fileIn ("a.mid").getFullPathName();
    recordCallbacks();
    // The count belongs to LibraryWorkers and not to this fixture, so the test compares against a
    // starting value instead of zero.
    const int launchedBefore = LibraryWorkers::launchedCount();

    for (const auto& member : everyWriteMember (id, path))
    {
        // The log is checked right after this, before settle(), so the skip line has to come from
        // the call itself and not from something queued.
        offThread ([&] { member.call (*ops); });
        EXPECT_TRUE (log.contains (juce::String (member.name) + " skipped: not on message thread")) << member.name;
    }
    // Gives any wrongly started or queued work the time to show itself; without it the empty
    // checks below could pass too early.
    settle();

    EXPECT_EQ (LibraryWorkers::launchedCount(), launchedBefore) << "no worker for a refused call";
    EXPECT_TRUE (activity.events().empty());
    EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString (", ");
    // COALESCE is needed because in SQL a NULL joined with || makes the whole result NULL. The
    // library holds one row, so no WHERE is needed.
    EXPECT_EQ (queryText ("SELECT COALESCE(rating, 0) || ' ' || COALESCE(play_count, 0) || ' ' || COALESCE(tempo, 0) FROM midi_files"), "0 0 0");
    EXPECT_TRUE (fileIn ("a.mid").existsAsFile());
    EXPECT_GT (ops->getLastActivityMs(), 0) << "the transposition, tempo and file edits count as activity even when refused";
}

// Invalid arguments are dropped without a trace: no worker, no log line, no event, and not even
// the completion callback, so a caller must not wait for one. The values sit just outside the
// limits, such as 6 and -1 for a rating and 19 and 1001 for a tempo.
TEST_F (LibraryWriteJobs, RejectedArgumentsGiveNothingAtAll)
{
    const auto id = addLibraryFile ("a.mid");
    const auto path = fileIn ("a.mid").getFullPathName();
    recordCallbacks();
    const int launchedBefore = LibraryWorkers::launchedCount();
    const int logLinesBefore = log.lines().size();

    // These lambdas capture locals by reference, which holds because they run inside this test.
    // Each completion adds "done", so a single one firing makes `calls` non-empty.
    const std::vector<std::pair<const char*, std::function<void()>>> rejected = {
        { "rating 6", [&] { ops->setFileRating (id, 6); } },
        { "rating -1", [&] { ops->setFileRating (id, -1); } },
        { "rating of id 0", [&] { ops->setFileRating (0, 3); } },
        { "rating of no ids", [&] { ops->setFilesRating ({}, 3); } },
        { "ratings 6", [&] { ops->setFilesRating ({ id }, 6); } },
        { "notes of id 0", [&] { ops->updateFileDescription (0, "x"); } },
        { "octave of id 0", [&] { ops->updateFileOctave (0, 2); } },
        { "semitone of id -1", [&] { ops->updateFileSemitone (-1, 2); } },
        { "plays of -3, 0", [&] { ops->trackPlayback (Ids { -3, 0 }); } },
        { "play of id 0", [&] { ops->trackPlayback ((std::int64_t) 0); } },
        { "empty shift", [&] { ops->shiftFilesTranspose ({}, 1, 0, [&] (int) { calls.add ("done"); }); } },
        { "empty reset", [&] { ops->resetFilesTranspose ({}, true, [&] (int) { calls.add ("done"); }); } },
        { "bpm 19", [&] { ops->updateFileTempoBatch ({ id }, 19, [&] (bool, juce::String) { calls.add ("done"); }); } },
        { "bpm 1001", [&] { ops->updateFileTempoInFiles ({ id }, 1001, [&] (int, int, juce::String, juce::String, juce::StringArray) { calls.add ("done"); }); } },
        { "tempo of no ids", [&] { ops->updateFileTempoBatch ({}, 120, [&] (bool, juce::String) { calls.add ("done"); }); } },
        { "delete nothing", [&] { ops->deleteFiles ({}, {}, [&] (bool, juce::String) { calls.add ("done"); }); } },
        { "delete unequal lists", [&] { ops->deleteFiles ({ id }, juce::StringArray (path, path), [&] (bool, juce::String) { calls.add ("done"); }); } },
        { "rename id 0", [&] { ops->renameFile (0, path, "b", [&] (bool, juce::String) { calls.add ("done"); }); } },
        { "rename empty path", [&] { ops->renameFile (id, {}, "b", [&] (bool, juce::String) { calls.add ("done"); }); } },
    };
    for (const auto& [label, call] : rejected)
    {
        // Set again for each entry, so no case depends on what an earlier one left there.
        auditedId = id;
        call();
        // Checked inside the loop so that a failure names its entry; the checks after the loop can
        // only tell that some entry misbehaved.
        EXPECT_EQ (LibraryWorkers::launchedCount(), launchedBefore) << label;
    }
    settle();

    EXPECT_TRUE (activity.events().empty());
    EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString (", ");
    // Compares the number of lines, so a new log line of any wording fails the test.
    EXPECT_EQ (log.lines().size(), logLinesBefore) << log.lines().joinIntoString ("\n");
    EXPECT_EQ (auditionStops, 0) << "a rejected delete or rename leaves the audition alone";
    EXPECT_TRUE (fileIn ("a.mid").existsAsFile());
}

TEST_F (LibraryWriteJobs, RatingsReportPerIdInListOrderAndMissingRowsFail)
{
    const auto a = addLibraryFile ("a.mid");
    const auto b = addLibraryFile ("b.mid");
    recordCallbacks();

    // The list runs against id order and has a missing id in the middle, so the callbacks show
    // list order and not row order. The write changes two rows, and that is enough for 999 to be
    // reported as saved too.
    ops->setFilesRating ({ b, 999, a }, 4);
    settle();
    EXPECT_EQ (calls, juce::StringArray ("ratingSaved " + juce::String (b) + " 4", "ratingSaved 999 4", "ratingSaved " + juce::String (a) + " 4"))
        << "one committed batch with a changed row succeeds for every id";
    // Both ratings are equal, so the text is "4,4" whichever row is joined first.
    EXPECT_EQ (queryText ("SELECT group_concat(rating, ',') FROM midi_files ORDER BY id"), "4,4");

    calls.clear();
    // No id here has a row, so the batch changes nothing and every id gets its own failure
    // callback, while the log gets one line with the count.
    ops->setFilesRating ({ 998, 999 }, 2);
    settle();
    EXPECT_EQ (calls, juce::StringArray ("ratingFailed 998 2", "ratingFailed 999 2"));
    EXPECT_TRUE (log.contains ("setFilesRating worker write failed count=2"));

    calls.clear();
    ops->setFileRating (999, 3);
    settle();
    EXPECT_EQ (calls, juce::StringArray ("ratingFailed 999 3")) << "a statement that matched no row is final at once";
    EXPECT_TRUE (log.contains ("setFileRating worker write failed id=999"));

    calls.clear();
    ops->setFileRating (a, 1);
    settle();
    EXPECT_EQ (calls, juce::StringArray ("ratingSaved " + juce::String (a) + " 1"));

    // Four calls give four events, and the two whose writes failed are among them, so an event
    // does not prove that a row changed. The list form logs a count, even for missing ids, and the
    // single form logs the id.
    EXPECT_EQ (activity.lines(), juce::StringArray ("rating.set count=3 stars=4", "rating.set count=2 stars=2", "rating.set dbId=999 stars=3",
                                                    "rating.set dbId=" + juce::String (a) + " stars=1"));
    EXPECT_EQ (activity.events().front().message, "Set file rating");
    EXPECT_EQ (activity.events().front().category, ActivityCategory::Library);
}

TEST_F (LibraryWriteJobs, DescriptionsAreCutAndOffsetsClamped)
{
    const auto a = addLibraryFile ("a.mid");
    recordCallbacks();

    // Two writes go out before one settle(), so the checks below use contains() and do not rely on
    // which finishes first.
    ops->updateFileDescription (a, juce::String::repeatedString ("n", 600));
    ops->updateFileDescription (999, "lost");
    settle();
    // The 600 characters are stored as 500, and the saved callback carries the cut text, so the
    // editor can show what the row holds.
    EXPECT_EQ (queryText ("SELECT length(description) FROM midi_files"), "500");
    EXPECT_TRUE (calls.contains ("notesSaved " + juce::String (a) + " 500"));
    EXPECT_TRUE (calls.contains ("notesFailed 999"));
    EXPECT_TRUE (log.contains ("updateFileDescription worker write failed id=999"));
    EXPECT_TRUE (activity.lines().contains ("file.notes.set dbId=" + juce::String (a)));

    // Octaves are held to -4..4 and semitones to -11..11: 9 and 15 become 4 and 11, -9 and -15
    // become -4 and -11, while 2 and -3 are inside both ranges and stay.
    const struct
    {
        int octave, semitone;
        const char* stored;
    } cases[] = { { 9, 15, "4 11" }, { -9, -15, "-4 -11" }, { 2, -3, "2 -3" } };
    for (const auto& c : cases)
    {
        calls.clear();
        ops->updateFileOctave (a, c.octave);
        // Settling between the two writes fixes their order, which the exact list comparison below
        // needs.
        settle();
        ops->updateFileSemitone (a, c.semitone);
        settle();
        EXPECT_EQ (queryText ("SELECT octave_offset || ' ' || semitone_offset FROM midi_files"), c.stored);
        EXPECT_EQ (calls, juce::StringArray ("octaveSaved " + juce::String (a), "semitoneSaved " + juce::String (a)));
    }

    calls.clear();
    ops->updateFileOctave (999, 1);
    settle();
    EXPECT_TRUE (calls.isEmpty()) << "an octave failure is only logged";
    EXPECT_TRUE (log.contains ("updateFileOctave worker write failed id=999"));
    // The two events come from the two description calls, the failed one for 999 included. The
    // seven offset writes add none.
    EXPECT_EQ (activity.events().size(), 2u) << "offsets dispatch no event";
}

TEST_F (LibraryWriteJobs, PlaysCountEachPositiveIdOnce)
{
    Ids ids;
    // Seven files are added so that rows 5 and 7 exist; the two asserts guard the literal ids used
    // below.
    for (int i = 0; i < 7; ++i)
        ids.push_back (addLibraryFile ("f" + juce::String (i) + ".mid"));
    ASSERT_EQ (ids[4], 5);
    ASSERT_EQ (ids[6], 7);
    recordCallbacks();

    // The -1 and 0 are dropped and the three 5s count as one, leaving 5 and 7 with one play each.
    // The whole list gives a single "recent" call.
    ops->trackPlayback (Ids { 5, 5, -1, 7, 5, 0 });
    settle();
    EXPECT_EQ (queryText ("SELECT group_concat(id || ':' || play_count, ',') FROM midi_files WHERE play_count > 0"), "5:1,7:1");
    // Both time columns must hold the same non-zero value in the two played rows, and in no
    // others.
    EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files WHERE last_played = last_accessed AND last_played > 0"), "2");
    EXPECT_EQ (calls, juce::StringArray ("recent"));

    calls.clear();
    // The id is positive, so it passes the argument check and fails only in the worker, where no
    // row matches. That leaves a log line and no "recent" call.
    ops->trackPlayback ((std::int64_t) 998);
    settle();
    EXPECT_TRUE (calls.isEmpty());
    EXPECT_TRUE (log.contains ("trackPlayback worker write failed"));
    EXPECT_TRUE (activity.events().empty());
}

// recordCallbacks() is left out on purpose of the case: the completions meet unset callbacks, and
// calling an empty std::function would throw.
TEST_F (LibraryWriteJobs, NoEditorStillWritesAndNoJobAnnouncesAChange)
{
    const auto a = addLibraryFile ("a.mid");
    ASSERT_TRUE (ops->openConnection (libraryFile()));
    const auto seq = ops->getCachedContentSeq();
    const auto counter = registry->libraryChangeCounter();

    ops->setFileRating (a, 5);
    ops->updateFileDescription (a, "kept");
    ops->trackPlayback (a);
    settle();
    EXPECT_EQ (queryText ("SELECT rating || ' ' || description || ' ' || play_count FROM midi_files"), "5 kept 1");
    // Ratings, notes and plays leave both the stored content sequence and the shared change
    // counter alone; announceLibraryChange() is what moves them.
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (setup), seq);
    EXPECT_EQ (registry->libraryChangeCounter(), counter);
}

TEST_F (LibraryWriteJobs, TheShutdownFlagStopsWorkersAndQueuedCompletions)
{
    const auto a = addLibraryFile ("a.mid");
    recordCallbacks();

    // Set while the completion waits in the queue: the write landed, nothing reports.
    ops->setFileRating (a, 2);
    // Waits for the workers without running the message loop, so the completion is still queued
    // when shutdown() is called. A settle() here would deliver it and defeat the case.
    ASSERT_TRUE (LibraryWorkers::waitForAll (30000));
    ops->shutdown();
    settle();
    EXPECT_EQ (queryText ("SELECT rating FROM midi_files"), "2");
    EXPECT_TRUE (calls.isEmpty());

    // Set before the worker starts: no database work either.
    ops->setFileRating (a, 4);
    ops->trackPlayback (a);
    settle();
    // The rating is still 2 and not 4, and the play count was never set, which COALESCE shows as
    // 0.
    EXPECT_EQ (queryText ("SELECT rating || ' ' || COALESCE(play_count, 0) FROM midi_files"), "2 0");
    EXPECT_TRUE (calls.isEmpty());
}

TEST_F (LibraryWriteJobs, AnUnopenableLibraryFailsEachJobWithItsLines)
{
    const auto a = addLibraryFile ("a.mid");
    recordCallbacks();
    // Has to follow addLibraryFile(), which needs a library it can write to.
    const auto path = makeLibraryUnopenable().getFullPathName();

    ops->setFileRating (a, 3);
    ops->updateFileSemitone (a, 2);
    settle();
    EXPECT_TRUE (log.contains ("set file rating worker DB open failed: " + path));
    EXPECT_TRUE (log.contains ("setFileRating worker write failed id=" + juce::String (a)));
    EXPECT_TRUE (log.contains ("update file semitone worker DB open failed: " + path));
    EXPECT_TRUE (log.contains ("updateFileSemitone worker write failed id=" + juce::String (a)));
    // Both jobs failed, yet only the rating has a failure callback to reach the editor.
    EXPECT_EQ (calls, juce::StringArray ("ratingFailed " + juce::String (a) + " 3"));
}

TEST_F (LibraryWriteJobs, TheChangeAnnouncementBumpsCachesCountsAndCalls)
{
    recordCallbacks();
    const auto counter = registry->libraryChangeCounter();

    ops->announceLibraryChange();
    EXPECT_EQ (registry->libraryChangeCounter(), counter + 1) << "without a connection the counter and callback still follow";
    EXPECT_EQ (calls, juce::StringArray ("library"));

    ASSERT_TRUE (ops->openConnection (libraryFile()));
    // Read through the fixture's own connection, so the check sees the stored value and not just
    // the copy cached in `ops`.
    const auto before = LibraryCounts::getLibraryContentSeq (setup);
    ops->announceLibraryChange();
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (setup), before + 1);
    EXPECT_EQ (ops->getCachedContentSeq(), before + 1);
    // Two up from the start, because the announcement made without a connection counted as well.
    EXPECT_EQ (registry->libraryChangeCounter(), counter + 2);
}
