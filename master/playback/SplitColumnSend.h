#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace quillo::master
{
struct GridContext;
class PendingLaunches;

struct SplitColumnSendResult
{
    enum Status
    {
        Sent = 0,
        NoFreeColumn = 1,
        Failed = 2
    };
    int status = Failed;
    int column = -1; // 0-based, -1 when nothing was sent
};

// Sends split parts (part file, grid row) into one grid column that is empty in
// every target row, as one undo step. Every part is read and checked before the
// grid is touched, so a rejected part leaves grid, undo step and programs as
// they were. Nothing is launched or published here.
// Message thread only; the processor lock is held for the column search and the writes.
SplitColumnSendResult sendSplitPartsToStackColumn (GridContext& context, const PendingLaunches& pending,
                                                   const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                   const juce::String& key, double lengthBeats, bool partsRendered);
} // namespace quillo::master
