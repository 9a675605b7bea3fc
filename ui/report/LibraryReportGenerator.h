#pragma once

#include "library/records/LibraryStatisticsCounts.h"
#include "ui/report/LibraryReportData.h"

#include <functional>
#include <optional>

// The one-off HTML statistics report of the whole library, written to the user's
// Downloads folder (else the Desktop) with the list of unreadable files beside it.
// generate is called on the message thread and returns at once; the library port
// reads the statistics on a worker with its own database connection, the page is
// written there too, and the completion comes back on the message thread.
namespace quillo::ui
{
class LibraryPort;
}

namespace quillo::report
{
struct LibraryReportGenerator
{
    using Completion = std::function<void (bool ok, juce::File reportFile)>;

    static void generate (quillo::ui::LibraryPort& library, Completion onComplete);

    // The job's steps, for the worker thread (and tests).
    // The report's figures from the statistics (none: the library did not open) and the log.
    static std::optional<ReportData> collectData (std::optional<LibraryStatistics::Counts> counts);
    // Builds and writes the report on the worker; returns the completion's call for the message thread.
    static std::function<void()> writeFromStatistics (std::optional<LibraryStatistics::Counts> counts, Completion onComplete);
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
