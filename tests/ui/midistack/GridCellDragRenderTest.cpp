// The file a cell hands the host when dragged out by its handle, and the drag start. The
// grid in a window reads its cells from a fake port (the session's port is shown to raise
// a cell's octave in tests/ui/session/ProcessorGridPortTest.cpp).
#include "ui/midistack/GridCellDragRender.h"

#include "app/paths/PathProvider.h"
#include "tests/ui/midistack/GridWindowRig.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::GridWindowFixture;
using quillo::test::TestHome;
using quillo::test::writeGridFile;

// Builds a filled cell with the values the render depends on. A loop length of 0 means no loop,
// whatever the start.
MidiStack::Cell cellOf (const juce::File& file, int octave, double loopStart, double loopLength)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.octaveOffset = octave;
    cell.loopStartBeats = loopStart;
    cell.loopLenBeats = loopLength;
    return cell;
}

// Reads the raw file, because the header and meta events are checked byte for byte.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Finds the sequence anywhere in the block, so a match says nothing about its position or how
// often it occurs.
bool containsBytes (const juce::MemoryBlock& block, std::initializer_list<int> bytes)
{
    const std::vector<uint8_t> wanted (bytes.begin(), bytes.end());
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return std::search (data, data + block.getSize(), wanted.begin(), wanted.end()) != data + block.getSize();
}

TEST (GridCellDragRender, NamesCarryTheChangesAndAStableHash)
{
    const auto file = juce::File ("/music/Bass.mid");
    // The hash covers the path, loop start and loop length, the numbers with four decimals.
    // Pinning its value keeps file names the same from run to run. Octave is not in it, as the
    // stem already shows that.
    EXPECT_EQ (juce::String ("/music/Bass.mid|0.0000|4.0000").hashCode(), 471537454);
    EXPECT_EQ (GridCellDragRender::renderedFileName (cellOf (file, -1, 0.0, 4.0), false), "Bass -1oct +loop_471537454.mid");
    struct Case { int octave; bool key; double length; const char* stem; };
    // Parts appear in a fixed order, octave, key, loop, and a part that changes nothing is left
    // out. The key flag is passed separately because it does not come from the cell.
    const Case cases[] = {
        { 2, false, 0.0, "Bass +2oct" }, { 0, true, 0.0, "Bass +key" }, { -3, true, 2.5, "Bass -3oct +key +loop" },
        { 0, false, 0.0, "Bass" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GridCellDragRender::renderedStem (cellOf (file, c.octave, 0.0, c.length), c.key), c.stem);
    EXPECT_EQ (GridCellDragRender::renderedFileName (cellOf (file, 1, 1.5, 2.0), false),
               GridCellDragRender::renderedFileName (cellOf (file, 1, 1.5, 2.0), false));
    // Both stems are "Bass +1oct +loop"; only the hash tells 2.0000 from 2.5000. Without it two
    // loops of one file would overwrite each other in the cache.
    EXPECT_NE (GridCellDragRender::renderedFileName (cellOf (file, 1, 1.5, 2.0), false),
               GridCellDragRender::renderedFileName (cellOf (file, 1, 1.5, 2.5), false));
}

TEST (GridCellDragRender, RendersOctaveAndLoopIntoAFormat0File)
{
    // Pitches 5..9 at 96 ticks a quarter: one octave down clamps them to 0.
    const auto source = writeGridFile ("Bass.mid", 8, 5, 96);
    const auto cache = TestHome::folder().getChildFile ("render-cache");
    const KeyShiftProcessor::KeyShiftParams off;

    EXPECT_EQ (GridCellDragRender::fileToDrag (cellOf (source, 0, 0.0, 0.0), off, cache), source) << "nothing to render";

    const auto rendered = GridCellDragRender::fileToDrag (cellOf (source, -1, 0.0, 4.0), off, cache);
    // A failed render would return the source, so the parent folder shows that a new file was
    // really made.
    ASSERT_EQ (rendered.getParentDirectory(), cache);
    EXPECT_TRUE (rendered.getFileName().startsWith ("Bass -1oct +loop_"));
    const auto bytes = bytesOf (rendered);
    ASSERT_GT (bytes.getSize(), 14u);
    // A MIDI file starts with four id bytes and four length bytes, so the format number is at
    // bytes 8 and 9, and 9 is its low byte.
    EXPECT_EQ (static_cast<const uint8_t*> (bytes.getData())[9], 0) << "format 0";
    // 0x07a120 is 500000 microseconds a quarter, or 120 bpm, used when the cell has no tempo.
    EXPECT_TRUE (containsBytes (bytes, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 })) << "no tempo: 500000";
    // The time signature is 4/4: numerator 4, then the denominator as a power of two, 2 for 4.
    EXPECT_TRUE (containsBytes (bytes, { 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 }));

    juce::MidiFile midi;
    juce::FileInputStream in (rendered);
    ASSERT_TRUE (midi.readFrom (in));
    EXPECT_EQ (midi.getTimeFormat(), 96);
    ASSERT_EQ (midi.getNumTracks(), 1);
    const auto& track = *midi.getTrack (0);
    juce::String name;
    // Stays -1 if the track has no end event, so a missing one fails the length check below.
    double end = -1.0;
    int notes = 0;
    for (const auto* e : track)
    {
        if (e->message.isTrackNameEvent())
            name = e->message.getTextFromTextMetaEvent();
        if (e->message.isEndOfTrackMetaEvent())
            end = e->message.getTimeStamp();
        if (e->message.isNoteOn())
        {
            ++notes;
            // The lowest source pitch would become 5 - 12 = -7. Notes below the range are kept at
            // 0 rather than dropped, so the count still holds.
            EXPECT_EQ (e->message.getNoteNumber(), 0);
        }
    }
    EXPECT_EQ (name, "Bass -1oct +loop");
    // The end event sits at the loop's end, 4 * 96 = 384 ticks, so the file keeps the loop's
    // length whatever its last note does.
    EXPECT_DOUBLE_EQ (end, 4.0 * 96);
    EXPECT_EQ (notes, 4);

    // The same cell again replaces the file under the same name.
    EXPECT_EQ (GridCellDragRender::fileToDrag (cellOf (source, -1, 0.0, 4.0), off, cache), rendered);

    // A loop over silence still lasts the loop; a cell tempo sets the tempo.
    auto silent = cellOf (source, 0, 40.0, 2.0);
    // 60000000 / 100 gives 600000 microseconds a quarter, which is 0x0927c0 in the bytes below.
    silent.tempo = 100;
    const auto quiet = GridCellDragRender::fileToDrag (silent, off, cache);
    ASSERT_NE (quiet, source);
    EXPECT_TRUE (containsBytes (bytesOf (quiet), { 0xff, 0x51, 0x03, 0x09, 0x27, 0xc0 })) << "600000 at 100 bpm";
    juce::MidiFile quietMidi;
    juce::FileInputStream quietIn (quiet);
    ASSERT_TRUE (quietMidi.readFrom (quietIn));
    // With no notes in the loop, the end event alone carries the length, 2 * 96 = 192 ticks.
    EXPECT_DOUBLE_EQ (quietMidi.getLastTimestamp(), 2.0 * 96);
}

