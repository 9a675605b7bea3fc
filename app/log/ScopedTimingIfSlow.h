#pragma once

#include <juce_core/juce_core.h>

namespace QuilloLog
{
// Logs "[timing] <label> <ms> ms" when it goes out of scope, only when the step
// took at least the threshold. The thread that made it.
class ScopedTimingIfSlow
{
public:
    ScopedTimingIfSlow (juce::String label, double thresholdMs);
    ~ScopedTimingIfSlow();

    ScopedTimingIfSlow (const ScopedTimingIfSlow&) = delete;
    ScopedTimingIfSlow& operator= (const ScopedTimingIfSlow&) = delete;

    // Empty when the step was faster than the threshold.
    static juce::String messageFor (const juce::String& label, double thresholdMs, double elapsedMs);

private:
    juce::String label;
    double thresholdMs;
    double startMs;
};
} // namespace QuilloLog
