#pragma once

namespace MidiAlgorithms
{
// One note in ticks at the resolution of the file it came from. A plain value,
// copied freely; any thread.
struct NoteEvent
{
    int pitch = 60;         // 0-127
    int startTick = 0;
    int durationTicks = 1;  // at least 1 in every note the converters produce
    int velocity = 100;     // 1-127
    int channel = 0;        // 0-15; 9 is drums
};

// Pitch class 0-11, also for pitches below 0 that careless callers may pass.
inline int pitchClassOf (int pitch) noexcept
{
    return ((pitch % 12) + 12) % 12;
}
} // namespace MidiAlgorithms
