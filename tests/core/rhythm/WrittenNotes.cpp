/*
 * Flattens a MIDI sequence into sortable note tuples, so tests can compare written notes by plain
 * equality, whatever the order of events at one tick.
 */
#include "tests/core/rhythm/WrittenNotes.h"

#include <algorithm>

namespace quillo::test
{
std::vector<WrittenNote> writtenNotes (const juce::MidiMessageSequence& events)
{
    std::vector<WrittenNote> notes;
    for (int i = 0; i < events.getNumEvents(); ++i)
    {
        const auto& m = events.getEventPointer (i)->message;
        // The length needs note-offs already paired in the sequence.
        if (m.isNoteOn())
            notes.emplace_back ((int) m.getTimeStamp(), m.getNoteNumber(), m.getVelocity(), m.getChannel(),
                                (int) (events.getTimeOfMatchingKeyUp (i) - m.getTimeStamp()));
    }
    std::sort (notes.begin(), notes.end());
    return notes;
}
} // namespace quillo::test
