#pragma once

#include <array>
#include <cstdint>
#include <functional>

// The stack-follow planner: which cells to launch at the end of each follow
// period. Positions are host quarter notes (PPQ), not ticks. Pure functions
// without state; any thread (the Doruvu's stack-follow timer and the grid view
// call them on the message thread).
struct StackFollow
{
    enum class Mode : int32_t
    {
        RoundRobin = 0, // columns in turn
        Random = 1      // each row picks one of its cells
    };

    using Occupancy = std::array<std::array<bool, 4>, 4>; // [row][column]

    struct Input
    {
        Mode mode = Mode::RoundRobin;
        int32_t periodBars = 4;        // 0 means one pass of the longest playing cell
        double barPpq = 4.0;
        double cellLengthPpq = 0.0;
        double periodStartPpq = 0.0;
        double nowPpq = 0.0;
        Occupancy occupancy {};        // cells that take part
        std::array<int32_t, 4> currentColumns { -1, -1, -1, -1 }; // -1: row silent
        int32_t currentColumn = -1;
    };

    struct Step
    {
        double boundaryPpq = 0.0;
        double periodPpq = 0.0;
        std::array<int32_t, 4> nextColumns { -1, -1, -1, -1 }; // -1: no change
        std::array<bool, 4> stopRows {};
        int32_t column = -1;
        bool locked = false;
    };

    struct Progress
    {
        bool valid = false;
        float fraction = 0.0f;
        int32_t periodBars = 0;
        int32_t barIndex = 0;
        int32_t beatsPerBar = 0;
        int32_t beatIndex = 0;
        bool lastBar = false;
    };

    // Maps a candidate count n to an index 0..n-1.
    using RandomIndex = std::function<int (int)>;

    static bool isValidPeriod (int bars);
    static double periodLengthPpq (int periodBars, double barPpq, double cellLengthPpq);
    static double nextBoundaryPpq (double periodStartPpq, double periodPpq, double nowPpq);
    static bool isLocked (Mode mode, const Occupancy& occupancy);
    static Step plan (const Input& input, const RandomIndex& randomIndex);
    static Progress progressAt (double boundaryPpq, double periodPpq, double barPpq, double beatPpq, double nowPpq);
};
