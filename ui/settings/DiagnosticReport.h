#pragma once

#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// Asks, then builds a zip for a bug report in the Downloads folder: the system's
// own logs and settings, a system summary, and recent DAW logs and crash reports.
// The archive is written on the parent's lane, one at a time; the result comes back
// to the message thread and is shown over the parent while it still exists. The
// parent holds the lane: a question answered once it is gone starts nothing.
void generateDiagnosticReport (juce::Component* parent, WindowWorkers::Lane& lane);

namespace DiagnosticReport
{
    struct Sources
    {
        juce::File home;       // the DAW and crash folders are below it
        juce::File logFile;    // its folder also holds the activity and corruption logs
        juce::File settingsFile;
        juce::File downloads;  // not created when missing
        juce::File tempFolder; // where the staging folder is made

        static Sources forUser();
    };

    inline constexpr juce::int64 kMaxAgeMs = 172'800'000;
    inline constexpr juce::int64 kMaxBytes = 2'097'152;

    // The summary lines (message thread: it reads the displays), CR LF ended.
    juce::String summaryText();
    // Recent (at or after the cut-off) and under the size limit.
    bool isRecentAndSmall (const juce::File& file, juce::int64 cutoffMs);
    // The archive, or an empty file when it could not be written. The staging
    // folder is always removed. Any thread.
    juce::File build (const Sources& sources, const juce::String& summary, juce::Time now);
} // namespace DiagnosticReport
} // namespace quillo::ui
