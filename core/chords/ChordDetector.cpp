/*
 * Splits a part into chords by cutting it at harmonic boundaries and naming each piece from its
 * lowest note and the intervals above it. detect converts the notes, takes the cuts from
 * findBoundaries, builds a segment for each stretch in which notes start, joins equal neighbours
 * and logs the outcome. detectFromMidiFile gathers the notes of all tracks except those on channel
 * 10 and hands them to detect. isChordProgression stands apart from this path and looks at note
 * starts alone.
 */
#include "core/chords/ChordDetector.h"

#include "app/log/QuilloLog.h"
#include "core/chords/ChordBoundaryCandidates.h"
#include "core/chords/ChordBoundaryFinder.h"
#include "core/model/TickTime.h"
#include "core/theory/PitchClassName.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <set>

namespace MidiAlgorithms
{
namespace
{
    using namespace ChordBoundaryFinder;

    // Fixed notation with two decimals, whatever locale the host has set.
    juce::String twoDecimals (float value)
    {
        // The longest float in this format needs 43 characters: a sign, 39 digits, the point and
        // two decimals. to_chars writes no terminator, so the length has to come from result.ptr.
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), (double) value, std::chars_format::fixed, 2);
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    // A note belongs to the segment it starts in. The range is half open, so a note starting on a
    // cut counts for the later segment, and one held across a cut is not counted again there.
    InternalSegment segmentOf (const std::vector<ProcessedNote>& notes, int start, int end)
    {
        InternalSegment segment;
        segment.startTick = start;
        segment.endTick = end;

        std::array<float, 12> durations {};
        std::set<int> pitches;
        int lowest = 0;
        for (const auto& note : notes)
        {
            if (note.startTick < start || note.startTick >= end)
                continue;
            // The set is still empty at the first note in range, so that pitch replaces the
            // initial 0. This must run before the insert below.
            lowest = pitches.empty() ? note.pitch : std::min (lowest, note.pitch);
            pitches.insert (note.pitch);
            durations[(size_t) note.pitchClass] += (float) ((int64_t) note.endTick - note.startTick);
        }
        // The empty notes list is the sign by which detect skips this stretch.
        if (pitches.empty())
            return segment;

        // The lowest pitch gives the root, even for an inverted chord. With pitches 57, 60 and 64
        // the root is 9, class 0 becomes interval (0 - 9 + 12) % 12 = 3 and class 4 becomes 7,
        // which is named Minor. A note of zero length is listed in notes but adds no interval.
        segment.root = pitchClassOf (lowest);
        std::array<bool, 12> intervals {};
        for (int pc = 0; pc < 12; ++pc)
            if (durations[(size_t) pc] > 0.0f)
                intervals[(size_t) ((pc - segment.root + 12) % 12)] = true;

        segment.type = ChordDetector::typeForIntervals (intervals);
        segment.notes.assign (pitches.begin(), pitches.end());
        return segment;
    }

    std::vector<int> unionOfPitches (const std::vector<int>& a, const std::vector<int>& b)
    {
        std::set<int> pitches (a.begin(), a.end());
        pitches.insert (b.begin(), b.end());
        return { pitches.begin(), pitches.end() };
    }

    // Equal root and type are required in any case. A staccato part then merges at once, since its
    // silences say nothing about harmony; otherwise the cut must be weak in confidence, in gap and
    // in onset strength together.
    bool shouldMerge (const InternalSegment& current, const InternalSegment& visited, const std::vector<ProcessedNote>& notes,
                      const Texture& texture, int ppq)
    {
        if (visited.root != current.root || visited.type != current.type)
            return false;
        if (texture.staccato)
            return true;

        // Neighbours share a cut, so the gap is 0 unless a stretch without note starts was dropped
        // between them.
        const auto gap = (int64_t) visited.startTick - current.endTick;
        return std::min (current.confidence, visited.confidence) < 0.55f
               && gapStrengthOf (gap, ppq) < 0.2f
               && onsetStrengthAt (notes, visited.startTick, ppq, texture.medianPolyphony) < 0.45f;
    }

