#include "master/playback/CellSnapshotBuilder.h"

#include "core/stack/MidiStackBuilder.h"

#include <algorithm>

namespace quillo::master
{
namespace
{
    constexpr double ticksPerBeat = 480.0;
}

void buildSnapshotFromCell (CellSnapshot& snapshot, const MidiStack::Cell& cell, uint64_t snapshotId,
                            double sceneLengthTicks, uint64_t cellKey, int row)
{
    juce::ignoreUnused (row);
    snapshot = emptyCellSnapshot();
    snapshot.snapshotId = snapshotId;
    snapshot.cellKey = cellKey;
    snapshot.channel = std::clamp (cell.assignedChannel, 1, 16);
    snapshot.program = cell.systemSynthInstrument >= 0 ? std::min (cell.systemSynthInstrument, 127) : cell.systemSynthInstrument;
    snapshot.tempo = (double) std::max (cell.tempo, 0);
    snapshot.fileMissing = cell.fileMissing ? 1 : 0;
    snapshot.loopLength = (sceneLengthTicks > 0.0 ? sceneLengthTicks : cell.snappedTicks) / ticksPerBeat;

    if (cell.filePath.isEmpty() || ! juce::File (cell.filePath).existsAsFile())
    {
        snapshot.fileMissing = cell.filePath.isNotEmpty() ? 1 : snapshot.fileMissing;
        return;
    }

    auto sequence = MidiStackBuilder::processCell (cell);
    sequence.updateMatchedPairs();

    int total = 0;
    int kept = 0;
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* event = sequence.getEventPointer (i);
        if (! event->message.isNoteOn())
            continue;
        ++total;
        if (kept >= CellSnapshot::maxNotes)
            continue;
        const double start = event->message.getTimeStamp();
        const double end = event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp() : start;
        auto& note = snapshot.notes[kept++];
        note.start = start / ticksPerBeat;
        note.length = std::max (end - start, 0.0) / ticksPerBeat;
        note.note = event->message.getNoteNumber();
        note.velocity = std::clamp ((int) event->message.getVelocity(), 1, 127);
        note.channel = event->message.getChannel();
    }
    snapshot.noteCount = kept;
    snapshot.sourceNoteCount = total;
    snapshot.playable = kept > 0 ? 1 : 0;
}
} // namespace quillo::master
