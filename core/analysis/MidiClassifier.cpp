// The type decision of MidiClassifier; the measurements are in MidiClassifierMetrics.cpp.
#include "core/analysis/MidiClassifier.h"

#include "app/text/CaseMapping.h"
#include "core/grooves/TextbookBeat.h"

#include <algorithm>
#include <set>

namespace
{
constexpr double defaultTempo = 120.0;

// Divides by noteCount, as meanPitch does; classifyFromMetrics returns early at zero notes, so the
// rules below may call both.
double meanNoteBeats (const MidiClassifier::AnalysisMetrics& m)
{
    return m.totalNoteBeats / (double) m.noteCount;
}

double meanPitch (const MidiClassifier::AnalysisMetrics& m)
{
    return m.pitchSum / (double) m.noteCount;
}

// Callers test soundingTime before calling, because it is the divisor.
double averagePolyphony (const MidiClassifier::AnalysisMetrics& m)
{
    return m.polyphonyTime / m.soundingTime;
}

// Fewer than two velocities pass every "spread below" test.
bool velocitySpreadBelow (const MidiClassifier::AnalysisMetrics& m, double limit)
{
    return m.velocities.size() < 2 || m.getVelocityStdDev() < limit;
}

// Kick, snare and hi-hat on an eighth-note grid (30 / tempo is an eighth when times are seconds).
bool isTextbookDrumBeat (const MidiClassifier::AnalysisMetrics& m)
{
    return m.tempo > 0.0 && TextbookBeat::isTextbookBeat (m.noteOns, 30.0 / m.tempo);
}

bool isDrums (const MidiClassifier::AnalysisMetrics& m)
{
    // Two velocities are required here, the opposite of velocitySpreadBelow: a single hit has no
    // spread and must not count as accented. Any one of the four signs is enough.
    const bool shortAccentedHits = meanNoteBeats (m) < 0.4 && m.velocities.size() >= 2 && m.getVelocityStdDev() > 20.0;
    return shortAccentedHits || m.hasDrumChannel || m.hasDrumKitPitchProfile() || isTextbookDrumBeat (m);
}

bool isBass (const MidiClassifier::AnalysisMetrics& m)
{
    const auto range = m.highestPitch - m.lowestPitch;
    // Low, narrow and not too short: mean pitch 40, range 12 and half-beat notes of even velocity
    // pass, while a range of 24 semitones fails.
    return meanPitch (m) < 48.0 && (range < 24 || m.highestPitch < m.lowestPitch) && meanNoteBeats (m) > 0.2 && velocitySpreadBelow (m, 25.0);
}

bool isPad (const MidiClassifier::AnalysisMetrics& m)
{
    // Long, overlapping notes, with span tested before it divides. Eight notes of 4 beats that
    // overlap for 8 of 10 time units pass if their velocities are even and their pitches span 7
    // semitones.
    return m.noteCount >= 8 && meanNoteBeats (m) > 3.0 && m.span > 0.0 && m.overlapTime / m.span > 0.7 && velocitySpreadBelow (m, 15.0)
           && m.highestPitch >= m.lowestPitch && (double) m.noteCount / m.span < 2.0 && m.highestPitch - m.lowestPitch >= 7;
}

bool isPlucks (const MidiClassifier::AnalysisMetrics& m)
{
    // Brief notes amid silence: 7 silent units of 10 are enough, but one note of a whole beat
    // rules the type out.
    return m.noteCount >= 9 && meanNoteBeats (m) < 0.2 && m.longestNoteBeats < 1.0 && m.span > 0.0 && m.silenceTime / m.span > 0.6
           && m.hasIntervalVariety();
}

bool isMelodyByShape (const MidiClassifier::AnalysisMetrics& m)
{
    // A sounding time of 0 skips the polyphony test instead of dividing by it. Pitches from 60 to
    // 79 span exactly the 19 semitones needed.
    return m.highestPitch >= m.lowestPitch && m.highestPitch - m.lowestPitch >= 19 && (m.soundingTime <= 0.0 || averagePolyphony (m) < 2.0)
           && m.pitchSteps.size() >= 4 && (m.hasMelodicContour() || m.hasIntervalVariety()) && (meanPitch (m) > 55.0 || m.highestPitch >= 73);
}

bool isMelodyByScore (const MidiClassifier::AnalysisMetrics& m)
{
    // Asks for no pitch range, so it can accept narrow tunes that the shape rule rejects.
    // melodicScore has to be filled in before classifyFromMetrics runs, as analyzeMidiFile does.
    return m.melodicScore >= 2.0f && m.noteCount >= 8 && (m.soundingTime <= 0.0 || averagePolyphony (m) < 2.5)
           && (meanPitch (m) > 50.0 || m.highestPitch >= 68);
}

bool isChord (const MidiClassifier::AnalysisMetrics& m)
{
    // The minimum span also guards the division after it. Held triads average 3 voices and pass
    // the polyphony test.
    return m.soundingTime > 0.0 && averagePolyphony (m) >= 2.5 && m.noteCount >= 3 && m.span >= 0.25 && m.overlapTime / m.span > 0.3;
}

bool isArpeggio (const MidiClassifier::AnalysisMetrics& m)
{
    const auto range = std::max (0, m.highestPitch - m.lowestPitch);
    // Nearly one voice at a time with steady onsets; fewer than two onset intervals count as
    // steady. Ranges of 12 and 36 semitones are both still accepted.
    return (m.soundingTime <= 0.0 || averagePolyphony (m) < 1.3) && range >= 12 && range <= 36 && m.noteCount >= 16 && meanNoteBeats (m) < 1.0
           && (m.onsetIntervals.size() < 2 || m.getIntervalStdDev() < 0.15);
}

template <typename Value>
void append (std::vector<Value>& to, const std::vector<Value>& from)
{
    to.insert (to.end(), from.begin(), from.end());
}

// Both polyphony times are summed, so the average is a mean over the tracks: two single-voice
// tracks sounding for 10 each give 20 / 20 = 1, not 2. The lists are joined as they are, so no
// interval or pitch step is formed between one track's last note and the next track's first.
MidiClassifier::AnalysisMetrics combine (const std::vector<MidiClassifier::AnalysisMetrics>& tracks, double tempo)
{
    MidiClassifier::AnalysisMetrics all;
    all.tempo = tempo;
    for (const auto& m : tracks)
    {
        all.noteCount += m.noteCount;
        all.pitchSum += m.pitchSum;
        all.totalNoteBeats += m.totalNoteBeats;
        all.polyphonyTime += m.polyphonyTime;
        all.soundingTime += m.soundingTime;
        all.overlapTime += m.overlapTime;
        all.silenceTime += m.silenceTime;
        all.hasDrumChannel = all.hasDrumChannel || m.hasDrumChannel;
        all.lowestPitch = std::min (all.lowestPitch, m.lowestPitch);
        all.highestPitch = std::max (all.highestPitch, m.highestPitch);
        all.span = std::max (all.span, m.span);
        all.longestNoteBeats = std::max (all.longestNoteBeats, m.longestNoteBeats);
        append (all.velocities, m.velocities);
        append (all.onsetIntervals, m.onsetIntervals);
        append (all.pitchSteps, m.pitchSteps);
        append (all.pitches, m.pitches);
        append (all.noteOns, m.noteOns);
        if (m.noteCount >= 2)
            all.melodicScore = std::max (all.melodicScore, m.melodicScore);
    }
    return all;
}

int countDistinctIgnoringCase (const juce::StringArray& types)
{
    std::set<juce::String> distinct;
    for (const auto& type : types)
        if (type.isNotEmpty())
            distinct.insert (quillo::text::toLowerCase (type));
    return (int) distinct.size();
}
} // namespace