    std::vector<InternalSegment> mergeRepeatedChords (std::vector<InternalSegment> segments, const std::vector<ProcessedNote>& notes,
                                                      const Texture& texture, int ppq)
    {
        // front() below needs at least one element, and a single segment has nothing to merge
        // with.
        if (segments.size() < 2)
            return segments;

        std::vector<InternalSegment> merged;
        auto current = segments.front();
        for (size_t i = 1; i < segments.size(); ++i)
        {
            auto& visited = segments[i];
            if (shouldMerge (current, visited, notes, texture, ppq))
            {
                // The joined segment runs across any gap between the two and keeps the start and
                // confidence of its first part.
                current.endTick = visited.endTick;
                current.notes = unionOfPitches (current.notes, visited.notes);
            }
            else
            {
                merged.push_back (std::move (current));
                current = std::move (visited);
            }
        }
        merged.push_back (std::move (current));
        return merged;
    }
} // namespace

// The first match wins, so the sevenths are tested before the triads they contain: 0, 3, 7, 10
// would otherwise stop at Minor. Intervals 3 and 6 give Dim whatever else sounds, and a set that
// fits no test is called Major.
juce::String ChordDetector::typeForIntervals (const std::array<bool, 12>& has)
{
    if (has[3] && has[6])
        return "Dim";
    if (has[3] && has[7] && has[10])
        return "Min7";
    if (has[3] && has[7])
        return "Minor";
    if (has[4] && has[7] && has[11])
        return "Maj7";
    if (has[4] && has[7] && has[10])
        return "Dom7";
    if (has[4] && has[7])
        return "Major";
    if (has[7] && ! has[3] && ! has[4])
        return "5";
    return "Major";
}

juce::String ChordDetector::describe (const std::vector<ChordSegment>& segments, bool staccato, float durationGapRatio)
{
    juce::String line;
    line << "[ChordDetector] " << (int) segments.size() << " segments"
         << (staccato ? " (staccato, D/G=" : " (sustained, D/G=") << twoDecimals (durationGapRatio) << "):";

    for (const auto& s : segments)
        line << " " << pitchClassName (s.root) << s.type << "(" << s.startTick << "-" << s.endTick
             << " c=" << twoDecimals (s.confidence) << ")";
    return line;
}

std::vector<ChordSegment> ChordDetector::detect (const std::vector<NoteEvent>& notes, int ppq, int totalLength, int /*beatsPerBar*/)
{
    // A frame-based or zero resolution (from a damaged or SMPTE header) has no
    // beat to snap to: no chords rather than a division by it.
    if (notes.size() < 2 || ppq < 1)
        return {};

    const auto processed = toProcessedNotes (notes);

    if (totalLength < 1)
    {
        totalLength = 0;
        for (const auto& note : processed)
            totalLength = std::max (totalLength, note.endTick);
    }

    const auto boundaries = findBoundaries (processed, ppq);

    // With kept boundaries at 1920 and 3840 and a length of 7680, the cuts are 0, 1920, 3840 and
    // 7680, which makes three segments. The last one ends at no boundary and gets confidence 0.5.
    // A boundary at 0 only makes an empty range, which is skipped.
    std::vector<int> cuts { 0 };
    for (const auto& boundary : boundaries.kept)
        cuts.push_back (boundary.tick);
    if (cuts.back() < totalLength)
        cuts.push_back (totalLength);

    std::vector<InternalSegment> segments;
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
    {
        auto segment = segmentOf (processed, cuts[k], cuts[k + 1]);
        if (segment.notes.empty())
            continue;
        // The cut list starts with 0, so kept boundary k is the cut ending this segment.
        segment.confidence = k < boundaries.kept.size() ? boundaries.kept[k].probability : 0.5f;
        segments.push_back (std::move (segment));
    }

    segments = mergeRepeatedChords (std::move (segments), processed, boundaries.texture, ppq);

    // Stretches without note starts were dropped at both ends too, so the outer segments are
    // stretched to cover the part from 0 to its full length. Gaps in the middle stay.
    if (! segments.empty())
    {
        segments.front().startTick = 0;
        segments.back().endTick = totalLength;
    }

    std::vector<ChordSegment> result;
    result.reserve (segments.size());
    for (auto& s : segments)
        result.push_back ({ s.root, std::move (s.type), s.startTick, s.endTick, std::move (s.notes), s.confidence });

    QuilloLog::write (describe (result, boundaries.texture.staccato, boundaries.texture.durationGapRatio));
    return result;
}