TEST (GridCellDragRender, FailuresDragTheOriginalOrNothing)
{
    const auto source = writeGridFile ("Keys.mid");
    const KeyShiftProcessor::KeyShiftParams off;
    // A plain file stands where the cache's parent folder should be, so the cache folder cannot be
    // created and the render has nowhere to go.
    const auto blocker = TestHome::folder().getChildFile ("not-a-folder");
    blocker.replaceWithText ("x");
    EXPECT_EQ (GridCellDragRender::fileToDrag (cellOf (source, 1, 0.0, 0.0), off, blocker.getChildFile ("cache")), source)
        << "an unwritable render drags the original";

    auto missing = cellOf (source, 1, 0.0, 0.0);
    // The file does exist; the flag alone must stop the drag. An unusable source, here a flagged
    // cell, a folder or an empty cell, gives an empty File, unlike a failed render, which falls
    // back to the source.
    missing.fileMissing = true;
    EXPECT_EQ (GridCellDragRender::fileToDrag (missing, off, blocker), juce::File());
    EXPECT_EQ (GridCellDragRender::fileToDrag (cellOf (source.getParentDirectory(), 1, 0.0, 0.0), off, blocker), juce::File());
    EXPECT_EQ (GridCellDragRender::fileToDrag (MidiStack::Cell(), off, blocker), juce::File());
}

class MidiStackGridDragOutWindow : public GridWindowFixture
{
};

TEST_F (MidiStackGridDragOutWindow, TheHandleStartsOneFileDragAfterSixPixels)
{
    load (1, 0, writeGridFile ("Lead.mid"));
    // The fake port holds the cell twice, in its snapshot and in its model cells. Both get the
    // octave, so they agree, before the grid reads them again.
    gridPort.snapshot.cells[1][0].octaveOffset = 1; // a cell raised an octave
    gridPort.modelCells[1][0].octaveOffset = 1;
    grid->refresh();
    std::vector<juce::File> dragged;
    // Receives the file the grid would hand to the host, so the test can count the drags.
    grid->startExternalFileDrag = [&] (const juce::File& file) { dragged.push_back (file); };

    const auto handle = grid->geometry().cellDragHandleBounds (1, 0).getCentre();
    window->mouseDown (handle);
    window->mouseDrag (handle + juce::Point<int> (5, 0));
    EXPECT_TRUE (dragged.empty()) << "5 px is no drag";
    // The distance is measured from the press, not from the last move: this step is only 1 px
    // further but reaches 6 and starts the drag. The later moves of the same press must not start
    // another.
    window->mouseDrag (handle + juce::Point<int> (6, 0));
    window->mouseDrag (handle + juce::Point<int> (30, 0));
    window->mouseUp (handle + juce::Point<int> (30, 0));
    ASSERT_EQ (dragged.size(), 1u) << "one drag per press";
    // No loop is set, so the hash follows the octave part directly.
    EXPECT_TRUE (dragged[0].getFileName().startsWith ("Lead +1oct_"));
    EXPECT_EQ (dragged[0].getParentDirectory(), PathProvider::getDragCacheFolder());
}
} // namespace
