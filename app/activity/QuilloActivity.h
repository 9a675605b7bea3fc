#pragma once

#include "app/activity/ActivityEvent.h"
#include "app/activity/FileSink.h"

#include <juce_core/juce_core.h>

#include <vector>

// The process-wide hub of user-action events: each event is stamped, written to
// "activity.log" and handed to every registered sink. Every function may be
// called from any thread, sinks included (no hub lock is held while they run).
namespace QuilloActivity
{
// A receiver of events. Its owner registers it and removes it before destroying it.
class Sink
{
public:
    virtual ~Sink() = default;
    // On the dispatching thread, with the time stamp the log line carries.
    virtual void onEvent (const ActivityEvent& event, juce::int64 epochMs) = 0;
};

void dispatch (const ActivityEvent& event);
// Null and already registered sinks are ignored.
void addSink (Sink* sink);
void removeSink (Sink* sink);
// The writing process's tag in log lines ("AU/1a2b3c4d"); empty for none.
void setSourceTag (const juce::String& tag);

void logExportBulk (const juce::String& surface, int count);
void logExportDrag (const juce::String& surface, int count);
// One System event without details.
void dispatchSystem (const juce::String& name, const juce::String& message);
// One Transform event with its parameters in order.
void dispatchTransform (const juce::String& name, const juce::String& message, const juce::StringPairArray& details);

namespace detail
{
    struct State
    {
        juce::CriticalSection lock; // guards sinks and sourceTag
        std::vector<Sink*> sinks;
        juce::String sourceTag;
        FileSink fileSink;
    };

    State& state();
} // namespace detail
} // namespace QuilloActivity
