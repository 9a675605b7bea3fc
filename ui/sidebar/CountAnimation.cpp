/*
 * Eases a shown count towards its target: setTarget records the start, target and time, and tick
 * recomputes the number until the duration has passed.
 */
#include "ui/sidebar/CountAnimation.h"

#include <cmath>

namespace quillo::ui
{
CountAnimation::Change CountAnimation::setTarget (int count, bool animate, juce::uint32 nowMs)
{
    const int target = juce::jmax (0, count);
    if (target == targetValue && shownValue >= 0)
        return Change::none;
    if (animate && shownValue >= 0)
    {
        // Starts from the number on display, so a new target midway causes no jump.
        startValue = shownValue;
        targetValue = target;
        animationStartMs = nowMs;
        return Change::animate;
    }
    shownValue = targetValue = startValue = target;
    return Change::immediate;
}

bool CountAnimation::tick (juce::uint32 nowMs)
{
    const float progress = juce::jmin (1.0f, (float) (nowMs - animationStartMs) / (float) duration);
    // Fast first, then slowing: halfway from 0 to 80, eased is 0.875 and 70 is shown.
    const float eased = 1.0f - std::pow (1.0f - progress, 3.0f);
    shownValue = (int) std::lround ((float) startValue + (float) (targetValue - startValue) * eased);
    if (progress >= 1.0f)
    {
        shownValue = targetValue;
        return false;
    }
    return true;
}
bool CountAnimation::timerTick (juce::Timer& timer)
{
    const int before = shownValue;
    const bool moving = tick (juce::Time::getMillisecondCounter());
    if (! moving)
        timer.stopTimer();
    return shownValue != before || ! moving;
}
} // namespace quillo::ui
