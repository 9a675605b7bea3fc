#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// A file's tempo map: its first tempo, rescaling all tempos so the first
// becomes a new value, and timing events in seconds by it. Stateless; any thread.
struct MidiTempoMap
{
    // The earliest tempo event (lower track first on equal times), in bpm;
    // nothing when the file has none or it is not positive.
    static std::optional<double> firstTempoBpm (const juce::MidiFile& file);

    // Keeps every tempo change's ratio to the first; a file without tempo gets one
    // at tick 0 on its first track. targetBpm 0 or less counts as 120.
    static void scaleTempoMap (juce::MidiFile& file, double targetBpm);

    enum class Rounding
    {
        truncate,
        nearest // halves away from zero
    };

    // Microseconds per quarter note for a bpm, for a tempo meta event: 500000 when
    // bpm is not positive, limited to the 24-bit field (1..16777215).
    static int microsecondsPerQuarter (double bpm, Rounding rounding);

    // Time stamps from ticks to seconds with exactly the results of the framework's
    // convertTimestampTicksToSeconds, which walks the whole tempo map for every
    // event: here one walk builds the map and each event looks its place up.
    static void convertTicksToSeconds (juce::MidiFile& file);

    // Limits a microsecond value to the 24-bit tempo field.
    static int clampMicroseconds (double microseconds);
};
