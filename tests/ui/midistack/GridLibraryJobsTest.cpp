// The grid's library jobs: column suggestions and similar-file browsing, on fake ports:
// the grid asks the library port's cell queries and the test answers them (the session's
// port is shown to find the candidates in a real library in its own tests).
#include "ui/midistack/GridLibraryJobs.h"
#include "ui/midistack/MidiStackGridComponent.h"

#include "core/midi/NotePatternExtractor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/ui/midistack/GridFakeRig.h"
#include "ui/notes/NotePatternCache.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using namespace std::chrono_literals;
namespace jobs = quillo::ui::gridjobs;
using Cell = MidiStack::Cell;

jobs::Snapshot::RowState noRow;

// Arguments run state, id, tempo, key, path. Fields of the cell that are not set here keep their
// defaults, and the defaults of the last three leave tempo, key and path blank.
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

// Ids count up from 1 in list order. The file path stays unset, so these records suit checks on
// names and order, not loading.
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

// One snapshot is built up through the three cases, so cells placed for column 2 still count when
// column 1 is planned. Adding or moving a cell changes the later expectations too.
TEST (GridColumnFillPlan, TempoKeySeedsAndExclusions)
{
    jobs::Snapshot s;
    s.masterTempo = 99.5;
    s.masterKey = "D";
    auto empty = jobs::planColumnFill (s, 1);
    EXPECT_EQ (empty.tempo, 100) << "the master tempo, rounded half up";
    EXPECT_EQ (empty.key, "D");
    EXPECT_EQ (empty.fill, (std::array<bool, 4> { true, true, true, true }));
    // -1 is the value for no seed; an empty grid has no neighbour to take one from.
    EXPECT_EQ (empty.seeds, (std::array<int64_t, 4> { -1, -1, -1, -1 }));

    // Column 2: tempos 100 and 121 (and one without), keys Am, C, Am, C.
    s.cells[0][2] = cellOf (Cell::Filled, 5, 100, "Am");
    // An id of -1 marks a loaded cell that is not in the library. Its tempo and key still count
    // towards the column.
    s.cells[1][2] = cellOf (Cell::Filled, -1, 121, "C");
    s.cells[2][2] = cellOf (Cell::Filled, 6, 0, "Am");
    s.cells[3][2] = cellOf (Cell::Filled, 7, 0, "C");
    const auto full = jobs::planColumnFill (s, 2);
    // (100 + 121) / 2 = 110.5, rounded up to 111. The two cells with tempo 0 are left out; counted
    // in, they would pull the mean down to about 55. The master tempo of 99.5 no longer matters.
    EXPECT_EQ (full.tempo, 111);
    // Am and C tie at two cells each, and the tie goes to Am, the key of the top row. The master
    // key D is not used once the column has keys of its own.
    EXPECT_EQ (full.key, "Am");
    // A value-initialised array is all false: with four loaded cells no row is left to fill.
    EXPECT_EQ (full.fill, (std::array<bool, 4> {}));

    // Column 1: seeds from the nearest loaded library cell, left first, then right.
    s.cells[0][0] = cellOf (Cell::Filled, 10);
    s.cells[1][0] = cellOf (Cell::Filled, -1);
    s.cells[1][3] = cellOf (Cell::Suggestion, 21);
    s.cells[2][3] = cellOf (Cell::Filled, 23);
    s.cells[3][1] = cellOf (Cell::Suggestion, 31);
    const auto plan = jobs::planColumnFill (s, 1);
    // Row 3 already shows a suggestion in this column, so it counts as taken and is not filled
    // again.
    EXPECT_EQ (plan.fill, (std::array<bool, 4> { true, true, true, false }));
    // Ids 10 in column 0 and 5 in column 2 are both one step from column 1, so this row pins the
    // tie.
    EXPECT_EQ (plan.seeds[0], 10) << "left before right";
    EXPECT_EQ (plan.seeds[1], -1) << "a cell outside the library and a suggestion give no seed";
    // Id 6 in column 2 is nearer than 23 in column 3.
    EXPECT_EQ (plan.seeds[2], 6) << "the nearest to the right";
    // Column 2 holds id 7 in this row, yet the row gets no seed because it is not being filled.
    EXPECT_EQ (plan.seeds[3], -1);
    // Row by row this gives 10, 5 | 21 | 6, 23 | 31, 7. The two cells with id -1 in row 1 add
    // nothing, and the suggestions 21 and 31 are in the list so that they are not offered twice.
    EXPECT_EQ (plan.excluded, (std::vector<int64_t> { 10, 5, 21, 6, 23, 31, 7 })) << "loaded and suggested, row-major";
}

