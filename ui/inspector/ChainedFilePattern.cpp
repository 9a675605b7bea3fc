/*
 * Reads a MIDI file into one sequence, runs the transform chain over it, and takes both the note
 * range and the optional pattern from the changed sequence. Beats per bar come from the file
 * itself, not from the chain's output.
 */
#include "ui/inspector/ChainedFilePattern.h"

#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "core/split/ChannelExtractor.h"
#include "core/stack/MidiStackBuilder.h"

namespace quillo::ui::ChainedFilePattern
{
Result read (const juce::String& path, const TransformChain& chain, bool wantPattern)
{
    Result result;
    // Set before the early return, so a caller who asked gets an empty pattern, not a missing one.
    if (wantPattern)
        result.pattern = NotePattern {};

    MidiStack::Cell cell; // a transient cell: the path alone, default settings
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = path;
    short ticksPerQuarter = 480;
    auto sequence = MidiStackBuilder::readCellPreservingProgramsForAudition (cell, ticksPerQuarter);
    if (sequence.getNumEvents() == 0 || ticksPerQuarter <= 0)
        return result;

    applyChain (sequence, chain, ticksPerQuarter);
    // Both start outside the MIDI range 0..127, so the first sounding note replaces both.
    int lowest = 128, highest = -1;
    for (const auto* event : sequence)
    {
        const auto& message = event->message;
        if (message.isNoteOn() && message.getVelocity() > 0)
        {
            lowest = juce::jmin (lowest, message.getNoteNumber());
            highest = juce::jmax (highest, message.getNoteNumber());
        }
    }
    result.rangeText = ChannelExtractor::formatNoteRange (lowest, highest);

    if (wantPattern)
    {
        // Pairing looks forward from each note-on for its note-off, so the events must be in time
        // order first.
        sequence.sort();
        sequence.updateMatchedPairs();
        result.pattern = NotePatternExtractor::fromSequence (sequence, ticksPerQuarter);
        result.pattern->beatsPerBar = beatsPerBarOf (midiFileTimeSignature (juce::File (path)));
    }
    return result;
}
} // namespace quillo::ui::ChainedFilePattern
