// The content slots of the galaxy feature vector (34..57) and the snippet offset.
#include "core/galaxy/GalaxyFeatureExtractor.h"

#include "core/midi/MidiFileTimeSignature.h"

#include "core/galaxy/GalaxyNumbers.h"
#include "core/model/NoteNumberSets.h"

#include <algorithm>
#include <cmath>
#include <vector>

using GalaxyNumbers::clamp01;
using GalaxyNumbers::truncateWithin;

namespace
{
constexpr int drumChannel = 10; // 1-based
constexpr size_t reservedNotes = 512;
// Upper bound on the sixteenth-note cells, so a very long file cannot make the per-cell vectors
// grow without limit.
constexpr std::int64_t maxGridCells = 99999;

struct ActiveNote
{
    double start = 0.0;
    int channel = 1;
};

struct NoteEvent
{
    double start = 0.0;
    double end = 0.0;
    int noteNumber = 60;
    int channel = 1;
};

// The defaults hold when a file has no usable tempo or time signature event.
struct Metre
{
    double tempo = 120.0;
    int beatsPerBar = 4;
};

// The last tempo and time signature visited in track order win.
Metre readMetre (const juce::MidiFile& file)
{
    Metre metre;
    for (int i = 0; i < file.getNumTracks(); ++i)
        for (const auto* event : *file.getTrack (i))
        {
            const auto& message = event->message;
            if (message.isTempoMetaEvent())
            {
                // The check keeps a zero-length quarter note out of the division; 0.5 seconds per
                // quarter gives 120.
                if (const auto seconds = message.getTempoSecondsPerQuarterNote(); seconds > 0.0)
                    metre.tempo = 60.0 / seconds;
            }
            else if (message.isTimeSignatureMetaEvent())
            {
                const auto numerator = timeSignatureOf (message).first;
                if (numerator > 0)
                    metre.beatsPerBar = numerator;
            }
        }
    return metre;
}

// Closed notes only, keyed by note number alone whatever the channel.
std::vector<NoteEvent> collectClosedNotes (const juce::MidiFile& file)
{
    std::vector<NoteEvent> notes;
    notes.reserve (reservedNotes);
    for (int i = 0; i < file.getNumTracks(); ++i)
    {
        // A fresh table per track, so a note-off closes only notes started in its own track. Notes
        // still open at the end of a track are dropped with it.
        MidiAlgorithms::OpenNotes<ActiveNote> open;
        for (const auto* event : *file.getTrack (i))
        {
            const auto& message = event->message;
            const auto note = message.getNoteNumber();
            if (message.isNoteOn())
                open.start (note, { message.getTimeStamp(), message.getChannel() });
            else if (message.isNoteOff (true) && open.isOpen (note))
            {
                // isNoteOff (true) also accepts a note-on with velocity 0 as the end of a note.
                // The stored channel is the one the note started on.
                const auto started = open.stop (note);
                notes.push_back ({ started.start, message.getTimeStamp(), note, started.channel });
            }
        }
    }
    return notes;
}

// Needs a non-empty list, as it divides by the size; deviation has the same precondition.
double mean (const std::vector<double>& values)
{
    double sum = 0.0;
    for (const auto value : values)
        sum += value;
    return sum / (double) values.size();
}

double deviation (const std::vector<double>& values)
{
    const auto average = mean (values);
    double squares = 0.0;
    for (const auto value : values)
        squares += (value - average) * (value - average);
    return std::sqrt (squares / (double) values.size());
}

// Relative spread of the gaps between onsets, which must be ascending. Even gaps give 0; gaps of 1
// and 3 beats have mean 2 and deviation 1, so the result is 0.5 x log2 (1.5), about 0.29. A
// deviation of three times the mean reaches 1. Too few onsets or gaps give the neutral 0.5.
float timingSpread (const std::vector<double>& melodicOnsets)
{
    if (melodicOnsets.size() < 3)
        return 0.5f;
    std::vector<double> gaps;
    // Gaps of at most 0.001 beat are left out, so the notes of a chord count as one onset.
    for (size_t i = 1; i < melodicOnsets.size(); ++i)
        if (const auto gap = melodicOnsets[i] - melodicOnsets[i - 1]; gap > 0.001)
            gaps.push_back (gap);
    if (gaps.size() < 2)
        return 0.5f;
    return clamp01 (0.5 * std::log2 (1.0 + deviation (gaps) / mean (gaps)));
}

// Share of the sixteenth-note cells that sound one note alone.
float singleVoiceShare (const std::vector<NoteEvent>& notes, double first, double beat)
{
    double latestEnd = first;
    for (const auto& note : notes)
        latestEnd = std::max (latestEnd, note.end);
    const auto lastCell = truncateWithin ((latestEnd - first) / beat * 4.0, 0, maxGridCells);
    const auto cellOf = [&] (double time) { return truncateWithin ((time - first) / beat * 4.0, 0, lastCell); };

    // Coverage as differences, so long notes cost no more than short ones.
    std::vector<int> change ((size_t) lastCell + 2, 0);
    for (const auto& note : notes)
    {
        // The end cell is included. Notes over cells 0 to 2 and 2 to 3 give a coverage of 1, 1, 2,
        // 1, so three of four covered cells are single and the share is 0.75.
        const auto from = cellOf (note.start), to = cellOf (note.end);
        if (to < from)
            continue;
        ++change[(size_t) from];
        --change[(size_t) to + 1];
    }
    int covering = 0, covered = 0, single = 0;
    for (std::int64_t cell = 0; cell <= lastCell; ++cell)
    {
        covering += change[(size_t) cell];
        covered += covering >= 1 ? 1 : 0;
        single += covering == 1 ? 1 : 0;
    }
    return covered == 0 ? 0.5f : clamp01 ((double) single / covered);
}

// How well the drum pattern agrees with itself one beat later.
float drumPeriodicity (const std::vector<double>& drumStarts, double first, double last, double beat)
{
    // No drums at all score 0, while one to three hits are too few to judge and score the neutral
    // 0.5.
    if (drumStarts.size() < 4)
        return drumStarts.empty() ? 0.0f : 0.5f;
    // At least 4 cells, so that the comparison one beat (four cells) later has a pair to work on.
    const auto cells = std::max<std::int64_t> (truncateWithin (std::max ((last - first) / beat, 0.01) * 4.0, 0, maxGridCells), 4);
    // The histogram starts at the first drum hit, not at the first note, so a melodic intro does
    // not shift the pattern against the cells.
    const auto firstDrum = *std::min_element (drumStarts.begin(), drumStarts.end());

    std::vector<double> histogram ((size_t) cells + 1, 0.0);
    for (const auto start : drumStarts)
        histogram[(size_t) truncateWithin ((start - firstDrum) / beat * 4.0, 0, cells)] += 1.0;

    // Four hits, one on each beat, fill cells 0, 4, 8 and 12: three pairs agree against a square
    // sum of 4, giving 0.75. The last beat has no successor, so even a steady pattern stays below
    // 1.
    double agreement = 0.0, squares = 0.0;
    for (std::int64_t j = 0; j + 4 <= cells; ++j)
        agreement += histogram[(size_t) j] * histogram[(size_t) j + 4];
    for (const auto count : histogram)
        squares += count * count;
    return squares == 0.0 ? 0.5f : clamp01 (agreement / squares);
}
} // namespace

