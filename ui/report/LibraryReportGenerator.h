#pragma once

#include "ui/report/LibraryReportData.h"

#include <functional>
#include <optional>

// The one-off HTML statistics report of the whole library, written to the user's
// Downloads folder (else the Desktop) with the list of unreadable files beside it.
// generate is called on the message thread and returns at once; the work runs on a
// short-lived worker thread with its own database connection, and the completion
// comes back on the message thread.
namespace quillo::report
{
struct LibraryReportGenerator
{
    using Completion = std::function<void (bool ok, juce::File reportFile)>;

    static void generate (const juce::File& databaseFile, Completion onComplete);

    // The job's steps, for the worker thread (and tests).
    static std::optional<ReportData> collectData (const juce::File& databaseFile);
    static void readCorruptedLog (const juce::String& logText, ReportData& data);
    // "Downloads" beside the Desktop folder when it exists, else the Desktop.
    static juce::File reportFolder();
    // Claims a report name no other file or folder has (date, date and time, then a
    // numbered one) by creating it empty; a failed claim gives the first name.
    static bool claimReportFile (const juce::File& folder, const juce::Time& now, juce::File& claimed);
    // Writes the page and the corrupted-file list; false when the page could not be written.
    static bool writeReport (const ReportData& data, const juce::File& folder, const juce::Time& now, juce::File& reportFile);
};
} // namespace quillo::report
