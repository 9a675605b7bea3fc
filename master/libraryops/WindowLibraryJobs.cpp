/*
 * Runs the window's library reads, and a few writes, against a database file given by the caller.
 * Most jobs open a connection for one call and let it close on return, while the similar-file
 * reads borrow a LibraryConnectionSlot that keepReadConnection carries from call to call. The rows
 * themselves come from the read classes of the library; the code here handles opening, cancelling,
 * timing and the result when the file cannot be read. Failure is told by an empty, zero or missing
 * result, and long jobs watch an atomic flag that the caller raises.
 */
#include "master/libraryops/WindowLibraryJobs.h"

#include "app/log/QuilloLog.h"
#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseReads.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/FileRecordReads.h"
#include "library/browse/LibraryCounts.h"
#include "library/browse/SimilarFileReads.h"
#include "library/db/LegacyLibraryImport.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/LibraryStatistics.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/TransposeLimitCount.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"

#include <optional>

namespace quillo::master
{
// The mode and strictness numbers are cast to their enums unchecked, so the caller has to pass
// values that exist there.
SimilarSearchResult runSimilarSearch (const juce::File& databaseFile, std::int64_t fileId, int mode, int strictness,
                                      const std::atomic<bool>& cancel)
{
    SimilarSearchResult result;
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return result;
    // The connection holds a pointer to the caller's flag, which therefore has to outlive the
    // call; the pointer is taken back before the return.
    db.setCancelFlag (&cancel);
    result.duplicates = SimilarFileReads::findContentDuplicates (db, fileId, 20, (LibraryBrowse::DuplicateStrictness) strictness);
    // A cancel during the duplicate search leaves the similar list empty, and the result does not
    // say so: the caller has to look at its own flag.
    if (! cancel.load())
        result.similar = SimilarFileReads::findSimilarWithFingerprints (db, fileId, 10, (LibraryBrowse::SimilarityMode) mode);
    db.setCancelFlag (nullptr);
    return result;
}

// The result has no mark for a cancelled count, so a caller that raised the flag should not take
// the numbers as final.
SmartCollectionMatchCounts countSmartCollectionMatches (const juce::File& databaseFile, const FlexibleCollection& tested,
                                                        const std::atomic<bool>* cancel)
{
    SmartCollectionMatchCounts counts;
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return counts;
    db.setCancelFlag (cancel);
    // Works on a copy, because the drum folders are replaced by those now in the library while the
    // tested collection stays as it was.
    auto collection = tested;
    collection.drumFolderPaths.clear();
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, false))
        if (folder.isDrum)
            collection.drumFolderPaths.push_back (folder.folderPath.trimCharactersAtEnd ("/"));
    const auto matched = LibraryCounts::computeFlexibleCounts (db, { collection }, {}, nullptr, {});
    // The counts come back keyed by collection id; a collection without an entry keeps the 0 it
    // started with.
    if (const auto found = matched.find (collection.id); found != matched.end())
        counts.matches = found->second;
    counts.total = LibraryCounts::getCollectionCounts (db, 0).total;
    db.setCancelFlag (nullptr);
    return counts;
}

// An empty optional means failed or stopped, whereas a list that is itself empty means that the
// query found nothing. List n belongs to query n, so every query adds a list.
std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>
    findCellSuggestions (const juce::File& databaseFile, const std::vector<CellSuggestionQuery>& queries, const std::atomic<bool>& stop)
{
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return std::nullopt;
    std::vector<std::vector<LibraryBrowse::SuggestionRecord>> lists;
    lists.reserve (queries.size());
    for (const auto& query : queries)
    {
        // Looked at before each query and not during one. If stop is raised in the second of three
        // queries, that query finishes and both lists are dropped; raised in the last one, the
        // full result is still returned.
        if (stop.load())
            return std::nullopt;
        lists.push_back (SimilarFileReads::findSuggestionsForCell (db, query.classification, query.tempo, query.key, query.seed, 50, query.excluded,
                                                    query.fillFromMetadata));
        // Runs on the list already stored, so the new order is the one returned.
        if (query.arrange)
            query.arrange (lists.back());
    }
    return lists;
}

// Does nothing but build the job; the database is opened when the returned function runs, on
// whatever thread runs it.
std::function<void()> earthCoordsStoreJob (const juce::File& databaseFile, std::int64_t layoutVersion,
                                           std::vector<LibraryBrowse::EarthCoord> coords, int gridSize,
                                           std::shared_ptr<std::atomic<bool>> closing)
{
    // The job owns its file, coordinates and share of the closing flag, so it can run after the
    // caller's objects are gone. The flag pointer itself must not be null.
    return [file = databaseFile, layoutVersion, coords = std::move (coords), gridSize, closing]
    {
        if (closing->load())
            return;
        QuilloDatabase database;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // The time covers opening and storing together, and the line is logged only when both
        // succeeded.
        if (database.open (file) && GalaxyRows::storeEarthCoordsBatch (database, layoutVersion, coords, gridSize))
            QuilloLog::write ("[Galaxy] Earth coords saved to DB: " + juce::String (juce::Time::getMillisecondCounterHiRes() - start) + "ms");
    };
}

