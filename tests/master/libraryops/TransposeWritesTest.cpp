// Bulk octave and semitone shifts and resets as library jobs: counts, chunked
// failures, the log line and the registry's change counter.
#include "master/libraryops/LibraryOperations.h"

#include "library/browse/LibraryCounts.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Ids = std::vector<std::int64_t>;

// Starts each shift or reset as a job and waits for its count; the library's rows and counters are
// then read from the test's side.
struct TransposeWrites : quillo::test::LibraryOpsTest
{
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        ops->callbacks().onLibraryChanged = [this] { ++libraryChanges; };
    }

    // Rows with the given octave offsets (NULL for a missing value).
    Ids filesWithOctaves (std::initializer_list<const char*> offsets)
    {
        Ids ids;
        for (const auto* offset : offsets)
        {
            // The number of ids so far goes into the name, which keeps the paths of one call
            // distinct: o0.mid, o1.mid and so on.
            const auto id = addLibraryFile ("o" + juce::String ((int) ids.size()) + ".mid", false);
            // The offset is joined in as SQL text, so "NULL" sets a real null and not a string.
            EXPECT_TRUE (setup.execute (("UPDATE midi_files SET octave_offset = " + juce::String (offset) + " WHERE id = "
                                         + juce::String (id)).toRawUTF8()));
            ids.push_back (id);
        }
        return ids;
    }

    int run (const std::function<void (quillo::master::TransposeWrites::Done)>& start)
    {
        // A value no job is expected to report, so a callback that never came cannot be taken for
        // 0 moved or for the failure value -1.
        int result = -100;
        bool called = false;
        start ([&] (int count) {
            result = count;
            called = true;
        });
        EXPECT_TRUE (pumpUntil ([&] { return called; }));
        settle();
        return result;
    }

    // Ordered by id, so the list lines up with the order in which the files were added. Nulls are
    // spelled out because group_concat leaves them out, which would shift the remaining entries.
    juce::String octaves() { return queryText ("SELECT group_concat(COALESCE(octave_offset, 'null'), ',') FROM (SELECT octave_offset FROM midi_files ORDER BY id)"); }

    int libraryChanges = 0;
};
} // namespace

TEST_F (TransposeWrites, ShiftsClampAndCountOnlyRowsThatMoved)
{
    const auto ids = filesWithOctaves ({ "4", "3", "NULL" });
    ASSERT_TRUE (ops->openConnection (libraryFile()));
    const auto seq = LibraryCounts::getLibraryContentSeq (setup);
    const auto counter = registry->libraryChangeCounter();

    // One octave up: 4 is at the limit and stays, 3 becomes 4, and the null counts as 0 and
    // becomes 1. That makes 2 moved rows out of 3.
    EXPECT_EQ (run ([&] (auto done) { ops->shiftFilesTranspose (ids, 1, 0, done); }), 2);
    EXPECT_EQ (octaves(), "4,4,1");
    EXPECT_EQ (log.countStartingWith ("transpose write: 3 files, shift octave 1 semitone 0 -> moved 2 in "), 1);
    EXPECT_EQ (registry->libraryChangeCounter(), counter + 1);
    EXPECT_EQ (libraryChanges, 1);
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (setup), seq) << "transposition leaves the content sequence alone";
    EXPECT_GT (ops->getLastActivityMs(), 0);

    // All three offsets, 4, 4 and 1, differ from 0 by now, so the reset moves each of them.
    EXPECT_EQ (run ([&] (auto done) { ops->resetFilesTranspose (ids, true, done); }), 3);
    EXPECT_EQ (octaves(), "0,0,0");
    EXPECT_EQ (log.countStartingWith ("transpose write: 3 files, reset octave -> moved 3 in "), 1);
}

TEST_F (TransposeWrites, NothingMovedTouchesNoCounterButFailuresDo)
{
    const auto a = addLibraryFile ("a.mid", false);
    // The lower limit for semitones, so one more step down moves nothing.
    ASSERT_TRUE (setup.execute ("UPDATE midi_files SET semitone_offset = -11"));
    const auto counter = registry->libraryChangeCounter();

    EXPECT_EQ (run ([&] (auto done) { ops->shiftFilesTranspose ({ a }, 0, -1, done); }), 0);
    EXPECT_EQ (registry->libraryChangeCounter(), counter);
    EXPECT_EQ (libraryChanges, 0);

    // Shifting both octave and semitone at once is refused, and so is shifting by nothing; each
    // reports -1.
    for (const auto& [octave, semitone] : { std::pair { 1, 1 }, std::pair { 0, 0 } })
        EXPECT_EQ (run ([&, o = octave, s = semitone] (auto done) { ops->shiftFilesTranspose ({ a }, o, s, done); }), -1);
    EXPECT_EQ (log.countStartingWith ("transpose write: 1 files, shift octave 1 semitone 1 -> moved -1 in "), 1);
    EXPECT_EQ (registry->libraryChangeCounter(), counter + 2) << "a failure still tells every editor to look again";
    EXPECT_EQ (libraryChanges, 2);

    const auto files = filesWithOctaves ({ "0", "NULL", "2" });
    // Rows at 0 or null already count as reset, so only the one at 2 moves.
    EXPECT_EQ (run ([&] (auto done) { ops->resetFilesTranspose (files, true, done); }), 1);
}

TEST_F (TransposeWrites, AChunkFailingThreeTimesKeepsTheChunksBeforeIt)
{
    // One transaction around all 2500 rows spares a commit for each of them.
    ASSERT_TRUE (setup.execute ("BEGIN"));
    Ids ids;
    for (int i = 0; i < 2500; ++i)
        ids.push_back (addLibraryFile ("many/" + juce::String (i) + ".mid", false));
    // Must come before the job starts: its own connection sees only committed rows, and the open
    // transaction would block its writes.
    ASSERT_TRUE (setup.execute ("COMMIT"));
    // Every attempt of the third chunk (ids 2001..2500) meets this row.
    ASSERT_TRUE (setup.execute (("CREATE TRIGGER refuse_one BEFORE UPDATE OF semitone_offset ON midi_files WHEN OLD.id = "
                                 + juce::String (ids[2300]) + " BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                    .toRawUTF8()));
    // Read after the setup, so the difference below belongs to the job alone.
    const auto counter = registry->libraryChangeCounter();

    // Reports -1 although 2000 rows did move; the count is not a partial sum.
    EXPECT_EQ (run ([&] (auto done) { ops->shiftFilesTranspose (ids, 0, 1, done); }), -1);
    // Two full chunks of 1000 rows each stay written.
    EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files WHERE semitone_offset = 1"), "2000");
    // ids[1999] is the last row of the second chunk. The refusing row sits in the middle of the
    // third, so rows changed ahead of it must have been rolled back with their chunk.
    EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files WHERE semitone_offset = 1 AND id > " + juce::String (ids[1999])), "0");
    EXPECT_EQ (registry->libraryChangeCounter(), counter + 1);
    EXPECT_EQ (libraryChanges, 1);
}

TEST_F (TransposeWrites, AnUnopenableLibraryCountsMinusOne)
{
    const auto a = addLibraryFile ("a.mid", false);
    const auto path = makeLibraryUnopenable().getFullPathName();
    EXPECT_EQ (run ([&] (auto done) { ops->shiftFilesTranspose ({ a }, 1, 0, done); }), -1);
    EXPECT_TRUE (log.contains ("transpose write worker DB open failed: " + path));
    // Nothing could be written, but the failure is announced like any other.
    EXPECT_EQ (libraryChanges, 1);
}