std::vector<ChordSegment> ChordDetector::detectFromMidiFile (const juce::MidiFile& file, int beatsPerBar)
{
    const int resolution = file.getTimeFormat();
    if (resolution < 1)
        return {};

    std::vector<NoteEvent> notes;
    int64_t largestEnd = 0;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* source = file.getTrack (t);
        if (source == nullptr)
            continue;

        // Matching note pairs alters the sequence, so it is done on a copy and the caller's file
        // stays as it was.
        auto track = *source;
        track.updateMatchedPairs();

        for (int i = 0; i < track.getNumEvents(); ++i)
        {
            const auto* holder = track.getEventPointer (i);
            const auto& m = holder->message;
            if (! m.isNoteOn() || m.getChannel() == 10)
                continue;

            NoteEvent note;
            note.pitch = m.getNoteNumber();
            note.startTick = truncateToTick (m.getTimeStamp());
            note.velocity = m.getVelocity();
            note.channel = m.getChannel() - 1;
            // Both ends are truncated before subtracting, so start plus duration lands on the
            // truncated note-off tick. A note without a note-off lasts one quarter note.
            note.durationTicks = holder->noteOffObject != nullptr
                                     ? saturateToInt ((int64_t) truncateToTick (holder->noteOffObject->message.getTimeStamp()) - note.startTick)
                                     : resolution;
            largestEnd = std::max (largestEnd, (int64_t) note.startTick + note.durationTicks);
            notes.push_back (note);
        }
    }

    if (notes.empty())
        return {};
    return detect (notes, resolution, saturateToInt (largestEnd), beatsPerBar);
}

std::pair<bool, float> ChordDetector::isChordProgression (const std::vector<NoteEvent>& notes, int ppq)
{
    if (notes.empty())
        return { false, 0.0f };

    auto sorted = notes;
    std::sort (sorted.begin(), sorted.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });

    // At 480 ticks per quarter note this is 60. Below 8 it is 0, and only notes with equal starts
    // form a group.
    const int tolerance = ppq / 8;
    int groups = 0, chordGroups = 0, groupSize = 0;
    int64_t groupStart = 0;

    for (const auto& note : sorted)
    {
        // The distance is taken from the first note of the group, not the previous one, so a slow
        // run cannot chain into one chord. With tolerance 60, starts 0, 50 and 100 give the groups
        // {0, 50} and {100}, a ratio of 0.5, which still counts as a progression.
        if (groupSize > 0 && (int64_t) note.startTick - groupStart <= tolerance)
        {
            ++groupSize;
            continue;
        }
        if (groupSize >= 2)
            ++chordGroups;
        ++groups;
        groupStart = note.startTick;
        groupSize = 1;
    }
    // The loop counts a group when the next one opens, so the last group is counted here.
    if (groupSize >= 2)
        ++chordGroups;

    // groups is at least 1, because the first note finds groupSize at 0 and opens a group.
    const auto ratio = (float) chordGroups / (float) groups;
    return { ratio >= 0.5f, ratio };
}
} // namespace MidiAlgorithms
