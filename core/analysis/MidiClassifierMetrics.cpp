// The note measurements of MidiClassifier.
#include "core/analysis/MidiClassifier.h"

#include "core/model/NoteEvent.h"
#include "core/model/NoteNumberSets.h"
#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace
{
constexpr int drumChannel = 10;

template <typename Value>
double populationStdDev (const std::vector<Value>& values)
{
    // Fewer than two values have no spread, and returning here also keeps the division below off
    // an empty list.
    if (values.size() < 2)
        return 0.0;
    double mean = 0.0;
    for (auto v : values)
        mean += (double) v;
    mean /= (double) values.size();
    double squares = 0.0;
    for (auto v : values)
        squares += ((double) v - mean) * ((double) v - mean);
    // Divides by the count, not by the count minus one: velocities 60 and 100 have mean 80 and
    // squares 400 + 400, which gives 20.
    return std::sqrt (squares / (double) values.size());
}

// The enumerators index the groups array in hasDrumKitPitchProfile and noKitGroup is that array's
// size, so it must stay last and a new group goes before it.
enum KitGroup
{
    kick,
    snare,
    hiHat,
    tom,
    cymbal,
    otherPercussion,
    noKitGroup
};

KitGroup kitGroupOf (int pitch)
{
    switch (pitch)
    {
        case 35: case 36: return kick;
        case 37: case 38: case 39: case 40: return snare;
        case 42: case 44: case 46: return hiHat;
        case 41: case 43: case 45: case 47: case 48: case 50: return tom;
        case 49: case 51: case 52: case 53: case 55: case 57: case 59: return cymbal;
        // The cases above take 55, 57 and 59 first, so this range yields only 54, 56, 58 and 60 to
        // 81.
        default: return pitch >= 54 && pitch <= 81 ? otherPercussion : noKitGroup;
    }
}
} // namespace

double MidiClassifier::AnalysisMetrics::getVelocityStdDev() const
{
    return populationStdDev (velocities);
}

double MidiClassifier::AnalysisMetrics::getIntervalStdDev() const
{
    return populationStdDev (onsetIntervals);
}

// Two notes each of 36, 38, 42 and 46 pass: eight notes, four distinct pitches, three groups, all
// in range, and no major scale holds more than three of the four pitch classes, a share of 0.75.
bool MidiClassifier::AnalysisMetrics::hasDrumKitPitchProfile() const
{
    if (pitches.size() < 8)
        return false;

    std::set<int> distinct;
    std::array<int, 12> pitchClassCounts {};
    std::array<bool, noKitGroup> groups {};
    size_t inKitRange = 0;
    for (auto pitch : pitches)
    {
        // Skipping keeps the pitch-class index in bounds. The skipped notes still count in the
        // total below, so they lower both the kit share and the scale share.
        if (pitch < 0 || pitch > 127)
            continue;
        distinct.insert (pitch);
        if (distinct.size() > 10)
            return false; // a kit pattern uses few distinct notes
        ++pitchClassCounts[(size_t) (pitch % 12)];
        if (const auto group = kitGroupOf (pitch); group != noKitGroup)
            groups[(size_t) group] = true;
        if (pitch >= 35 && pitch <= 59)
            ++inKitRange;
    }

    const auto total = (double) pitches.size();
    if (distinct.size() < 3 || (double) inKitRange < 0.7 * total || std::count (groups.begin(), groups.end(), true) < 3)
        return false;

    // Notes that nearly all fit one major scale are a tune in the drum range, not a kit.
    double largestShare = 0.0;
    for (int root = 0; root < 12; ++root)
    {
        // Counts notes rather than distinct pitches, so a pitch played often weighs more in the
        // share.
        int inScale = 0;
        for (auto degree : MidiAlgorithms::ScaleSteps::major)
            inScale += pitchClassCounts[(size_t) ((root + degree) % 12)];
        largestShare = std::max (largestShare, (double) inScale / total);
    }
    return largestShare <= 0.92;
}