TEST (GridColumnFillPlan, FirstUnusedNameAndRotation)
{
    jobs::Snapshot s;
    const auto list = records ({ "a.mid", "b.mid", "c.mid" });
    EXPECT_EQ (jobs::firstUnusedName (list, s, 1, 2), 0) << "no other cell in the row";
    s.cells[1][0] = cellOf (Cell::Filled, 1, 0, "", "/x/a.mid");
    s.cells[1][3] = cellOf (Cell::Suggestion, 2, 0, "", "/y/b.mid");
    // An empty cell with a leftover path does not reserve its name, which is why c.mid at index 2
    // is still free below.
    s.cells[1][2] = cellOf (Cell::Empty, -1, 0, "", "/z/c.mid");
    // The result is an index into the list. a.mid is taken by a loaded cell and b.mid by a
    // suggestion; the folders differ, so the file name alone decides.
    EXPECT_EQ (jobs::firstUnusedName (list, s, 1, 2), 2);
    // With nothing unused the answer falls back to the first entry instead of reporting failure,
    // so callers still get a candidate.
    EXPECT_EQ (jobs::firstUnusedName (records ({ "a.mid", "b.mid" }), s, 1, 2), 0) << "every name in use";
    EXPECT_EQ (jobs::firstUnusedName (records ({ "A.mid", "a.mid" }), s, 1, 2), 0) << "names compare case-sensitively";

    int bound = 0;
    auto twelve = records ({ "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" });
    // The callback gets the upper bound of the draw and returns the offset at which the list is to
    // start. For twelve records the bound is 10, not 12, so the last two cannot come first by a
    // draw below the bound.
    jobs::rotateUnseeded (twelve, [&] (int b) { bound = b; return 3; });
    EXPECT_EQ (bound, 10);
    EXPECT_EQ (twelve.front().fileName, "3");
    // The rotation wraps: from offset 3 the order is 3 to 11, then 0, 1, 2, and no record is lost.
    EXPECT_EQ (twelve.back().fileName, "2");
    auto one = records ({ "only" });
    jobs::rotateUnseeded (one, [] (int) { ADD_FAILURE() << "no draw for one record"; return 0; });
    EXPECT_EQ (one.front().fileName, "only");
}

//==== The jobs on fake ports ==================================================
class GridLibraryJobs : public ::testing::Test
{
protected:
    // A fixed draw of 0 keeps unseeded lists in their given order, so expectations do not depend
    // on chance. Tests about rotation replace this callback before they start a fill.
    void SetUp() override { component->suggestionRotationPick = [] (int) { return 0; }; }

    using Lists = std::optional<std::vector<std::vector<jobs::Record>>>;

