#include "ui/report/LibraryReportGenerator.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "core/genres/GenreUtils.h"
#include "library/db/QuilloDatabase.h"
#include "ui/report/LibraryReportPage.h"
#include "ui/session/WindowWorkers.h"

#include <juce_events/juce_events.h>
#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

namespace quillo::report
{
namespace
{
    juce::String columnText (sqlite3_stmt* statement, int column)
    {
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
        return text == nullptr ? juce::String() : juce::String::fromUTF8 (text);
    }

    std::int64_t scalar (sqlite3* db, const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return 0;
        const std::int64_t value = sqlite3_step (statement) == SQLITE_ROW ? sqlite3_column_int64 (statement, 0) : 0;
        sqlite3_finalize (statement);
        return value;
    }

    std::vector<LabelCount> runGroupBy (sqlite3* db, const char* sql)
    {
        std::vector<LabelCount> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return rows;
        while (sqlite3_step (statement) == SQLITE_ROW)
            rows.push_back ({ columnText (statement, 0), sqlite3_column_int64 (statement, 1) });
        sqlite3_finalize (statement);
        return rows;
    }

    template <typename Map>
    std::vector<LabelCount> largestFirst (const Map& counts)
    {
        std::vector<LabelCount> list;
        for (const auto& [label, count] : counts)
            list.push_back ({ juce::String (label), count });
        std::stable_sort (list.begin(), list.end(), [] (const LabelCount& a, const LabelCount& b) { return a.count > b.count; });
        return list;
    }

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

    const juce::StringArray NOISE { "untitled", "midi", "untitled track", "audio", "audiotrack", "audio 1", "audio  1",
                                    "audioinst  1", "audioinst 1", "" };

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
        auto list = largestFirst (counts);
        if (list.size() > 20)
            list.resize (20);
        return list;
    }

