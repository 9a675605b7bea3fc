#pragma once

#include "master/playback/BlockClock.h"
#include "registry/CellSnapshot.h"

#include <array>
#include <cstdint>

namespace quillo::master
{
// What a grid launch was: kept per row while the launch waits for its position.
enum class PendingLaunchKind : int32_t
{
    None = 0,   // the row falls silent at another row's launch
    Cell = 1,
    Column = 2,
    All = 3,
    Follow = 4  // a stack-follow step
};

// One grid row's launch that was published but has not happened yet, with what
// the row published before it (the baseline a withdrawal brings back).
struct PendingLaunch
{
    bool armed;
    PendingLaunchKind kind;
    int32_t column;       // -1: the row falls silent
    double launchPpq;     // on the clock named by internalClock
    bool internalClock;
    CellSnapshot baseline;
};

// The shared all-zero record; a reset copies it over a record.
const PendingLaunch& emptyPendingLaunch() noexcept;

// What the grid launched last; the generation moves on with every launch, stop and
// stack-follow step and is never reset.
struct GridLaunchScope
{
    int32_t kind = 0; // 0 nothing, 1 cell, 2 column, 3 all
    int32_t row = -1;
    int32_t column = -1;
    int32_t generation = 0;

    bool empty() const noexcept { return kind == 0; }
    void resetKeepingGeneration() noexcept
    {
        kind = 0;
        row = -1;
        column = -1;
    }
};

using RowFlags = std::array<bool, 4>;

// The launch position of a grid launch on a timeline: the first grid line (beat,
// or bar for bar and song) at or after the position plus two blocks' margin; 0
// (at once) without a running position or with a grid of no length.
// quantization: 0 bar, 1 beat, 2 song. Any thread (pure).
double launchPpqOnTimeline (int quantization, const HostTimeline& timeline) noexcept;

// The column of a grid row that a published snapshot carries, or -1.
int liveColumnOf (const CellSnapshot& snapshot, int row) noexcept;
// The column a snapshot's cell id names within the row, whether it plays or not; -1 none.
int cellColumnOf (const CellSnapshot& snapshot, int row) noexcept;
} // namespace quillo::master
