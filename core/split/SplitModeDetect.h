#pragma once

#include "core/split/ChannelInfo.h"
#include "core/split/SplitMode.h"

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

    // The part a drum or voice split cuts when the caller names none: by drum the
    // first channel-10 part, else the first named "drum"; by voice the part with
    // most notes off channel 10 (the earliest on a tie); else, or with fewer than
    // two parts, 0.
    static int autoDetectSourcePart (const std::vector<ChannelInfo>& channelParts, SplitMode mode);
    // The mode a file's channel parts suggest: one drum-like part by drum, one part
    // with three or more notes at once by voice; several parts by drum when all are
    // on channel 10; else, and with no part, by channel.
    static SplitMode detectMode (const std::vector<ChannelInfo>& channelParts);

    // One (lane, weight) per part: lane = role 0-3 (drums, bass, harmony, melody),
    // weight = note count. The heaviest part of each lane takes its row.
    // The grid row (0 drums, 1 bass, 2 harmony, 3 melody) a part suits: channel 10 or
    // a drum-like part, the bass programs, telling track names, a low range, then
    // the most notes sounding at once (fewer than 3 gives melody).
    static int smartRowForChannel (const ChannelInfo& part);

    static RowAssignment assignPartsToRows (const std::vector<std::pair<int, int>>& laneAndWeight);
};