namespace
{
// Folder paths that count as drum folders, each ending in one "/".
juce::StringArray drumFolderPrefixes (const QuilloDatabase& database)
{
    juce::StringArray paths;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (database, true))
        if (folder.isDrum)
            paths.add (folder.folderPath);
    // Subfolders marked as drum folders are added to the watched ones, so a drum folder counts
    // even if its parent is not one.
    paths.addArray (WatchedFolderRows::getAllDrumSubfolderPaths (database));

    juce::StringArray prefixes;
    for (const auto& path : paths)
    {
        if (path.isEmpty())
            continue;
        const auto trimmed = juce::File (path).getFullPathName().trimCharactersAtEnd ("/");
        if (trimmed.isNotEmpty())
            prefixes.add (trimmed + "/");
    }
    return prefixes;
}
} // namespace

GalaxyLayoutRows readGalaxyLayout (const juce::File& databaseFile)
{
    GalaxyLayoutRows read;
    // Taken before the connection is opened, so a time measured from it includes the opening.
    read.startMs = juce::Time::getMillisecondCounterHiRes();
    // Registered, so a library swap closes it should the read outlive its lane's wait.
    LibraryConnectionSlot slot (databaseFile);
    // Declared after the slot it borrows from, so it is released first when the function ends.
    const LibraryConnectionSlot::Use use (slot);
    if (! use.isOpen())
    {
        QuilloLog::write ("[Galaxy] load DB open failed: " + databaseFile.getFullPathName());
        return read;
    }
    auto& database = *use;
    // Set as soon as the library is open, which lets the caller tell a library without a layout
    // from one that could not be read.
    read.opened = true;
    read.drumPrefixes = drumFolderPrefixes (database);
    read.rows = GalaxyRows::getGalaxyLayoutWithMetadata (database);
    // The rows carry their layout's version, so the separate query is needed only when there are
    // none. The grid size below is read for this version and has to come after it.
    read.layoutVersion = read.rows.empty() ? GalaxyRows::getGalaxyLayoutVersion (database) : read.rows.front().layoutVersion;
    read.gridSize = GalaxyRows::getEarthGridSize (database, read.layoutVersion);
    return read;
}

GalaxyVectors readAllGalaxyVectors (LibraryConnectionSlot& kept, int minQuality)
{
    const LibraryConnectionSlot::Use db (kept);
    return db.isOpen() ? GalaxyRows::getGalaxySimilarityCandidates (*db, minQuality) : GalaxyVectors {};
}

std::vector<std::pair<juce::String, int>> readGenreCounts (const juce::File& databaseFile)
{
    QuilloDatabase db;
    // The file test runs first and the connection is read-only, as this job has nothing to write.
    if (! databaseFile.existsAsFile() || ! db.openReadOnly (databaseFile))
        return {};
    return LibraryCounts::getGenreCounts (db);
}

int readFileCountUnderPath (const juce::File& databaseFile, const juce::String& folderPath)
{
    QuilloDatabase db;
    if (! databaseFile.existsAsFile() || ! db.openReadOnly (databaseFile))
        return 0;
    // A count that fails also gives 0, so the caller cannot tell it from an empty folder.
    return FileRecordReads::countFilesUnderPath (db, folderPath).value_or (0);
}

std::vector<std::pair<juce::String, int>> readGenreFolderBreakdown (const juce::File& databaseFile, const juce::String& genre, int maxCount)
{
    QuilloDatabase db;
    if (! databaseFile.existsAsFile() || ! db.openReadOnly (databaseFile))
        return {};
    return WatchedFolderRows::getGenreFolderBreakdown (db, genre, maxCount);
}

std::optional<LibraryStatistics::Counts> readLibraryStatistics (const juce::File& databaseFile)
{
    // Tested before opening and not after: once a connection has created the file, it would look
    // like an empty library.
    if (! databaseFile.existsAsFile())
        return std::nullopt;
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return std::nullopt;
    return LibraryStatistics::read (db);
}

FolderFileCounts countFilesUnderPaths (const juce::File& databaseFile, const juce::StringArray& paths, const std::atomic<bool>& cancel)
{
    FolderFileCounts result;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    {
        // The slot is optional so that a missing file never reaches a connection; the result then
        // holds no counts, just the time.
        std::optional<LibraryConnectionSlot> slot;
        if (databaseFile.existsAsFile())
            slot.emplace (databaseFile);
        if (slot.has_value())
        {
            const LibraryConnectionSlot::Use db (*slot, &cancel);
            for (const auto& p : paths)
            {
                // Both are tested again before every path, so counts already made are kept when
                // the library closes or a cancel comes in between.
                if (! db.isOpen() || cancel.load())
                    break;
                // A count that fails leaves its path out of the map. A path present with 0 was
                // counted and is empty; an absent one is unknown.
                if (const auto n = FileRecordReads::countFilesUnderPath (*db, p))
                    result.counts[p] = *n;
            }
        }
    }
    // Measured after the inner block, so the time includes closing the connection.
    result.elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    return result;
}

