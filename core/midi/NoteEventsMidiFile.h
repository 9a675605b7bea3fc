#pragma once

#include "core/model/NoteEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// One-track MIDI files from note events (drag export of generated notes and
// hooks). Stateless; any thread.
struct NoteEventsMidiFile
{
    struct Window
    {
        int startTick = 0;   // becomes tick 0
        int endTick = 0;     // where the track ends
        int numerator = 0;   // a time signature to write; 0 or less writes none
        int denominator = 0;
    };

    // Shifts the earliest note to tick 0. No events or ppq below 1 give an empty file.
    static juce::MidiFile build (const std::vector<MidiAlgorithms::NoteEvent>& events, int ppq, double bpm);

    // Callers pass only the window's events; the window gives offset, length and metre.
    static juce::MidiFile build (const std::vector<MidiAlgorithms::NoteEvent>& events, int ppq, double bpm, const Window& window);
};
