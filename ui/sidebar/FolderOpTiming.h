#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// Times one folder operation of the sidebar ("sync", "select", "expand",
// "collapse") and writes one "[timing] folder-op " line when the outermost record
// ends; nested records log nothing. Steps anywhere in the sidebar add their time
// to the current record's sub-timers. Message thread; lives on the stack.
class FolderOpTiming
{
public:
    FolderOpTiming (FolderOpTiming*& current, const char* operation, juce::String detail);
    ~FolderOpTiming();

    // The line for a total in milliseconds; the slow part from 100 ms on.
    juce::String lineFor (double totalMs) const;

    using SubTimer = double FolderOpTiming::*;
    // Times a step into a sub-timer of the current record, if any.
    class Step
    {
    public:
        Step (FolderOpTiming* current, SubTimer timer);
        ~Step();

    private:
        FolderOpTiming* record;
        SubTimer timer;
        double startMs;
    };

    FolderOpTiming*& current;
    const char* operation;
    juce::String detail;
    double startMs;
    bool nested;
    double exists = 0, probe = 0, list = 0, drumdb = 0, emptyprobe = 0, watched = 0, persist = 0, settings = 0, chips = 0,
           files = 0;

    JUCE_DECLARE_NON_COPYABLE (FolderOpTiming)
};
} // namespace quillo::ui
