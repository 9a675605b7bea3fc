#pragma once

#include "core/grooves/GrooveBase.h"

#include <vector>

// A per-step timing and accent profile over one to four bars of a grid. The
// offsets are ticks at the resolution the template was made at (480 for
// factory grooves and ".agr" donors). A plain value; any thread.
struct GrooveTemplate
{
    struct Step
    {
        double offset = 0.0; // ticks; positive = late
        float vel = 1.0f;    // velocity ratio to the average, 0.25..4.0
    };

    GrooveBase base = GrooveBase::Sixteenth;
    int lengthSteps = 0; // 0 for an empty template
    std::vector<Step> steps;

    // Whether there is anything to apply or store.
    bool isUsable() const noexcept { return lengthSteps >= 1 && ! steps.empty(); }
};
