/*
 * Names chords, keys, scales and styles by comparing pitch classes with fixed tables. The key and
 * scale searches weigh each pitch class by the ticks its notes last, while chord naming only asks
 * which classes are present. detectScale uses detectKeyKS to settle ties between scales, and
 * detectStyle reads only the type strings of its chords. No state is kept between calls. Many ties
 * fall to whichever candidate is tried first, so reordering a loop can change an answer.
 */
#include "core/theory/MusicTheory.h"

#include "core/theory/KeyProfiles.h"

#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace MidiAlgorithms
{
namespace
{
    constexpr const auto& majorProfile = krumhanslMajorProfile;
    constexpr const auto& minorProfile = krumhanslMinorProfile;

    std::vector<NoteEvent> sortedByStart (std::vector<NoteEvent> notes)
    {
        std::sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) {
            return a.startTick < b.startTick;
        });
        return notes;
    }

    // Pearson correlation between a profile and the histogram read from the tonic upward. For
    // tonic 7, histogram[7] is paired with profile[0] and histogram[6] with profile[11].
    double correlationAt (const std::array<double, 12>& histogram, const std::array<double, 12>& profile, int tonic)
    {
        double histogramMean = 0.0, profileMean = 0.0;
        for (int k = 0; k < 12; ++k)
        {
            histogramMean += histogram[(size_t) k];
            profileMean += profile[(size_t) k];
        }
        histogramMean /= 12.0;
        profileMean /= 12.0;

        double products = 0.0, histogramSquares = 0.0, profileSquares = 0.0;
        for (int k = 0; k < 12; ++k)
        {
            const auto h = histogram[(size_t) ((tonic + k) % 12)] - histogramMean;
            const auto p = profile[(size_t) k] - profileMean;
            products += h * p;
            histogramSquares += h * h;
            profileSquares += p * p;
        }

        const auto denominator = std::sqrt (histogramSquares * profileSquares);
        // An empty or perfectly even histogram has no variance, so this gives 0 instead of
        // dividing by zero.
        return denominator == 0.0 ? 0.0 : products / denominator;
    }

    // Ranks matches found from different roots of the same notes. Every score is above 0, so
    // nameChord can read a best score of 0 as no match.
    int templateScore (const juce::String& name)
    {
        if (name == "Major" || name == "Minor")
            return 200;
        if (name == "Major7" || name == "Minor7" || name == "Dom7")
            return 150;
        return 100;
    }

    // Needs a non-empty group. Doublings and octaves collapse into pitch classes, and the lowest
    // note gives the root only when neither a template nor a triad is found.
    ChordInfo nameChord (const std::vector<NoteEvent>& group)
    {
        ChordInfo chord;
        chord.type = "Unknown";
        chord.startTick = group.front().startTick;

        int lowest = group.front().pitch;
        std::array<bool, 12> present {};
        for (const auto& note : group)
        {
            chord.durationTicks = std::max (chord.durationTicks, note.durationTicks);
            chord.notes.push_back (note.pitch);
            lowest = std::min (lowest, note.pitch);
            present[(size_t) pitchClassOf (note.pitch)] = true;
        }
        chord.root = pitchClassOf (lowest);

        auto intervalsAbove = [&present] (int root) {
            std::vector<int> intervals;
            for (int step = 1; step < 12; ++step)
                if (present[(size_t) ((root + step) % 12)])
                    intervals.push_back (step);
            return intervals;
        };

        int bestScore = 0;
        for (int root = 0; root < 12; ++root)
        {
            if (! present[(size_t) root])
                continue;
            const auto intervals = intervalsAbove (root);

            // The match must be exact, with no note missing or extra. C, E, G and A fit Maj6 from
            // C (100) and Minor7 from A (150), so the result is Minor7 on A whatever the bass.
            for (const auto& [name, templateIntervals] : CHORD_TEMPLATES)
            {
                if (templateIntervals.size() != intervals.size() + 1
                    || ! std::equal (intervals.begin(), intervals.end(), templateIntervals.begin() + 1))
                    continue;

                const auto score = templateScore (name);
                // Strictly greater keeps the first root on equal scores: C, E and G# are Augmented
                // from all three, and C wins.
                if (score > bestScore)
                {
                    bestScore = score;
                    chord.type = name;
                    chord.root = root;
                }
            }
        }

        if (bestScore > 0)
            return chord;

        // Nothing matched: a fifth with a single third still names the triad.
        for (int root = 0; root < 12; ++root)
        {
            if (! present[(size_t) root])
                continue;
            const auto intervals = intervalsAbove (root);
            auto holds = [&intervals] (int step) { return std::find (intervals.begin(), intervals.end(), step) != intervals.end(); };

            // C, E, F and G match no template, yet C has a fifth and only the major third, so the
            // chord is Major on C. A root with both thirds is passed over.
            if (holds (7) && (holds (3) != holds (4)))
            {
                chord.type = holds (3) ? "Minor" : "Major";
                chord.root = root;
                break;
            }
        }
        return chord;
    }
} // namespace

