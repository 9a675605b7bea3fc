/*
 * Turns MIDI note numbers into display text, by arithmetic for pitched notes and by table lookup
 * for drum sounds.
 */
#include "core/theory/NoteNames.h"

#include "core/theory/PitchClassName.h"

#include <array>

namespace MidiAlgorithms
{
juce::String noteNameWithOctave (int note)
{
    // Tested first because integer division rounds toward zero, which would put -1 in the same
    // octave as 0.
    if (note < 0 || note > 127)
        return juce::String (note);
    // Note 0 gives C-2 and note 127 gives G8 (127 / 12 is 10, less 2).
    return pitchClassName (note) + juce::String (note / 12 - 2);
}

juce::String gmPercussionName (int note)
{
    static constexpr int firstNote = 35;
    // Position is the note less 35, so 38 reads entry 3, Acoustic Snare. Inserting or removing a
    // name shifts all that follow.
    static constexpr std::array<const char*, 47> names {
        "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap",
        "Electric Snare", "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat",
        "Low Tom", "Open Hi-Hat", "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1",
        "High Tom", "Ride Cymbal 1", "Chinese Cymbal", "Ride Bell", "Tambourine",
        "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap", "Ride Cymbal 2",
        "Hi Bongo", "Low Bongo", "Mute Hi Conga", "Open Hi Conga", "Low Conga",
        "High Timbale", "Low Timbale", "High Agogo", "Low Agogo", "Cabasa",
        "Maracas", "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro",
        "Claves", "Hi Wood Block", "Low Wood Block", "Mute Cuica", "Open Cuica",
        "Mute Triangle", "Open Triangle"
    };

    if (note < firstNote || note >= firstNote + (int) names.size())
        return {};
    return names[(size_t) (note - firstNote)];
}
} // namespace MidiAlgorithms
