// The grid's library jobs: column suggestions and similar-file browsing, with a
// real library file under the test's home and the workers on their own threads.
#include "ui/midistack/GridLibraryJobs.h"
#include "ui/midistack/MidiStackGridComponent.h"

#include "core/midi/NotePatternExtractor.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/ui/midistack/GridTestRig.h"
#include "ui/notes/NotePatternCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace std::chrono_literals;
namespace jobs = quillo::ui::gridjobs;
using Cell = MidiStack::Cell;

jobs::Snapshot::RowState noRow;

Cell cellOf (int state, int64_t id, int tempo = 0, const char* key = "", const char* path = "")
{
    Cell cell;
    cell.state = state;
    cell.dbId = id;
    cell.tempo = tempo;
    cell.key = key;
    cell.filePath = path;
    return cell;
}

jobs::Records records (std::initializer_list<const char*> names)
{
    jobs::Records out;
    int64_t id = 0;
    for (const auto* name : names)
    {
        jobs::Record record;
        record.id = ++id;
        record.fileName = name;
        out.push_back (record);
    }
    return out;
}
} // namespace

TEST (GridColumnFillPlan, TempoKeySeedsAndExclusions)
{
    jobs::Snapshot s;
    s.masterTempo = 99.5;
    s.masterKey = "D";
    auto empty = jobs::planColumnFill (s, 1);
    EXPECT_EQ (empty.tempo, 100) << "the master tempo, rounded half up";
    EXPECT_EQ (empty.key, "D");
    EXPECT_EQ (empty.fill, (std::array<bool, 4> { true, true, true, true }));
    EXPECT_EQ (empty.seeds, (std::array<int64_t, 4> { -1, -1, -1, -1 }));

    // Column 2: tempos 100 and 121 (and one without), keys Am, C, Am, C.
    s.cells[0][2] = cellOf (Cell::Filled, 5, 100, "Am");
    s.cells[1][2] = cellOf (Cell::Filled, -1, 121, "C");
    s.cells[2][2] = cellOf (Cell::Filled, 6, 0, "Am");
    s.cells[3][2] = cellOf (Cell::Filled, 7, 0, "C");
    const auto full = jobs::planColumnFill (s, 2);
    EXPECT_EQ (full.tempo, 111);
    EXPECT_EQ (full.key, "Am");
    EXPECT_EQ (full.fill, (std::array<bool, 4> {}));

    // Column 1: seeds from the nearest loaded library cell, left first, then right.
    s.cells[0][0] = cellOf (Cell::Filled, 10);
    s.cells[1][0] = cellOf (Cell::Filled, -1);
    s.cells[1][3] = cellOf (Cell::Suggestion, 21);
    s.cells[2][3] = cellOf (Cell::Filled, 23);
    s.cells[3][1] = cellOf (Cell::Suggestion, 31);
    const auto plan = jobs::planColumnFill (s, 1);
    EXPECT_EQ (plan.fill, (std::array<bool, 4> { true, true, true, false }));
    EXPECT_EQ (plan.seeds[0], 10) << "left before right";
    EXPECT_EQ (plan.seeds[1], -1) << "a cell outside the library and a suggestion give no seed";
    EXPECT_EQ (plan.seeds[2], 6) << "the nearest to the right";
    EXPECT_EQ (plan.seeds[3], -1);
    EXPECT_EQ (plan.excluded, (std::vector<int64_t> { 10, 5, 21, 6, 23, 31, 7 })) << "loaded and suggested, row-major";
}

TEST (GridColumnFillPlan, FirstUnusedNameAndRotation)
{
    jobs::Snapshot s;
    const auto list = records ({ "a.mid", "b.mid", "c.mid" });
    EXPECT_EQ (jobs::firstUnusedName (list, s, 1, 2), 0) << "no other cell in the row";
    s.cells[1][0] = cellOf (Cell::Filled, 1, 0, "", "/x/a.mid");
    s.cells[1][3] = cellOf (Cell::Suggestion, 2, 0, "", "/y/b.mid");
    s.cells[1][2] = cellOf (Cell::Empty, -1, 0, "", "/z/c.mid");
    EXPECT_EQ (jobs::firstUnusedName (list, s, 1, 2), 2);
    EXPECT_EQ (jobs::firstUnusedName (records ({ "a.mid", "b.mid" }), s, 1, 2), 0) << "every name in use";
    EXPECT_EQ (jobs::firstUnusedName (records ({ "A.mid", "a.mid" }), s, 1, 2), 0) << "names compare case-sensitively";

    int bound = 0;
    auto twelve = records ({ "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" });
    jobs::rotateUnseeded (twelve, [&] (int b) { bound = b; return 3; });
    EXPECT_EQ (bound, 10);
    EXPECT_EQ (twelve.front().fileName, "3");
    EXPECT_EQ (twelve.back().fileName, "2");
    auto one = records ({ "only" });
    jobs::rotateUnseeded (one, [] (int) { ADD_FAILURE() << "no draw for one record"; return 0; });
    EXPECT_EQ (one.front().fileName, "only");
}