bool buildCollectionMembership (const juce::File& databaseFile, std::int64_t ref, const FlexibleCollection& collection,
                                const juce::String& token, const std::atomic<bool>& cancel)
{
    if (! databaseFile.existsAsFile())
        return false;
    LibraryConnectionSlot slot (databaseFile);
    const LibraryConnectionSlot::Use db (slot, &cancel);
    // Short circuit: the rebuild is not started without an open connection, and its own result is
    // returned otherwise.
    return db.isOpen() && CollectionMembership::rebuildCollectionMembership (*db, ref, collection, token);
}

int readFilesAtTransposeLimit (const juce::File& databaseFile, const std::vector<std::int64_t>& ids, bool octave, bool up)
{
    if (! databaseFile.existsAsFile())
        return 0;
    QuilloDatabase db;
    return db.open (databaseFile) ? TransposeLimitCount::count (db, ids, octave, up) : 0;
}

std::vector<std::int64_t> readFileIdsUnderPath (const juce::File& databaseFile, const juce::String& folderPath)
{
    std::vector<std::int64_t> ids;
    QuilloDatabase db;
    // The empty path is refused before the file is touched. All three refusals look the same to
    // the caller as a folder without files.
    if (folderPath.isEmpty() || ! databaseFile.existsAsFile() || ! db.open (databaseFile))
        return ids;
    for (const auto& item : FileRecordReads::getFileItemsUnderPath (db, folderPath))
        ids.push_back (item.id);
    return ids;
}

LibraryBrowse::DbImportResult importLegacyLibrary (const juce::File& source, const juce::File& target,
                                                   const std::function<void (LibraryBrowse::DbImportProgress)>& progress,
                                                   std::atomic<bool>& cancel)
{
    return LegacyLibraryImport::importLegacyDatabaseSafe (source, target, progress, cancel);
}

namespace
{
double millisecondsSince (juce::int64 startedTicks)
{
    // The ticks become seconds and then milliseconds: 0.0125 s gives 12.5.
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startedTicks) * 1000.0;
}
} // namespace

// The caller has to store the returned pointer, or the next call makes a new connection. A
// replaced slot is only let go of here: a worker that still holds a share keeps it alive until it
// is done.
std::shared_ptr<LibraryConnectionSlot> keepReadConnection (std::shared_ptr<LibraryConnectionSlot> kept, const juce::File& databaseFile)
{
    if (kept == nullptr || ! kept->isOn (databaseFile))
        kept = std::make_shared<LibraryConnectionSlot> (databaseFile, LibraryConnectionSlot::Access::readOnly);
    return kept;
}

SimilarFilesFound findSimilarFiles (LibraryConnectionSlot& kept, std::int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode)
{
    SimilarFilesFound found;
    const LibraryConnectionSlot::Use db (kept);
    if (! db.isOpen())
        return found;
    // Checked before the search, so a source no longer in the library ends here with empty lists.
    // A library that did not open leaves the same false.
    found.sourceFound = FileRecordReads::getMidiFileById (*db, fileId).found;
    if (! found.sourceFound)
        return found;
    const auto started = juce::Time::getHighResolutionTicks();
    found.records = SimilarFileReads::findSimilarWithFingerprints (*db, fileId, limit, mode);
    found.elapsedMs = millisecondsSince (started);
    // The source goes first: file 7 with hits 12 and 9 asks for the rows of 7, 12 and 9.
    std::vector<std::int64_t> ids { fileId };
    for (const auto& record : found.records)
        ids.push_back (record.id);
    found.rows = BrowseReads::getBrowseRowsByIds (*db, ids);
    return found;
}

std::vector<LibraryBrowse::BrowseRow> readBrowseRowsByIds (LibraryConnectionSlot& kept, const std::vector<std::int64_t>& ids)
{
    const LibraryConnectionSlot::Use db (kept);
    if (! db.isOpen())
        return {};
    const auto started = juce::Time::getHighResolutionTicks();
    auto rows = BrowseReads::getBrowseRowsByIds (*db, ids);
    // Both numbers are logged, so ids that brought no row show up as a difference between them.
    QuilloLog::write ("getBrowseRowsByIds requested=" + juce::String ((int) ids.size()) + " returned=" + juce::String ((int) rows.size())
                      + " elapsedMs=" + juce::String (millisecondsSince (started), 1));
    return rows;
}

void readSimilarColumnsAhead (LibraryConnectionSlot& kept)
{
    const LibraryConnectionSlot::Use db (kept);
    if (! db.isOpen())
        return;
    // Read and adopted on the same connection: nothing of it was written in between.
    const auto mark = SimilarFileReads::markForMetadataReadAhead (*db);
    if (! mark.isKnown())
        return;
    // The columns are handed over together with the mark taken before the read. When the read
    // gives none, nothing is adopted.
    if (const auto columns = SimilarFileReads::readMetadataAhead (*db))
        SimilarFileReads::adoptMetadataReadAhead (*db, *columns, mark);
}
} // namespace quillo::master
