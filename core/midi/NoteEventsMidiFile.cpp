/*
 * Turns note events into a MIDI file with a single track. Both build functions take the track from
 * noteSequence, one with the earliest start as offset and the other with the window's start, and
 * pass it to fileWith; the window version first adds its metre and its end of track.
 */
#include "core/midi/NoteEventsMidiFile.h"

#include "core/midi/MidiTempoMap.h"

#include <algorithm>
#include <cstdint>

namespace
{
juce::MidiMessageSequence noteSequence (const std::vector<MidiAlgorithms::NoteEvent>& events, int64_t offset, double bpm)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::tempoMetaEvent (MidiTempoMap::microsecondsPerQuarter (bpm, MidiTempoMap::Rounding::truncate)), 0.0);

    for (const auto& e : events)
    {
        // Event channels 0-15 become JUCE's 1-16.
        const auto channel = std::clamp (e.channel, 0, 15) + 1;
        const auto start = (int64_t) e.startTick - offset;
        sequence.addEvent (juce::MidiMessage::noteOn (channel, e.pitch, (juce::uint8) (e.velocity & 0xff)), (double) start);
        sequence.addEvent (juce::MidiMessage::noteOff (channel, e.pitch, (juce::uint8) 0), (double) (start + e.durationTicks));
    }

    sequence.sort();
    // Pairing looks forward from each note-on for its note-off, so the events must be in time
    // order by now.
    sequence.updateMatchedPairs();
    return sequence;
}

juce::MidiFile fileWith (const juce::MidiMessageSequence& track, int ppq)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ppq);
    file.addTrack (track);
    return file;
}

bool isPowerOfTwo (int value)
{
    // Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

juce::MidiFile NoteEventsMidiFile::build (const std::vector<MidiAlgorithms::NoteEvent>& events, int ppq, double bpm)
{
    if (events.empty() || ppq < 1)
        return {};

    const auto earliest = std::min_element (events.begin(), events.end(), [] (const auto& a, const auto& b) {
        return a.startTick < b.startTick;
    });
    return fileWith (noteSequence (events, earliest->startTick, bpm), ppq);
}

juce::MidiFile NoteEventsMidiFile::build (const std::vector<MidiAlgorithms::NoteEvent>& events, int ppq, double bpm, const Window& window)
{
    if (events.empty() || ppq < 1 || window.startTick >= window.endTick)
        return {};

    auto sequence = noteSequence (events, window.startTick, bpm);

    // The event stores its denominator as a power of 2, so a metre such as 4/6 is left out and the
    // notes are still written.
    if (window.numerator > 0 && isPowerOfTwo (window.denominator))
    {
        sequence.addEvent (juce::MidiMessage::timeSignatureMetaEvent (window.numerator, window.denominator), 0.0);
        sequence.sort();
    }
    // Widened before the subtraction, as a window that starts at a negative tick can be longer
    // than an int holds.
    sequence.addEvent (juce::MidiMessage::endOfTrack(), (double) ((int64_t) window.endTick - window.startTick));

    return fileWith (sequence, ppq);
}
