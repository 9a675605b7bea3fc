#pragma once

#include <functional>

// Reads and writes one thumbnail's loop region (fractions 0..1 of its axis) for
// a view that edits it elsewhere, such as the detail piano roll. No functions
// means the loop cannot be edited from there. Message thread.
struct ThumbLoopAccessor
{
    struct Region
    {
        double start = 0.0;
        double end = 1.0;
        bool active = false;
    };

    std::function<Region()> getLoop;
    std::function<void (double start, double end, bool active)> setLoop;
    double axisBeats = 0.0;

    bool empty() const { return ! getLoop && ! setLoop; }
};
