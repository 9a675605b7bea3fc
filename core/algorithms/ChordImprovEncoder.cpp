/*
 * Turns MIDI notes into one event per sixteenth step for the model, and turns sampled events back
 * into notes and a MIDI file. This form holds one note at a time: an onset ends the note before
 * it, and noEvent lets that note ring on. encodeStep joins an event to the fixed C major chord
 * part to make the model's input.
 */
#include "core/algorithms/ChordImprovEncoder.h"

#include "core/algorithms/VariantFile.h"

#include <algorithm>

// Position 1 marks the root; 13, 17 and 20 are C, E and G counted up from 13; 25 marks the bass.
const ChordImprovEncoder::Chord ChordImprovEncoder::kChordC = []
{
    Chord chord {};
    for (const auto position : { 1, 13, 17, 20, 25 })
        chord[(size_t) position] = 1.0f;
    return chord;
}();

ChordImprovEncoder::StepInput ChordImprovEncoder::encodeStepWithChord (const Chord& chord, int event)
{
    StepInput input {};
    std::copy (chord.begin(), chord.end(), input.begin());
    // An event outside 0..37 leaves the event part all zero; event 2 sets index 37 + 2 = 39.
    if (event >= 0 && event < eventCount)
        input[(size_t) (chordSize + event)] = 1.0f;
    return input;
}

ChordImprovEncoder::StepInput ChordImprovEncoder::encodeStep (int event)
{
    return encodeStepWithChord (kChordC, event);
}

std::vector<int> ChordImprovEncoder::notesToMelodyEvents (const std::vector<Note>& notes, int steps)
{
    if (steps <= 0)
        return {};
    std::vector<int> events ((size_t) steps, noEvent);
    auto sorted = notes;
    // Start order lets an onset replace a note-off at the same step: after a note from step 0 to
    // 4, one starting at 4 overwrites the off there. Equal starts keep their input order and the
    // last one wins.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Note& a, const Note& b) { return a.startStep < b.startStep; });
    for (const auto& note : sorted)
    {
        if (note.startStep >= 0 && note.startStep < steps)
            events[(size_t) note.startStep] = note.pitch - pitchOffset;
        if (note.endStep >= 0 && note.endStep < steps)
            events[(size_t) note.endStep] = noteOff;
    }
    return events;
}

std::vector<int> ChordImprovEncoder::midiToMelodyEvents (const std::string& path)
{
    const auto file = VariantFile::readMidi (path);
    const auto ticksPerStep = file.getTicksPerQuarterNote() * 0.25;

    std::vector<Note> notes;
    int steps = 0;
    for (const auto& paired : file.pairNotes (false))
    {
        const auto span = smf::stepSpan (paired.startTick, paired.endTick, ticksPerStep);
        Note note { paired.key, span.start, span.end };
        // Whole octaves keep the pitch class, and the range covers 36 semitones, so both loops end
        // inside it: 40 becomes 52, 90 becomes 78.
        while (note.pitch < lowestPitch)
            note.pitch += 12;
        while (note.pitch > highestPitch)
            note.pitch -= 12;
        steps = std::max (steps, note.endStep);
        notes.push_back (note);
    }
    return notes.empty() ? std::vector<int>() : notesToMelodyEvents (notes, steps);
}

std::vector<ChordImprovEncoder::Note> ChordImprovEncoder::melodyEventsToNotes (const std::vector<int>& events, int totalSteps)
{
    std::vector<Note> notes;
    bool open = false;
    Note current;
    for (size_t step = 0; step < events.size(); ++step)
    {
        const auto event = events[step];
        // The events 2, 0, 0, 1 give pitch 48 from step 0 to 3; a note-off with no note open does
        // nothing.
        if (event >= 2 || event == noteOff)
        {
            if (open)
            {
                current.endStep = (int) step;
                notes.push_back (current);
                open = false;
            }
            if (event >= 2)
            {
                current = { event + pitchOffset, (int) step, 0 };
                open = true;
            }
        }
    }
    if (open)
    {
        current.endStep = totalSteps;
        notes.push_back (current);
    }
    return notes;
}

void ChordImprovEncoder::melodyEventsToMidi (const std::vector<int>& events, const std::string& path, int ticksPerQuarter)
{
    const auto ticksPerStep = ticksPerQuarter / 4;
    smf::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTempo (0, 0, 120.0);
    for (const auto& note : melodyEventsToNotes (events, (int) events.size()))
    {
        file.addNoteOn (0, ticksPerStep * note.startStep, 0, note.pitch, 80);
        file.addNoteOff (0, ticksPerStep * note.endStep, 0, note.pitch);
    }
    file.sortTracks();
    VariantFile::writeMidi (file, path);
}
