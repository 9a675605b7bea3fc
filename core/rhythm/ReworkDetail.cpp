/*
 * Splits a MIDI sequence into lane-tagged notes and other events, and joins an edited note list
 * back into a sequence. prepare() does the splitting and records a status, which canApply() tests.
 * A rework then ends either in unchanged(), which returns the source, or in finish(), which takes
 * the rework's own list of notes. The fromSource and moved flags connect these steps: synthetic()
 * and moveTo() set them, and finish() reads them to merge collisions and count hits. PreparedInput
 * only refers to the caller's input, which must outlive it.
 */
#include "core/rhythm/ReworkTransforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

namespace ReworkTransforms::Detail
{
namespace
{
constexpr int drumChannel = 10;
constexpr double sameTime = 1e-9;

int roundAway (double value)
{
    return (int) std::round (value);
}

bool isSoundingNoteOn (const juce::MidiMessage& message)
{
    // A note-on with velocity 0 means note-off in MIDI; passing false leaves those out.
    return message.isNoteOn (false);
}

// Needs at least one value, which the callers check first. An even count averages the middle two,
// so 90 and 100 give 95.
template <typename Value>
double median (std::vector<Value> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? (double) values[n / 2] : ((double) values[n / 2 - 1] + (double) values[n / 2]) / 2.0;
}
} // namespace

bool sourceIsFourFour (const juce::MidiMessageSequence& sequence)
{
    // A source without a time signature counts as 4/4. Repeats of the same signature pass, but any
    // change fails, even when the first one is 4/4.
    bool seen = false;
    int firstNumerator = 4, firstDenominator = 4;
    for (const auto* holder : sequence)
    {
        if (! holder->message.isTimeSignatureMetaEvent())
            continue;
        int numerator = 0, denominator = 0;
        holder->message.getTimeSignatureInfo (numerator, denominator);
        if (! seen)
        {
            seen = true;
            firstNumerator = numerator;
            firstDenominator = denominator;
        }
        else if (numerator != firstNumerator || denominator != firstDenominator)
            return false;
    }
    return firstNumerator == 4 && firstDenominator == 4;
}

int clampAmount (int amount)
{
    return std::clamp (amount, 0, 100);
}

int shareOf (int count, int amount)
{
    // Five hits at 50 give 2.5, which becomes 3.
    return roundAway (count * amount / 100.0);
}

bool comesBefore (const NoteEvent& a, const NoteEvent& b)
{
    // The key goes beyond the start because std::sort is not stable; notes that start together
    // would otherwise come out in an unspecified order.
    const auto key = [] (const NoteEvent& n)
    { return std::make_tuple (n.start, n.on.getNoteNumber(), (int) n.on.getVelocity(), n.on.getChannel(), n.length, (int) n.lane); };
    return key (a) < key (b);
}

juce::MidiMessageSequence inTimeOrder (std::vector<juce::MidiMessage> events)
{
    std::stable_sort (events.begin(), events.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); });
    juce::MidiMessageSequence sequence;
    for (const auto& message : events)
        sequence.addEvent (message);
    sequence.updateMatchedPairs();
    return sequence;
}

int roundedStep (double ticks, int ppq)
{
    if (ppq <= 0)
        return -1;
    // At ppq 480 a step is 120 ticks, so 290 gives step 2 and 300, exactly halfway, gives step 3.
    return roundAway (ticks / (ppq * 0.25));
}

