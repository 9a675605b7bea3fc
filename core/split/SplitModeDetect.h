#pragma once

#include "core/split/ChannelInfo.h"

#include <utility>
#include <vector>

// Split points and the spread of split parts over the four grid rows. Static,
// no state; any thread.
struct SplitModeDetect
{
    struct RowAssignment
    {
        std::vector<int> rowOfPart;  // grid row 0-3 per part, -1 for none
        bool partsLeftOver = false;  // some part did not get a row of its own
    };

    // count - 1 points cutting the part's note range into equal spans.
    static std::vector<int> computeEqualSplitPoints (const ChannelInfo& part, int count);

    // One (lane, weight) per part: lane = role 0-3 (drums, bass, harmony, melody),
    // weight = note count. The heaviest part of each lane takes its row.
    static RowAssignment assignPartsToRows (const std::vector<std::pair<int, int>>& laneAndWeight);
};
