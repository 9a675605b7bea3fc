/*
 * Builds the chord reference that parts are fitted to, and answers which chord sounds at a tick.
 * Both builders take their chords from ChordFitProcessor on a grid of one bar, then set the loop
 * length to the later of the last chord's end and the last event. getChordAtTick reads that loop
 * length, so it finds nothing until a builder or the caller has set it. buildChordSegments turns
 * the same chords from ticks into beats for display.
 */
#include "core/chords/ChordFitData.h"

#include "core/chords/ChordFitProcessor.h"
#include "core/midi/MidiFileLoader.h"
#include "core/model/TickTime.h"
#include "core/theory/PitchClassName.h"

#include "app/log/QuilloLog.h"

#include <algorithm>

namespace MidiAlgorithms
{
namespace
{
    constexpr int beatsPerBar = 4;

    juce::String chordListText (const std::vector<ChordInfo>& chords)
    {
        juce::String text;
        for (const auto& chord : chords)
            text << pitchClassName (chord.root) << chord.type << " ";
        return text.trim();
    }

    // The sum is formed in double because start plus duration could overflow an int.
    int chordEnd (const std::vector<ChordInfo>& chords)
    {
        if (chords.empty())
            return 0;
        return truncateToTick ((double) chords.back().startTick + chords.back().durationTicks);
    }

    juce::String barsText (int ticks, int ticksPerBar)
    {
        return juce::String (ticksPerBar > 0 ? (double) ticks / ticksPerBar : 0.0, 1);
    }
} // namespace

ChordFitData ChordFitData::fromMidiFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    juce::MidiFile midiFile;
    if (! MidiFileLoader::load (file, midiFile, true).ok)
        return {};
    return fromMidiFile (midiFile, file);
}

// Chord detection reads the note pairs as they are, so the pairs in midiFile must be matched
// before this call. fromSequence needs no such step, as its detection matches a copy.
ChordFitData ChordFitData::fromMidiFile (const juce::MidiFile& midiFile, const juce::File& file)
{
    // Quantisation divides by the resolution; SMPTE and 0 have none.
    if (midiFile.getTimeFormat() < 1)
        return {};

    ChordFitData data;
    data.sourceName = file.getFullPathName();
    data.ppq = midiFile.getTimeFormat();
    data.ticksPerBar = data.ppq * beatsPerBar;
    data.chords = ChordFitProcessor::detectAndQuantizeChords (midiFile, beatsPerBar);
    QuilloLog::write ("[ChordFit] " + file.getFileName() + ": " + chordListText (data.chords));

    int fileEnd = 0;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        if (midiFile.getTrack (t)->getNumEvents() > 0)
            fileEnd = std::max (fileEnd, truncateToTick (midiFile.getTrack (t)->getEndTime()));

    const auto chordsEnd = chordEnd (data.chords);
    // Chord ends fall on whole bars while the last event may lie before or after them. At 1920
    // ticks per bar, chords to 7680 and events to 7650 give 7680; events to 9000 give 9000, logged
    // as 4.7 bars.
    data.loopLengthTicks = std::max (chordsEnd, fileEnd);
    QuilloLog::write ("[ChordFit] fromMidiFile: chordBars=" + barsText (chordsEnd, data.ticksPerBar)
                      + " fileBars=" + barsText (fileEnd, data.ticksPerBar)
                      + " -> finalBars=" + barsText (data.loopLengthTicks, data.ticksPerBar));
    return data;
}

ChordFitData ChordFitData::fromSequence (const juce::MidiMessageSequence& sequence, int ppq, const juce::String& anchorName)
{
    if (ppq < 1)
        return {};

    ChordFitData data;
    data.ppq = ppq;
    data.ticksPerBar = ppq * beatsPerBar;
    data.chords = ChordFitProcessor::detectAndQuantizeChords (sequence, ppq, beatsPerBar);
    if (anchorName.isNotEmpty())
    {
        const auto list = chordListText (data.chords);
        QuilloLog::write ("[ChordFit] anchor(" + anchorName + "): " + (list.isEmpty() ? juce::String ("no chords detected") : list));
    }

    const auto sequenceEnd = sequence.getNumEvents() > 0 ? truncateToTick (sequence.getEndTime()) : 0;
    data.loopLengthTicks = std::max (chordEnd (data.chords), sequenceEnd);
    return data;
}

// The pointer leads into chords, so it is valid only while this object lives and its list is
// unchanged. A tick between chords, or past the end without wrap, gives nullptr.
const ChordInfo* ChordFitData::getChordAtTick (int tick, bool wrap) const
{
    if (chords.empty() || loopLengthTicks <= 0)
        return nullptr;
    // With a loop of 7680, tick 8000 becomes 320.
    if (wrap && tick >= loopLengthTicks)
        tick %= loopLengthTicks;

    // The end is exclusive, so a tick where two chords meet belongs to the later one. Where chords
    // overlap, the earlier entry wins.
    for (const auto& chord : chords)
        if (chord.startTick <= tick && (long long) chord.startTick + chord.durationTicks > tick)
            return &chord;
    return nullptr;
}

bool ChordFitData::hasChordWithDistinctPitchClasses() const
{
    // Comparing with the first note is enough, since notes that all match it share one class: 60
    // and 72 do not count, 60 and 64 do. A chord without notes never reaches front().
    return std::any_of (chords.begin(), chords.end(), [] (const ChordInfo& chord) {
        return std::any_of (chord.notes.begin(), chord.notes.end(), [&chord] (int note) {
            return pitchClassOf (note) != pitchClassOf (chord.notes.front());
        });
    });
}

void ChordFitData::clear()
{
    *this = {};
}

std::vector<ChordSegment> ChordFitData::buildChordSegments (const ChordFitData& data, double maxBeats)
{
    std::vector<ChordSegment> segments;
    // Written as a negation so that a NaN maxBeats is turned away as well.
    if (data.chords.empty() || ! (maxBeats > 0.0) || data.ppq <= 0)
        return segments;

    for (size_t i = 0; i < data.chords.size(); ++i)
    {
        const auto& chord = data.chords[i];
        ChordSegment segment;
        segment.startBeat = (double) chord.startTick / data.ppq;
        segment.endBeat = std::min (((double) chord.startTick + chord.durationTicks) / data.ppq, maxBeats);
        // At 480 ticks per quarter note, a chord from 1920 to 3840 spans beats 4 to 8. With
        // maxBeats 6 it is cut to 4 to 6; with maxBeats 4 it becomes empty and is skipped.
        if (! (segment.startBeat < segment.endBeat))
            continue;
        segment.label = pitchClassName (chord.root)
                        + (chord.type.containsIgnoreCase ("unknown") ? juce::String ("?") : chord.type);
        // This is the position in data.chords, not in the returned list, so it still finds the
        // right chord after others were skipped.
        segment.chordIndex = (int) i;
        segments.push_back (std::move (segment));
    }
    return segments;
}
} // namespace MidiAlgorithms