PreparedInput prepare (const ReworkInput& input)
{
    PreparedInput prepared { input, {}, {}, {}, 1, 0, TransformOutcome::Status::Ok };
    // The cast relies on SourceLane and Lane using the same numbers for the same lanes; Ignored is
    // mapped by hand.
    for (const auto& [note, lane] : SkeletonTransform::laneMapOf (input.sequence, input.lanes))
        prepared.laneOf[note] = lane == SourceLane::Ignored ? Lane::Other : (Lane) (int) lane;

    // A bar count from the caller wins. With neither that nor a usable ppq, the count stays at 1.
    if (input.bars > 0)
        prepared.bars = input.bars;
    else if (input.ppq >= 1)
        prepared.bars = SkeletonTransform::sourceBars (input.sequence, input.ppq);

    if (input.ppq < 1)
    {
        prepared.status = TransformOutcome::Status::SmpteTimeFormat;
        return prepared;
    }
    if (prepared.laneOf.empty())
    {
        prepared.status = TransformOutcome::Status::NotDrums;
        return prepared;
    }

    // Matching pairs modifies the sequence, hence the copy. The set below holds pointers into it,
    // so the copy must not change once they are collected.
    auto copy = input.sequence;
    copy.updateMatchedPairs();
    std::set<const juce::MidiMessageSequence::MidiEventHolder*> noteOffs;
    for (const auto* holder : copy)
    {
        const auto& message = holder->message;
        if (! isSoundingNoteOn (message))
            continue;
        NoteEvent note { message, std::nullopt, message.getTimeStamp(), 0.0, prepared.laneOf[message.getNoteNumber()] };
        if (const auto* off = holder->noteOffObject)
        {
            note.off = off->message;
            note.length = off->message.getTimeStamp() - note.start;
            noteOffs.insert (off);
        }
        prepared.notes.push_back (std::move (note));
    }
    // A note-off that no note-on claimed is not in the set, so it is passed on with the other
    // events instead of being lost.
    for (const auto* holder : copy)
        if (! isSoundingNoteOn (holder->message) && noteOffs.count (holder) == 0)
            prepared.otherEvents.push_back (holder->message);

    std::sort (prepared.notes.begin(), prepared.notes.end(), comesBefore);
    prepared.sourceNoteCount = (int) prepared.notes.size();
    return prepared;
}

bool canApply (const PreparedInput& prepared)
{
    return prepared.status == TransformOutcome::Status::Ok;
}

const char* laneName (Lane lane)
{
    switch (lane)
    {
        case Lane::Kick: return "kick";
        case Lane::Backbeat: return "backbeat";
        case Lane::Timekeeper: return "timekeeper";
        case Lane::Ornament: return "ornament";
        case Lane::Other: break;
    }
    return "other";
}

TransformOutcome unchanged (const PreparedInput& prepared)
{
    TransformOutcome outcome;
    outcome.events = prepared.input.sequence;
    for (const auto* holder : prepared.input.sequence)
    {
        const auto& message = holder->message;
        if (! isSoundingNoteOn (message))
            continue;
        const auto found = prepared.laneOf.find (message.getNoteNumber());
        // Origins report the fixed drum channel, whatever channel the message itself uses.
        outcome.origins.push_back ({ SkeletonTransform::HitOrigin::Kind::Kept,
                                     laneName (found == prepared.laneOf.end() ? Lane::Other : found->second),
                                     SkeletonTransform::tickKeyOf (message.getTimeStamp()), message.getNoteNumber(), drumChannel });
        ++outcome.stats.kept;
    }
    outcome.status = prepared.status;
    return outcome;
}

TransformOutcome unchanged (const PreparedInput& prepared, TransformOutcome::Status reason)
{
    auto outcome = unchanged (prepared);
    outcome.status = reason;
    return outcome;
}

TransformOutcome finish (const PreparedInput& prepared, std::vector<NoteEvent> notes)
{
    std::sort (notes.begin(), notes.end(), comesBefore);

    std::vector<NoteEvent> kept;
    for (size_t first = 0; first < notes.size();)
    {
        // The sort has brought hits with the same start together, so a run of the same note number
        // can be gathered by looking ahead.
        auto last = first + 1;
        while (last < notes.size() && notes[last].on.getNoteNumber() == notes[first].on.getNoteNumber()
               && std::abs (notes[last].start - notes[first].start) < sameTime)
            ++last;

        // Doubled hits that were already in the source stay as they are. Only a run with a moved
        // or added hit is reduced to one.
        const bool untouched = std::all_of (notes.begin() + (std::ptrdiff_t) first, notes.begin() + (std::ptrdiff_t) last,
                                            [] (const NoteEvent& n) { return n.fromSource && ! n.moved; });
        if (untouched)
            kept.insert (kept.end(), notes.begin() + (std::ptrdiff_t) first, notes.begin() + (std::ptrdiff_t) last);
        else
        {
            // The loudest hit stays, and the first one wins a tie: a moved hit at 80 on top of a
            // source hit at 100 disappears.
            auto loudest = first;
            for (auto i = first + 1; i < last; ++i)
                if (notes[i].on.getVelocity() > notes[loudest].on.getVelocity())
                    loudest = i;
            kept.push_back (notes[loudest]);
        }
        first = last;
    }
    std::sort (kept.begin(), kept.end(), comesBefore);

    const auto& input = prepared.input;
    // At ppq 480 with 4 bars and a source that ends no later, the limit is 7680. A hit at 7560
    // with length 240 is then cut to end at 7680 instead of lengthening the loop.
    const double endLimit = std::max (input.sequence.getEndTime(), prepared.bars * 4.0 * input.ppq);

    TransformOutcome outcome;
    // Other events go in first, and the stable sort in inTimeOrder() then leaves them ahead of
    // notes at the same time, so a controller change still comes before the hit.
    auto events = prepared.otherEvents;
    for (const auto& note : kept)
    {
        events.push_back (note.on.withTimeStamp (note.start));
        if (note.off.has_value())
        {
            auto end = note.start + note.length;
            // A hit that starts at or past the limit keeps its length, as clipping would put its
            // note-off at or before its note-on.
            if (note.start < endLimit)
                end = std::min (end, endLimit);
            events.push_back (note.off->withTimeStamp (end));
        }
        outcome.origins.push_back ({ note.kind, laneName (note.lane), SkeletonTransform::tickKeyOf (note.start),
                                     note.on.getNoteNumber(), drumChannel });
        if (note.fromSource)
            ++outcome.stats.kept;
        else
            ++outcome.stats.added;
    }
    // Counts source hits lost by being left out or merged: 20 in the source and 18 kept make 2,
    // however many were added.
    outcome.stats.removed = prepared.sourceNoteCount - outcome.stats.kept;
    outcome.status = TransformOutcome::Status::Ok;
    outcome.events = inTimeOrder (std::move (events));
    return outcome;
}

