// The whole-file side of chord fit: measuring, looping and fitting every track.
#include "core/chords/ChordFitProcessor.h"

#include "core/model/TickTime.h"

#include <algorithm>

namespace MidiAlgorithms
{
namespace
{
    // Carries over the time division but no tracks. 25 frames of 40 ticks are stored as -25 * 256
    // + 40 = -6360; the shift gives back -25 and the mask 40.
    juce::MidiFile emptyWithTimeFormatOf (const juce::MidiFile& file)
    {
        juce::MidiFile empty;
        const auto timeFormat = file.getTimeFormat();
        if (timeFormat > 0)
            empty.setTicksPerQuarterNote (timeFormat);
        else // SMPTE: minus the frame rate in the high byte, ticks per frame in the low
            empty.setSmpteTimeFormat (-(timeFormat >> 8), timeFormat & 0xff);
        return empty;
    }
} // namespace

// Meta events such as end-of-track count too, so the length can lie past the last note. A file
// without events gives 0.
int ChordFitProcessor::getMidiFileLengthTicks (const juce::MidiFile& file)
{
    double latest = 0.0;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            latest = std::max (latest, holder->message.getTimeStamp());
    return truncateToTick (latest);
}

juce::MidiFile ChordFitProcessor::extendMidiFileToLength (const juce::MidiFile& file, int targetLength, int sourceLength)
{
    // sourceLength is the distance between copies. Below 1 it is measured, and a file that
    // measures 0 comes back as it is, which keeps the loop's step above 0.
    if (sourceLength < 1)
    {
        sourceLength = getMidiFileLengthTicks (file);
        if (sourceLength < 1)
            return file;
    }

    auto extended = emptyWithTimeFormatOf (file);
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track;
        // A target below 1 leaves every track empty.
        for (long long offset = 0; offset < targetLength; offset += sourceLength)
        {
            // An end-of-track event inside a track makes other readers drop what follows.
            const auto lastCopy = offset + sourceLength >= targetLength;
            for (const auto* holder : *file.getTrack (t))
            {
                // An event exactly on the target stays, so a note-off there survives. With source
                // 1920 and target 4800 the copies start at 0, 1920 and 3840; in the third, tick
                // 960 lands on 4800 and stays, tick 961 is dropped.
                const auto shifted = holder->message.getTimeStamp() + (double) offset;
                if (shifted > targetLength || (! lastCopy && holder->message.isEndOfTrackMetaEvent()))
                    continue;
                track.addEvent (holder->message, (double) offset);
            }
        }
        // Events were added one by one, so note-ons have to be linked to their note-offs again.
        track.updateMatchedPairs();
        extended.addTrack (track);
    }
    return extended;
}

juce::MidiFile ChordFitProcessor::applyChordFitToFile (const juce::MidiFile& file, const ChordFitData& data,
                                                       ChordMappingMode mode, bool skipDrums, bool loopReference)
{
    const auto sourcePpq = file.getTimeFormat();
    if (data.chords.empty() || sourcePpq < 1)
        return file;

    auto working = file;
    if (loopReference && data.loopLengthTicks > 0 && data.ticksPerBar > 0 && data.ppq > 0)
    {
        // Reference ticks are scaled to the file's resolution, in 64 bits because the product can
        // exceed an int: 7680 at 480 ppq becomes 15360 at 960.
        const auto targetLength = truncateToTick ((double) ((long long) sourcePpq * data.loopLengthTicks / data.ppq));
        const auto partLength = (long long) getMidiFileLengthTicks (file);
        const auto bar = (long long) data.ticksPerBar * sourcePpq / data.ppq;
        if (partLength > 0 && partLength < targetLength && bar > 0)
        {
            // Rounds the part up to whole bars so that each repeat starts on a bar line: 5000
            // ticks with bars of 3840 give 8839 - 1159 = 7680, while exactly 3840 stays 3840.
            const auto rounded = partLength + bar - 1;
            const auto period = truncateToTick ((double) (rounded - rounded % bar));
            working = extendMidiFileToLength (file, targetLength, period);
        }
    }

    auto fitted = emptyWithTimeFormatOf (working);
    for (int t = 0; t < working.getNumTracks(); ++t)
    {
        auto track = *working.getTrack (t);
        track.updateMatchedPairs();
        fitted.addTrack (applyChordFit (track, data, mode, sourcePpq, skipDrums, loopReference));
    }
    return fitted;
}
} // namespace MidiAlgorithms
