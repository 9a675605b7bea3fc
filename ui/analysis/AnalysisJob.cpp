/*
 * Turns one MIDI file into the report, note pattern and chord segments, all from a single load.
 */
#include "ui/analysis/AnalysisJob.h"

#include "app/platform/FileTimes.h"
#include "core/chords/ChordFitData.h"
#include "core/midi/MidiFileLoader.h"
#include "core/midi/NotePatternExtractor.h"

namespace quillo::ui
{
juce::String fileVersionKey (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    return path + "|" + juce::String (quillo::platform::modificationTimeMs (juce::File (path)));
}

AnalysisOutcome runFileAnalysis (const juce::File& file)
{
    AnalysisOutcome out;
    MidiAlgorithms::ChordFitData chords;
    juce::MidiFile midi;
    if (MidiFileLoader::load (file, midi, true).ok)
    {
        out.report = FileAnalysis::analyze (midi, file);
        out.pattern = NotePatternExtractor::extract (midi, file);
        chords = MidiAlgorithms::ChordFitData::fromMidiFile (midi, file);
    }
    // The ppq test guards the division. 7680 ticks at ppq 480 are 16 beats; if the last note ends
    // at 17, then 17 is passed on, so the longer of the two lengths counts.
    const double loopBeats = chords.ppq > 0 ? (double) chords.loopLengthTicks / chords.ppq : 0.0;
    out.chordSegments = MidiAlgorithms::ChordFitData::buildChordSegments (chords, juce::jmax (loopBeats, out.pattern.lastNoteEndBeats));
    return out;
}
} // namespace quillo::ui
