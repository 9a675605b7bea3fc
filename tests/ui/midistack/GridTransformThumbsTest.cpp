// Transform thumbnails: which cells key shift and stack chord fit change, made on
// a worker from real files and applied only while still wanted. The grid is on fake
// ports: the key-shift parameters and the anchor row are the grid port's answers (the
// grid's own rules for them are tested with the grid).
#include "core/midi/MidiFileTimeSignature.h"
#include "ui/midistack/GridTransformThumbs.h"
#include "ui/midistack/MidiStackGridComponent.h"

#include "core/midi/NotePatternExtractor.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/ui/midistack/GridFakeRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

// Integer division by 3 puts three pitches in a row on one start tick: six pitches give chords at
// ticks 0 and 1920, which is four quarter notes of 480. A numerator of 0 writes no time signature;
// with one, the spacing still stays at 1920.
juce::File writeFile (const juce::String& name, std::vector<int> pitches, int numerator = 0, int denominator = 4)
{
    std::vector<quillo::test::TestNote> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], (int) (i / 3) * 1920, 1920, 100 }); // three-note chords, one per bar
    quillo::test::MidiFileBuilder builder;
    builder.ticksPerQuarter (480).tempo (120.0);
    if (numerator > 0)
        builder.timeSignature (numerator, denominator);
    return builder.notes (0, notes).writeTo (quillo::test::TestHome::folder().getChildFile ("thumbs").getChildFile (name));
}
} // namespace

TEST (GridTransformThumbs, BeatsPerBarFromTheFirstTimeSignature)
{
    // Beats are counted in quarter notes, numerator * 4 / denominator: 6/8 gives 24 / 8 = 3, the
    // same as 3/4. A file without a time signature counts as 4.
    for (const auto& [numerator, denominator, beats] : { std::tuple { 6, 8, 3.0 }, std::tuple { 3, 4, 3.0 }, std::tuple { 0, 4, 4.0 } })
    {
        juce::MidiFile file;
        MidiStack::Cell cell;
        cell.state = 1;
        // The numerator is part of the name, so the three cases write three different files.
        cell.filePath = writeFile ("ts" + juce::String (numerator) + ".mid", { 60, 64, 67 }, numerator, denominator).getFullPathName();
        ASSERT_TRUE (MidiStackBuilder::parseCellFile (cell, file));
        EXPECT_DOUBLE_EQ (midiFileBeatsPerBar (file), beats) << numerator << "/" << denominator;
    }
}

class GridTransformThumbsFlow : public ::testing::Test
{
protected:

    // Keeps the fake grid's copies of a cell in step: the snapshot, the model cells and, if this
    // is the anchor's row, the anchor's cell. Tempo and key are set before the copies are made,
    // and the refresh comes last so that it sees all of them.
    void load (int row, int column, const juce::String& name, std::vector<int> pitches, int numerator = 0, int denominator = 4)
    {
        rig.fill (row, column, writeFile (name, pitches, numerator, denominator));
        auto& cell = port.snapshot.cells[(size_t) row][(size_t) column];
        cell.tempo = 120;
        cell.key = "C major";
        port.modelCells[(size_t) row][(size_t) column] = cell;
        // Without this, replacing the anchor's file would leave the anchor pointing at the old one
        // and its old chords.
        if (port.anchor.found && port.anchor.row == row)
            port.anchor.cell = cell;
        grid->refresh();
    }

    // Key shift up to D: the setting and the parameters the grid gives each row for it.
    void keyShift (bool on)
    {
        auto& config = rig.tools.keyShift;
        config.enabled = on;
        config.algorithm = "transpose";
        config.targetRoot = 2;
        config.targetRootChosen = true;
        port.keyShiftParams = {};
        port.keyShiftParams.enabled = on;
        port.keyShiftParams.targetRoot = 2;
        port.keyShiftParams.scaleIntervals = KeyShiftProcessor::getScaleIntervals ("major");
    }

    // Copies the row's cell in column 0, so it must be called after that cell is loaded.
    void anchorAt (int row)
    {
        port.anchor.found = true;
        port.anchor.row = row;
        port.anchor.cell = port.snapshot.cells[(size_t) row][0];
    }

    // Pumps messages until the worker is no longer marked as started and the wanted result is
    // there, for at most ten seconds. Checking both means a result is not looked at while a run is
    // still going.
    bool thumbsArrive (std::function<bool()> done)
    {
        return quillo::test::pumpMessagesUntil ([&] { return ! grid->transformWorkerStarted() && done(); }, 10s);
    }

    quillo::test::GridFakeRig rig;
    quillo::test::FakeGridPort& port = rig.grid;
    std::unique_ptr<NotePatternCache>& cache = rig.cache;
    // A reference to the rig's own pointer, so resetting it in a test destroys the rig's
    // component.
    std::unique_ptr<MidiStackGridComponent>& grid = rig.component;
};

