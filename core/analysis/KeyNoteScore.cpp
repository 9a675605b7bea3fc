/*
 * Turns the notes of a MIDI file into a key in two steps. collect walks the tracks, pairs note-ons
 * with note-offs and sums the square roots of the durations per pitch class; one Reading carries
 * the notes, the count and the clock from track to track. pick then scores the 24 major and minor
 * keys against those weights and measures the winner's lead. It relies on weights that sum to 1,
 * because its penalty rate and bonus are fixed amounts.
 */
#include "core/analysis/KeyNoteScore.h"

#include "core/theory/KeyProfiles.h"

#include "core/model/NoteEvent.h"
#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr const auto& majorProfile = MidiAlgorithms::krumhanslMajorProfile;
constexpr const auto& minorProfile = MidiAlgorithms::krumhanslMinorProfile;

// Taken off per unit of weight outside the scale: a tenth of the weight outside costs 0.3.
constexpr double outsidePenalty = 3.0;
constexpr double firstNoteBonus = 0.6;

using Clock = std::chrono::steady_clock;

struct NoteEvent
{
    double time = 0.0;
    int channel = 1; // 1-16
    int note = 0;
    bool isOn = false;
};

struct ReadNote
{
    double start = 0.0;
    double duration = 1.0;
    int note = 0;
    int channel = 1;
};

struct Reading
{
    std::vector<ReadNote> notes;
    int count = 0;
    Clock::time_point start;
    bool timedOut = false;
};

bool budgetSpent (const Reading& reading)
{
    return Clock::now() - reading.start > std::chrono::nanoseconds (KeyNoteScore::maxReadNanoseconds);
}

std::vector<NoteEvent> noteEventsOf (const juce::MidiMessageSequence& track, Reading& reading)
{
    std::vector<NoteEvent> events;
    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        // The clock is read once per 256 events, at index 255, 511 and so on. After a timeout the
        // events gathered so far are still paired, and collect opens no further track.
        if (i % 256 == 255 && budgetSpent (reading))
        {
            reading.timedOut = true;
            break;
        }

        const auto* holder = track.getEventPointer (i);
        if (holder == nullptr)
            continue;
        const auto& message = holder->message;
        if (! message.isNoteOnOrOff())
            continue;

        const auto channel = message.getChannel();
        const auto note = message.getNoteNumber();
        // These ranges keep the indices into readTrack's 16 by 128 table within bounds.
        if (channel < 1 || channel > 16 || note < 0 || note >= 128)
            continue;
        // JUCE's isNoteOn is false for velocity 0, so such a note-on is stored as a note-off.
        events.push_back ({ message.getTimeStamp(), channel, note, message.isNoteOn() });
    }

    std::stable_sort (events.begin(), events.end(), [] (const NoteEvent& a, const NoteEvent& b) {
        if (a.time != b.time)
            return a.time < b.time;
        // At equal times offs come before ons; otherwise the off of a repeated note would end the
        // new note instead of the old one.
        return ! a.isOn && b.isOn;
    });
    return events;
}

void readTrack (const juce::MidiMessageSequence& track, Reading& reading)
{
    // Holds an index, not a pointer, since reading.notes may move its elements as it grows.
    struct Entry
    {
        bool sounding = false;
        size_t index = 0;
    };
    // Per track, so a note-off never ends a note of an earlier track.
    std::array<std::array<Entry, 128>, 16> table {};

    auto end = [&reading] (Entry& entry, double time) {
        auto& note = reading.notes[entry.index];
        note.duration = std::max (1.0, time - note.start);
        entry.sounding = false;
    };

    for (const auto& event : noteEventsOf (track, reading))
    {
        auto& entry = table[(size_t) event.channel - 1][(size_t) event.note];
        if (! event.isOn)
        {
            if (entry.sounding)
                end (entry, event.time);
            continue;
        }

        // Past the limit only note-ons are skipped; the loop goes on so that note-offs still end
        // the notes already sounding.
        if (reading.count >= KeyNoteScore::maxNotes)
            continue;
        // A restruck pitch ends its earlier note: on at 0, on at 240 and off at 480 give two notes
        // of 240 ticks.
        if (entry.sounding)
            end (entry, event.time);

        reading.notes.push_back ({ event.time, 1.0, event.note, event.channel });
        entry = { true, reading.notes.size() - 1 };
        ++reading.count;
    }
}
} // namespace

