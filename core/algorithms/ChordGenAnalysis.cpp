/*
 * Reduces a MIDI file to what chord generation needs. analyseSource() loads the file, takes the
 * bar length and conductor events, and cuts the pitched notes into a single-line melody with
 * skyline(). Key, channel and velocity are then derived from that melody, and must be known before
 * the slots are filled, because the leading-tone flag depends on the key. Last, the timeline is
 * divided into equal slots and each melody piece adds its weight to the slots it overlaps. An
 * empty melody returns early without an error, which the caller treats as nothing to do.
 */
#include "core/algorithms/ChordGenAnalysis.h"

#include "core/algorithms/VariantSource.h"
#include "core/model/NoteEvent.h"
#include "core/theory/MusicTheory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace ChordGen
{
namespace
{
constexpr int drumChannel = 10;

// Sizes no real piece reaches (a 4/4 piece of 40,000 quarter notes lasts over five
// hours at 120 BPM); a file whose events claim more would plan millions of slots
// or chord strikes.
constexpr int64_t maxSlots = 20000;
constexpr int64_t maxQuarterNotes = 40000;

// Saturates at the int limits, so a huge timestamp cannot overflow in the cast.
int nearestTick (double time)
{
    return (int) std::clamp (std::llround (time), (long long) INT_MIN, (long long) INT_MAX);
}

// Uses the earliest time signature found in any track, or 4/4 without one; later meter changes do
// not alter the bar length. 6/8 at 480 ticks per quarter gives 480 * 6 * 4 / 8 = 1440.
int barTicksOf (const juce::MidiFile& file, int ticksPerQuarter)
{
    int numerator = 4, denominator = 4;
    double earliest = 0.0;
    bool found = false;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            if (m.isTimeSignatureMetaEvent() && (! found || m.getTimeStamp() < earliest))
            {
                m.getTimeSignatureInfo (numerator, denominator);
                earliest = m.getTimeStamp();
                found = true;
            }
        }
    const auto beatsDivisor = denominator < 2 ? 1 : denominator;
    const auto ticks = std::round ((double) ticksPerQuarter * numerator * 4.0 / beatsDivisor);
    // Never below 1, because the grid divides by it and steps along it.
    return ticks < 2.0 ? 1 : (int) std::min (ticks, (double) INT_MAX);
}

std::vector<Note> sourceNotes (const juce::MidiFile& file)
{
    std::vector<Note> notes;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            // A note-on without a matched note-off has no known end, so it is left out, as are
            // drums and note-ons with velocity 0.
            if (! m.isNoteOn (false) || m.getChannel() == drumChannel || holder->noteOffObject == nullptr)
                continue;
            Note note;
            note.start = nearestTick (m.getTimeStamp());
            note.end = nearestTick (holder->noteOffObject->message.getTimeStamp());
            note.pitch = m.getNoteNumber();
            note.velocity = m.getVelocity();
            note.channel = m.getChannel();
            note.onset = note.start;
            if (note.end > note.start)
                notes.push_back (note);
        }
    return notes;
}

juce::MidiMessageSequence conductorOf (const juce::MidiFile& file)
{
    std::vector<juce::MidiMessage> events;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            if (m.isTempoMetaEvent() || m.isTimeSignatureMetaEvent() || m.isKeySignatureMetaEvent())
                events.push_back (m);
        }
    // Stable, so events on the same tick keep their track order.
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.getTimeStamp() < b.getTimeStamp(); });
    juce::MidiMessageSequence sequence;
    for (const auto& m : events)
        sequence.addEvent (m); // in order, each lands at the end
    return sequence;
}

// Looks at every event, not only notes, so the chord grid can run on past the last melody note.
int lastTickOf (const juce::MidiFile& file)
{
    double last = 0.0;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            last = std::max (last, holder->message.getTimeStamp());
    return std::max (0, nearestTick (last));
}

// Needs a non-empty melody, as the mean divides by its size. Counts and the mean go by pieces, not
// source notes: a note cut in three by higher notes counts three times.
void fillTotals (Context& context)
{
    std::vector<MidiAlgorithms::NoteEvent> events;
    std::map<int, int> piecesPerChannel;
    double velocitySum = 0.0;
    for (const auto& piece : context.melody)
    {
        // Channels are 1 to 16 here and start from 0 in the key detector's events.
        events.push_back ({ piece.pitch, piece.start, piece.end - piece.start, piece.velocity, piece.channel - 1 });
        ++piecesPerChannel[piece.channel];
        velocitySum += piece.velocity;
    }

    const auto key = MidiAlgorithms::MusicTheory::detectKeyKS (events, context.ticksPerQuarter);
    context.keyRoot = key.root;
    context.minor = key.mode == "Minor";

    int most = 0;
    for (const auto& [channel, count] : piecesPerChannel) // ascending: the lowest channel wins a tie
        if (count > most)
        {
            most = count;
            context.channel = channel;
        }

    const auto meanVelocity = (int) std::lround (velocitySum / (double) context.melody.size());
    context.velocity = std::clamp (meanVelocity, 40, 100);
}
} // namespace