TEST_F (GridTransformThumbsFlow, BothOffGiveNoWorkerAndRowsTakeTheirTransforms)
{
    load (0, 0, "drums.mid", { 36, 38, 42 });
    load (1, 0, "bass.mid", { 40, 43, 47 });
    load (2, 0, "chords.mid", { 60, 64, 67, 62, 65, 69 }, 6, 8);
    // With key shift and chord fit both off the signature is one fixed word, whatever is loaded,
    // so the refreshes in load start no worker.
    EXPECT_EQ (grid->computeTransformInputSignature(), "off");
    EXPECT_FALSE (grid->transformWorkerStarted());

    keyShift (true);
    grid->refresh();
    EXPECT_TRUE (grid->transformWorkerStarted());
    ASSERT_TRUE (thumbsArrive ([&] { return grid->getTransformThumbnail (2, 0) != nullptr; }));
    EXPECT_EQ (grid->getTransformThumbnail (0, 0), nullptr) << "row 0 is never transformed, whatever the grid answers";
    const auto& chords = *grid->getTransformThumbnail (2, 0);
    EXPECT_DOUBLE_EQ (chords.beatsPerBar, 3.0);
    // Shifted from C to D the lowest note would be 62; a lower bound of at most 60 shows that the
    // original notes still set the range.
    EXPECT_LE (chords.lowestPitch, 60) << "the untransformed range is kept";
    ASSERT_NE (grid->getTransformThumbnail (1, 0), nullptr);

    // A cleared cache regenerates.
    const auto before = grid->computeTransformInputSignature();
    cache->clear();
    // Clearing the cache changes the signature though no cell or setting did, and that makes the
    // next refresh drop the old thumbnails and start again.
    EXPECT_NE (grid->computeTransformInputSignature(), before);
    grid->refresh();
    EXPECT_EQ (grid->getTransformThumbnail (2, 0), nullptr);
    ASSERT_TRUE (thumbsArrive ([&] { return grid->getTransformThumbnail (2, 0) != nullptr; }));

    // Turned off while the worker runs: nothing applied.
    cache->clear();
    // This refresh drops the earlier thumbnails and starts a new run. No refresh follows the
    // switching off, so it is the delivery itself that must notice that the result is no longer
    // wanted.
    grid->refresh();
    keyShift (false);
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    // Drained after the wait: the other way round, an answer posted late would still be queued
    // when the thumbnails are checked.
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (grid->getTransformThumbnail (2, 0), nullptr);
    EXPECT_EQ (grid->getTransformThumbnail (1, 0), nullptr);
}

TEST_F (GridTransformThumbsFlow, ChordFitFitsOnlyRowsBesideTheAnchor)
{
    load (1, 0, "bass.mid", { 41, 45, 48 });
    port.chordFitEnabled = true;
    grid->refresh();
    EXPECT_FALSE (grid->transformWorkerStarted()) << "no anchor, no worker";
    EXPECT_EQ (grid->getResolvedAnchorRow(), -1);
    // No anchor also counts as known: there is nothing to detect, so row -1 is a final answer.
    EXPECT_TRUE (grid->isAnchorStateKnown());

    // The anchor is set before its file is loaded, so load copies the new cell into it.
    port.anchor.found = true;
    port.anchor.row = 2;
    load (2, 0, "chords.mid", { 60, 64, 67 });
    EXPECT_EQ (grid->getResolvedAnchorRow(), 2);
    ASSERT_TRUE (thumbsArrive ([&] { return grid->isAnchorStateKnown(); }));
    EXPECT_TRUE (grid->doesAnchorHaveChords());
    EXPECT_EQ (grid->getTransformThumbnail (2, 0), nullptr) << "the anchor is never fitted";
    ASSERT_NE (grid->getTransformThumbnail (1, 0), nullptr);

    // An anchor of one pitch class has no usable chords.
    load (2, 0, "octaves.mid", { 48, 60, 72 });
    ASSERT_TRUE (thumbsArrive ([&] { return grid->isAnchorStateKnown(); }));
    EXPECT_FALSE (grid->doesAnchorHaveChords());
}

TEST_F (GridTransformThumbsFlow, DestroyingTheGridMidRunDeliversNothing)
{
    load (1, 0, "bass.mid", { 40, 43, 47 });
    load (2, 0, "chords.mid", { 60, 64, 67 });
    keyShift (true);
    port.chordFitEnabled = true;
    anchorAt (2);
    grid->refresh();
    // Destroyed straight after the refresh, without pumping, so whatever the worker posts finds no
    // grid. There is no value to compare: the test passes if running the late messages does not
    // touch the destroyed component.
    grid.reset();
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    quillo::test::drainQueuedMessages();
}
