#pragma once

#include "core/grooves/GrooveBase.h"

#include <array>
#include <cstdint>

// The groove parameters saved with a preset; the same numbers the groove
// processor takes. A plain value; any thread.
struct GrooveSettings
{
    int swing = 0;      // 0..100 percent
    int timing = 100;   // 0..130 percent of the template's offsets
    int velocity = 0;   // 0..100 percent of the template's accents
    int random = 0;     // 0..100 percent random timing
    int quantize = 0;   // 0..100 percent pull towards the grid
    int base = (int) GrooveBase::Sixteenth; // grid of swing and quantize
    int64_t seed = 0;   // of the random timing

    std::array<uint8_t, 128> laneStrength = allLanesFull(); // by note number, 0..100

    static std::array<uint8_t, 128> allLanesFull()
    {
        std::array<uint8_t, 128> lanes {};
        lanes.fill (100);
        return lanes;
    }
};
