/*
 * Works out where a grid launch lands on a timeline and which column of a row a snapshot stands
 * for. Nothing here keeps state except one shared all-zero record, which resets copy from.
 */
#include "master/playback/GridLaunchTypes.h"

#include <cmath>
#include <cstring>

namespace quillo::master
{
const PendingLaunch& emptyPendingLaunch() noexcept
{
    static const PendingLaunch empty = [] {
        PendingLaunch record;
        // Overwrites default member values too, so column reads 0 here and not -1: test armed
        // before trusting the other fields.
        std::memset (&record, 0, sizeof (record));
        return record;
    }();
    return empty;
}

double launchPpqOnTimeline (int quantization, const HostTimeline& timeline) noexcept
{
    if (! timeline.isPlaying || ! timeline.hasPpq)
        return 0.0;
    const bool beat = quantization == 1;
    const double d = timeline.denominator < 2 ? 1.0 : (double) timeline.denominator;
    const double grid = beat ? (timeline.hasTimeSignature ? 4.0 / d : 1.0)
                             : (timeline.hasTimeSignature ? timeline.numerator * 4.0 / d : 4.0);
    if (! (grid > 0.0))
        return 0.0;
    const double ppq = timeline.ppq;
    // Beats count from position 0, bars from the host's bar start when it gives one.
    const double anchor = ! beat && timeline.hasBarStart ? timeline.barStartPpq : std::floor (ppq / grid) * grid;
    // With 4/4 bars, no host bar start and blocks of 0.02 beats the margin is 0.0401: position 5.0
    // gives 8.0, while 7.97 is too close to 8.0 and gives 12.0.
    const double margin = 2.0 * timeline.blockPpq + 0.0001;
    return anchor + std::ceil ((ppq - anchor + margin) / grid) * grid;
}

int cellColumnOf (const CellSnapshot& snapshot, int row) noexcept
{
    for (int column = 0; column < 4; ++column)
        if (snapshot.cellKey == CellSnapshot::keyOf (row, column))
            return column;
    return -1;
}

int liveColumnOf (const CellSnapshot& snapshot, int row) noexcept
{
    return snapshot.hasNotes == 1 ? cellColumnOf (snapshot, row) : -1;
}
} // namespace quillo::master
