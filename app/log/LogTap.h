#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace QuilloLog
{
// Hands a copy of every message the module's logger writes to a function, for the
// tap's lifetime: how tests and benchmarks watch the log while workers write it.
// Taps come and go on any thread while others log; once the destructor returns the
// function is never called again.
class LogTap
{
public:
    explicit LogTap (std::function<void (const juce::String&)> onMessage);
    ~LogTap();

    LogTap (const LogTap&) = delete;
    LogTap& operator= (const LogTap&) = delete;

    // Every attached tap's function, in the order attached; called by the logger.
    static void deliver (const juce::String& message);

private:
    std::function<void (const juce::String&)> onMessage;
};
} // namespace QuilloLog