//==== The jobs on a real library ==============================================
class GridLibraryJobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        grid->suggestionRotationPick = [] (int) { return 0; };
    }


    // A real file in the library, with a fingerprint so similarity finds it.
    int64_t libraryFile (const juce::String& name, const char* type, int tempo = 120, const char* key = "C major")
    {
        const auto file = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0)
            .notes (0, { { 60, 0, 240, 100 }, { 64, 480, 240, 100 } })
            .writeTo (quillo::test::TestHome::folder().getChildFile ("jobs").getChildFile (name));
        static std::int64_t size = 100;
        const auto id = quillo::test::addFileRow (db, { .path = file.getFullPathName(), .key = key, .duration = 4, .tempo = tempo,
                                                        .classification = type, .noteCount = 2, .fileSize = ++size });
        EXPECT_GT (id, 0);
        EXPECT_TRUE (db.storeFingerprint ({ id, 2, { 2, 2, -4, 1 }, { 1, 2, 1, 2 }, {}, 0, 128 }));
        paths[id] = file.getFullPathName();
        return id;
    }

    void loadById (int row, int column, int64_t id)
    {
        processor->loadFileIntoGridCell (row, column, juce::File (paths[id]), id, 120, "C major", 0.0, 0.0);
        grid->refresh();
    }

    const Cell& cell (int row, int column) { return grid->getSnapshot().cells[(size_t) row][(size_t) column]; }

    bool fillDone (int column)
    {
        return quillo::test::pumpMessagesUntil ([&] { return ! grid->getModel().columnFillBusy (column); }, 10s);
    }
    bool similarDone (int row, int column)
    {
        return quillo::test::pumpMessagesUntil ([&] { return ! grid->getModel().similarEntry (row, column).busy; }, 10s);
    }

    QuilloDatabase db;
    std::map<int64_t, juce::String> paths;
    quillo::test::GridComponentRig rig;
    std::unique_ptr<QuilloMasterProcessor>& processor = rig.processor;
    std::unique_ptr<MidiStackGridComponent>& grid = rig.grid;
};

TEST_F (GridLibraryJobs, ColumnFillSuggestsAcceptsCyclesAndRejects)
{
    const auto d1 = libraryFile ("d1.mid", "drums");
    const auto d2 = libraryFile ("d2.mid", "drums");
    const auto b1 = libraryFile ("b1.mid", "bass");
    const auto m1 = libraryFile ("m1.mid", "melody");
    const auto hand = libraryFile ("hand.mid", "melody");

    grid->autoFillColumn (0);
    EXPECT_TRUE (grid->getModel().columnFillBusy (0));
    loadById (3, 0, hand); // filled by hand while the fill runs
    ASSERT_TRUE (fillDone (0));
    grid->refresh();
    EXPECT_EQ (cell (0, 0).state, Cell::Suggestion);
    EXPECT_EQ (cell (1, 0).state, Cell::Suggestion);
    EXPECT_EQ (cell (1, 0).dbId, b1);
    EXPECT_EQ (cell (2, 0).state, Cell::Empty) << "no chord candidates";
    EXPECT_FALSE (grid->getModel().suggestion (2, 0).active);
    EXPECT_EQ (cell (3, 0).dbId, hand) << "the hand-filled cell stays";
    EXPECT_FALSE (grid->getModel().suggestion (3, 0).active);
    (void) m1;

    const auto first = cell (0, 0).dbId;
    grid->cycleSuggestion (0, 0);
    EXPECT_EQ (cell (0, 0).dbId, first == d1 ? d2 : d1);
    grid->cycleSuggestion (0, 0);
    EXPECT_EQ (cell (0, 0).dbId, first) << "cycling wraps";

    grid->acceptSuggestion (1, 0);
    EXPECT_EQ (cell (1, 0).state, Cell::Filled);
    EXPECT_EQ (cell (1, 0).dbId, b1);
    EXPECT_FALSE (grid->getModel().suggestion (1, 0).active);

    grid->rejectSuggestion (0, 0);
    EXPECT_EQ (cell (0, 0).state, Cell::Empty);
    EXPECT_FALSE (grid->getModel().suggestion (0, 0).active);

    // A second fill, then clearing the column's suggestions drops them.
    grid->autoFillColumn (0);
    ASSERT_TRUE (fillDone (0));
    grid->refresh();
    EXPECT_EQ (cell (0, 0).state, Cell::Suggestion);
    grid->clearColumnSuggestions (0);
    EXPECT_EQ (cell (0, 0).state, Cell::Empty);
    EXPECT_EQ (cell (1, 0).dbId, b1) << "accepted cells stay";
}

