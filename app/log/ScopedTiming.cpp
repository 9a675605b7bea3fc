/*
 * Takes the start time when constructed and writes one log line when destroyed, with the elapsed
 * time rounded to whole milliseconds, so a step of 0.4 ms is logged as 0 ms.
 */
#include "app/log/ScopedTiming.h"

#include "app/log/QuilloLog.h"

namespace QuilloLog
{
ScopedTiming::ScopedTiming (juce::String labelToUse)
    : label (std::move (labelToUse)), startMs (juce::Time::getMillisecondCounterHiRes())
{
}

ScopedTiming::~ScopedTiming()
{
    write (messageFor (label, juce::Time::getMillisecondCounterHiRes() - startMs));
}

juce::String ScopedTiming::messageFor (const juce::String& label, double elapsedMs)
{
    return "[timing] " + label + " took " + juce::String (roundedMilliseconds (elapsedMs)) + " ms";
}

int ScopedTiming::roundedMilliseconds (double elapsedMs)
{
    return juce::roundToInt (elapsedMs);
}
} // namespace QuilloLog
