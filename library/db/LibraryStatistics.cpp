/*
 * Summarizes the midi_files table in SQL: totals, label counts ordered by size or by range, and
 * shares per watched folder with its first-level subfolders. The public read passes to readCounts,
 * which fills one Counts through scalar for single numbers, runGroupBy for label and count pairs,
 * and collectFolders for the folders. A query that does not prepare leaves its part zero or empty,
 * and the later ones still run. For genre and classification, an empty string counts as missing
 * just as NULL does.
 */
#include "library/db/LibraryStatistics.h"

#include "library/db/LibraryStatement.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <unordered_map>

namespace LibraryStatistics
{
namespace
{
std::int64_t scalar (sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return 0;
    // SUM over an empty table gives one row holding NULL, which SQLite reads as the integer 0.
    const std::int64_t value = sqlite3_step (statement) == SQLITE_ROW ? sqlite3_column_int64 (statement, 0) : 0;
    sqlite3_finalize (statement);
    return value;
}

// Expects the label in column 0 and its count in column 1, and keeps the query's order. Further
// columns, such as the min_val that durations sort by, are ignored.
std::vector<LabelCount> runGroupBy (sqlite3* db, const char* sql)
{
    std::vector<LabelCount> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step (statement) == SQLITE_ROW)
        rows.push_back ({ columnTextOf (statement, 0), sqlite3_column_int64 (statement, 1) });
    sqlite3_finalize (statement);
    return rows;
}

void collectFolders (sqlite3* db, Counts& data)
{
    sqlite3_stmt* statement = nullptr;
    // The LEFT JOIN yields a row even for a folder without files, which HAVING then drops.
    // Classification is matched by substring, so a file tagged drums;melody counts in both sums
    // and the shares need not add up to 100.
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
            f.displayName = columnTextOf (statement, 1);
            f.folderPath = columnTextOf (statement, 2);
            f.total = sqlite3_column_int64 (statement, 3);
            const double divisor = f.total > 0 ? (double) f.total : 1.0;
            // With 12 files, 3 of them drums, this gives 25.0. The column numbers follow the
            // SELECT, where the no-genre sum (4) comes before the drum sum (5).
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

    // These pointers reach into data.folders, so that vector must not grow or be reordered while
    // the subfolder rows are read.
    std::unordered_map<std::int64_t, FolderStat*> byId;
    for (auto& f : data.folders)
        byId[f.folderId] = &f;
    // The subfolder is the path part up to the next slash. With folder /a/midi (7 characters) and
    // file /a/midi/drums/house/x.mid, the text from character 9 is drums/house/x.mid, its first
    // slash is at 6, and 5 characters are kept: drums. Deeper levels count toward their first one;
    // files directly in the folder have no further slash and are left out.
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
        const auto name = columnTextOf (statement, 1);
        // No folder is found when the first query did not run; the name is empty when a slash
        // stands where the subfolder should start.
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

Counts readCounts (sqlite3* db)
{
    Counts data;
    data.totalFiles = scalar (db, "SELECT COUNT(*) FROM midi_files");
    data.totalBytes = scalar (db, "SELECT SUM(file_size) FROM midi_files");
    data.darkMatterFiles = scalar (db, "SELECT COUNT(*) FROM midi_files WHERE (genre IS NULL OR genre = '') AND (midi_classification IS NULL OR midi_classification = '')");
    data.genreLists = runGroupBy (
        db, "SELECT CASE WHEN genre IS NULL OR genre = '' THEN 'No Genre' ELSE genre END AS g, COUNT(*) AS cnt FROM midi_files GROUP BY g ORDER BY cnt DESC");
    // Takes the first tag of the list: in drums;melody the semicolon is at 6, so 5 characters are
    // kept, giving drums.
    data.primaryTypes = runGroupBy (
        db, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE TRIM(SUBSTR(midi_classification,1,  "
            "CASE WHEN INSTR(midi_classification,';')>0 THEN INSTR(midi_classification,';')-1   ELSE LENGTH(midi_classification) END)) END AS pt, "
            "COUNT(*) AS cnt FROM midi_files GROUP BY pt ORDER BY cnt DESC");
    // Groups by the whole stored text, so drums;melody and melody;drums are separate rows.
    data.compoundTags = runGroupBy (
        db, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE midi_classification END AS tag, "
            "COUNT(*) AS cnt FROM midi_files GROUP BY tag ORDER BY cnt DESC LIMIT 25");
    data.keys = runGroupBy (db, "SELECT key, COUNT(*) AS cnt FROM midi_files WHERE key IS NOT NULL AND key != '' GROUP BY key ORDER BY cnt DESC LIMIT 24");
    // Upper limits are exclusive and tested in rising order, so 80 falls in 80-99. Ordering by
    // each group's smallest tempo keeps the ranges numeric; ordering by label would put 100-119
    // before 60-79.
    data.tempoBuckets = runGroupBy (
        db, "SELECT CASE WHEN tempo<60 THEN '< 60' WHEN tempo<80  THEN '60-79' WHEN tempo<100 THEN '80-99' WHEN tempo<120 THEN '100-119' WHEN "
            "tempo<140 THEN '120-139' WHEN tempo<160 THEN '140-159' WHEN tempo<180 THEN '160-179' ELSE '>=180' END AS b, COUNT(*) AS cnt FROM "
            "midi_files WHERE tempo IS NOT NULL AND tempo>0 GROUP BY b ORDER BY MIN(tempo)");
    // Fractions stay in the range they have reached: 3.5 counts as 2-3 bars.
    data.durationBuckets = runGroupBy (
        db, "SELECT CASE WHEN duration<1  THEN '< 1 bars' WHEN duration<2  THEN '1 bars' WHEN duration<4  THEN '2-3 bars' WHEN duration<8  THEN "
            "'4-7 bars' WHEN duration<16 THEN '8-15 bars' WHEN duration<32 THEN '16-31 bars' WHEN duration<64 THEN '32-63 bars' ELSE '64+ bars' END "
            "AS b, COUNT(*) AS cnt, MIN(duration) AS min_val FROM midi_files WHERE duration IS NOT NULL AND duration>0 GROUP BY b ORDER BY min_val");
    // Unlike tempo and duration, zero is kept and lands in the lowest range; only NULL is left
    // out.
    data.noteCountBuckets = runGroupBy (
        db, "SELECT CASE WHEN note_count<10  THEN '< 10' WHEN note_count<50   THEN '10-49' WHEN note_count<100  THEN '50-99' WHEN note_count<500  "
            "THEN '100-499' WHEN note_count<1000 THEN '500-999' ELSE '1000+' END AS b, COUNT(*) AS cnt FROM midi_files WHERE note_count IS NOT NULL "
            "GROUP BY b ORDER BY MIN(note_count)");
    // Here the upper limits include their own value: 4 tracks fall in 2-4, and 5 in 5-8.
    data.trackCountBuckets = runGroupBy (
        db, "SELECT CASE WHEN track_count<=0 THEN '0' WHEN track_count=1   THEN '1 (loop)' WHEN track_count<=4  THEN '2-4' WHEN track_count<=8  "
            "THEN '5-8' WHEN track_count<=16 THEN '9-16' ELSE '17+' END AS b, COUNT(*) AS cnt FROM midi_files WHERE track_count IS NOT NULL GROUP "
            "BY b ORDER BY MIN(track_count)");
    data.instrumentLists = runGroupBy (
        db, "SELECT instruments_data, COUNT(*) AS cnt FROM midi_files WHERE instruments_data IS NOT NULL AND instruments_data != '' GROUP BY "
            "instruments_data ORDER BY cnt DESC");
    collectFolders (db, data);
    return data;
}
} // namespace

Counts read (const LibraryConnection& db)
{
    return db.connection() != nullptr ? readCounts (db.connection()) : Counts {};
}
} // namespace LibraryStatistics