// Counts note-ons rather than closed notes, so a note that never ends still counts. The twelve
// shares sum to 1; without melodic notes the slots keep the values they came with.
void GalaxyFeatureExtractor::computePitchHistogram (const juce::MidiFile& file, std::array<float, featureCount>& features)
{
    std::array<int, 12> counts {};
    int total = 0;
    for (int i = 0; i < file.getNumTracks(); ++i)
        for (const auto* event : *file.getTrack (i))
            if (event->message.isNoteOn() && event->message.getChannel() != drumChannel)
            {
                ++counts[(size_t) (event->message.getNoteNumber() % 12)];
                ++total;
            }
    if (total > 0)
        for (size_t c = 0; c < 12; ++c)
            features[(size_t) contentSlotsBegin + c] = (float) counts[c] / (float) total;
}

// Fills slots 46 to 57 and expects time stamps in seconds, since they are divided by a beat length
// in seconds. With fewer than two closed notes it returns before writing anything.
void GalaxyFeatureExtractor::computeExtendedFeatures (const juce::MidiFile& file, std::array<float, featureCount>& features)
{
    const auto metre = readMetre (file);
    auto notes = collectClosedNotes (file);
    if (notes.size() < 2)
        return;

    // The order by start time is needed for first and last, for the gaps in timingSpread and for
    // the pitch steps in slot 57.
    std::sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    const auto first = notes.front().start;
    const auto last = notes.back().start;
    // The floor of 30 limits a beat to 2 seconds.
    const auto beat = 60.0 / std::max (metre.tempo, 30.0);

    std::vector<double> onsets, melodicOnsets, drumStarts;
    // Points into notes, which must not grow or be reordered from here on.
    std::vector<const NoteEvent*> melodic;
    onsets.reserve (notes.size());
    melodicOnsets.reserve (notes.size());
    melodic.reserve (notes.size());
    for (const auto& note : notes)
    {
        const auto onset = (note.start - first) / beat;
        onsets.push_back (onset);
        if (note.channel == drumChannel)
        {
            drumStarts.push_back (note.start);
        }
        else
        {
            melodicOnsets.push_back (onset);
            melodic.push_back (&note);
        }
    }
    const auto count = (double) onsets.size();
    auto* slot = features.data();

    const auto tempo = std::clamp (metre.tempo, 80.0, 180.0);
    // 0.5849625 is log2 (1.5), so the clamped range maps to 0..1 on a logarithmic scale: 80 gives
    // 0, 120 gives 0.5 and 180 gives 1.
    slot[46] = clamp01 ((std::log2 (tempo / 120.0) + 0.5849625) / 1.169925);
    slot[47] = timingSpread (melodicOnsets);

    // Bars are counted from the first note, not from time 0, and an onset up to a quarter beat
    // after a bar line still belongs to it.
    const auto barStarts = std::count_if (onsets.begin(), onsets.end(), [&] (double onset) { return std::fmod (onset, (double) metre.beatsPerBar) < 0.25; });
    // Scaled by the bar length: in a bar of 4, steady quarter notes have a share of 0.25 and score
    // 0.5, and a share of one half already reaches 1.
    slot[48] = clamp01 ((double) barStarts / count * metre.beatsPerBar * 0.5);
    const auto offBeats = std::count_if (onsets.begin(), onsets.end(), [] (double onset) {
        const auto fraction = onset - std::floor (onset);
        // Narrow windows around the second and fourth sixteenth of a beat; an onset at 1.75 beats
        // counts, one at 1.5 does not.
        return (fraction > 0.2 && fraction < 0.3) || (fraction > 0.7 && fraction < 0.8);
    });
    slot[49] = clamp01 ((double) offBeats / count);

    if (melodic.empty())
    {
        slot[50] = slot[51] = slot[52] = 0.5f;
    }
    else
    {
        // The tests get the length in beats, not seconds. At tempo 120 a note of 0.08 seconds
        // lasts 0.16 beats and counts for slot 50 but not for slot 51.
        const auto lengthShare = [&] (auto test) {
            return clamp01 ((double) std::count_if (melodic.begin(), melodic.end(), [&] (const NoteEvent* n) { return test ((n->end - n->start) / beat); })
                            / (double) melodic.size());
        };
        slot[50] = lengthShare ([] (double beats) { return beats < 0.18; });
        slot[51] = lengthShare ([] (double beats) { return beats < 0.14; });
        slot[52] = lengthShare ([] (double beats) { return beats > 1.5; });
    }

    slot[53] = singleVoiceShare (notes, first, beat);
    // The root spreads out small shares: a quarter of the notes on drums gives 0.5.
    slot[54] = clamp01 (std::sqrt ((double) drumStarts.size() / count));
    slot[55] = drumPeriodicity (drumStarts, first, last, beat);

    if (melodic.empty())
    {
        slot[56] = 0.5f;
    }
    else
    {
        MidiAlgorithms::DistinctValues<256> distinct;
        // The mask keeps the value within the 256 that the set is declared for. Eight notes on
        // four pitches score 0.5.
        for (const auto* note : melodic)
            distinct.add ((size_t) (note->noteNumber & 0xff));
        slot[56] = clamp01 ((double) distinct.count() / (double) melodic.size());
    }

    // Mean pitch step in octaves: 60, 64, 67 gives (4 + 3) / 2 / 12, about 0.29. All tracks are
    // merged by start time, so a step may lead from one part to another. With a single melodic
    // note, or none, slot 57 is left as it was.
    if (melodic.size() > 1)
    {
        double steps = 0.0;
        for (size_t i = 1; i < melodic.size(); ++i)
            steps += std::abs (melodic[i]->noteNumber - melodic[i - 1]->noteNumber);
        slot[57] = clamp01 (steps / (double) (melodic.size() - 1) / 12.0);
    }
}