KeyNoteScore::Stats KeyNoteScore::collect (const juce::MidiFile& file)
{
    Stats stats;
    Reading reading;
    reading.start = Clock::now();

    for (int t = 0; t < file.getNumTracks() && ! reading.timedOut; ++t)
        if (const auto* track = file.getTrack (t))
            readTrack (*track, reading);

    stats.noteCount = reading.count;
    if (reading.notes.empty())
        return stats;

    // Drum notes count only in a file that has nothing else.
    const bool onlyDrums = std::all_of (reading.notes.begin(), reading.notes.end(), [] (const ReadNote& n) { return n.channel == 10; });

    double total = 0.0;
    const ReadNote* first = nullptr;
    for (const auto& note : reading.notes)
    {
        if (! onlyDrums && note.channel == 10)
            continue;

        // The square root keeps long notes from drowning short ones: 480 ticks weigh twice as much
        // as 120, not four times.
        const auto weight = std::sqrt (note.duration);
        stats.weights[(size_t) (note.note % 12)] += weight;
        total += weight;

        // Notes are stored track by track, so the earliest has to be searched for; among
        // simultaneous notes the lowest wins.
        if (first == nullptr || note.start < first->start || (note.start == first->start && note.note < first->note))
            first = &note;
    }

    if (total > 0.0)
        for (auto& w : stats.weights)
            w /= total;

    stats.firstPitchClass = first != nullptr ? first->note % 12 : -1;
    return stats;
}

KeyNoteScore::Result KeyNoteScore::pick (const Stats& stats)
{
    Result result;
    if (stats.firstPitchClass < 0)
        return result;

    std::array<std::array<double, 2>, 12> scores {}; // [root][0 major, 1 minor]
    for (int root = 0; root < 12; ++root)
    {
        for (const bool major : { true, false })
        {
            const auto& profile = major ? majorProfile : minorProfile;
            double score = 0.0, outside = 0.0;
            for (int pc = 0; pc < 12; ++pc)
            {
                const auto weight = stats.weights[(size_t) pc];
                // The profile starts at the tonic and is shifted to each root: for root 9, pitch
                // class 0 reads entry 3.
                score += profile[(size_t) MidiAlgorithms::pitchClassOf (pc - root)] * weight;
                if (! isInScale (pc, root, major))
                    outside += weight;
            }
            score -= outsidePenalty * outside;
            // Both modes of this root get the bonus, so it cannot decide between C major and C
            // minor.
            if (root == stats.firstPitchClass)
                score += firstNoteBonus;
            scores[(size_t) root][major ? 0 : 1] = score;
        }
    }

    // Ascending roots, major before minor; only a strictly greater score replaces the best.
    double best = -1e300;
    for (int root = 0; root < 12; ++root)
        for (const bool major : { true, false })
            if (const auto score = scores[(size_t) root][major ? 0 : 1]; score > best)
            {
                best = score;
                result.root = root;
                result.major = major;
            }

    // C major (0) gives 9, A minor; A minor (9) gives 0, C major. The two share their seven notes,
    // so counting the relative key as a rival would shrink the margin even when the scale is
    // clear.
    const int relativeRoot = (result.root + (result.major ? 9 : 3)) % 12;
    double second = -1e300;
    for (int root = 0; root < 12; ++root)
        for (const bool major : { true, false })
        {
            const bool isPicked = root == result.root && major == result.major;
            const bool isRelative = root == relativeRoot && major != result.major;
            if (! isPicked && ! isRelative)
                second = std::max (second, scores[(size_t) root][major ? 0 : 1]);
        }

    result.found = true;
    result.score = best;
    result.confidence = best - second;
    return result;
}

const std::array<int, 7>& KeyNoteScore::scaleIntervals (bool major)
{
    return major ? MidiAlgorithms::ScaleSteps::major : MidiAlgorithms::ScaleSteps::naturalMinor;
}

bool KeyNoteScore::isInScale (int pitchClass, int root, bool major)
{
    const auto& intervals = scaleIntervals (major);
    // Pitch class 6 over root 2 is interval 4, which is in the major scale but not in the natural
    // minor.
    return std::find (intervals.begin(), intervals.end(), MidiAlgorithms::pitchClassOf (pitchClass - root)) != intervals.end();
}
