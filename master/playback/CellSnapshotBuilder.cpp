/*
 * Turns a grid cell into the fixed-size note record of its row. The cell's file becomes one note
 * sequence, with or without key shift and chord fit; each paired note-on is converted from ticks
 * to beats; the notes are then sorted, cut to the limit and copied into the snapshot. The header
 * fields are set before the first early return, so a cell without notes still carries its id, key,
 * channel and program. No state is kept between calls.
 */
#include "master/playback/CellSnapshotBuilder.h"

#include "app/log/QuilloLog.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillo::master
{
namespace
{
    constexpr double ticksPerBeat = 480.0;
    constexpr double sameStartBeats = 1e-9;

    // The first note track of a merged file, or nothing.
    juce::MidiMessageSequence firstNoteTrack (const juce::MidiFile& merged)
    {
        // Notes are taken from track 1, so a merge with fewer than two tracks yields an empty
        // sequence and, further on, a snapshot with hasNotes 0.
        if (merged.getNumTracks() < 2)
            return {};
        return *merged.getTrack (1);
    }

    // Picks the cheapest route to the notes. With both processors off and no scene length the cell
    // is processed alone; with a scene length it is merged as a list of one. Key shift or chord
    // fit needs the CellWithRow form, which carries the row and both parameter sets; a negative
    // scene length is passed on there as 0.
    juce::MidiMessageSequence cellSequence (const MidiStack::Cell& cell, const KeyShiftProcessor::KeyShiftParams& keyShift,
                                            double sceneLengthTicks, int row,
                                            const MidiStackBuilder::ChordFitParams& chordFit)
    {
        if (! keyShift.enabled && ! chordFit.enabled)
        {
            if (sceneLengthTicks <= 0.0)
                return MidiStackBuilder::processCell (cell);
            return firstNoteTrack (MidiStackBuilder::buildMergedSequence (std::vector<const MidiStack::Cell*> { &cell },
                                                                          sceneLengthTicks));
        }
        MidiStackBuilder::CellWithRow entry;
        entry.row = row;
        entry.cell = cell;
        entry.keyShift = keyShift;
        entry.chordFit = chordFit;
        return firstNoteTrack (MidiStackBuilder::buildMergedSequence (std::vector<MidiStackBuilder::CellWithRow> { entry },
                                                                      std::max (sceneLengthTicks, 0.0)));
    }

    // Starts within a nanobeat count as one: an exact sort by start, then each run of
    // such starts ordered by channel and note. A comparator with the tolerance built
    // in would not be a strict weak order, which std::sort must not be given.
    void sortNotes (std::vector<SnapshotNote>& notes)
    {
        std::sort (notes.begin(), notes.end(), [] (const SnapshotNote& a, const SnapshotNote& b) { return a.start < b.start; });
        const auto byChannelAndNote = [] (const SnapshotNote& a, const SnapshotNote& b) {
            return a.channel != b.channel ? a.channel < b.channel : a.note < b.note;
        };
        for (size_t first = 0; first < notes.size();)
        {
            // Each start is compared with the one before it, not with the first of the run, so
            // close starts chain: 0, 0.8e-9 and 1.6e-9 form one run although its ends lie more
            // than 1e-9 apart.
            auto last = first + 1;
            while (last < notes.size() && notes[last].start - notes[last - 1].start <= sameStartBeats)
                ++last;
            std::sort (notes.begin() + (std::ptrdiff_t) first, notes.begin() + (std::ptrdiff_t) last, byChannelAndNote);
            first = last;
        }
    }
} // namespace

void buildSnapshotFromCell (CellSnapshot& snapshot, const MidiStack::Cell& cell, uint64_t snapshotId,
                            const KeyShiftProcessor::KeyShiftParams& keyShift, double sceneLengthTicks, uint64_t cellKey,
                            int row, const MidiStackBuilder::ChordFitParams& chordFit)
{
    snapshot = emptyCellSnapshot();
    snapshot.snapshotId = snapshotId;
    snapshot.cellKey = cellKey;
    snapshot.channel = std::clamp (cell.assignedChannel, 1, 16);
    // -2 is let through as a value of its own, since the clamp would turn it into -1. Other values
    // are limited to -1..127: -5 becomes -1 and 200 becomes 127.
    snapshot.program = cell.systemSynthInstrument == -2 ? -2 : std::clamp (cell.systemSynthInstrument, -1, 127);

    if (cell.state == MidiStack::Cell::Empty || cell.filePath.isEmpty())
        return;
    if (cell.fileMissing)
    {
        snapshot.fileMissing = 1;
        return;
    }

    auto sequence = cellSequence (cell, keyShift, sceneLengthTicks, row, chordFit);
    // Links note-ons to their note-offs; the loop below reads noteOffObject and skips a note-on
    // that has none.
    sequence.updateMatchedPairs();

    std::vector<SnapshotNote> notes;
    // The limit only bounds the memory reserved up front. The vector may still grow past maxNotes,
    // which the count before the cut relies on.
    notes.reserve ((size_t) std::min (sequence.getNumEvents(), CellSnapshot::maxNotes));
    int clamped = 0;
    int unmatched = 0;
    for (const auto* event : sequence)
    {
        const auto& message = event->message;
        if (! message.isNoteOn())
            continue;
        if (event->noteOffObject == nullptr)
        {
            ++unmatched;
            continue;
        }
        const double onTicks = message.getTimeStamp();
        const double duration = event->noteOffObject->message.getTimeStamp() - onTicks;
        SnapshotNote note {};
        note.start = onTicks / ticksPerBeat;
        if (duration <= 0.0)
        {
            ++clamped;
            // A note of zero or negative duration gets one tick, 1/480 beat, so that its length
            // stays above 0. An ordinary note of 240 ticks gets 0.5 beat.
            note.length = 1.0 / ticksPerBeat;
        }
        else
        {
            note.length = duration / ticksPerBeat;
        }
        note.note = std::min (message.getNoteNumber(), 127);
        note.velocity = std::min ((int) message.getVelocity(), 127);
        note.channel = message.getChannel();
        notes.push_back (note);
    }

    if (clamped > 0 || unmatched > 0)
        QuilloLog::write ("CellToSnapshot: " + juce::String (clamped) + " note(s) clamped, " + juce::String (unmatched)
                          + " unmatched note-on(s) skipped");

    sortNotes (notes);
    const auto sourceCount = (int) notes.size();
    if (sourceCount > CellSnapshot::maxNotes)
    {
        QuilloLog::write ("CellToSnapshot: cell had " + juce::String (sourceCount) + " notes, truncated to "
                          + juce::String (CellSnapshot::maxNotes));
        // The cut must follow the sort: it removes the tail, which holds the latest starts only
        // once the notes are in order.
        notes.resize ((size_t) CellSnapshot::maxNotes);
    }

    snapshot.hasNotes = notes.empty() ? 0 : 1;
    // A scene of 1920 ticks gives a loop of 4 beats. At 0 or below, the cell's snappedTicks are
    // used instead, whether or not notes were found.
    snapshot.loopLengthBeats = (sceneLengthTicks > 0.0 ? sceneLengthTicks : cell.snappedTicks) / ticksPerBeat;
    snapshot.tempoBpm = (double) cell.tempo;
    snapshot.transpose = 0;
    snapshot.noteCount = (int32_t) notes.size();
    snapshot.sourceNoteCount = sourceCount;
    std::copy (notes.begin(), notes.end(), snapshot.notes);
}
} // namespace quillo::master
