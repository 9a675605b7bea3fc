/*
 * Finds the shortest signed step to an allowed pitch class, and searches the whole MIDI range only
 * if that step leaves it.
 */
#include "core/theory/SnapToNearestPitchClass.h"

#include "core/model/NoteEvent.h"

#include <cstdlib>
#include <limits>

namespace MidiAlgorithms
{
int snapToNearestPitchClass (int pitch, const std::vector<int>& pitchClasses)
{
    if (pitchClasses.empty())
        return pitch;

    const auto pitchClass = pitchClassOf (pitch);
    int bestStep = 0;
    int bestDistance = 13;
    for (const auto entry : pitchClasses)
    {
        // Folds the upward distance 0 to 11 into -6 to 5. From pitch 61 to class 7 it is 6, which
        // becomes -6 and gives 55.
        auto step = (pitchClassOf (entry) - pitchClass + 12) % 12;
        if (step >= 6)
            step -= 12;
        if (std::abs (step) < bestDistance)
        {
            bestDistance = std::abs (step);
            bestStep = step;
        }
    }

    // Widened so that a pitch near the int limits cannot overflow.
    const auto snapped = (long long) pitch + bestStep;
    if (snapped >= 0 && snapped <= 127)
        return (int) snapped;

    // Pitch 127 with only class 8 allowed would step to 128, so the search gives 116 instead.
    bool allowed[12] {};
    for (const auto entry : pitchClasses)
        allowed[pitchClassOf (entry)] = true;

    int best = 0;
    // Unbounded start, so even a pitch far outside the range finds one.
    auto closest = std::numeric_limits<long long>::max();
    for (int candidate = 0; candidate <= 127; ++candidate)
    {
        if (! allowed[candidate % 12])
            continue;
        const auto distance = std::llabs ((long long) candidate - pitch);
        if (distance < closest)
        {
            closest = distance;
            best = candidate;
        }
    }
    return best;
}
} // namespace MidiAlgorithms
