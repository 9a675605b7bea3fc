/*
 * Reworks a rhythm by an amount in three ways: pulling strong hits forward, thinning out the
 * lesser ones and adding quiet ones. Each transform clamps its amount, prepares the input and
 * returns it unchanged with a status when there is nothing to work on. Otherwise it builds a new
 * note list and hands that to finish, leaving the prepared notes as they are. The order in which
 * candidates are taken is fixed by the notes themselves, with no outside randomness.
 */
#include "core/rhythm/ReworkTransforms.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace ReworkTransforms
{
using namespace Detail;
using Status = TransformOutcome::Status;
using Kind = SkeletonTransform::HitOrigin::Kind;

namespace
{
// 3 on a quarter-note beat, 2 on an eighth off-beat, 1 on a sixteenth; 0 off the grid.
int strengthOf (double start, double step)
{
    if (step <= 0.0)
        return 0;
    // A start more than a quarter step from its nearest sixteenth counts as off the grid. With a
    // step of 240, a start of 500 lies 20 from step 2 and gives 2, while 310 lies 70 from step 1
    // and gives 0.
    const auto s = (long long) std::round (start / step);
    if (std::abs (start - (double) s * step) > step / 4.0)
        return 0;
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // modulo. Step -2 becomes position 2 and is rated as an eighth off-beat.
    const auto position = ((s % 4) + 4) % 4;
    return position == 0 ? 3 : position == 2 ? 2 : 1;
}

// Spreads removal over a run of equal candidates: 0, 4, 2, 6, 1, 5, 3, 7 for eight.
template <typename Item>
std::vector<Item> bitReversed (const std::vector<Item>& run)
{
    if (run.size() < 3)
        return run;
    int bits = 0;
    while ((size_t) 1 << bits < run.size())
        ++bits;
    std::vector<Item> order;
    // Counts up to the next power of two, mirrors the bits of each number and skips results past
    // the end. Mirroring never repeats a value, so each item appears once: five items come out as
    // 0, 4, 2, 1, 3.
    for (size_t k = 0; k < (size_t) 1 << bits; ++k)
    {
        size_t r = 0;
        for (int b = 0; b < bits; ++b)
            if ((k >> b) & 1u)
                r |= (size_t) 1 << (bits - 1 - b);
        if (r < run.size())
            order.push_back (run[r]);
    }
    return order;
}
} // namespace

TransformOutcome syncopate (const ReworkInput& input, int amount)
{
    amount = clampAmount (amount);
    const auto prepared = prepare (input);
    if (! canApply (prepared))
        return unchanged (prepared);

    auto notes = prepared.notes;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        // Movable are kick and backbeat hits on even sixteenths inside the pattern, except the
        // first step of a bar, which keeps the downbeat in place.
        const auto s = roundedStep (notes[i].start, input.ppq);
        if ((notes[i].lane == Lane::Kick || notes[i].lane == Lane::Backbeat) && s >= 0 && s % 2 == 0
            && s < prepared.bars * 16 && s % 16 != 0)
            candidates.push_back (i);
    }
    if (candidates.empty())
        return unchanged (prepared, Status::NoMovableHits);

    const double step = input.ppq / 4.0;
    const auto count = shareOf ((int) candidates.size(), amount);
    for (int moved = 0; moved < count; ++moved)
    {
        // Works from the end of the candidate list: with five candidates and a count of two,
        // entries 4 and 3 are moved. The count must not exceed the list size, as the index is
        // unsigned.
        auto& note = notes[candidates[candidates.size() - 1 - (size_t) moved]];
        // The integer division finds the bar, so step 22 belongs to bar 1, which starts at 4 *
        // ppq. The lower limit keeps an early hit from slipping into the bar before, and
        // subtracting a whole step preserves its offset from the grid.
        const auto barStart = (roundedStep (note.start, input.ppq) / 16) * 4.0 * input.ppq;
        moveTo (note, std::max (note.start - step, barStart));
    }
    return finish (prepared, std::move (notes));
}