bool MidiClassifier::AnalysisMetrics::hasMelodicContour() const
{
    if (pitchSteps.size() < 4)
        return false;
    const auto rising = std::count_if (pitchSteps.begin(), pitchSteps.end(), [] (int s) { return s > 0; });
    const auto falling = std::count_if (pitchSteps.begin(), pitchSteps.end(), [] (int s) { return s < 0; });
    // Repeated notes count in the total but for neither direction, and reaching the limit is not
    // enough: of ten steps, seven must go the same way.
    const auto limit = 0.6 * (double) pitchSteps.size();
    return (double) rising > limit || (double) falling > limit;
}

bool MidiClassifier::AnalysisMetrics::hasIntervalVariety() const
{
    if (pitchSteps.size() < 4)
        return false;
    // Sizes ignore direction. The set 2, 3, 5, 7 passes because three sizes remain besides the
    // fifth; 0, 2, 4, 7 fails because only two remain besides the unison and the fifth.
    std::set<int> sizes;
    for (auto step : pitchSteps)
        sizes.insert (std::abs (step));
    const auto plain = (long) std::count_if (sizes.begin(), sizes.end(), [] (int s) { return s == 0 || s == 7 || s == 12; });
    const auto distinct = (long) sizes.size();
    return distinct > 3 && distinct - plain > 2;
}

// One pass in stored order. The events must be sorted by time, since the gap to the previous event
// is added as a duration and a step back in time would subtract.
MidiClassifier::AnalysisMetrics MidiClassifier::analyzeMidiSequence (const juce::MidiMessageSequence& sequence, double tempo)
{
    AnalysisMetrics m;
    m.tempo = tempo;
    const auto toBeats = tempo / 60.0;

    MidiAlgorithms::OpenNotes<double> sounding; // note-on times, whatever the channel
    double previousTime = 0.0, previousOnTime = 0.0, firstOnTime = -1.0;
    // -1 marks "no note yet", because 0 is a valid note number; firstOnTime uses -1 likewise,
    // since a note may start at 0.
    int previousNote = -1;

    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* holder = sequence.getEventPointer (i);
        if (holder == nullptr)
            continue;
        const auto& message = holder->message;
        const auto t = message.getTimeStamp();

        if (t != previousTime)
        {
            // The gap is booked before this event changes the open notes, as it belongs to the
            // pitches that sounded until now. C from 0 to 2 with E from 1 to 2 gives polyphonyTime
            // 1 + 2 = 3, soundingTime 2 and overlapTime 1.
            const auto dt = t - previousTime;
            const auto k = sounding.count();
            // With nothing open, a gap counts as silence only if it starts after 0, so the wait
            // from 0 to the next event is left out.
            if (k > 0)
            {
                m.polyphonyTime += (double) k * dt;
                m.soundingTime += dt;
                if (k != 1)
                    m.overlapTime += dt;
            }
            else if (previousTime > 0.0)
                m.silenceTime += dt;
        }

        // False for a note-on with velocity 0, which isNoteOff (true) below then takes as the end
        // of a note.
        if (message.isNoteOn())
        {
            const auto note = message.getNoteNumber();
            m.pitches.push_back (note);
            m.noteOns.emplace_back (t, note);
            m.hasDrumChannel = m.hasDrumChannel || message.getChannel() == drumChannel;
            ++m.noteCount;
            m.pitchSum += note;
            m.velocities.push_back (message.getVelocity());
            // A note-on at time 0 starts no interval (kept as the library has always measured it).
            if (previousOnTime > 0.0)
                m.onsetIntervals.push_back ((t - previousOnTime) * toBeats);
            // Steps follow the order of the note-ons, so the notes of a chord and notes on
            // different channels also form steps.
            if (previousNote >= 0)
                m.pitchSteps.push_back (note - previousNote);
            m.lowestPitch = std::min (m.lowestPitch, note);
            m.highestPitch = std::max (m.highestPitch, note);
            sounding.start (note, t);
            if (firstOnTime < 0.0)
                firstOnTime = t;
            previousOnTime = t;
            previousNote = note;
        }
        else if (message.isNoteOff (true))
        {
            // A note-off without an open note of its number is ignored. A note that never ends
            // still adds to the counts and the sounding time, but not to the beat totals.
            if (const auto note = message.getNoteNumber(); sounding.isOpen (note))
            {
                const auto beats = (t - sounding.stop (note)) * toBeats;
                m.totalNoteBeats += beats;
                m.longestNoteBeats = std::max (m.longestNoteBeats, beats);
            }
        }
        previousTime = t;
    }

    if (firstOnTime >= 0.0 && previousTime > firstOnTime)
        m.span = previousTime - firstOnTime;
    return m;
}

