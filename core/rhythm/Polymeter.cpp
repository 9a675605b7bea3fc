/*
 * Shifts one lane of a 4/4 drum part further in each bar, so that its pattern drifts against the
 * others and is back in place after 2, 4 or 8 bars. polymeter() first turns away sources where
 * this cannot work, with a status for the reason, and pickWalk() chooses the lane and the cycle.
 * Shifted notes wrap around inside their own bar before finish() builds the result.
 */
#include "core/rhythm/MidiContentDuration.h"
#include "core/rhythm/ReworkTransforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace ReworkTransforms
{
using namespace Detail;
using Status = TransformOutcome::Status;

namespace
{
constexpr std::array<Lane, 4> kWalkOrder { Lane::Kick, Lane::Backbeat, Lane::Timekeeper, Lane::Ornament };

struct Walk
{
    Lane lane = Lane::Kick;
    int cycle = 0; // 0: no lane changes when it walks
    bool found = false;
};

// A cycle has to divide the loop, or the walk would be cut off when the loop restarts: 8 bars
// allow 2, 4 and 8, 6 bars allow only 2, and 7 bars allow none.
std::vector<int> reachableCycles (int bars)
{
    std::vector<int> cycles;
    if (bars < 2 || bars % 2 != 0)
        return cycles;
    for (const auto cycle : { 2, 4, 8 })
        if (bars % cycle == 0)
            cycles.push_back (cycle);
    return cycles;
}

int barOf (double start, int ppq)
{
    return (int) std::floor (start / (4.0 * ppq));
}

Walk pickWalk (const PreparedInput& prepared, int bars, int target, int ppq)
{
    const auto cycles = reachableCycles (bars);
    Walk walk;
    if (cycles.empty())
        return walk;

    // The cycles up to the target, largest first, then the larger ones, smallest first.
    std::vector<int> ordered;
    for (auto it = cycles.rbegin(); it != cycles.rend(); ++it)
        if (*it <= target)
            ordered.push_back (*it);
    for (const auto cycle : cycles)
        if (cycle > target)
            ordered.push_back (cycle);

    for (const auto lane : kWalkOrder)
    {
        std::map<int, std::set<int>> stepsByBar;
        for (const auto& note : prepared.notes)
            if (note.lane == lane)
            {
                const auto bar = barOf (note.start, ppq);
                // The mask folds a late hit that rounds up to step 16 back to step 0.
                stepsByBar[bar].insert (roundedStep (note.start - bar * 4.0 * ppq, ppq) & 15);
            }
        if (stepsByBar.empty())
            continue;
        walk.found = true;

        for (const auto cycle : ordered)
        {
            const int shift = 16 / cycle;
            for (const auto& [bar, steps] : stepsByBar)
            {
                // A bar whose steps map onto themselves would sound the same after the shift.
                // Kicks on 0, 4, 8 and 12 survive shifts of 8 and 4 unchanged but not a shift of
                // 2, so they can only walk with a cycle of 8.
                std::set<int> shifted;
                for (const auto step : steps)
                    shifted.insert ((step + shift) % 16);
                if (shifted != steps)
                    return { lane, cycle, true };
            }
        }
    }
    return walk;
}
} // namespace

TransformOutcome polymeter (const ReworkInput& input, int cycle)
{
    cycle = std::clamp (cycle, 0, 3);
    const auto prepared = prepare (input);
    if (! canApply (prepared))
        return unchanged (prepared);
    if (! sourceIsFourFour (input.sequence))
        return unchanged (prepared, Status::UnsupportedMeter);

    const int ppq = input.ppq;
    const double barLength = 4.0 * ppq;
    // The 1e-9 keeps content ending exactly on a bar line from counting the next bar.
    const int loopBars = std::max (1, (int) std::ceil (MidiContentDuration::getSoundingEndTime (input.sequence) / barLength - 1e-9));
    if (reachableCycles (loopBars).empty())
        return unchanged (prepared, Status::NotLoopable);

    const auto probe = pickWalk (prepared, loopBars, 8, ppq);
    if (! probe.found)
        return unchanged (prepared, Status::NothingToShift);
    if (probe.cycle == 0)
        return unchanged (prepared, Status::TooEvenToWalk);
    if (std::all_of (prepared.notes.begin(), prepared.notes.end(), [&probe] (const NoteEvent& n) { return n.lane == probe.lane; }))
        return unchanged (prepared, Status::NothingToShift);
    // Tested after the other checks, so a source that cannot walk reports its reason even at
    // setting 0.
    if (cycle == 0)
        return unchanged (prepared);

    // Settings 1, 2 and 3 ask for 2, 4 and 8 bars. The target changes only the order in which
    // cycles are tried, so this call finds the probe's lane again and a cycle that is not 0, which
    // the division below needs.
    const auto walk = pickWalk (prepared, loopBars, 1 << cycle, ppq);
    const int delta = 16 / walk.cycle;
    const double step = ppq / 4.0;

    auto notes = prepared.notes;
    for (auto& note : notes)
    {
        if (note.lane != walk.lane)
            continue;
        const auto bar = barOf (note.start, ppq);
        // With a delta of 4, bars 0 to 4 shift by 0, 4, 8, 12 and 0 steps. The second modulo keeps
        // the offset positive for a negative bar.
        const int offset = ((bar * delta) % 16 + 16) % 16;
        if (offset == 0)
            continue;
        const double barStart = bar * barLength;
        // At ppq 480 with an offset of 12, a hit 480 ticks into its bar reaches 1920 and wraps to
        // the bar's start.
        auto position = std::fmod (note.start - barStart + offset * step, barLength);
        if (position < 0.0)
            position += barLength;
        moveTo (note, barStart + position);
        // A hit moved close to the bar line is cut there, so it does not ring into the next bar,
        // where the lane has another offset.
        if (note.start + note.length > barStart + barLength)
        {
            note.length = barStart + barLength - note.start;
            note.moved = true;
        }
    }
    return finish (prepared, std::move (notes));
}
} // namespace ReworkTransforms