    void collectFolders (sqlite3* db, ReportData& data)
    {
        sqlite3_stmt* statement = nullptr;
        const char* folderSql =
            "SELECT wf.id, wf.display_name, wf.folder_path, COUNT(mf.id) AS total, SUM(CASE WHEN mf.genre IS NULL OR mf.genre='' THEN 1 ELSE 0 END), "
            "SUM(CASE WHEN mf.midi_classification LIKE '%drums%'  THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%melody%' THEN 1 ELSE 0 END), "
            "SUM(CASE WHEN mf.midi_classification LIKE '%chord%'  THEN 1 ELSE 0 END), SUM(CASE WHEN (mf.genre IS NULL OR mf.genre='') AND      "
            "(mf.midi_classification IS NULL OR mf.midi_classification='') THEN 1 ELSE 0 END) FROM watched_folders wf LEFT JOIN midi_files mf ON "
            "mf.watched_folder_id=wf.id GROUP BY wf.id HAVING total>0 ORDER BY total DESC";
        if (sqlite3_prepare_v2 (db, folderSql, -1, &statement, nullptr) == SQLITE_OK)
        {
            while (sqlite3_step (statement) == SQLITE_ROW)
            {
                FolderStat f;
                f.folderId = sqlite3_column_int64 (statement, 0);
                f.displayName = columnText (statement, 1);
                f.folderPath = columnText (statement, 2);
                f.total = sqlite3_column_int64 (statement, 3);
                const double divisor = f.total > 0 ? (double) f.total : 1.0;
                const auto pct = [&] (int column) { return (double) sqlite3_column_int64 (statement, column) / divisor * 100.0; };
                f.drumsPct = pct (5);
                f.melodyPct = pct (6);
                f.chordPct = pct (7);
                f.noGenrePct = pct (4);
                f.darkMatterPct = pct (8);
                data.folders.push_back (std::move (f));
            }
            sqlite3_finalize (statement);
        }

        std::unordered_map<std::int64_t, FolderStat*> byId;
        for (auto& f : data.folders)
            byId[f.folderId] = &f;
        const char* subfolderSql =
            "SELECT mf.watched_folder_id, SUBSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), 1,   INSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), '/')-1) "
            "AS subfolder, COUNT(*) AS total, SUM(CASE WHEN mf.midi_classification LIKE '%drums%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification "
            "LIKE '%melody%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%chord%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.genre IS NULL OR "
            "mf.genre='' THEN 1 ELSE 0 END), SUM(CASE WHEN (mf.genre IS NULL OR mf.genre='') AND      (mf.midi_classification IS NULL OR "
            "mf.midi_classification='') THEN 1 ELSE 0 END) FROM midi_files mf JOIN watched_folders wf ON wf.id=mf.watched_folder_id WHERE "
            "INSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), '/') > 0 GROUP BY mf.watched_folder_id, subfolder ORDER BY mf.watched_folder_id, total DESC";
        statement = nullptr;
        if (sqlite3_prepare_v2 (db, subfolderSql, -1, &statement, nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step (statement) == SQLITE_ROW)
        {
            const auto found = byId.find (sqlite3_column_int64 (statement, 0));
            const auto name = columnText (statement, 1);
            if (found == byId.end() || name.isEmpty())
                continue;
            auto& node = found->second->node.children[name];
            node.name = name;
            node.total = sqlite3_column_int64 (statement, 2);
            node.drums = sqlite3_column_int64 (statement, 3);
            node.melody = sqlite3_column_int64 (statement, 4);
            node.chord = sqlite3_column_int64 (statement, 5);
            node.noGenre = sqlite3_column_int64 (statement, 6);
            node.darkMatter = sqlite3_column_int64 (statement, 7);
        }
        sqlite3_finalize (statement);
    }

    void collectStatistics (sqlite3* db, ReportData& data)
    {
        data.totalFiles = scalar (db, "SELECT COUNT(*) FROM midi_files");
        data.totalBytes = scalar (db, "SELECT SUM(file_size) FROM midi_files");
        data.darkMatterFiles = scalar (db, "SELECT COUNT(*) FROM midi_files WHERE (genre IS NULL OR genre = '') AND (midi_classification IS NULL OR midi_classification = '')");
        data.genres = mergedGenres (runGroupBy (
            db, "SELECT CASE WHEN genre IS NULL OR genre = '' THEN 'No Genre' ELSE genre END AS g, COUNT(*) AS cnt FROM midi_files GROUP BY g ORDER BY cnt DESC"));
        data.primaryTypes = runGroupBy (
            db, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE TRIM(SUBSTR(midi_classification,1,  "
                "CASE WHEN INSTR(midi_classification,';')>0 THEN INSTR(midi_classification,';')-1   ELSE LENGTH(midi_classification) END)) END AS pt, "
                "COUNT(*) AS cnt FROM midi_files GROUP BY pt ORDER BY cnt DESC");
        data.compoundTags = runGroupBy (
            db, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE midi_classification END AS tag, "
                "COUNT(*) AS cnt FROM midi_files GROUP BY tag ORDER BY cnt DESC LIMIT 25");
        data.keys = runGroupBy (db, "SELECT key, COUNT(*) AS cnt FROM midi_files WHERE key IS NOT NULL AND key != '' GROUP BY key ORDER BY cnt DESC LIMIT 24");
        data.tempoBuckets = runGroupBy (
            db, "SELECT CASE WHEN tempo<60 THEN '< 60' WHEN tempo<80  THEN '60-79' WHEN tempo<100 THEN '80-99' WHEN tempo<120 THEN '100-119' WHEN "
                "tempo<140 THEN '120-139' WHEN tempo<160 THEN '140-159' WHEN tempo<180 THEN '160-179' ELSE '>=180' END AS b, COUNT(*) AS cnt FROM "
                "midi_files WHERE tempo IS NOT NULL AND tempo>0 GROUP BY b ORDER BY MIN(tempo)");
        data.durationBuckets = runGroupBy (
            db, "SELECT CASE WHEN duration<1  THEN '< 1 bars' WHEN duration<2  THEN '1 bars' WHEN duration<4  THEN '2-3 bars' WHEN duration<8  THEN "
                "'4-7 bars' WHEN duration<16 THEN '8-15 bars' WHEN duration<32 THEN '16-31 bars' WHEN duration<64 THEN '32-63 bars' ELSE '64+ bars' END "
                "AS b, COUNT(*) AS cnt, MIN(duration) AS min_val FROM midi_files WHERE duration IS NOT NULL AND duration>0 GROUP BY b ORDER BY min_val");
        data.noteCountBuckets = runGroupBy (
            db, "SELECT CASE WHEN note_count<10  THEN '< 10' WHEN note_count<50   THEN '10-49' WHEN note_count<100  THEN '50-99' WHEN note_count<500  "
                "THEN '100-499' WHEN note_count<1000 THEN '500-999' ELSE '1000+' END AS b, COUNT(*) AS cnt FROM midi_files WHERE note_count IS NOT NULL "
                "GROUP BY b ORDER BY MIN(note_count)");
        data.trackCountBuckets = runGroupBy (
            db, "SELECT CASE WHEN track_count<=0 THEN '0' WHEN track_count=1   THEN '1 (loop)' WHEN track_count<=4  THEN '2-4' WHEN track_count<=8  "
                "THEN '5-8' WHEN track_count<=16 THEN '9-16' ELSE '17+' END AS b, COUNT(*) AS cnt FROM midi_files WHERE track_count IS NOT NULL GROUP "
                "BY b ORDER BY MIN(track_count)");
        data.instruments = topInstruments (runGroupBy (
            db, "SELECT instruments_data, COUNT(*) AS cnt FROM midi_files WHERE instruments_data IS NOT NULL AND instruments_data != '' GROUP BY "
                "instruments_data ORDER BY cnt DESC"));
        collectFolders (db, data);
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
        ++data.corruptedCount;
        if (const int p = line.indexOf ("Corrupted MIDI file: "); p >= 0)
        {
            auto path = line.substring (p + 21);
            if (const int reason = path.indexOf (" - Reason:"); reason > 0)
                path = path.substring (0, reason);
            path = path.trim();
            if (path.isNotEmpty())
                data.corruptedFiles.push_back (path.toStdString());
        }
        if (const int p = line.indexOf ("_MIDI-Test/"); p >= 0)
        {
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

std::optional<ReportData> LibraryReportGenerator::collectData (const juce::File& databaseFile)
{
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return std::nullopt;
    ReportData data;
    db.withReadConnection ([&data] (sqlite3* handle) {
        if (handle != nullptr)
            collectStatistics (handle, data);
    });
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
    claimed = folder.getChildFile (reportName (now, 0));
    return false;
}

bool LibraryReportGenerator::writeReport (const ReportData& data, const juce::File& folder, const juce::Time& now, juce::File& reportFile)
{
    const auto page = buildHtmlFromData (data);
    const bool ok = claimReportFile (folder, now, reportFile) && writeText (reportFile, page);
    if (ok && ! data.corruptedFiles.empty())
    {
        juce::String list;
        list << "Corrupted MIDI files - " << juce::String ((int) data.corruptedFiles.size()) << " entries\n"
             << juce::String::repeatedString ("=", 60) << "\n\n";
        for (const auto& path : data.corruptedFiles)
            list << juce::String::fromUTF8 (path.c_str()) << "\n";
        writeText (folder.getChildFile ("corrupted_files.txt"), list);
    }
    QuilloLog::write ("[LibraryReport] Written to: " + reportFile.getFullPathName());
    return ok;
}

void LibraryReportGenerator::generate (const juce::File& databaseFile, Completion onComplete)
{
    jassert (onComplete != nullptr);
    if (! databaseFile.existsAsFile())
    {
        juce::MessageManager::callAsync ([onComplete] { onComplete (false, {}); });
        return;
    }
    QuilloLog::write ("[LibraryReport] Starting report generation");
    quillo::ui::WindowWorkers::start ([databaseFile, onComplete] {
        bool ok = false;
        juce::File reportFile;
        try
        {
            if (const auto data = collectData (databaseFile))
                ok = writeReport (*data, reportFolder(), juce::Time::getCurrentTime(), reportFile);
        }
        catch (const std::exception& e)
        {
            QuilloLog::write ("[LibraryReport] Error: " + juce::String (e.what()));
            ok = false;
            reportFile = juce::File();
        }
        juce::MessageManager::callAsync ([onComplete, ok, reportFile] { onComplete (ok, reportFile); });
    });
}
} // namespace quillo::report
