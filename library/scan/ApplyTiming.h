#pragma once

namespace LibraryScan
{
// Where the time of one apply call went, for the folder scan's timing line.
struct ApplyTiming
{
    double writeMs = 0.0; // whole call less checkpointMs
    double checkpointMs = 0.0;
    int attempts = 0; // last batch attempt started, 1 to 3
    bool usedFallback = false;
};
} // namespace LibraryScan
