/*
 * Turns the library's counts and the corrupted-file log into an HTML page on disk. generate passes
 * a job to the library port; the job gathers the figures into a ReportData, claims a free file
 * name, writes the page and returns a closure that hands the outcome to the completion. The steps
 * keep no shared state and pass their results along as arguments. Absent counts or a standard
 * exception still lead to a completion, with ok false.
 */
#include "ui/report/LibraryReportGenerator.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "core/genres/GenreUtils.h"
#include "library/records/LibraryStatisticsCounts.h"
#include "ui/report/LibraryReportPage.h"
#include "ui/session/LibraryPort.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <unordered_map>

namespace quillo::report
{
namespace
{
    // The sort is stable, so equal counts keep the map's own order. The callers pass a std::map,
    // which puts ties in label order and gives the same list on each run.
    template <typename Map>
    std::vector<LabelCount> largestFirst (const Map& counts)
    {
        std::vector<LabelCount> list;
        for (const auto& [label, count] : counts)
            list.push_back ({ juce::String (label), count });
        std::stable_sort (list.begin(), list.end(), [] (const LabelCount& a, const LabelCount& b) { return a.count > b.count; });
        return list;
    }

    // Returns one piece more than there are separators: "a;;b" gives "a", "" and "b", and a text
    // without a separator comes back whole. The caller has to drop the empty pieces.
    std::vector<juce::String> splitKeepingEmpty (const juce::String& text, juce::juce_wchar separator)
    {
        std::vector<juce::String> pieces;
        int start = 0;
        for (;;)
        {
            const int at = text.indexOfChar (start, separator);
            pieces.push_back (text.substring (start, at < 0 ? text.length() : at));
            if (at < 0)
                return pieces;
            start = at + 1;
        }
    }

    // Names are trimmed and lower-cased before the lookup, so entries here must be lower case. The
    // empty entry drops the blank pieces that splitKeepingEmpty leaves.
    const juce::StringArray NOISE { "untitled", "midi", "untitled track", "audio", "audiotrack", "audio 1", "audio  1",
                                    "audioinst  1", "audioinst 1", "" };

    // A row of 10 files whose label splits into two genres adds 10 to both, so the merged counts
    // can sum to more than the number of files. "No Genre" is a marker and bypasses the splitting.
    std::vector<LabelCount> mergedGenres (const std::vector<LabelCount>& rows)
    {
        std::map<juce::String, std::int64_t> counts;
        for (const auto& row : rows)
        {
            if (row.label == "No Genre")
                counts["No Genre"] += row.count;
            else
                for (const auto& part : GenreUtils::splitGenres (row.label))
                    counts[part] += row.count;
        }
        return largestFirst (counts);
    }

    std::vector<LabelCount> topInstruments (const std::vector<LabelCount>& rows)
    {
        std::map<juce::String, std::int64_t> counts;
        for (const auto& row : rows)
            for (const auto& piece : splitKeepingEmpty (row.label, ';'))
            {
                const auto name = piece.trim();
                if (! NOISE.contains (name.toLowerCase()))
                    counts[name] += row.count;
            }
        // Sorting comes before the cut, so the 20 names kept are the most frequent ones. Names
        // differing only in case stay separate, since just the noise check lower-cases them.
        auto list = largestFirst (counts);
        if (list.size() > 20)
            list.resize (20);
        return list;
    }

    juce::String reportName (const juce::Time& now, int attempt)
    {
        auto name = "Quillo_Library_Report_" + now.formatted ("%Y-%m-%d");
        if (attempt >= 1)
            name << "_" << now.formatted ("%H-%M-%S");
        if (attempt >= 2)
            name << "_" << juce::String (attempt);
        return name + ".html";
    }

