/*
 * Lets a file through to MidiTempoMap's conversion only when its division gives a positive number
 * of ticks to divide by.
 */
#include "core/midi/MidiTimeDivision.h"

#include "core/midi/MidiTempoMap.h"

namespace MidiTimeDivision
{
bool canTimeEvents (const juce::MidiFile& file)
{
    const auto format = (int) file.getTimeFormat();
    if (format > 0)
        return true;
    // The low byte is the ticks per SMPTE frame.
    return format < 0 && (format & 0xff) > 0;
}

bool convertTicksToSeconds (juce::MidiFile& file)
{
    if (! canTimeEvents (file))
        return false;
    MidiTempoMap::convertTicksToSeconds (file);
    return true;
}
} // namespace MidiTimeDivision
