#pragma once

#include "app/log/ScopedTiming.h"
#include "app/log/ScopedTimingIfSlow.h"

#include <juce_core/juce_core.h>

// The process-wide log of every deliverable: all processes append to the shared
// "plugin.log" in the data folder's "logs" folder. Callers tag their messages
// ("[Galaxy] ..."). Every function may be called from any thread and never fails.
namespace QuilloLog
{
// One message line (a header first when this module has not yet written into the file).
// With no logger installed the message goes to standard error.
void write (const juce::String& message);

// "plugin.log" in the data folder's "logs" folder; creates nothing.
juce::File getLogFile();

// Builds and installs this module's logger on first use.
void ensureInstalled();

// One time-stamped line in "corrupted.log" beside the log file.
void writeCorrupted (const juce::String& text);
} // namespace QuilloLog