TransformOutcome simplify (const ReworkInput& input, int density)
{
    density = clampAmount (density);
    const auto prepared = prepare (input);
    if (! canApply (prepared))
        return unchanged (prepared);

    const auto& notes = prepared.notes;
    const double step = input.ppq / 4.0;
    const auto rank = [&] (size_t i)
    {
        const auto& n = notes[i];
        const int velocity = n.on.getVelocity();
        // Lower tiers are removed first. A velocity of 44 or less puts a hit in tier 0 whatever
        // its lane; louder ornaments follow, then timekeepers, then the rest. Within a tier the
        // softer hit goes first, then the one on the weaker position.
        const int tier = velocity <= 44 ? 0 : n.lane == Lane::Ornament ? 1 : n.lane == Lane::Timekeeper ? 2 : 3;
        return std::make_tuple (tier, velocity, strengthOf (n.start, step));
    };

    std::vector<size_t> candidates;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].lane != Lane::Kick && notes[i].lane != Lane::Backbeat)
            candidates.push_back (i);
    // std::sort does not keep the order of equal elements, so start and note number settle ties
    // between hits of the same rank.
    std::sort (candidates.begin(), candidates.end(), [&] (size_t a, size_t b)
               {
                   return std::tuple_cat (rank (a), std::make_tuple (notes[a].start, notes[a].on.getNoteNumber()))
                          < std::tuple_cat (rank (b), std::make_tuple (notes[b].start, notes[b].on.getNoteNumber()));
               });

    std::vector<size_t> order;
    // Each run of equal rank is reordered on its own, which spreads the gaps without letting a
    // higher rank go early. Of eight equal hits, removing two takes the first and the fifth.
    for (size_t first = 0; first < candidates.size();)
    {
        auto last = first + 1;
        while (last < candidates.size() && rank (candidates[last]) == rank (candidates[first]))
            ++last;
        const auto run = bitReversed (std::vector<size_t> (candidates.begin() + (std::ptrdiff_t) first,
                                                           candidates.begin() + (std::ptrdiff_t) last));
        order.insert (order.end(), run.begin(), run.end());
        first = last;
    }

    // The density says how much stays, so the removed part is the remainder: if shareOf keeps 7 of
    // 10 candidates, 3 go.
    const auto removedCount = (size_t) ((int) order.size() - shareOf ((int) order.size(), density));
    // Can be reached when there are no kick or backbeat hits, since those are never candidates and
    // otherwise always remain.
    if (removedCount >= notes.size())
        return unchanged (prepared, Status::NoNotesLeft);

    const std::set<size_t> removed (order.begin(), order.begin() + (std::ptrdiff_t) removedCount);
    std::vector<NoteEvent> kept;
    for (size_t i = 0; i < notes.size(); ++i)
        if (removed.count (i) == 0)
            kept.push_back (notes[i]);
    return finish (prepared, std::move (kept));
}

TransformOutcome moreHits (const ReworkInput& input, int density)
{
    density = clampAmount (density);
    const auto prepared = prepare (input);
    if (! canApply (prepared))
        return unchanged (prepared);

    const int totalSteps = prepared.bars * 16;
    std::set<int> occupied;
    for (const auto& note : prepared.notes)
        if (const auto s = roundedStep (note.start, input.ppq); s >= 0 && s < totalSteps)
            occupied.insert (s);

    std::vector<int> freeSteps;
    // Only odd steps are offered, the sixteenths between the eighths, so a bar has at most eight
    // free places.
    for (int s = 1; s < totalSteps; s += 2)
        if (occupied.count (s) == 0)
            freeSteps.push_back (s);
    if (freeSteps.empty())
        return unchanged (prepared, Status::NoFreeSteps);

    // Seeded from the notes, so the same file always gets the same hits.
    juce::Random random ((juce::int64) (sourceHash (prepared) & 0x7fffffffffffffffull));
    // Shuffles from the back, each place drawing from those up to and including itself. Density
    // plays no part here, so different densities take longer or shorter beginnings of the same
    // order.
    for (auto i = (int) freeSteps.size(); i >= 2; --i)
        std::swap (freeSteps[(size_t) i - 1], freeSteps[(size_t) random.nextInt (i)]);

    auto notes = prepared.notes;
    const auto count = shareOf ((int) freeSteps.size(), density);
    for (int k = 0; k < count; ++k)
    {
        auto hit = synthetic (prepared, k % 2 == 0 ? Lane::Kick : Lane::Backbeat, freeSteps[(size_t) k] * (input.ppq / 4.0),
                              Kind::Ghost);
        // Added hits stay soft: a velocity of 100 becomes 40, 80 is raised from 32 to 35, and 127
        // is held at 50 instead of 51. The juce::uint8 cast below picks the noteOn overload with
        // integer velocity; the float one expects 0 to 1.
        const auto velocity = std::clamp ((int) std::round (0.4 * hit.on.getVelocity()), 35, 50);
        hit.on = juce::MidiMessage::noteOn (10, hit.on.getNoteNumber(), (juce::uint8) velocity);
        notes.push_back (std::move (hit));
    }
    return finish (prepared, std::move (notes));
}
} // namespace ReworkTransforms
