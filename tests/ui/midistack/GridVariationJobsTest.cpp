// Row variations and re-rolls in the grid on fake ports, with a fixed algorithm
// registered under the row's ids, the jobs on their own threads and the results pumped
// in. What lands is what the grid was asked to load; the grid's own cells and undo step
// are the session's grid port's.
#include "ui/midistack/MidiStackGridComponent.h"

#include "core/midi/NotePatternExtractor.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/core/algorithms/ScriptedAlgorithm.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/ui/midistack/GridFakeRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace std::chrono_literals;
using Service = MidiStackVariationService;
using Cell = MidiStack::Cell;

// Eight notes of a single pitch, each half a beat long (240 of 480 ticks). Since a file holds one
// pitch only, reading it back later tells which run wrote it.
juce::File pattern (const juce::File& file, int pitch)
{
    std::vector<quillo::test::TestNote> notes;
    for (int beat = 0; beat < 8; ++beat)
        notes.push_back ({ pitch, beat * 480, 240, 100 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes).writeTo (file);
}

// Folds a seed into the pitches 30 to 89: seed 11 gives 41. Seeds 60 apart share a pitch, but
// neighbouring seeds never do, and the re-roll checks rest on that.
int pitchForSeed (uint64_t seed)
{
    return 30 + (int) (seed % 60);
}

// Variants written at a pitch taken from the seed; a run with the held seed waits
// until it is let go.
std::atomic<uint64_t> heldSeed { 0 };

// The callback keeps its own copy of the id, because it runs on a job's thread long after this
// call has returned. Each run answers eight successful variants.
std::unique_ptr<quillo::test::ScriptedAlgorithm> fixedAlgorithm (const juce::String& id)
{
    return std::make_unique<quillo::test::ScriptedAlgorithm> (id, [id] (const juce::File& source, const juce::File& folder, const BaseAlgorithm::Parameters& p)
    {
        // Polls once a millisecond, for at most 10000 turns, so a seed that is never let go cannot
        // block its thread forever. Zero means that nothing is held, so a run with seed 0 goes
        // straight on.
        for (int wait = 0; p.seed != 0 && heldSeed.load() == p.seed && wait < 10000; ++wait)
            std::this_thread::sleep_for (1ms);
        std::vector<BaseAlgorithm::Result> results;
        for (int i = 0; i < 8; ++i)
        {
            BaseAlgorithm::Result r;
            r.variantLabel = "v" + juce::String (i);
            // The seed and the index are both part of the name, so a held run that wakes late
            // writes beside the newer run's files and not over them.
            r.outputPath = pattern (folder.getChildFile (source.getFileNameWithoutExtension() + "_" + id + "_" + juce::String ((juce::int64) p.seed)
                                                        + "_" + juce::String (i) + ".mid"), pitchForSeed (p.seed)).getFullPathName();
            r.success = true;
            results.push_back (r);
        }
        return results;
    }, 8);
}
} // namespace

class GridVariationJobs : public ::testing::Test
{
protected:
    using Load = quillo::test::FakeGridPort::GeneratedLoad;

    // The ids come from the service itself, for row 1 at intensities 1 to 3, so the grid's normal
    // lookup finds the scripted algorithm. The held seed is shared by all the tests here and has
    // to start at zero.
    void SetUp() override
    {
        heldSeed = 0;
        for (int intensity = 1; intensity <= 3; ++intensity)
        {
            const auto id = Service::getAlgorithmIdForRow (1, intensity);
            grid->getAlgorithmManager().registerExternalAlgorithm (id, fixedAlgorithm (id));
        }
    }

    // Lets a job go that is still waiting when an assertion ended its test early.
    void TearDown() override { heldSeed = 0; }

    // A cell of row 1 as the grid holds it after a load: the eight-beat file, its tempo, key and loop.
    juce::File load (int column, int tempo, const juce::String& key, int pitch = 40, double loopLength = 0.0)
    {
        // One file per column, so a source path in the re-roll data names the column it came from.
        const auto file = pattern (quillo::test::TestHome::folder().getChildFile ("rows").getChildFile ("src" + juce::String (column) + ".mid"), pitch);
        rig.fill (1, column, file);
        auto& cell = port.snapshot.cells[1][(size_t) column];
        cell.tempo = tempo;
        cell.key = key;
        cell.loopLenBeats = loopLength;
        cell.snappedTicks = 8 * 480;
        port.modelCells[1][(size_t) column] = cell;
        grid->refresh();
        return file;
    }

