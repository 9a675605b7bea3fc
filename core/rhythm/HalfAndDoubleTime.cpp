/*
 * Rebuilds the kick and backbeat of a drum part on a half-time or double-time pattern, bar by bar.
 * Both reworks start from prepare(), hand back the source when it does not qualify, and copy the
 * other lanes over first. They then cover each target position with source hits where they find
 * some and with synthetic() ones elsewhere; double-time also fills gaps between the hats. The note
 * list may be unsorted and hold collisions until finish() orders and merges it.
 */
#include "core/rhythm/ReworkTransforms.h"

#include <algorithm>
#include <set>

namespace ReworkTransforms
{
using namespace Detail;
using Status = TransformOutcome::Status;
using Kind = SkeletonTransform::HitOrigin::Kind;

namespace
{
bool isGroove (Lane lane)
{
    return lane == Lane::Kick || lane == Lane::Backbeat;
}

// The notes outside kick and backbeat, which both reworks keep as they are.
std::vector<NoteEvent> everythingButGroove (const PreparedInput& prepared)
{
    std::vector<NoteEvent> notes;
    for (const auto& note : prepared.notes)
        if (! isGroove (note.lane))
            notes.push_back (note);
    return notes;
}

// The prepared notes (in time order) that start in [begin, end), so a pass
// per bar stays linear in the notes.
std::pair<const NoteEvent*, const NoteEvent*> notesIn (const PreparedInput& prepared, double begin, double end)
{
    const auto& notes = prepared.notes;
    const auto startingFrom = [&notes] (double time)
    {
        // A binary search, which works only because prepare() sorts the notes by start. A note
        // exactly at the given time is not before it, so a hit on a bar line belongs to the bar
        // that begins there.
        const auto at = std::partition_point (notes.begin(), notes.end(), [time] (const NoteEvent& n) { return n.start < time; });
        return notes.data() + (at - notes.begin());
    };
    return { startingFrom (begin), startingFrom (end) };
}

// The loudest note of the lane in [begin, end); the earliest among equals.
const NoteEvent* loudestIn (const PreparedInput& prepared, Lane lane, double begin, double end)
{
    const NoteEvent* chosen = nullptr;
    const auto [first, last] = notesIn (prepared, begin, end);
    for (const auto* note = first; note != last; ++note)
        if (note->lane == lane && (chosen == nullptr || note->on.getVelocity() > chosen->on.getVelocity()))
            chosen = note;
    return chosen;
}
} // namespace

TransformOutcome halfTime (const ReworkInput& input, int)
{
    const auto prepared = prepare (input);
    if (! canApply (prepared))
        return unchanged (prepared);
    // Without a single kick or backbeat, the loop below would invent a whole groove from fallback
    // values.
    if (std::none_of (prepared.notes.begin(), prepared.notes.end(), [] (const NoteEvent& n) { return isGroove (n.lane); }))
        return unchanged (prepared, Status::NoKickOrSnare);

    auto notes = everythingButGroove (prepared);
    const double bar = 4.0 * input.ppq;
    for (int index = 0; index < prepared.bars; ++index)
    {
        const double begin = index * bar;
        // Each lane keeps one hit per bar, and its other hits drop out because the list holds no
        // groove notes yet. At ppq 480 the bar with index 2 gets its kick at 3840 and its backbeat
        // at 4800.
        for (const auto& [lane, position] : { std::pair { Lane::Kick, begin }, { Lane::Backbeat, begin + 2.0 * input.ppq } })
        {
            if (const auto* loudest = loudestIn (prepared, lane, begin, begin + bar))
            {
                auto moved = *loudest;
                moveTo (moved, position);
                notes.push_back (moved);
            }
            else
                notes.push_back (synthetic (prepared, lane, position, Kind::Added));
        }
    }
    return finish (prepared, std::move (notes));
}

TransformOutcome doubleTime (const ReworkInput& input, int)
{
    const auto prepared = prepare (input);
    if (! canApply (prepared))
        return unchanged (prepared);

    const auto hasLane = [&prepared] (Lane lane)
    { return std::any_of (prepared.notes.begin(), prepared.notes.end(), [lane] (const NoteEvent& n) { return n.lane == lane; }); };
    const bool hasGroove = hasLane (Lane::Kick) || hasLane (Lane::Backbeat);

    const int ppq = input.ppq;
    const double bar = 4.0 * ppq;
    const double step = ppq / 4.0;
    auto notes = everythingButGroove (prepared);
    if (hasGroove)
        for (int index = 0; index < prepared.bars; ++index)
        {
            const double begin = index * bar;
            for (const auto& [lane, steps] : { std::pair { Lane::Kick, std::vector<int> { 0, 8 } },
                                               { Lane::Backbeat, std::vector<int> { 2, 6, 10, 14 } } })
                for (const auto target : steps)
                {
                    // Source hits that round to the target step stay at their own exact time,
                    // several if there are several. At ppq 480 a backbeat 250 ticks into the bar
                    // rounds to step 2 and stays at 250 instead of moving to 240. Hits that round
                    // to a step outside the list are not copied.
                    bool matched = false;
                    const auto [first, last] = notesIn (prepared, begin, begin + bar);
                    for (const auto* note = first; note != last; ++note)
                        if (note->lane == lane && roundedStep (note->start - begin, ppq) == target)
                        {
                            notes.push_back (*note);
                            matched = true;
                        }
                    if (! matched)
                        notes.push_back (synthetic (prepared, lane, begin + target * step, Kind::Added));
                }
        }

    // Fill every sixteenth the hats leave empty with a softer copy of the last
    // source hat before it; the prepared notes are in time order.
    std::vector<const NoteEvent*> hats;
    std::set<int> hatSteps;
    for (const auto& note : prepared.notes)
        if (note.lane == Lane::Timekeeper)
        {
            hats.push_back (&note);
            // Rounding lets a hat slightly off the grid occupy its step: at ppq 480 a hat at tick
            // 130 takes step 1, so no copy is added beside it.
            hatSteps.insert (roundedStep (note.start, ppq));
        }
    int filled = 0;
    size_t before = 0; // hats[0, before) start before the current step
    for (int g = 0; g < prepared.bars * 16; ++g)
    {
        const double position = g * step;
        // The index only moves forward, so the search for the previous hat stays linear over the
        // whole loop.
        while (before < hats.size() && hats[before]->start < position)
            ++before;
        // Steps ahead of the first hat stay empty, as there is nothing earlier to copy.
        if (hatSteps.count (g) > 0 || before == 0)
            continue;
        auto copy = *hats[before - 1];
        // Raising quiet hats to 35 first keeps the result at 20 or more: 100 becomes 85, and 30
        // becomes 20.
        const auto velocity = std::max ((int) copy.on.getVelocity(), 35) - 15;
        // The new message carries no time stamp; finish() stamps it from start.
        copy.on = juce::MidiMessage::noteOn (copy.on.getChannel(), copy.on.getNoteNumber(), (juce::uint8) velocity);
        copy.start = position;
        copy.kind = Kind::Added;
        copy.fromSource = false;
        copy.moved = true;
        notes.push_back (std::move (copy));
        ++filled;
    }

    if (! hasGroove && filled == 0)
        return unchanged (prepared, Status::NothingToDouble);
    return finish (prepared, std::move (notes));
}
} // namespace ReworkTransforms
