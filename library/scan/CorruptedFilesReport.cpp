/*
 * Turns the list of files a scan could not analyse into a text report and saves it. One moment in
 * time feeds both the file name and the "Generated" line, and the list is fetched once, so the
 * count and the entries agree. The text is built with "\n" alone and gets its Windows line ends
 * just before it is saved.
 */
#include "library/scan/CorruptedFilesReport.h"

#include "app/json/JsonFile.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "library/scan/ScanRejectContext.h"

namespace LibraryScan
{
juce::File saveCorruptedFilesReport (const ScanRejectContext& context)
{
    return saveCorruptedFilesReport (context, juce::Time::getCurrentTime());
}

// Returns the report's file, or an empty juce::File when it could not be written; callers must
// test for that before they show or open it.
juce::File saveCorruptedFilesReport (const ScanRejectContext& context, juce::Time now)
{
    const auto entries = context.getCorruptedFiles();
    const auto report = corruptedFilesReportFolder().getChildFile (corruptedFilesReportName (now));
    const auto text = formatCorruptedFilesReport (entries, now).replace ("\n", "\r\n");

    if (! quillo::JsonFile::replaceWithText (report, text))
    {
        QuilloLog::write ("Failed to save corrupted files report");
        return {};
    }
    QuilloLog::write ("Corrupted files report saved to: " + report.getFullPathName());
    return report;
}

juce::String formatCorruptedFilesReport (const std::vector<CorruptedFileInfo>& entries, juce::Time generated)
{
    juce::StringArray lines;
    lines.add ("Quillo File Scan - Corrupted MIDI Files Report");
    lines.add ("Generated: " + generated.formatted ("%Y-%m-%d %H:%M:%S"));
    lines.add (juce::String::repeatedString ("=", 61));
    lines.add ({});
    if (entries.empty())
    {
        lines.add ("No corrupted files found.");
    }
    else
    {
        const auto count = juce::String ((int) entries.size());
        lines.add ("Found " + count + " corrupted file(s):");
        lines.add ({});
        for (const auto& entry : entries)
            lines.add (entry.path + "; " + entry.reason);
        lines.add ({});
        lines.add ("Summary: Found " + count + " corrupted files.");
    }
    return lines.joinIntoString ("\n");
}

// The name is only as fine as the minute: reports made at 14:05:10 and 14:05:50 get the same one.
juce::String corruptedFilesReportName (juce::Time generated)
{
    return generated.formatted ("%Y%m%d-%H%M") + "_Quillo-FileScan_corrupt_MIDI-files.txt";
}

juce::File corruptedFilesReportFolder()
{
    const auto downloads = PathProvider::getDownloadsFolder();
    return downloads.isDirectory() ? downloads : PathProvider::getDesktopFolder();
}
} // namespace LibraryScan
