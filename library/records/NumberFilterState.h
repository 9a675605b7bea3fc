#pragma once

// A whole-number column filter (tempo in BPM, or number of tracks). Inactive by default.
// A plain value: copy it to whichever thread needs it.
struct NumberFilterState
{
    enum Type
    {
        rangeType = 0,
        exactType = 1,
        aboveType = 2, // at least min
        belowType = 3  // at most max
    };

    int type = rangeType;
    int min = 0;
    int max = 0;
    int exact = 0;

    // Range: min or max above 0; exact: exact above 0; above: min above 0; below: max
    // above 0; any other type never.
    bool isActive() const noexcept
    {
        switch (type)
        {
            case rangeType: return min > 0 || max > 0;
            case exactType: return exact > 0;
            case aboveType: return min > 0;
            case belowType: return max > 0;
            default:        return false;
        }
    }
};

// The tempo column filter, in BPM.
struct TempoFilterState : NumberFilterState
{
};

// The tracks column filter, in numbers of tracks.
struct TracksFilterState : NumberFilterState
{
};