    // Indexing adds a default entry for a column that has none. Check the size of the re-roll data
    // before reading an entry that may be missing, or the reading itself changes the count.
    MidiStackGridModel::RerollInfo& info (int column) { return grid->getModel().rerollInfo()[std::make_pair (1, column)]; }
    const Cell& cell (int column) { return port.snapshot.cells[1][(size_t) column]; }
    // The last variation the grid was asked to load into the cell of row 1.
    std::optional<Load> landed (int column, size_t from = 0) const
    {
        // Walks forward and overwrites, so the newest matching load wins; it stays empty if none
        // matches. Passing an earlier list size as `from` leaves out the loads made before that
        // point.
        std::optional<Load> last;
        for (size_t i = from; i < port.generatedLoads.size(); ++i)
            if (port.generatedLoads[i].row == 1 && port.generatedLoads[i].column == column)
                last = port.generatedLoads[i];
        return last;
    }
    static int pitchOf (const Load& load) { return NotePatternExtractor::extract (load.file).lowestPitch; }
    // Answers -1 while nothing has landed. No seed maps to that pitch, so a wait can compare the
    // result directly.
    int pitchOf (int column) const
    {
        const auto load = landed (column);
        return load ? pitchOf (*load) : -1;
    }

    bool waitFor (std::function<bool()> condition)
    {
        return quillo::test::pumpMessagesUntil ([&] { grid->refresh(); return condition(); }, 20s);
    }

    // The order matters: the workers finish first, so that their answers are in the queue, and
    // then the queue is drained. One test destroys the grid before settling, hence the null check.
    void settle()
    {
        ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
        quillo::test::drainQueuedMessages();
        if (grid != nullptr)
            grid->refresh();
    }

    quillo::test::GridFakeRig rig;
    // Both references point into the rig, so it has to be declared before them. Resetting `grid`
    // destroys the rig's own component.
    quillo::test::FakeGridPort& port = rig.grid;
    std::unique_ptr<MidiStackGridComponent>& grid = rig.component;
};

// Gaps take a filled cell to their left as source. Here only the last column is filled, so there
// is no work, yet the run is still counted.
TEST_F (GridVariationJobs, AnEmptyPlanGeneratesNothingAndPushesNoUndoStep)
{
    load (3, 120, "C");
    grid->startRowVariations (1);
    EXPECT_EQ (grid->getModel().rowVariationRuns (1), 1);
    EXPECT_FALSE (grid->getStackUndoSnapshot().has_value());
    EXPECT_FALSE (port.calls.contains ("pushUndoSnapshot"));
    settle();
    EXPECT_TRUE (port.generatedLoads.empty());
}

TEST_F (GridVariationJobs, GapsFillFromTheirSourceWithItsTempoKeyAndLoop)
{
    const auto first = load (0, 100, "Am", 40, 4.0);
    const auto second = load (2, 130, "E", 41);
    grid->startRowVariations (1);
    ASSERT_TRUE (waitFor ([&] { return landed (1) && landed (3); }));
    EXPECT_TRUE (port.calls.contains ("pushUndoSnapshot")) << "one undo step before the row changes";
    EXPECT_EQ (landed (1)->tempo, 100);
    EXPECT_EQ (landed (1)->key, "Am");
    EXPECT_DOUBLE_EQ (landed (1)->loopLenBeats, 4.0);
    EXPECT_EQ (landed (3)->tempo, 130);
    EXPECT_EQ (landed (3)->key, "E");
    // Column 2 was loaded without a loop, so its whole length is passed on: 8 * 480 = 3840 ticks,
    // or 8 beats.
    EXPECT_DOUBLE_EQ (landed (3)->loopLenBeats, cell (2).snappedTicks / 480.0);
    EXPECT_EQ (pitchOf (1), pitchForSeed (info (1).seed));
    EXPECT_EQ (info (1).sourcePath, first.getFullPathName());
    EXPECT_EQ (info (3).sourcePath, second.getFullPathName());
    EXPECT_EQ (info (1).algorithmId, Service::getAlgorithmIdForRow (1, 1));
    EXPECT_FALSE (landed (0) || landed (2)) << "filled cells stay";
}