    // A library file on disk, as the library's answers name it.
    jobs::Record libraryFile (const juce::String& name, const char* type, int tempo = 120)
    {
        // The file has to exist on disk, because stepping through similar files skips candidates
        // that are gone. Its own tempo is fixed at 120; the tempo argument goes only into the
        // record.
        const auto file = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0)
            .notes (0, { { 60, 0, 240, 100 }, { 64, 480, 240, 100 } })
            .writeTo (quillo::test::TestHome::folder().getChildFile ("jobs").getChildFile (name));
        jobs::Record record;
        record.id = ++lastId;
        record.filePath = file.getFullPathName();
        record.fileName = file.getFileName();
        record.midiClassification = type;
        record.tempo = tempo;
        record.key = "C major";
        return record;
    }

    // A library file in the cell, as the grid answers it once loaded.
    void loadById (int row, int column, const jobs::Record& record, int tempo = 120, const char* key = "C major")
    {
        rig.fill (row, column, juce::File (record.filePath));
        auto& cell = grid.snapshot.cells[(size_t) row][(size_t) column];
        cell.dbId = record.id;
        cell.tempo = tempo;
        cell.key = key;
        // The finished cell is copied to the second table as well, so that both describe the same
        // file, id, tempo and key. The refresh comes last, after both are complete.
        grid.modelCells[(size_t) row][(size_t) column] = cell;
        component->refresh();
    }

    // The cell shows a suggestion of the record, as the grid answers once asked.
    void showSuggestion (int row, int column, const jobs::Record& record)
    {
        auto& cell = grid.snapshot.cells[(size_t) row][(size_t) column];
        // Resetting first drops what an earlier file or suggestion left in the cell, so only the
        // fields set below remain.
        cell = {};
        cell.state = Cell::Suggestion;
        cell.dbId = record.id;
        cell.filePath = record.filePath;
        cell.tempo = 120;
        cell.key = "C major";
        component->refresh();
    }

    // The newest cell query is answered now.
    void answer (const Lists& lists)
    {
        // A query must have been asked before this is called. A failed assertion here leaves only
        // this helper, and the calling test runs on.
        ASSERT_TRUE (library.cellSuggestionsAnswer);
        library.cellSuggestionsAnswer (lists);
        // The queue is drained so that work posted by the answer is done before the test checks
        // its effects.
        quillo::test::drainQueuedMessages();
    }

    // The space after the verb stops a short verb from also matching a longer one that begins with
    // the same letters.
    juce::StringArray gridCalls (const juce::String& verb) const
    {
        juce::StringArray out;
        for (const auto& call : grid.calls)
            if (call.startsWith (verb + " "))
                out.add (call);
        return out;
    }

    static juce::String suggested (int row, int column, const jobs::Record& record)
    {
        return "setStackSuggestionCell " + juce::String (row) + " " + juce::String (column) + " " + juce::String (record.id);
    }

    // The rig must stay the first of these members: the references below bind to its parts during
    // construction.
    quillo::test::GridFakeRig rig;
    quillo::test::FakeGridPort& grid = rig.grid;
    quillo::test::FakeLibraryPort& library = rig.library;
    // This refers to the rig's own pointer, so a reset through it destroys the rig's component.
    std::unique_ptr<MidiStackGridComponent>& component = rig.component;
    std::int64_t lastId = 0;
};

TEST_F (GridLibraryJobs, ColumnFillSuggestsAcceptsCyclesAndRejects)
{
    const auto d1 = libraryFile ("d1.mid", "drums");
    const auto d2 = libraryFile ("d2.mid", "drums");
    const auto b1 = libraryFile ("b1.mid", "bass");
    const auto m1 = libraryFile ("m1.mid", "melody");
    const auto hand = libraryFile ("hand.mid", "melody");

    component->autoFillColumn (0);
    EXPECT_TRUE (component->getModel().columnFillBusy (0));
    ASSERT_EQ (library.cellSuggestionQueries.size(), 4u) << "a query per empty row";
    const char* types[] = { "drums", "bass", "chord", "melody" };
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ (library.cellSuggestionQueries[(size_t) r].classification, types[r]) << r;
    loadById (3, 0, hand); // filled by hand while the fill runs
    // One list per query, in query order. Row 3 does get a candidate, m1, but it was loaded by
    // hand in the meantime and must keep its file.
    answer (std::vector<std::vector<jobs::Record>> { { d1, d2 }, { b1 }, {}, { m1 } });
    EXPECT_FALSE (component->getModel().columnFillBusy (0));
    EXPECT_EQ (gridCalls ("setStackSuggestionCell"), juce::StringArray (suggested (0, 0, d1), suggested (1, 0, b1)))
        << "no chord candidates, and the hand-filled cell stays";
    EXPECT_TRUE (component->getModel().suggestion (0, 0).active);
    EXPECT_FALSE (component->getModel().suggestion (2, 0).active);
    EXPECT_FALSE (component->getModel().suggestion (3, 0).active);
    // The test plays the grid's part here: it puts the requested suggestions into the snapshot,
    // which cycling, accepting and rejecting then start from.
    showSuggestion (0, 0, d1);
    showSuggestion (1, 0, b1);

    grid.calls.clear();
    component->cycleSuggestion (0, 0);
    component->cycleSuggestion (0, 0);
    EXPECT_EQ (grid.calls, juce::StringArray (suggested (0, 0, d2), suggested (0, 0, d1))) << "cycling wraps";

    grid.calls.clear();
    component->acceptSuggestion (1, 0);
    ASSERT_EQ (gridCalls ("loadFileIntoGridCell").size(), 1);
    EXPECT_TRUE (gridCalls ("loadFileIntoGridCell")[0].startsWith ("loadFileIntoGridCell 1 0 " + b1.filePath.quoted() + " " + juce::String (b1.id)));
    EXPECT_FALSE (component->getModel().suggestion (1, 0).active);
    loadById (1, 0, b1);

    grid.calls.clear();
    component->rejectSuggestion (0, 0);
    EXPECT_EQ (gridCalls ("clearStackCell"), juce::StringArray ("clearStackCell 0 0"));
    EXPECT_FALSE (component->getModel().suggestion (0, 0).active);
    // The cell is emptied by hand after the clear call, so that the next fill sees row 0 as free.
    // Rows 1 and 3 hold b1 and the hand-filled file.
    grid.snapshot.cells[0][0] = {};
    component->refresh();

    // A second fill, then clearing the column's suggestions drops them.
    grid.calls.clear();
    component->autoFillColumn (0);
    ASSERT_EQ (library.cellSuggestionQueries.size(), 2u) << "the empty rows 0 and 2";
    // The second list belongs to row 2, not row 1, since only rows 0 and 2 were asked. The query
    // list holds the newest request alone, hence two entries and not six.
    answer (std::vector<std::vector<jobs::Record>> { { d1, d2 }, {} });
    EXPECT_EQ (gridCalls ("setStackSuggestionCell"), juce::StringArray (suggested (0, 0, d1)));
    component->clearColumnSuggestions (0);
    EXPECT_EQ (gridCalls ("clearStackCell"), juce::StringArray ("clearStackCell 0 0")) << "accepted cells stay";
}

