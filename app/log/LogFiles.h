#pragma once

#include <juce_core/juce_core.h>

// What the system's log files ("plugin.log", "corrupted.log", "activity.log")
// share: the line time stamp, the size limit and the append. Any thread; callers
// serialise their own writes within a module.
namespace QuilloLog
{
// A log file larger than this is deleted and started afresh.
constexpr juce::int64 maxLogFileBytes = 10 * 1024 * 1024;

// "%02d:%02d:%02d.%03d" of the local time at `epochMs`.
juce::String formatTimeStamp (juce::int64 epochMs);

// Deletes the file when it is larger than the limit; true when it was deleted.
bool deleteIfOversized (const juce::File& logFile);

// Appends the text's UTF-8 bytes in one append-mode write, creating the file and
// its folder when missing. False when the text was dropped.
bool appendText (const juce::File& logFile, const juce::String& text);
} // namespace QuilloLog
