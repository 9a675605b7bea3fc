/*
 * Times each step from one nextStepFits call to the next, or to the destructor, and takes the
 * slowest as the forecast for the step to come.
 */
#include "ui/toolkit/TimeSlice.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace quillo::ui
{
TimeSlice::TimeSlice (double budgetMs, double& slowestStepOfLastSlice, Clock clockToUse)
    : clock (std::move (clockToUse)),
      slowestOfLastSlice (slowestStepOfLastSlice),
      previousSlowest (slowestStepOfLastSlice),
      deadline (clock() + budgetMs)
{
}

TimeSlice::~TimeSlice()
{
    if (stepStart >= 0.0)
        endStep (clock());
    slowestOfLastSlice = slowest;
}

TimeSlice::Clock TimeSlice::defaultClock()
{
    return [] { return juce::Time::getMillisecondCounterHiRes(); };
}

void TimeSlice::endStep (double now)
{
    slowest = std::max (slowest, now - stepStart);
    stepStart = -1.0;
}

bool TimeSlice::nextStepFits()
{
    const auto now = clock();
    if (stepStart >= 0.0)
        endStep (now);
    // With the deadline at 108 and a slowest step of 3, a later step may start at 105 but not at
    // 106.
    if (anyStep && (now >= deadline || now + std::max (previousSlowest, slowest) > deadline))
        return false;
    anyStep = true;
    stepStart = now;
    return true;
}
} // namespace quillo::ui