// Sweeps over all note starts and ends, emitting the highest active note between each pair of
// neighbours. Pitch 60 at 0 to 960 with 67 at 240 to 480 gives 60 at 0 to 240, 67 at 240 to 480
// and 60 at 480 to 960. The last piece keeps onset 0, since the note was not struck again.
std::vector<Note> skyline (std::vector<Note> notes)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.start < b.start; });

    std::vector<int> boundaries;
    for (const auto& note : notes)
    {
        boundaries.push_back (note.start);
        boundaries.push_back (note.end);
    }
    std::sort (boundaries.begin(), boundaries.end());
    boundaries.erase (std::unique (boundaries.begin(), boundaries.end()), boundaries.end());
    if (boundaries.size() < 2)
        return {};

    // Highest first, then earliest; equal notes all held, a later one after the earlier.
    const auto higher = [] (const Note* a, const Note* b) { return a->pitch > b->pitch || (a->pitch == b->pitch && a->start < b->start); };
    // Points into notes, which must not change after the sort above.
    std::multiset<const Note*, decltype (higher)> active (higher);

    std::vector<Note> pieces;
    size_t next = 0;
    for (size_t i = 0; i + 1 < boundaries.size(); ++i)
    {
        const auto t0 = boundaries[i];
        while (next < notes.size() && notes[next].start <= t0)
            active.insert (&notes[next++]);
        // Ended notes are removed only when they reach the top; lower down they cannot affect the
        // result.
        while (! active.empty() && (*active.begin())->end <= t0)
            active.erase (active.begin());
        if (active.empty())
            continue;
        auto piece = **active.begin();
        piece.start = t0;
        piece.end = boundaries[i + 1];
        pieces.push_back (piece);
    }
    return pieces;
}

Analysis analyseSource (const juce::File& source, const juce::String& rhythm)
{
    Analysis analysis;
    juce::MidiFile file;
    if (! VariantSource::loadEvents (source, file, analysis.error).ok)
        return analysis;
    const auto timeFormat = (int) (short) file.getTimeFormat();
    // SMPTE time formats are negative and have no ticks per quarter to build a beat grid from.
    if (timeFormat <= 0)
    {
        analysis.error = "SMPTE time format is not supported";
        return analysis;
    }

    auto& context = analysis.context;
    context.ticksPerQuarter = timeFormat;
    context.barTicks = barTicksOf (file, timeFormat);
    analysis.conductor = conductorOf (file);

    context.melody = skyline (sourceNotes (file));
    if (context.melody.empty())
        return analysis;

    fillTotals (context);

    const auto bar = (int64_t) context.barTicks;
    // Rounds up to whole bars: a last tick of 2000 with bars of 1920 gives 3840. The sum is 64-bit
    // and then capped, so slot ticks fit an int.
    const auto end = std::min ((int64_t) INT_MAX, ((int64_t) lastTickOf (file) + bar - 1) / bar * bar);
    // At least 1, as half of a one-tick bar would be 0 and the slot loop would never advance.
    const auto length = rhythm == "2bar" ? 2 * bar : rhythm == "halfbar" ? std::max ((int64_t) 1, bar / 2) : bar;
    // Both limits are needed: very short bars make many slots in little time, while long slots can
    // still hold a great many beat strikes.
    if ((end + length - 1) / length > maxSlots || end > maxQuarterNotes * context.ticksPerQuarter)
    {
        analysis.context = {};
        analysis.error = "MIDI file is too long for chord generation";
        return analysis;
    }

    for (int64_t s = 0; s < end; s += length)
    {
        Slot slot;
        slot.start = (int) s;
        // With two-bar slots and an odd number of bars, the last slot is a single bar.
        slot.end = (int) std::min (s + length, end);
        context.slots.push_back (slot);
    }

    for (const auto& piece : context.melody)
    {
        // Only the slots the piece can reach.
        const auto first = (size_t) std::max ((int64_t) 0, (int64_t) piece.start / length);
        // Judged by the source note's onset, so a piece that resumes off the beat still counts as
        // on-beat if its note was struck there.
        const auto onBeat = piece.onset % context.ticksPerQuarter == 0;
        for (auto i = first; i < context.slots.size() && context.slots[i].start < piece.end; ++i)
        {
            auto& slot = context.slots[i];
            const auto overlap = std::min (piece.end, slot.end) - std::max (piece.start, slot.start);
            if (overlap <= 0)
                continue;
            slot.lowestPitch = std::min (slot.lowestPitch, piece.pitch);
            // A 480-tick overlap adds 720 for an on-beat note and 480 for any other.
            slot.weights[(size_t) (piece.pitch % 12)] += overlap * (onBeat ? 1.5 : 1.0);
            slot.hasNotes = true;
            // 11 semitones above the root is the raised seventh: in A minor (root 9), pitch 68
            // gives 59, and 59 % 12 = 11. One such piece is enough to make the slot's fifth-degree
            // chord major.
            if (context.minor && MidiAlgorithms::pitchClassOf (piece.pitch - context.keyRoot) == 11)
                slot.hasLeadingTone = true;
        }
    }
    return analysis;
}
} // namespace ChordGen
