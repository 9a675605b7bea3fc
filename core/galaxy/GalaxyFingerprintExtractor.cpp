/*
 * Derives a fingerprint in two stages that depend on different input. The first picks one melody
 * track and takes its pitch steps and onset distances; the second needs a recognised key and
 * gathers the notes of all tracks for the note-length score and one chord root per bar. Each early
 * return hands back what has been filled so far, leaving the later fields at their defaults. The
 * file must still be in ticks, since note lengths and bars are computed from ticks per quarter
 * note.
 */
#include "core/galaxy/GalaxyFingerprintExtractor.h"

#include "core/analysis/MidiClassifier.h"
#include "core/galaxy/GalaxyNumbers.h"
#include "core/model/NoteEvent.h"
#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <map>
#include <optional>
#include <utility>

namespace
{
constexpr double analysisTempo = 120.0;
constexpr int fallbackTicksPerQuarter = 480;
constexpr int drumChannel = 10; // 1-based

// Only the exact names the library writes count; "Am", "a minor" or "H" give none.
std::optional<int> parseLegacyKeyRoot (const juce::String& key)
{
    static const std::map<juce::String, int> roots {
        { "C", 0 }, { "C#", 1 }, { "Db", 1 }, { "D", 2 }, { "D#", 3 }, { "Eb", 3 }, { "E", 4 }, { "F", 5 }, { "F#", 6 },
        { "Gb", 6 }, { "G", 7 }, { "G#", 8 }, { "Ab", 8 }, { "A", 9 }, { "A#", 10 }, { "Bb", 10 }, { "B", 11 },
    };
    // "C# minor" is cut at the first space to "C#" and gives 1. A name without a space is looked
    // up whole.
    const auto name = key.upToFirstOccurrenceOf (" ", false, false).trim();
    if (const auto found = roots.find (name); found != roots.end())
        return found->second;
    return std::nullopt;
}

// isNoteOn() is false for velocity 0, so note-offs written as silent note-ons are not counted.
int countSoundingNoteOns (const juce::MidiMessageSequence& track)
{
    int count = 0;
    for (const auto* event : track)
        if (event->message.isNoteOn())
            ++count;
    return count;
}

// The most melodic track; when none scores above 0, the one with the most note-ons.
const juce::MidiMessageSequence* chooseMelodyTrack (const juce::MidiFile& file)
{
    const juce::MidiMessageSequence* chosen = nullptr;
    float bestScore = 0.0f;
    for (int i = 0; i < file.getNumTracks(); ++i)
    {
        const auto* track = file.getTrack (i);
        if (track == nullptr || track->getNumEvents() == 0)
            continue;
        // The strict comparison keeps the earlier track on a tie and leaves chosen null when no
        // score is above 0. The returned pointer belongs to the file and is valid only as long as
        // it is.
        if (const auto score = MidiClassifier::calculateMelodicScore (track, analysisTempo); score > bestScore)
        {
            bestScore = score;
            chosen = track;
        }
    }
    if (chosen != nullptr)
        return chosen;

    // Starting from 0 means a file without any sounding note-on yields null, which the caller has
    // to check.
    int mostNotes = 0;
    for (int i = 0; i < file.getNumTracks(); ++i)
        if (const auto* track = file.getTrack (i); track != nullptr)
            if (const auto notes = countSoundingNoteOns (*track); notes > mostNotes)
            {
                mostNotes = notes;
                chosen = track;
            }
    return chosen;
}

// Limits the value to the range of int, because casting a double outside that range is undefined.
int tickOf (double timeStamp)
{
    return (int) GalaxyNumbers::truncateWithin (timeStamp, INT_MIN, INT_MAX);
}

// Every non-drum note; a note-on without its note-off lasts one quarter note.
std::vector<MidiAlgorithms::NoteEvent> collectNotes (const juce::MidiFile& file, int ticksPerQuarter)
{
    std::vector<MidiAlgorithms::NoteEvent> notes;
    for (int i = 0; i < file.getNumTracks(); ++i)
    {
        const auto* track = file.getTrack (i);
        if (track == nullptr)
            continue;
        // (note number, channel 1-16) -> index in notes; a few at a time, so a flat list.
        std::vector<std::pair<std::pair<int, int>, size_t>> open;
        const auto openAt = [&open] (const std::pair<int, int>& slot) {
            return std::find_if (open.begin(), open.end(), [&slot] (const auto& entry) { return entry.first == slot; });
        };
        for (const auto* event : *track)
        {
            const auto& message = event->message;
            const std::pair<int, int> slot { message.getNoteNumber(), message.getChannel() };
            if (message.isNoteOn() && message.getChannel() != drumChannel)
            {
                // The length starts as one quarter note and is replaced when the note-off arrives.
                // The channel is stored from 0, while the message counts from 1.
                notes.push_back ({ message.getNoteNumber(), tickOf (message.getTimeStamp()), ticksPerQuarter,
                                   message.getVelocity(), message.getChannel() - 1 });
                // A note struck again while still open takes over the entry: the next note-off
                // ends the newer note, and the older one keeps its quarter-note length.
                if (const auto found = openAt (slot); found != open.end())
                    found->second = notes.size() - 1;
                else
                    open.emplace_back (slot, notes.size() - 1);
            }
            else if (message.isNoteOff (true))
            {
                // Velocity-0 note-ons arrive here too, since isNoteOff (true) accepts them. A
                // note-off without an open note, such as those of the drum channel, finds nothing
                // and is ignored.
                if (const auto found = openAt (slot); found != open.end())
                {
                    auto& note = notes[found->second];
                    note.durationTicks = tickOf (message.getTimeStamp() - (double) note.startTick);
                    *found = open.back();
                    // The last entry has been copied over the closed one, so dropping the end
                    // removes it; the order of the list has no meaning.
                    open.pop_back();
                }
            }
        }
    }
    return notes;
}

// The notes must not be empty, as their number is a divisor. At 480 ticks per quarter, lengths 240
// and 480 average 360, which is 0.75 quarters and scores 191.
std::uint8_t articulationScoreOf (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ticksPerQuarter)
{
    double total = 0.0;
    for (const auto& note : notes)
        total += note.durationTicks;
    const auto quarters = std::min (total / (double) notes.size() / ticksPerQuarter, 1.0);
    return (std::uint8_t) GalaxyNumbers::truncateWithin (quarters * 255.0, 0, 255);
}

// First matching chord template, else a third decides; "Unknown" when nothing fits.
juce::String chordQuality (const std::vector<int>& intervals)
{
    for (const auto& [name, templateIntervals] : MidiAlgorithms::CHORD_TEMPLATES)
    {
        // The template's first entry stands for the root and is skipped. This length test also
        // keeps std::equal from reading past the end of intervals.
        if (templateIntervals.empty() || templateIntervals.size() - 1 > intervals.size())
            continue;
        // Only the lowest intervals are compared, so 4, 7, 10 matches a template 0, 4, 7 and the
        // 10 is ignored.
        if (std::equal (templateIntervals.begin() + 1, templateIntervals.end(), intervals.begin()))
            return name;
    }
    const auto holds = [&intervals] (int value) { return std::find (intervals.begin(), intervals.end(), value) != intervals.end(); };
    // The minor third is tested first and wins when both thirds are present.
    if (holds (3))
        return "Minor";
    if (holds (4))
        return "Major";
    return "Unknown";
}

// Pitch classes as bits (1 << pitch class), read lowest first.
std::optional<int> chordRootOf (std::uint16_t pitchClasses)
{
    // Candidates are tried from pitch class 0 upwards and the first that fits is taken, without
    // regard to which note sounds lowest. Classes 0, 4 and 9 give 0, because 4 lies a major third
    // above it.
    for (int root = 0; root < 12; ++root)
    {
        if ((pitchClasses & (1u << root)) == 0)
            continue;
        std::vector<int> intervals;
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            if (pitchClass != root && (pitchClasses & (1u << pitchClass)) != 0)
                intervals.push_back ((pitchClass - root + 12) % 12);
        // Wrapping round the octave breaks the ascending order the templates need: root 7 with
        // classes 2 and 11 collects 7, 4 and sorts to 4, 7.
        std::sort (intervals.begin(), intervals.end());
        if (chordQuality (intervals) != "Unknown")
            return root;
    }
    return std::nullopt;
}

// One root per bar of four quarter notes, whatever the file's metre.
std::vector<int> barChordRoots (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ticksPerQuarter)
{
    // At 480 ticks per quarter a bar is 1920 ticks: a note starting at 1919 belongs to bar 0, one
    // at 1920 to bar 1. A note counts only in the bar where it starts, however long it is held.
    const std::int64_t barTicks = 4LL * ticksPerQuarter;
    std::map<std::int64_t, std::uint16_t> bars;
    for (const auto& note : notes)
        bars[note.startTick / barTicks] |= (std::uint16_t) (1u << MidiAlgorithms::pitchClassOf (note.pitch));

    std::vector<int> roots;
    // The map yields the bars in time order, which the degree steps of the caller depend on. Bars
    // with a single pitch class or no fitting root are left out without a gap.
    for (const auto& [bar, pitchClasses] : bars)
        if (std::popcount (pitchClasses) >= 2)
            if (const auto root = chordRootOf (pitchClasses))
                roots.push_back (*root);
    return roots;
}
} // namespace