std::vector<ChordInfo> MusicTheory::detectChords (const std::vector<NoteEvent>& notes, int ticksPerQuarter)
{
    std::vector<ChordInfo> chords;
    // A frame-based (negative) resolution gives a negative window: no note joins another.
    const auto window = ticksPerQuarter / 2;
    std::vector<NoteEvent> group;

    auto closeGroup = [&] {
        if (group.size() >= 2)
            chords.push_back (nameChord (group));
        group.clear();
    };

    for (const auto& note : sortedByStart (notes))
    {
        // Measured from the group's first note, not the previous one, so a slow run cannot chain
        // into one chord. At 480 ticks per quarter a note 240 ticks later joins, and one at 241
        // starts a new group.
        if (! group.empty() && (int64_t) note.startTick - group.front().startTick > window)
            closeGroup();
        group.push_back (note);
    }
    closeGroup();
    return chords;
}

bool MusicTheory::isAmbiguousKey (double correlation, double margin, double totalBeats)
{
    if (correlation < 0.6)
        return true;
    // Short passages need a smaller lead: a margin of 0.03 passes over 3 beats but is ambiguous
    // over 8.
    if (margin < (totalBeats < 4.0 ? 0.01 : 0.05))
        return true;
    return totalBeats < 1.0;
}

KeyResult MusicTheory::detectKeyKS (const std::vector<NoteEvent>& notes, int ticksPerQuarter)
{
    KeyResult result;
    if (ticksPerQuarter < 1 || notes.empty())
        return result;

    std::array<double, 12> histogram {};
    double total = 0.0;
    for (const auto& note : notes)
    {
        histogram[(size_t) pitchClassOf (note.pitch)] += note.durationTicks;
        total += note.durationTicks;
    }

    double best = -2.0, second = -2.0;
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (const bool major : { true, false })
        {
            const auto correlation = correlationAt (histogram, major ? majorProfile : minorProfile, tonic);
            // Equal correlations keep the earlier key, from C upward and major before minor, while
            // second still rises to give a margin of 0. Notes that all last 0 ticks therefore come
            // out as an ambiguous C Major.
            if (correlation > best)
            {
                second = best;
                best = correlation;
                result.root = tonic;
                result.mode = major ? "Major" : "Minor";
            }
            else if (correlation > second)
            {
                second = correlation;
            }
        }
    }

    result.correlation = best;
    result.margin = best - second;
    result.totalBeats = total / ticksPerQuarter;
    result.ambiguous = isAmbiguousKey (result.correlation, result.margin, result.totalBeats);
    return result;
}

ScaleInfo MusicTheory::detectScale (const std::vector<NoteEvent>& notes)
{
    std::array<int64_t, 12> histogram {};
    int64_t total = 0;
    for (const auto& note : notes)
    {
        histogram[(size_t) pitchClassOf (note.pitch)] += note.durationTicks;
        total += note.durationTicks;
    }

    const bool hasReference = total > 0;
    // Only the root and mode are read from this estimate, and the resolution does not affect
    // either.
    const auto reference = hasReference ? detectKeyKS (notes, 480) : KeyResult {};

    // First and last in the caller's order, not by start time; -1 equals no tonic.
    const int first = notes.empty() ? -1 : pitchClassOf (notes.front().pitch);
    const int last = notes.empty() ? -1 : pitchClassOf (notes.back().pitch);

    struct Candidate
    {
        juce::String name { "Major" };
        int tonic = 0;
        int64_t score = 0;
        bool matchesKey = false;
        int endScore = -1;
    } best;

    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (const auto& [name, intervals] : SCALE_INTERVALS)
        {
            int64_t score = 0;
            for (const auto interval : intervals)
                score += histogram[(size_t) ((interval + tonic) % 12)];

            const bool matchesKey = hasReference && tonic == reference.root && name == reference.mode;
            const int endScore = (tonic == first ? 1 : 0) + (tonic == last ? 1 : 0);

            // Modes built from the same notes, such as C Major, D Dorian and A Minor, score alike.
            // The detected key decides first, then the longer-sounding tonic, then a tonic that
            // opens or closes the list.
            bool preferred;
            if (matchesKey != best.matchesKey)
                preferred = matchesKey;
            else if (histogram[(size_t) tonic] != histogram[(size_t) best.tonic])
                preferred = histogram[(size_t) tonic] > histogram[(size_t) best.tonic];
            else
                preferred = endScore > best.endScore;

            // With no notes, or only zero-length ones, no score rises above 0 and the starting C
            // Major stands.
            if (score > best.score || (score == best.score && hasReference && preferred))
                best = { name, tonic, score, matchesKey, endScore };
        }
    }

    ScaleInfo scale;
    scale.root = 60 + best.tonic;
    scale.name = best.name;
    scale.intervals = SCALE_INTERVALS.at (best.name);
    return scale;
}

juce::String MusicTheory::detectStyle (const std::vector<ChordInfo>& chords, const ScaleInfo&)
{
    if (chords.empty())
        return "pop";

    // Types in neither group, such as Sus4 or Unknown, still count in the total and so pull the
    // answer toward pop.
    int coloured = 0, plain = 0;
    for (const auto& chord : chords)
    {
        const auto& type = chord.type;
        if (type.contains ("7") || type.contains ("9") || type.contains ("b5") || type.contains ("alt"))
            ++coloured;
        else if (type == "Major" || type == "Minor" || type == "5")
            ++plain;
    }

    const auto count = (int) chords.size();
    if ((double) coloured / count > 0.5)
        return "jazz";
    // Integer halving still demands a strict majority: 3 of 5 passes, 2 of 4 does not.
    if (plain > count / 2)
        return "classical";
    return "pop";
}
} // namespace MidiAlgorithms