TEST_F (GridLibraryJobs, OnlyTheNewestFillAppliesAndClearsEndTheBusyLook)
{
    libraryFile ("d1.mid", "drums");
    libraryFile ("d2.mid", "drums");
    libraryFile ("d3.mid", "drums");

    grid->autoFillColumn (1);
    ASSERT_TRUE (fillDone (1));
    const auto base = grid->getModel().suggestion (0, 1).suggestions;
    ASSERT_EQ (base.size(), 3u);
    grid->clearColumnSuggestions (1);

    grid->suggestionRotationPick = [] (int) { return 1; };
    grid->autoFillColumn (1);
    grid->suggestionRotationPick = [] (int) { return 2; };
    grid->autoFillColumn (1);
    ASSERT_TRUE (fillDone (1));
    quillo::test::drainQueuedMessages();
    const auto& entry = grid->getModel().suggestion (0, 1);
    ASSERT_EQ (entry.suggestions.size(), 3u);
    EXPECT_EQ (entry.suggestions.front().id, base[2].id) << "the second fill's rotation";

    // A clear that bumps the generation ends the busy look; the late answer changes nothing.
    grid->clearColumnSuggestions (1);
    grid->autoFillColumn (1);
    grid->clearTransientState();
    EXPECT_FALSE (grid->getModel().columnFillBusy (1));
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    grid->refresh();
    EXPECT_EQ (cell (0, 1).state, Cell::Empty);
}

TEST_F (GridLibraryJobs, ADatabaseThatFailsToOpenEndsTheFill)
{
    db.close();
    const auto file = processor->getDatabaseFile();
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.createDirectory());
    grid->autoFillColumn (2);
    ASSERT_TRUE (fillDone (2));
    grid->refresh();
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ (cell (r, 2).state, Cell::Empty);
}

TEST_F (GridLibraryJobs, SimilarStepsSkipTheSourceFilesInUseAndMissingFiles)
{
    const auto source = libraryFile ("source.mid", "bass");
    std::vector<int64_t> others;
    for (const auto* name : { "s1.mid", "s2.mid", "s3.mid", "s4.mid" })
        others.push_back (libraryFile (name, "bass"));
    loadById (1, 0, source);
    loadById (1, 3, others[3]); // in the grid: never a candidate

    quillo::test::ScopedLogCapture log;
    grid->advanceSimilarCell (1, 0);
    grid->advanceSimilarCell (1, 0); // a press while the query runs does nothing
    EXPECT_EQ (grid->getModel().similarEntry (1, 0).generation, 1);
    ASSERT_TRUE (similarDone (1, 0));
    const auto& entry = grid->getModel().similarEntry (1, 0);
    ASSERT_EQ (entry.candidates.size(), 3u);
    for (const auto& candidate : entry.candidates)
        EXPECT_NE (candidate.id, others[3]);

    std::vector<int> loaded { entry.index };
    EXPECT_EQ (cell (1, 0).dbId, entry.candidates[1].id);
    for (int press = 0; press < 3; ++press)
    {
        grid->advanceSimilarCell (1, 0);
        loaded.push_back (entry.index);
        EXPECT_EQ (cell (1, 0).dbId, entry.candidates[(size_t) entry.index].id);
    }
    EXPECT_EQ (loaded, (std::vector<int> { 1, 2, 0, 1 }));

    // A file loaded elsewhere and a file gone from disk are skipped.
    loadById (2, 2, entry.candidates[2].id);
    ASSERT_TRUE (juce::File (entry.candidates[0].filePath).deleteFile());
    grid->advanceSimilarCell (1, 0);
    EXPECT_EQ (entry.index, 1) << "only the current candidate is usable";
    EXPECT_TRUE (log.contains ("Grid similar: candidates row=1 col=0 count=3"));
}