double MidiClassifier::getTempoFromFile (const juce::MidiFile& file)
{
    const auto* track = file.getNumTracks() > 0 ? file.getTrack (0) : nullptr;
    if (track == nullptr)
        return defaultTempo;

    // The first plausible tempo wins: 0.1 seconds per quarter is 600 bpm and is passed over, 0.5
    // gives 120. If none qualifies, defaultTempo is returned.
    for (int i = 0; i < track->getNumEvents(); ++i)
    {
        const auto* holder = track->getEventPointer (i);
        if (holder == nullptr || ! holder->message.isTempoMetaEvent())
            continue;
        const auto secondsPerQuarter = holder->message.getTempoSecondsPerQuarterNote();
        if (! (secondsPerQuarter > 0.0))
            continue;
        // Out-of-range tempos are typing errors or placeholders; the next one may be real.
        if (const auto bpm = 60.0 / secondsPerQuarter; bpm > 20.0 && bpm < 400.0)
            return bpm;
    }
    return defaultTempo;
}

juce::StringArray MidiClassifier::classifyFromMetrics (const AnalysisMetrics& m)
{
    juce::StringArray types;
    if (m.noteCount == 0)
        return types;

    // Drums suppress bass and plucks, while pad, melody, chord and arpeggios may still join them
    // here; for library texts MidiClassification::applyDrumLock removes those four later.
    const bool drums = isDrums (m);
    if (drums)
        types.add ("drums");
    else if (isBass (m))
        types.add ("bass");
    if (isPad (m))
        types.add ("pad");
    if (! drums && isPlucks (m))
        types.add ("plucks");
    if (isMelodyByShape (m) || isMelodyByScore (m))
        types.add ("melody");
    if (isChord (m))
        types.add ("chord");
    if (isArpeggio (m))
        types.add ("arpeggios");
    return types;
}

juce::String MidiClassifier::analyzeMidiFile (const juce::MidiFile& file, double tempo)
{
    juce::StringArray types;
    std::vector<AnalysisMetrics> measured;
    int classifiable = 0;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr || track->getNumEvents() == 0)
            continue;

        auto metrics = analyzeMidiSequence (*track, tempo);
        // A single note is too little for a type of its own, but its metrics are kept below, so a
        // file spread over one-note tracks can still be judged by combine.
        if (metrics.noteCount >= 2)
        {
            metrics.melodicScore = calculateMelodicScore (track, tempo);
            for (const auto& type : classifyFromMetrics (metrics))
                types.addIfNotAlreadyThere (type);
            ++classifiable;
        }
        measured.push_back (std::move (metrics));
    }

    // No single track was telling: judge all notes together.
    if (types.isEmpty())
        types = classifyFromMetrics (combine (measured, tempo));

    // Tested after the fallback, so types found in the combined notes qualify too. Three tracks
    // giving drums, bass and melody end as "drums;bass;melody;song"; two tracks are not enough,
    // whatever their types.
    if (classifiable >= 3 && countDistinctIgnoringCase (types) >= 2)
        types.addIfNotAlreadyThere ("song");

    return types.joinIntoString (";");
}

juce::String MidiClassifier::analyzeMidiFile (const juce::MidiFile& file)
{
    return analyzeMidiFile (file, getTempoFromFile (file));
}