TEST_F (GridLibraryJobs, OnlyTheNewestFillAppliesAndClearsEndTheBusyLook)
{
    const std::vector<jobs::Record> drums { libraryFile ("d1.mid", "drums"), libraryFile ("d2.mid", "drums"), libraryFile ("d3.mid", "drums") };

    // Each fill hands the library its own rotation of an unseeded row.
    const auto rotatedBy = [&] (size_t query)
    {
        auto list = drums;
        const auto& arrange = library.cellSuggestionQueries[query].arrange;
        EXPECT_TRUE ((bool) arrange);
        // The expectation above does not stop the lambda, so the call is guarded: calling an empty
        // function would throw.
        if (arrange)
            arrange (list);
        return list;
    };
    component->suggestionRotationPick = [] (int) { return 1; };
    component->autoFillColumn (1);
    // The port keeps only the newest callback and queries. The older callback and its rotated list
    // must therefore be taken before the second fill replaces them.
    const auto older = library.cellSuggestionsAnswer;
    const auto olderList = rotatedBy (0);
    component->suggestionRotationPick = [] (int) { return 2; };
    component->autoFillColumn (1);
    const auto newestList = rotatedBy (0);
    // A draw of 2 turns d1, d2, d3 into d3, d1, d2, while the first fill's draw of 1 gave d2, d3,
    // d1. The differing fronts show which answer was applied.
    EXPECT_EQ (newestList.front().id, drums[2].id) << "the second fill's rotation";
    answer (std::vector<std::vector<jobs::Record>> { newestList, {}, {}, {} });
    EXPECT_FALSE (component->getModel().columnFillBusy (1));
    older (std::vector<std::vector<jobs::Record>> { olderList, {}, {}, {} });
    quillo::test::drainQueuedMessages();
    const auto& entry = component->getModel().suggestion (0, 1);
    ASSERT_EQ (entry.suggestions.size(), 3u);
    EXPECT_EQ (entry.suggestions.front().id, drums[2].id) << "the older fill's late answer changes nothing";
    EXPECT_EQ (gridCalls ("setStackSuggestionCell"), juce::StringArray (suggested (0, 1, drums[2])));

    // A clear that bumps the generation ends the busy look; the late answer changes nothing.
    component->clearColumnSuggestions (1);
    grid.calls.clear();
    component->autoFillColumn (1);
    component->clearTransientState();
    EXPECT_FALSE (component->getModel().columnFillBusy (1));
    answer (std::vector<std::vector<jobs::Record>> { drums, {}, {}, {} });
    EXPECT_TRUE (gridCalls ("setStackSuggestionCell").isEmpty());
}