TEST_F (GridLibraryJobs, SimilarAnswersForAChangedCellOrAResetEntryAreDropped)
{
    const auto source = libraryFile ("source.mid", "bass");
    const auto other = libraryFile ("other.mid", "bass");
    libraryFile ("third.mid", "bass");
    loadById (1, 0, source);

    // A reset never restarts the generation, so the old answer cannot pass.
    {
        quillo::test::ScopedLogCapture log;
        grid->advanceSimilarCell (1, 0);
        grid->clearTransientState();
        grid->advanceSimilarCell (1, 0);
        EXPECT_EQ (grid->getModel().similarEntry (1, 0).generation, 3);
        ASSERT_TRUE (similarDone (1, 0));
        quillo::test::drainQueuedMessages();
        int answers = 0;
        for (const auto& line : log.lines())
            answers += line.startsWith ("Grid similar: candidates") ? 1 : 0;
        EXPECT_EQ (answers, 1);
    }

    grid->clearTransientState();
    loadById (1, 0, source);
    grid->advanceSimilarCell (1, 0);
    loadById (1, 0, other); // changed while the query runs
    ASSERT_TRUE (similarDone (1, 0));
    EXPECT_EQ (cell (1, 0).dbId, other);
    EXPECT_FALSE (grid->getModel().similarEntry (1, 0).ready);
}

TEST_F (GridLibraryJobs, ACellWithOnlyATempoGetsCandidates)
{
    libraryFile ("near.mid", "chord", 118);
    libraryFile ("far.mid", "chord", 90);
    const auto loose = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, { { 60, 0, 240, 100 } })
        .writeTo (quillo::test::TestHome::folder().getChildFile ("jobs").getChildFile ("loose.mid"));
    processor->loadFileIntoGridCell (2, 1, loose, -1, 120, "C major", 0.0, 0.0);
    grid->refresh();
    grid->advanceSimilarCell (2, 1);
    ASSERT_TRUE (similarDone (2, 1));
    EXPECT_EQ (grid->getModel().similarEntry (2, 1).candidates.size(), 2u);
    EXPECT_EQ (cell (2, 1).state, Cell::Filled);
    EXPECT_GT (cell (2, 1).dbId, 0);

    processor->loadFileIntoGridCell (2, 2, loose, -1, 0, "", 0.0, 0.0);
    grid->refresh();
    grid->advanceSimilarCell (2, 2);
    EXPECT_FALSE (grid->getModel().similarEntry (2, 2).busy) << "neither an id nor a tempo";
}

TEST_F (GridLibraryJobs, DestroyingTheGridMidJobDeliversNothing)
{
    const auto source = libraryFile ("source.mid", "bass");
    libraryFile ("b2.mid", "bass");
    libraryFile ("d1.mid", "drums");
    loadById (1, 0, source);
    grid->autoFillColumn (1);
    grid->advanceSimilarCell (1, 0);
    grid.reset();
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
    const auto after = processor->getMidiStackGridSnapshot();
    EXPECT_EQ (after.cells[0][1].state, Cell::Empty);
    EXPECT_EQ (after.cells[1][0].dbId, source);
}

// A host that closes the plug-in while a fill runs unloads the code only after the
// Doruvu's teardown, which waits for the window's jobs too.
TEST_F (GridLibraryJobs, ClosingThePlugInWaitsForAFillThatOutlivesTheGrid)
{
    libraryFile ("d1.mid", "drums");
    libraryFile ("d2.mid", "drums");
    auto picking = std::make_shared<std::atomic<bool>> (false);
    auto release = std::make_shared<juce::WaitableEvent> (true);
    auto sentinel = std::make_shared<int> (0);
    const std::weak_ptr<int> job = sentinel; // alive while the job's copy of the pick lives
    grid->suggestionRotationPick = [picking, release, sentinel] (int)
    {
        *picking = true;
        release->wait (30000);
        return 0;
    };
    sentinel.reset();
    grid->autoFillColumn (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return picking->load(); }, quillo::test::failureDeadline));
    grid.reset();

    juce::WaitableEvent unloaded;
    bool unloadedWhileHeld = false;
    // Holds the job longer than an unwaited teardown takes, well inside the unload wait's bound.
    std::thread releaser ([&]
    {
        unloadedWhileHeld = unloaded.wait (1500);
        release->signal();
    });
    processor.reset();
    const bool jobEnded = job.expired();
    unloaded.signal();
    releaser.join();
    EXPECT_FALSE (unloadedWhileHeld);
    EXPECT_TRUE (jobEnded) << "the teardown returned while the fill still ran";
}
