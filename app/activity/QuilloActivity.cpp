#include "app/activity/QuilloActivity.h"

#include <algorithm>

namespace QuilloActivity
{
namespace detail
{
    State& state()
    {
        static State hub;
        return hub;
    }
} // namespace detail

namespace
{
    void dispatchExport (const char* name, const char* message, const juce::String& surface, int count)
    {
        ActivityEvent event;
        event.category = ActivityCategory::Browse;
        event.name = name;
        event.message = message;
        event.details.set ("surface", surface);
        event.details.set ("count", juce::String (count));
        dispatch (event);
    }
} // namespace

void dispatch (const ActivityEvent& event)
{
    auto& hub = detail::state();
    const auto epochMs = juce::Time::currentTimeMillis();

    juce::String tag;
    std::vector<Sink*> snapshot;
    {
        const juce::ScopedLock scope (hub.lock);
        tag = hub.sourceTag;
        snapshot = hub.sinks;
    }

    hub.fileSink.write (event, epochMs, tag);

    for (auto* sink : snapshot)
        if (sink != nullptr)
            sink->onEvent (event, epochMs);
}

void addSink (Sink* sink)
{
    if (sink == nullptr)
        return;
    auto& hub = detail::state();
    const juce::ScopedLock scope (hub.lock);
    if (std::find (hub.sinks.begin(), hub.sinks.end(), sink) == hub.sinks.end())
        hub.sinks.push_back (sink);
}

void removeSink (Sink* sink)
{
    auto& hub = detail::state();
    const juce::ScopedLock scope (hub.lock);
    hub.sinks.erase (std::remove (hub.sinks.begin(), hub.sinks.end(), sink), hub.sinks.end());
}

void setSourceTag (const juce::String& tag)
{
    auto& hub = detail::state();
    const juce::ScopedLock scope (hub.lock);
    hub.sourceTag = tag;
}

void logExportBulk (const juce::String& surface, int count)
{
    dispatchExport ("file.export.bulk", "Bulk exported MIDI files", surface, count);
}

void logExportDrag (const juce::String& surface, int count)
{
    dispatchExport ("file.export.drag", "Dragged MIDI export", surface, count);
}

void dispatchSystem (const juce::String& name, const juce::String& message)
{
    ActivityEvent event;
    event.category = ActivityCategory::System;
    event.name = name;
    event.message = message;
    dispatch (event);
}

void dispatchTransform (const juce::String& name, const juce::String& message, const juce::StringPairArray& details)
{
    ActivityEvent event;
    event.category = ActivityCategory::Transform;
    event.name = name;
    event.message = message;
    event.details = details;
    dispatch (event);
}
} // namespace QuilloActivity
