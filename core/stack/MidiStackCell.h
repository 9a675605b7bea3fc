#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace MidiStack
{
// One grid cell: a library file with its per-cell playback settings and cached
// metadata. A copyable value; threads that need cells work on copies.
struct Cell
{
    enum State : int32_t
    {
        Empty = 0,
        Filled = 1,      // filled from a file
        FilledAlt = 2,   // a second filled state, saved and restored like Filled
        Suggestion = 3   // proposed in the grid; never saved, never marks the model changed
    };

    int32_t state = Empty;
    juce::String filePath;
    int64_t dbId = -1;                // -1: not in the library
    int32_t assignedChannel = -1;     // 1..16, kept equal to the row channel
    int32_t systemSynthInstrument = 0; // GM program 0..127, or -2 for the drum kit
    int32_t octaveOffset = 0;         // -3..+3
    double loopStartBeats = 0.0;
    double loopLenBeats = 0.0;        // 0 or less: the whole file
    bool keyShiftEnabled = true;

    // Library metadata, saved under "metadata".
    int32_t tempo = 0;
    juce::String key;
    juce::String type;
    int32_t bars = 0;

    bool fileMissing = false;
    int32_t totalNotes = 0;

    // Cached timing at 480 ticks per quarter; not part of the set file.
    double rawTicks = 0.0;
    double snappedTicks = 0.0;
    int32_t snappedBars = 0;
    bool wasSnapped = false;

    bool isFilled() const noexcept { return state == Filled || state == FilledAlt; }
};
} // namespace MidiStack
