/*
 * Does the same timing as ScopedTiming and shares its rounding, but an empty message tells the
 * destructor to write nothing.
 */
#include "app/log/ScopedTimingIfSlow.h"

#include "app/log/QuilloLog.h"

namespace QuilloLog
{
ScopedTimingIfSlow::ScopedTimingIfSlow (juce::String labelToUse, double threshold)
    : label (std::move (labelToUse)), thresholdMs (threshold), startMs (juce::Time::getMillisecondCounterHiRes())
{
}

ScopedTimingIfSlow::~ScopedTimingIfSlow()
{
    const auto message = messageFor (label, thresholdMs, juce::Time::getMillisecondCounterHiRes() - startMs);
    if (message.isNotEmpty())
        write (message);
}

juce::String ScopedTimingIfSlow::messageFor (const juce::String& label, double threshold, double elapsedMs)
{
    // Compares the unrounded time: with a threshold of 50, 49.7 logs nothing although it would
    // round to 50, while exactly 50.0 is logged.
    if (elapsedMs < threshold)
        return {};
    return "[timing] " + label + " " + juce::String (ScopedTiming::roundedMilliseconds (elapsedMs)) + " ms";
}
} // namespace QuilloLog
