// Grid cells turned into row snapshots: the header fields, note conversion and the
// repair of pathological note data.
#include "master/playback/CellSnapshotBuilder.h"

#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillo::test;

namespace
{
juce::File fixtureFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("cell-snapshot-builder");
}

// The header values differ from the usual defaults, so a test can tell that they came from the
// cell. 1920 ticks are 4 beats at 480 ticks per beat.
MidiStack::Cell cellFor (const juce::File& file)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.assignedChannel = 3;
    cell.systemSynthInstrument = 33;
    cell.tempo = 97;
    cell.snappedTicks = 1920.0;
    return cell;
}

// The snapshot lives on the heap because it carries room for thousands of notes. A sceneTicks of 0
// leaves the loop at the cell's own length.
std::unique_ptr<CellSnapshot> build (const MidiStack::Cell& cell, double sceneTicks = 0.0, uint64_t id = 5, uint64_t key = 7,
                                     const KeyShiftProcessor::KeyShiftParams& keyShift = {})
{
    auto snapshot = std::make_unique<CellSnapshot>();
    quillo::master::buildSnapshotFromCell (*snapshot, cell, id, keyShift, sceneTicks, key, 1, {});
    return snapshot;
}

// Each note is given as pitch, start tick, length in ticks and velocity, so { 60, 0, 480, 100 } is
// one beat of middle C. Files of one name overwrite each other, so every test uses its own.
juce::File writeNotes (const juce::String& name, std::vector<TestNote> notes)
{
    return MidiFileBuilder().notes (0, std::move (notes)).writeTo (fixtureFolder().getChildFile (name));
}
} // namespace

TEST (CellSnapshotBuilder, CellsWithoutReadableNotesKeepOnlyTheirHeader)
{
    const auto file = writeNotes ("one.mid", { { 60, 0, 480, 100 } });
    struct Case
    {
        const char* what;
        MidiStack::Cell cell;
        int fileMissing;
    };
    // Each variant spoils one thing about a cell that would otherwise load, so a failure points at
    // a single condition.
    auto empty = cellFor (file);
    empty.state = MidiStack::Cell::Empty;
    auto noPath = cellFor (file);
    noPath.filePath = {};
    auto missing = cellFor (file);
    // The file is really on disk: the cell's own mark is enough to keep it from being read, and
    // the header repeats that mark.
    missing.fileMissing = true;
    // Here the path leads nowhere but the cell is not marked. The failed read leaves fileMissing
    // at 0, so the header reflects the cell's mark and not the state of the disk.
    auto gone = cellFor (fixtureFolder().getChildFile ("gone.mid"));
    const Case cases[] = {
        { "empty state", empty, 0 }, { "no path", noPath, 0 }, { "file missing", missing, 1 }, { "file gone", gone, 0 }
    };
    for (const auto& c : cases)
    {
        const auto snapshot = build (c.cell);
        EXPECT_EQ (snapshot->snapshotId, 5u) << c.what;
        EXPECT_EQ (snapshot->cellKey, 7u) << c.what;
        EXPECT_EQ (snapshot->channel, 3) << c.what;
        EXPECT_EQ (snapshot->program, 33) << c.what;
        EXPECT_EQ (snapshot->noteCount, 0) << c.what;
        EXPECT_EQ (snapshot->hasNotes, 0) << c.what;
        EXPECT_EQ (snapshot->fileMissing, c.fileMissing) << c.what;
    }
    // Nothing read: no length and no tempo either.
    EXPECT_EQ (build (empty)->loopLengthBeats, 0.0);
    // The cell says 97, yet the tempo stays 0, because it is only filled in once notes have been
    // read.
    EXPECT_EQ (build (empty)->tempoBpm, 0.0);
    EXPECT_EQ (build (missing)->tempoBpm, 0.0);
}

TEST (CellSnapshotBuilder, ChannelAndProgramAreLimited)
{
    const auto file = writeNotes ("programs.mid", { { 60, 0, 480, 100 } });
    struct Case
    {
        int assignedChannel, instrument;
        int channel, program;
    };
    // Channels are held to 1 to 16, so -1 and 0 give 1 and 17 gives 16. Programs above 127 give
    // 127. The negatives -1 and -2 both pass unchanged, while anything lower, such as -7, becomes
    // -1 and not -2.
    const Case cases[] = { { -1, -2, 1, -2 }, { 0, -7, 1, -1 }, { 17, 130, 16, 127 }, { 10, 0, 10, 0 }, { 2, -1, 2, -1 } };
    for (const auto& c : cases)
    {
        auto cell = cellFor (file);
        cell.assignedChannel = c.assignedChannel;
        cell.systemSynthInstrument = c.instrument;
        const auto snapshot = build (cell);
        EXPECT_EQ (snapshot->channel, c.channel) << c.assignedChannel;
        EXPECT_EQ (snapshot->program, c.program) << c.instrument;
    }
}

