#pragma once

// The bars column filter (there is no exact type for bars). Inactive by default. A plain
// value: copy it to whichever thread needs it.
struct DurationFilterState
{
    enum Type
    {
        rangeType = 0,
        aboveType = 1, // at least minBars
        belowType = 2  // at most maxBars
    };

    int type = rangeType;
    double minBars = 0.0;
    double maxBars = 0.0;

    bool isActive() const noexcept
    {
        switch (type)
        {
            case rangeType: return minBars > 0.0 || maxBars > 0.0;
            case aboveType: return minBars > 0.0;
            case belowType: return maxBars > 0.0;
            default:        return false;
        }
    }
};
