#pragma once

#include "app/activity/ActivityEvent.h"

#include <juce_core/juce_core.h>

namespace QuilloActivity::detail
{
// Appends one line per event to "activity.log" beside the shared log. Any
// thread; lines of one process never interleave.
class FileSink
{
public:
    void write (const ActivityEvent& event, juce::int64 epochMs, const juce::String& sourceTag);

    // "hh:mm:ss.mmm [tag] [Category] name - message {key=value, ...}\n"; the tag,
    // message and details parts only when not empty.
    static juce::String lineFor (const ActivityEvent& event, juce::int64 epochMs, const juce::String& sourceTag);

    static juce::File logFile();

private:
    juce::CriticalSection lock;
};
} // namespace QuilloActivity::detail