// Uses the note-ons of every track and channel, drums included, and returns a time in the unit of
// the time stamps.
float GalaxyFeatureExtractor::computeSnippetOffset (const juce::MidiFile& file)
{
    std::vector<double> onsets;
    onsets.reserve (reservedNotes);
    for (int i = 0; i < file.getNumTracks(); ++i)
        for (const auto* event : *file.getTrack (i))
            if (event->message.isNoteOn())
                onsets.push_back (event->message.getTimeStamp());
    if (onsets.empty())
        return 0.0f;

    std::sort (onsets.begin(), onsets.end());
    const auto first = onsets.front(), last = onsets.back();
    // Too little material for a density search, so the offset lies a quarter of the way in: onsets
    // at 10 and 10.4 give 10.1.
    if (onsets.size() < 3 || last - first < 0.5)
        return (float) (first + (last - first) * 0.25);

    // The earliest of the densest 1.5-second windows.
    size_t windowEnd = 0, bestCount = 0;
    double offset = first;
    for (size_t i = 0; i < onsets.size(); ++i)
    {
        windowEnd = std::max (windowEnd, i);
        // windowEnd is one past the last onset in the window. It never moves back, so the scan
        // after the sort is linear.
        while (windowEnd < onsets.size() && onsets[windowEnd] <= onsets[i] + 1.5)
            ++windowEnd;
        // The strict comparison keeps the earliest window on a tie. Onsets 0, 2, 2.5, 3 and 9 give
        // the window at 2 with three onsets.
        if (const auto inWindow = windowEnd - i; inWindow > bestCount)
        {
            bestCount = inWindow;
            offset = onsets[i];
        }
    }
    return (float) offset;
}
