/*
 * Rounds lengths up to whole bars and start points down to grid steps, giving 0 where no grid can
 * be formed.
 */
#include "core/audition/AuditionBarGrid.h"

#include <algorithm>
#include <cmath>

double AuditionBarGrid::wholeBarsAtLeastOne (double valueBeats, double barBeats)
{
    // Negated tests also turn NaN away.
    if (! (valueBeats > 0.0) || ! (barBeats > 0.0) || ! std::isfinite (valueBeats) || ! std::isfinite (barBeats))
        return 0.0;
    // A value of 9 beats in bars of 4 is 2.25 bars, rounded up to 3, so 12 beats.
    return std::max (std::ceil (valueBeats / barBeats) * barBeats, barBeats);
}

double AuditionBarGrid::snappedLoopBeats (double lengthBeats, double barBeats)
{
    return wholeBarsAtLeastOne (lengthBeats, barBeats);
}

double AuditionBarGrid::displayAxisBeats (double firstEndBeats, double fallbackEndBeats, double barBeats)
{
    // A NaN first end fails the comparison and so also selects the fallback.
    return wholeBarsAtLeastOne (firstEndBeats > 0.0 ? firstEndBeats : fallbackEndBeats, barBeats);
}

double AuditionBarGrid::snapNormToLaunchGrid (double fraction, double lengthBeats, double gridBeats)
{
    // A zero grid gives infinity or NaN here, which the tests below reject.
    const double steps = lengthBeats / gridBeats;
    if (! (lengthBeats > 0.0) || ! (gridBeats > 0.0) || ! (steps >= 1.0) || ! std::isfinite (steps))
        return 0.0;
    // std::clamp would let NaN through.
    const double clamped = std::isnan (fraction) ? 0.0 : std::clamp (fraction, 0.0, 1.0);
    // 0.3 of 16 beats on a grid of 4 is step 1.2, cut to 1, so 0.25.
    return std::clamp (std::floor (clamped * steps) / steps, 0.0, 1.0);
}
