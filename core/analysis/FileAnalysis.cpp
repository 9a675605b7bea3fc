/*
 * Builds the report for one MIDI file in passes that fill the same report object. The event pass
 * goes first, since the playing statistics need its time signatures; harmony and playing
 * statistics are skipped when the file's time division cannot support them.
 */
#include "core/analysis/FileAnalysis.h"

#include "core/analysis/FileAnalysisSteps.h"
#include "core/analysis/MidiClassifier.h"
#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiTempoMap.h"
#include "core/midi/MidiTimeDivision.h"

#include <algorithm>

namespace
{
// An SMPTE division without ticks per frame would put every event at an infinite time.
bool hasTimeScale (const juce::MidiFile& file)
{
    return file.getTimeFormat() == 0 || MidiTimeDivision::canTimeEvents (file);
}
} // namespace

FileAnalysis::AnalysisReport FileAnalysis::analyze (const juce::File& file)
{
    juce::MidiFile midiFile;
    if (! MidiFileLoader::load (file, midiFile, true).ok)
        return {};
    return analyze (midiFile, file);
}

FileAnalysis::AnalysisReport FileAnalysis::analyze (const juce::MidiFile& midiFile, const juce::File& file)
{
    AnalysisReport report;
    report.smfType = FileAnalysisSteps::readSmfType (file);
    // JUCE gives SMPTE divisions as negative numbers, which become 0 here; 480 stays 480. The
    // event pass already relies on this value for its bar numbers.
    report.ppq = std::max (0, (int) midiFile.getTimeFormat());

    FileAnalysisSteps::readEvents (midiFile, report);

    // Harmony counts in ticks per quarter note; SMPTE and zero divisions have none.
    if (report.ppq > 0)
        FileAnalysisSteps::analyseHarmony (midiFile, report);
    if (hasTimeScale (midiFile))
        FileAnalysisSteps::measurePlaying (midiFile, report);
    FileAnalysisSteps::readGroove (midiFile, file, report);

    // measurePlaying sets totalNotes, so a file without a usable time scale does not become valid
    // through its notes.
    report.valid = report.totalNotes > 0;
    return report;
}

namespace FileAnalysisSteps
{
int readSmfType (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return 1;
    std::array<juce::uint8, 10> header {};
    if (in.read (header.data(), (int) header.size()) < (int) header.size())
        return 1;
    // The format word follows the 4-byte chunk name and 4-byte length, high byte first: 00 01
    // gives 1. A file that is missing or shorter than ten bytes is taken as type 1.
    return (header[8] << 8) | header[9];
}

void measurePlaying (const juce::MidiFile& file, Report& report)
{
    const auto tempo = MidiClassifier::getTempoFromFile (file);
    // Works on a copy, because the conversion replaces the tick timestamps and the caller's file
    // has to keep them.
    auto inSeconds = file;
    MidiTempoMap::convertTicksToSeconds (inSeconds);

    int notes = 0;
    double noteBeats = 0.0, polyphonyTime = 0.0, soundingTime = 0.0, silenceTime = 0.0, span = 0.0;
    std::vector<int> velocities;
    for (int t = 0; t < inSeconds.getNumTracks(); ++t)
    {
        const auto* track = inSeconds.getTrack (t);
        if (track == nullptr || track->getNumEvents() == 0)
            continue;
        const auto m = MidiClassifier::analyzeMidiSequence (*track, tempo);
        notes += m.noteCount;
        noteBeats += m.totalNoteBeats;
        polyphonyTime += m.polyphonyTime;
        soundingTime += m.soundingTime;
        silenceTime += m.silenceTime;
        span = std::max (span, m.span);
        velocities.insert (velocities.end(), m.velocities.begin(), m.velocities.end());
        report.durationSeconds = std::max (report.durationSeconds, track->getEndTime());
    }

    report.totalNotes = notes;
    if (! velocities.empty())
    {
        const auto [low, high] = std::minmax_element (velocities.begin(), velocities.end());
        report.velMin = *low;
        report.velMax = *high;
        double sum = 0.0;
        for (auto v : velocities)
        {
            sum += v;
            // Spreads 1..127 over 16 bins by integer division: velocity 1 falls in bin 0, 64 in
            // bin 7 (1008 / 127) and 127 in bin 15. The clamp keeps the index inside the array for
            // other values.
            ++report.velocityHistogram[(size_t) std::clamp (16 * (v - 1) / 127, 0, 15)];
        }
        report.velMean = sum / (double) velocities.size();
    }

    report.avgPolyphony = soundingTime > 0.0 ? polyphonyTime / soundingTime : 0.0;
    report.avgNoteLengthBeats = notes > 0 ? noteBeats / notes : 0.0;
    report.restRatio = span > 0.0 ? silenceTime / span : 0.0;

    const auto* first = report.timeSignatures.empty() ? nullptr : &report.timeSignatures.front();
    // Beats are quarter notes: 6/8 gives 6 * 4 / 8 = 3, and a file without a signature counts as
    // 4/4. An unusable signature returns below, leaving bars and density at 0.
    const auto beatsPerBar = first == nullptr ? 4.0 : (first->denominator != 0 ? first->numerator * 4.0 / first->denominator : 0.0);
    if ((first != nullptr && first->numerator < 1) || ! (beatsPerBar > 0.0))
        return;
    // At 120 bpm, 30 seconds are 60 beats, or 15 bars of 4/4. One tempo and the first signature
    // stand for the whole file.
    report.durationBars = tempo * report.durationSeconds / 60.0 / beatsPerBar;
    report.densityPerBar = report.durationBars != 0.0 ? report.totalNotes / report.durationBars : 0.0;
}
} // namespace FileAnalysisSteps
