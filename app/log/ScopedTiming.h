#pragma once

#include <juce_core/juce_core.h>

namespace QuilloLog
{
// Logs "[timing] <label> took <ms> ms" when it goes out of scope. The thread that made it.
class ScopedTiming
{
public:
    explicit ScopedTiming (juce::String label);
    ~ScopedTiming();

    ScopedTiming (const ScopedTiming&) = delete;
    ScopedTiming& operator= (const ScopedTiming&) = delete;

    static juce::String messageFor (const juce::String& label, double elapsedMs);

    // Elapsed milliseconds as the timing lines write them: nearest, halves to even.
    static int roundedMilliseconds (double elapsedMs);

private:
    juce::String label;
    double startMs;
};
} // namespace QuilloLog