TEST_F (GridLibraryJobs, ALibraryThatFailsToOpenEndsTheFill)
{
    component->autoFillColumn (2);
    // No value at all means the library could not be opened, unlike an empty list, which means a
    // row without candidates. The busy state must end in both cases.
    answer (std::nullopt);
    EXPECT_FALSE (component->getModel().columnFillBusy (2));
    EXPECT_TRUE (gridCalls ("setStackSuggestionCell").isEmpty());
}

TEST_F (GridLibraryJobs, SimilarStepsSkipTheSourceFilesInUseAndMissingFiles)
{
    const auto source = libraryFile ("source.mid", "bass");
    std::vector<jobs::Record> others;
    for (const auto* name : { "s1.mid", "s2.mid", "s3.mid", "s4.mid" })
        others.push_back (libraryFile (name, "bass"));
    loadById (1, 0, source);
    loadById (1, 3, others[3]); // in the grid: never a candidate

    quillo::test::ScopedLogCapture log;
    component->advanceSimilarCell (1, 0);
    component->advanceSimilarCell (1, 0); // a press while the query runs does nothing
    // The ignored second press must not raise the generation; a 2 here would make the running
    // query's answer stale.
    EXPECT_EQ (component->getModel().similarEntry (1, 0).generation, 1);
    ASSERT_EQ (library.cellSuggestionQueries.size(), 1u);
    const auto& query = library.cellSuggestionQueries[0];
    EXPECT_EQ (query.classification, "bass");
    EXPECT_EQ (query.seed, source.id);
    EXPECT_EQ (query.tempo, 120);
    EXPECT_EQ (query.key, "C major");
    // Compared as sets, so the order of the excluded ids is left open.
    EXPECT_EQ (std::set<int64_t> (query.excluded.begin(), query.excluded.end()), (std::set<int64_t> { source.id, others[3].id }))
        << "the files in the grid are asked to be left out";
    answer (std::vector<std::vector<jobs::Record>> { { others[0], others[1], others[2] } });
    // A reference, so the index read after each press below is the current one.
    const auto& entry = component->getModel().similarEntry (1, 0);
    ASSERT_EQ (entry.candidates.size(), 3u);

    const auto loadedLast = [this]
    {
        const auto loads = gridCalls ("loadDroppedFileIntoCell");
        return loads.isEmpty() ? juce::String() : loads[loads.size() - 1];
    };
    const auto loadOf = [&] (int index)
    {
        const auto& candidate = entry.candidates[(size_t) index];
        return "loadDroppedFileIntoCell 1 0 " + candidate.filePath.quoted() + " " + juce::String (candidate.id) + " 0 0";
    };
    // The answer itself already loads a file, with no further press. Stepping starts from index 0,
    // so the first file loaded is candidate 1.
    std::vector<int> loaded { entry.index };
    EXPECT_EQ (loadedLast(), loadOf (1));
    for (int press = 0; press < 3; ++press)
    {
        component->advanceSimilarCell (1, 0);
        loaded.push_back (entry.index);
        EXPECT_EQ (loadedLast(), loadOf (entry.index));
    }
    EXPECT_EQ (loaded, (std::vector<int> { 1, 2, 0, 1 }));

    // A file loaded elsewhere and a file gone from disk are skipped.
    loadById (2, 2, entry.candidates[2]);
    ASSERT_TRUE (juce::File (entry.candidates[0].filePath).deleteFile());
    component->advanceSimilarCell (1, 0);
    // From index 1 the step passes 2, now loaded in another cell, and 0, now deleted, and comes
    // back round to 1.
    EXPECT_EQ (entry.index, 1) << "only the current candidate is usable";
    EXPECT_TRUE (log.contains ("Grid similar: candidates row=1 col=0 count=3"));
}