float MidiClassifier::calculateMelodicScore (const juce::MidiMessageSequence* sequence, double tempo)
{
    if (sequence == nullptr || sequence->getNumEvents() == 0)
        return 0.0f;

    int count = 0;
    bool allDrums = true;
    double pitchSum = 0.0, firstTime = 0.0, lastTime = 0.0;
    int previousPitch = -1;
    MidiAlgorithms::DistinctValues<512> steps; // pitch - previous pitch, offset by 256
    std::vector<double> onsetSlots;
    onsetSlots.reserve ((size_t) sequence->getNumEvents());

    for (int i = 0; i < sequence->getNumEvents(); ++i)
    {
        const auto* holder = sequence->getEventPointer (i);
        if (holder == nullptr || ! holder->message.isNoteOn())
            continue;
        const auto& message = holder->message;
        const auto t = message.getTimeStamp();
        const auto pitch = message.getNoteNumber();

        if (count == 0)
            firstTime = t;
        lastTime = t;
        ++count;
        pitchSum += pitch;
        allDrums = allDrums && message.getChannel() == drumChannel;
        // Steps lie between -127 and 127, so the offset keeps the index between 129 and 383.
        if (previousPitch >= 0)
            steps.add ((size_t) (pitch - previousPitch + 256));
        previousPitch = pitch;
        // Rounds the onset down to a quarter of a time unit, so 1.30 becomes 1.25 and nearly
        // simultaneous notes can share a slot.
        onsetSlots.push_back (std::floor (t * 4.0) / 4.0);
    }

    // A single note outside the drum channel is enough for the whole sequence to be scored.
    if (count < 2 || allDrums)
        return 0.0f;

    float score = 0.0f;

    const auto spanTime = lastTime - firstTime > 0.0 ? lastTime - firstTime : 1.0;
    // At least one beat, so that a quick burst is not rated by a tiny span. 17 notes over 8
    // seconds at 120 bpm span 16 beats, a density of about 1.06, which earns the full point.
    const auto spanBeats = std::max (1.0, spanTime * tempo / 60.0);
    const auto density = (double) count / spanBeats;
    if (density >= 1.0 && density <= 4.0)
        score += 1.0f;
    else if ((density >= 0.5 && density < 1.0) || (density > 4.0 && density <= 6.0))
        score += 0.5f;

    const auto meanPitch = pitchSum / (double) count;
    if (meanPitch >= 48.0 && meanPitch <= 84.0)
        score += 1.0f;
    else if (meanPitch >= 36.0 && meanPitch <= 96.0)
        score += 0.3f;

    std::sort (onsetSlots.begin(), onsetSlots.end());
    // std::unique drops only neighbouring duplicates, hence the sort before it. Twelve notes
    // played as four triads fill four slots and give 3.0, which earns just 0.1.
    const auto occupiedSlots = std::unique (onsetSlots.begin(), onsetSlots.end()) - onsetSlots.begin();
    const auto onsetsPerOccupiedSlot = (double) count / (double) occupiedSlots;
    if (onsetsPerOccupiedSlot <= 1.5)
        score += 1.0f;
    else if (onsetsPerOccupiedSlot > 2.5)
        score += 0.1f;
    else
        score += 0.4f;

    // Steps keep their sign, so up 2 and down 2 are two values, and a repeated note adds the value
    // 0.
    if (steps.count() >= 6)
        score += 1.0f;
    else if (steps.count() >= 4)
        score += 0.6f;
    else if (steps.count() >= 2)
        score += 0.3f;

    return score;
}