TEST_F (GridVariationJobs, AFullRowVariesFromColumnZeroAndOneUndoRestoresIt)
{
    for (int c = 0; c < 4; ++c)
        load (c, 120, "C", 40 + c);
    // Stands for a re-roll made before the run; undo has to bring it back with its seed 5.
    info (2) = { "/before.mid", "before", 0, 5 };
    const auto before = port.snapshot.cells[1];
    grid->startRowVariations (1);
    // Columns 1 to 3 make three entries. Column 2 had one from the start, so the size alone would
    // not show that its own result has arrived.
    ASSERT_TRUE (waitFor ([&] { return grid->getModel().rerollInfo().size() == 3 && info (2).algorithmId != "before"; }));
    EXPECT_FALSE (landed (0)) << "column zero is the source";
    for (int c = 1; c < 4; ++c)
    {
        ASSERT_TRUE (landed (c)) << c;
        EXPECT_NE (landed (c)->file.getFullPathName(), before[(size_t) c].filePath) << c;
        EXPECT_EQ (info (c).sourcePath, before[0].filePath);
    }

    port.calls.clear();
    EXPECT_TRUE (grid->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (port.calls.contains ("applyUndoSnapshot")) << "the grid puts its cells back";
    // One entry left means that those of columns 1 and 3 are gone. This comes before `info (2)`,
    // which would create a missing entry.
    ASSERT_EQ (grid->getModel().rerollInfo().size(), 1u);
    EXPECT_EQ (info (2).seed, 5u);
}

TEST_F (GridVariationJobs, OnlyTheLatestWorkOfARowApplies)
{
    load (0, 120, "C");
    // A second job drops the first one's results.
    heldSeed = Service::makeCellSeed (Service::rowSeedForRun (0), 1);
    grid->startRowVariations (1);
    grid->startRowVariations (1);
    ASSERT_TRUE (waitFor ([&] { return landed (1).has_value(); }));
    const auto second = Service::makeCellSeed (Service::rowSeedForRun (1), 1);
    EXPECT_EQ (info (1).seed, second);
    heldSeed = 0;
    // Only now can the first job deliver its late results, so the unchanged seed below shows that
    // they were dropped.
    settle();
    EXPECT_EQ (info (1).seed, second);
    for (const auto& load : port.generatedLoads)
    {
        if (load.column == 1)
        {
            EXPECT_EQ (pitchOf (load), pitchForSeed (second)) << "the first job's cell never lands";
        }
    }

    // Two quick re-rolls keep the second one, seed + 2.
    heldSeed = second + 1;
    // Marks where the re-rolls' loads begin, so the loop below looks at those alone.
    const auto rerolls = port.generatedLoads.size();
    grid->rerollCell (1, 1);
    grid->rerollCell (1, 1);
    ASSERT_TRUE (waitFor ([&] { return pitchOf (1) == pitchForSeed (second + 2); }));
    heldSeed = 0;
    settle();
    EXPECT_EQ (pitchOf (1), pitchForSeed (second + 2));
    EXPECT_EQ (info (1).seed, second + 2);
    for (size_t i = rerolls; i < port.generatedLoads.size(); ++i)
        EXPECT_NE (pitchOf (port.generatedLoads[i]), pitchForSeed (second + 1)) << "the first re-roll never lands";

    // A re-roll cancels the row's job: its held cell and the cells after it never land.
    grid->clearTransientState();
    load (1, 120, "C", 70);
    load (2, 120, "C", 71);
    load (3, 120, "C", 72);
    // Gives column 3 a known starting seed: the re-roll steps from 10 to 11, which is pitch 41.
    info (3) = { cell (0).filePath, Service::getAlgorithmIdForRow (1, 1), 0, 10 };
    // The run count survives `clearTransientState`: two runs came before, so this one takes the
    // row seed for run 2.
    heldSeed = Service::makeCellSeed (Service::rowSeedForRun (2), 1);
    const auto cancelled = port.generatedLoads.size();
    grid->startRowVariations (1);
    grid->rerollCell (1, 3);
    ASSERT_TRUE (waitFor ([&] { return pitchOf (3) == pitchForSeed (11); }));
    heldSeed = 0;
    settle();
    // Counts from `cancelled`, since column 1 already has loads from the earlier parts of this
    // test.
    EXPECT_FALSE (landed (1, cancelled));
    EXPECT_FALSE (landed (2, cancelled));
}

TEST_F (GridVariationJobs, DestroyingTheGridWhileJobsRunDeliversNothing)
{
    load (0, 120, "C", 40);
    heldSeed = Service::makeCellSeed (Service::rowSeedForRun (0), 1);
    grid->startRowVariations (1);
    info (0) = { cell (0).filePath, Service::getAlgorithmIdForRow (1, 1), 0, 1 };
    grid->rerollCell (1, 0);
    // The row's job is still held here, so it is certain to finish after its grid has gone.
    grid.reset();
    heldSeed = 0;
    settle();
    EXPECT_TRUE (port.generatedLoads.empty()) << "neither the row's cells nor the re-rolled one";
}

TEST_F (GridVariationJobs, AnswersAfterTheWindowStartedClosingDeliverNothing)
{
    load (0, 120, "C", 40);
    heldSeed = Service::makeCellSeed (Service::rowSeedForRun (0), 1);
    grid->startRowVariations (1);
    // Raises the closing flag while the grid still exists, so it is the flag and not a missing
    // component that must stop the answers.
    rig.windowLifetime->store (true);
    heldSeed = 0;
    settle();
    EXPECT_TRUE (port.generatedLoads.empty());
}