GalaxyFingerprintData extractGalaxyFingerprint (const juce::MidiFile& file, const juce::String& key)
{
    GalaxyFingerprintData data;
    // SMPTE timing (negative) and a zero division count as 480 ticks per quarter note.
    const int ticksPerQuarter = file.getTimeFormat() > 0 ? file.getTimeFormat() : fallbackTicksPerQuarter;

    const auto* melody = chooseMelodyTrack (file);
    // A single note has no step and no onset distance, so the default record is returned.
    if (melody == nullptr || countSoundingNoteOns (*melody) < 2)
        return data;

    const auto metrics = MidiClassifier::analyzeMidiSequence (*melody, analysisTempo);
    data.melodyIntervals.reserve (metrics.pitchSteps.size());
    for (const auto step : metrics.pitchSteps)
        data.melodyIntervals.push_back ((std::int8_t) std::clamp (step, -127, 127));
    data.rhythmOnsets.reserve (metrics.onsetIntervals.size());
    for (const auto onset : metrics.onsetIntervals)
        data.rhythmOnsets.push_back ((float) onset);

    const auto keyRoot = parseLegacyKeyRoot (key);
    // Without a key root the first chord degree has no starting point. The note-length score is
    // skipped as well and stays at its default.
    if (! keyRoot)
        return data;

    const auto notes = collectNotes (file, ticksPerQuarter);
    if (notes.empty())
        return data;

    data.articulationScore = articulationScoreOf (notes, ticksPerQuarter);

    const auto roots = barChordRoots (notes, ticksPerQuarter);
    for (size_t i = 0; i < roots.size(); ++i)
    {
        // With key root 0, the roots 0, 5, 7, 0 become degrees 0, 5, 2, 5. Adding 12 keeps the
        // remainder from being negative.
        const auto from = i == 0 ? *keyRoot : roots[i - 1];
        data.chordDegrees.push_back ((std::int8_t) ((roots[i] - from + 12) % 12));
    }
    // The list itself is not shortened; limiting the count first keeps the cast from wrapping 256
    // to 0.
    data.chordCount = (std::uint8_t) std::min<size_t> (data.chordDegrees.size(), 255);
    return data;
}