TEST (CellSnapshotBuilder, ZeroLengthNoteIsClampedAndUnmatchedNoteOnSkipped)
{
    // The note-off of pitch 60 sits in a later track at the note-on's tick, so the
    // merged cell holds the pair in that order; pitch 64 is never switched off.
    TestTrack ons;
    ons.events = { { 960, { 0x90, 60, 90 } }, { 100, { 0x90, 64, 80 } } };
    TestTrack offs;
    offs.events = { { 960, { 0x80, 60, 0 } } };
    const auto file = MidiFileBuilder().track (ons).track (offs).writeTo (fixtureFolder().getChildFile ("zero.mid"));

    LogMark log;
    auto cell = cellFor (file);
    cell.assignedChannel = -1;
    const auto snapshot = build (cell);
    ASSERT_EQ (snapshot->noteCount, 1);
    // Tick 960 at 480 ticks per beat is beat 2.
    EXPECT_EQ (snapshot->notes[0].start, 2.0);
    // On and off share a tick, so the length would be 0; it is raised to one tick, 1/480 of a
    // beat, and the note is kept.
    EXPECT_DOUBLE_EQ (snapshot->notes[0].length, 1.0 / 480.0);
    EXPECT_EQ (snapshot->notes[0].note, 60);
    EXPECT_EQ (snapshot->notes[0].velocity, 90);
    EXPECT_EQ (snapshot->hasNotes, 1);
    EXPECT_EQ (log.count ("CellToSnapshot: 1 note(s) clamped, 1 unmatched note-on(s) skipped"), 1);
}

TEST (CellSnapshotBuilder, KeepsTheEarliestNotesInStartChannelAndNoteOrder)
{
    // 5,000 notes, two at every start, the higher pitch in the first track.
    std::vector<TestNote> higher, lower;
    // Starts lie 12 ticks apart and notes last 10, so no note runs into the next start and none
    // needs repair.
    for (int i = 0; i < 2500; ++i)
    {
        higher.push_back ({ 81 - i % 40, i * 12, 10, 100 });
        lower.push_back ({ 40 + i % 40, i * 12, 10, 100 });
    }
    TestTrack first { {}, 0, -1, higher, {} };
    TestTrack second { {}, 1, -1, lower, {} };
    const auto file = MidiFileBuilder().track (first).track (second).writeTo (fixtureFolder().getChildFile ("many.mid"));

    LogMark log;
    const auto snapshot = build (cellFor (file));
    // The snapshot holds at most 4096 notes, while sourceNoteCount keeps the number before the
    // cut.
    EXPECT_EQ (snapshot->noteCount, 4096);
    EXPECT_EQ (snapshot->sourceNoteCount, 5000);
    EXPECT_EQ (log.count ("CellToSnapshot: cell had 5000 notes, truncated to 4096"), 1);
    for (int i = 1; i < snapshot->noteCount; ++i)
    {
        const auto& a = snapshot->notes[i - 1];
        const auto& b = snapshot->notes[i];
        // Neighbours are compared by start, then channel, then pitch. Equal entries are allowed,
        // so the order need not be strict.
        ASSERT_TRUE (a.start < b.start || (a.start == b.start && (a.channel < b.channel || (a.channel == b.channel && a.note <= b.note))))
            << "note " << i;
    }
    // The earliest: the cut drops the latest starts only (2,048 starts of two notes).
    EXPECT_EQ (snapshot->notes[0].start, 0.0);
    // Pitch 81 comes from the track with the lower channel and would lead if the file's channels
    // decided. Pitch 40 leads, so within the cell's one assigned channel the pitch settles the
    // tie.
    EXPECT_EQ (snapshot->notes[0].note, 40);
    EXPECT_EQ (snapshot->notes[1].note, 81);
    // Two notes per start put index 4095 on start number 2047, which is tick 24564 or beat 51.175.
    EXPECT_EQ (snapshot->notes[4095].start, 2047 * 12 / 480.0);
}

TEST (CellSnapshotBuilder, SceneLengthSetsTheLoopAndTempoComesFromTheCell)
{
    const auto file = writeNotes ("scene.mid", { { 60, 0, 240, 100 }, { 62, 480, 240, 100 } });
    auto cell = cellFor (file);
    cell.snappedTicks = 1920.0;

    const auto own = build (cell);
    EXPECT_EQ (own->loopLengthBeats, 4.0);
    // The tempo is the cell's 97, since the test sets none in the file.
    EXPECT_EQ (own->tempoBpm, 97.0);
    EXPECT_EQ (own->transpose, 0);
    EXPECT_EQ (own->noteCount, 2);

    const auto scene = build (cell, 7680.0);
    EXPECT_EQ (scene->loopLengthBeats, 16.0);
    // The one-bar cell repeats over the four-bar scene.
    EXPECT_EQ (scene->noteCount, 8);
    // 7680 ticks are 16 beats, so the 4-beat cell is laid down at beats 0, 4, 8 and 12. Its second
    // note sits on beat 1, which puts the last of the eight at 13.
    EXPECT_EQ (scene->notes[7].start, 12.0 + 1.0);
}