NoteEvent synthetic (const PreparedInput& prepared, Lane lane, double position, SkeletonTransform::HitOrigin::Kind kind)
{
    // The values come from the source notes of the lane, not from the list being built, so added
    // hits of one lane match each other.
    std::vector<int> velocities;
    std::vector<double> lengths;
    std::map<int, int> noteCounts;
    for (const auto& note : prepared.notes)
        if (note.lane == lane)
        {
            velocities.push_back (note.on.getVelocity());
            if (note.off.has_value())
                lengths.push_back (note.length);
            ++noteCounts[note.on.getNoteNumber()];
        }

    // The lower bound of 1 matters because a note-on with velocity 0 would act as a note-off.
    const int velocity = std::clamp (velocities.empty() ? 100 : roundAway (median (velocities)), 1, 127);
    const auto ppq = prepared.input.ppq;
    // Without a measured length, ppq 480 gives 100 ticks; the lower bound of 1 keeps the hit from
    // having no length at a tiny ppq.
    const double length = lengths.empty() ? (double) std::max (1, roundAway (ppq * 80.0 / 384.0)) : median (lengths);

    int number = lane == Lane::Kick ? 36 : 38;
    int best = 0;
    for (const auto& [candidate, count] : noteCounts) // ascending, so the lowest wins a tie
        if (count > best)
        {
            best = count;
            number = candidate;
        }

    NoteEvent hit { juce::MidiMessage::noteOn (drumChannel, number, (juce::uint8) velocity),
                    juce::MidiMessage::noteOff (drumChannel, number, (juce::uint8) 0),
                    position,
                    length,
                    lane,
                    kind };
    // Not being from the source makes finish() count the hit as added; being moved makes it merge
    // with a hit in the same place.
    hit.fromSource = false;
    hit.moved = true;
    return hit;
}

void moveTo (NoteEvent& note, double position)
{
    // Compared before start is overwritten. A note sent to where it already is stays unmoved, so
    // finish() still treats it as untouched.
    if (std::abs (position - note.start) >= sameTime)
        note.moved = true;
    note.start = position;
}

// A 64-bit FNV-1a hash over the start, note number and velocity of each note in sorted order.
// Lengths, channels, lanes and other events do not affect it.
uint64_t sourceHash (const PreparedInput& prepared)
{
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash] (uint8_t byte)
    {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const auto& note : prepared.notes)
    {
        uint64_t bits = 0;
        std::memcpy (&bits, &note.start, sizeof bits);
        // Shifting takes the lowest byte first on any machine, so the hash does not depend on how
        // memory orders bytes.
        for (int i = 0; i < 8; ++i)
            mix ((uint8_t) (bits >> (8 * i)));
        mix ((uint8_t) note.on.getNoteNumber());
        mix (note.on.getVelocity());
    }
    return hash;
}
} // namespace ReworkTransforms::Detail