TEST_F (GridLibraryJobs, SimilarAnswersForAChangedCellOrAResetEntryAreDropped)
{
    const auto source = libraryFile ("source.mid", "bass");
    const auto other = libraryFile ("other.mid", "bass");
    const auto third = libraryFile ("third.mid", "bass");
    loadById (1, 0, source);

    // A reset never restarts the generation, so the old answer cannot pass.
    {
        quillo::test::ScopedLogCapture log;
        component->advanceSimilarCell (1, 0);
        const auto old = library.cellSuggestionsAnswer;
        component->clearTransientState();
        component->advanceSimilarCell (1, 0);
        // The first press gives 1, the reset 2 and the second press 3. Had the reset gone back to
        // zero, the second press would be 1 again and the old answer would match it.
        EXPECT_EQ (component->getModel().similarEntry (1, 0).generation, 3);
        old (std::vector<std::vector<jobs::Record>> { { other, third } });
        answer (std::vector<std::vector<jobs::Record>> { { other, third } });
        int answers = 0;
        for (const auto& line : log.lines())
            answers += line.startsWith ("Grid similar: candidates") ? 1 : 0;
        // Both answers carry the same records, so the candidates cannot tell them apart; the log
        // line, written once per accepted answer, can.
        EXPECT_EQ (answers, 1);
    }

    component->clearTransientState();
    loadById (1, 0, source);
    grid.calls.clear();
    component->advanceSimilarCell (1, 0);
    // The cell now holds another file than the one the query was made for, so its candidates no
    // longer fit.
    loadById (1, 0, other); // changed while the query runs
    answer (std::vector<std::vector<jobs::Record>> { { third } });
    EXPECT_TRUE (gridCalls ("loadDroppedFileIntoCell").isEmpty());
    EXPECT_FALSE (component->getModel().similarEntry (1, 0).ready);
}

TEST_F (GridLibraryJobs, ACellWithOnlyATempoGetsCandidates)
{
    const auto near = libraryFile ("near.mid", "chord", 118);
    const auto far = libraryFile ("far.mid", "chord", 90);
    const auto loose = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, { { 60, 0, 240, 100 } })
        .writeTo (quillo::test::TestHome::folder().getChildFile ("jobs").getChildFile ("loose.mid"));
    rig.fill (2, 1, loose);
    // The file is loaded without a library id, so the tempo is all the query has to go on and the
    // seed stays -1.
    grid.snapshot.cells[2][1].tempo = 120;
    component->refresh();
    component->advanceSimilarCell (2, 1);
    ASSERT_EQ (library.cellSuggestionQueries.size(), 1u);
    EXPECT_EQ (library.cellSuggestionQueries[0].seed, -1);
    EXPECT_EQ (library.cellSuggestionQueries[0].tempo, 120);
    answer (std::vector<std::vector<jobs::Record>> { { near, far } });
    // The grid keeps both records, even the one at 90 against the cell's 120; it does not filter
    // the library's answer by tempo.
    EXPECT_EQ (component->getModel().similarEntry (2, 1).candidates.size(), 2u);
    const auto loads = gridCalls ("loadDroppedFileIntoCell");
    ASSERT_EQ (loads.size(), 1);
    EXPECT_TRUE (loads[0].startsWith ("loadDroppedFileIntoCell 2 1 ")) << loads[0];

    rig.fill (2, 2, loose);
    component->refresh();
    component->advanceSimilarCell (2, 2);
    EXPECT_FALSE (component->getModel().similarEntry (2, 2).busy) << "neither an id nor a tempo";
    // Still the one query from the cell before: the press ended without asking the library.
    EXPECT_EQ (library.cellSuggestionQueries.size(), 1u);
}

// The grid hands each job the flag that its destruction raises: the library port drops
// an answer behind it (shown on the session's port).
TEST_F (GridLibraryJobs, DestroyingTheGridMidJobRaisesTheJobsStopFlag)
{
    const auto source = libraryFile ("source.mid", "bass");
    loadById (1, 0, source);
    component->autoFillColumn (1);
    // The port holds the flag of the newest job only, so this one is copied before the next job
    // starts. The copies are also what the test reads once the component is gone.
    const auto fillStopped = library.cellSuggestionsStopped;
    component->advanceSimilarCell (1, 0);
    const auto similarStopped = library.cellSuggestionsStopped;
    ASSERT_TRUE (fillStopped != nullptr && similarStopped != nullptr);
    // Starting the similar job must not stop the fill that is still running.
    EXPECT_FALSE (fillStopped->load());
    component.reset();
    EXPECT_TRUE (fillStopped->load());
    EXPECT_TRUE (similarStopped->load());
}