    // Writes over a file this job owns, as UTF-8 without a byte-order mark.
    bool writeText (const juce::File& file, const juce::String& text)
    {
        juce::FileOutputStream out (file, 32768);
        if (! out.openedOk())
            return false;
        // JUCE opens an existing file positioned at its end. Without the rewind and truncation, a
        // corrupted-file list from an earlier report would stay in front of the new one.
        out.setPosition (0);
        out.truncate();
        out.writeText (text, false, false, nullptr);
        out.flush();
        return true;
    }
} // namespace

//==============================================================================
void LibraryReportGenerator::readCorruptedLog (const juce::String& logText, ReportData& data)
{
    std::unordered_map<std::string, std::int64_t> byFolder, byReason;
    juce::StringArray lines;
    lines.addLines (logText);
    for (const auto& line : lines)
    {
        if (! line.contains ("Corrupted MIDI"))
            continue;
        // Counts each line with the marker, even if no path, folder or reason can be read from it,
        // so this figure can exceed the sum of either breakdown.
        ++data.corruptedCount;
        if (const int p = line.indexOf ("Corrupted MIDI file: "); p >= 0)
        {
            // 21 is the length of the searched text. "Corrupted MIDI file: /a/b.mid - Reason: bad
            // header" leaves "/a/b.mid" here, and "bad header" is counted as the reason further
            // down.
            auto path = line.substring (p + 21);
            if (const int reason = path.indexOf (" - Reason:"); reason > 0)
                path = path.substring (0, reason);
            path = path.trim();
            if (path.isNotEmpty())
                data.corruptedFiles.push_back (path.toStdString());
        }
        if (const int p = line.indexOf ("_MIDI-Test/"); p >= 0)
        {
            // The folder is the first path part after the marker, which is 11 characters long:
            // "_MIDI-Test/Drums/a.mid" counts for "Drums". Without a further slash no folder is
            // counted.
            const auto rest = line.substring (p + 11);
            if (const int slash = rest.indexOfChar ('/'); slash > 0)
                ++byFolder[rest.substring (0, slash).toStdString()];
        }
        if (const int p = line.indexOf ("Reason: "); p >= 0)
            ++byReason[line.substring (p + 8).trim().toStdString()];
    }
    const auto toList = [] (const std::unordered_map<std::string, std::int64_t>& counts) {
        std::vector<LabelCount> list;
        for (const auto& [key, count] : counts)
            list.push_back ({ juce::String::fromUTF8 (key.c_str()), count });
        std::stable_sort (list.begin(), list.end(), [] (const LabelCount& a, const LabelCount& b) { return a.count > b.count; });
        return list;
    };
    data.corruptedByFolder = toList (byFolder);
    data.corruptedReasons = toList (byReason);
}

std::optional<ReportData> LibraryReportGenerator::collectData (std::optional<LibraryStatistics::Counts> read)
{
    // No counts means no report: writeFromStatistics then skips writing and completes with ok
    // false.
    if (! read.has_value())
        return std::nullopt;
    auto& counts = *read;
    ReportData data;
    data.totalFiles = counts.totalFiles;
    data.totalBytes = counts.totalBytes;
    data.darkMatterFiles = counts.darkMatterFiles;
    // Genres and instruments are rebuilt because one label can hold several names. The other lists
    // are moved out, so counts must not be read for them afterwards.
    data.genres = mergedGenres (counts.genreLists);
    data.primaryTypes = std::move (counts.primaryTypes);
    data.compoundTags = std::move (counts.compoundTags);
    data.keys = std::move (counts.keys);
    data.tempoBuckets = std::move (counts.tempoBuckets);
    data.durationBuckets = std::move (counts.durationBuckets);
    data.noteCountBuckets = std::move (counts.noteCountBuckets);
    data.trackCountBuckets = std::move (counts.trackCountBuckets);
    data.instruments = topInstruments (counts.instrumentLists);
    data.folders = std::move (counts.folders);
    // The log is looked up beside the application's own log file. If it is absent, the corruption
    // figures stay at zero and the page leaves out its health section.
    const auto log = QuilloLog::getLogFile().getParentDirectory().getChildFile ("corrupted.log");
    if (log.existsAsFile())
        readCorruptedLog (log.loadFileAsString(), data);
    return data;
}

juce::File LibraryReportGenerator::reportFolder()
{
    const auto desktop = PathProvider::getDesktopFolder();
    const auto downloads = desktop.getParentDirectory().getChildFile ("Downloads");
    return downloads.exists() ? downloads : desktop;
}

bool LibraryReportGenerator::claimReportFile (const juce::File& folder, const juce::Time& now, juce::File& claimed)
{
    // Creating the file exclusively claims the name, so no earlier report is replaced
    // and two reports at once get two names.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = folder.getChildFile (reportName (now, attempt));
        if (platform::createFileExclusively (candidate, nullptr, 0, 0644))
        {
            claimed = candidate;
            return true;
        }
        if (! candidate.exists())
            break; // not a taken name: the folder cannot be written
    }
    // The path is set on failure too, because writeReport logs it and the completion receives it
    // along with ok false.
    claimed = folder.getChildFile (reportName (now, 0));
    return false;
}

bool LibraryReportGenerator::writeReport (const ReportData& data, const juce::File& folder, const juce::Time& now, juce::File& reportFile)
{
    // The page is built before a name is claimed, so an exception while building leaves no empty
    // report file behind.
    const auto page = buildHtmlFromData (data);
    // The order matters: writeText overwrites its target, so it may run only once the claim has
    // succeeded.
    const bool ok = claimReportFile (folder, now, reportFile) && writeText (reportFile, page);
    if (ok && ! data.corruptedFiles.empty())
    {
        juce::String list;
        list << "Corrupted MIDI files - " << juce::String ((int) data.corruptedFiles.size()) << " entries\n"
             << juce::String::repeatedString ("=", 60) << "\n\n";
        for (const auto& path : data.corruptedFiles)
            list << juce::String::fromUTF8 (path.c_str()) << "\n";
        // The list has one fixed name and replaces that of an earlier report in the same folder.
        // The result returned speaks for the page alone.
        writeText (folder.getChildFile ("corrupted_files.txt"), list);
    }
    QuilloLog::write ("[LibraryReport] Written to: " + reportFile.getFullPathName());
    return ok;
}

std::function<void()> LibraryReportGenerator::writeFromStatistics (std::optional<LibraryStatistics::Counts> counts, Completion onComplete)
{
    bool ok = false;
    juce::File reportFile;
    try
    {
        if (const auto data = collectData (std::move (counts)))
            ok = writeReport (*data, reportFolder(), juce::Time::getCurrentTime(), reportFile);
    }
    catch (const std::exception& e)
    {
        QuilloLog::write ("[LibraryReport] Error: " + juce::String (e.what()));
        ok = false;
        // The claim may already have filled in a path, so it is cleared and the completion gets an
        // empty file after an exception.
        reportFile = juce::File();
    }
    // Captures by value, since the closure runs after this function's locals are gone.
    return [onComplete = std::move (onComplete), ok, reportFile] { onComplete (ok, reportFile); };
}

void LibraryReportGenerator::generate (quillo::ui::LibraryPort& library, Completion onComplete)
{
    jassert (onComplete != nullptr);
    if (! library.getDatabaseFile().existsAsFile())
    {
        quillo::ui::WindowWorkers::postIfAlive ({}, [onComplete] { onComplete (false, {}); });
        return;
    }
    QuilloLog::write ("[LibraryReport] Starting report generation");
    // The report goes on when the window closes: no flag drops its completion.
    library.readLibraryStatistics ({}, [onComplete] (std::optional<LibraryStatistics::Counts> counts)
                                   { return writeFromStatistics (std::move (counts), onComplete); });
}
} // namespace quillo::report
