/*
 * Runs the library's slower reads, and a few writes, as blocking free functions that a worker can
 * call. Most open a connection of their own from the database file and drop it on return; the
 * similar search, its read-ahead and the random set borrow a slot the caller keeps, so what that
 * connection holds carries over between calls. A library that does not open gives a default, empty
 * or false answer rather than an error. Long passes take the caller's atomic flag, which must
 * outlive the call, and check it between steps or hand it to the connection.
 */
#include "ui/session/LibraryReads.h"

#include "app/log/QuilloLog.h"
#include "core/collections/FlexibleCollection.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/LibraryStatistics.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/TransposeLimitCount.h"

#include <optional>

namespace quillo::ui
{
// Duplicates come first, so a cancel raised during that search still returns whatever it found,
// with the similar list left empty. The mode and strictness must be values of the enums they are
// cast to.
SimilarSearchResult runSimilarSearch (const juce::File& databaseFile, std::int64_t fileId, int mode, int strictness,
                                      const std::atomic<bool>& cancel)
{
    SimilarSearchResult result;
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return result;
    db.setCancelFlag (&cancel);
    result.duplicates = db.findContentDuplicates (fileId, 20, (LibraryBrowse::DuplicateStrictness) strictness);
    if (! cancel.load())
        result.similar = db.findSimilarWithFingerprints (fileId, 10, (LibraryBrowse::SimilarityMode) mode);
    // Detached before the connection is destroyed, so closing it no longer refers to the caller's
    // flag.
    db.setCancelFlag (nullptr);
    return result;
}

SmartCollectionMatchCounts countSmartCollectionMatches (const juce::File& databaseFile, const FlexibleCollection& tested,
                                                        const std::atomic<bool>* cancel)
{
    SmartCollectionMatchCounts counts;
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return counts;
    db.setCancelFlag (cancel);
    // The rules are copied because their drum folders are replaced with those the library marks
    // now; paths carried in by the caller are dropped. Trailing slashes go too: "/Music/Drums/" is
    // handed over as "/Music/Drums".
    auto collection = tested;
    collection.drumFolderPaths.clear();
    for (const auto& folder : db.getWatchedFolders (false))
        if (folder.isDrum)
            collection.drumFolderPaths.push_back (folder.folderPath.trimCharactersAtEnd ("/"));
    const auto matched = db.computeFlexibleCounts ({ collection }, {}, nullptr, {});
    // The counts are keyed by collection id. A collection with no entry keeps the default match
    // count, while the total is still filled in.
    if (const auto found = matched.find (collection.id); found != matched.end())
        counts.matches = found->second;
    counts.total = db.getCollectionCounts (0).total;
    db.setCancelFlag (nullptr);
    return counts;
}

// On success there is one list per query, in query order, so a caller can pair them by index. A
// stop raised between two queries discards the lists already built: none means unopened or
// stopped, whereas an empty inner list means that query found nothing.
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
        if (stop.load())
            return std::nullopt;
        lists.push_back (db.findSuggestionsForCell (query.classification, query.tempo, query.key, query.seed, 50, query.excluded,
                                                    query.fillFromMetadata));
        // The query's own hook edits its list in place, on the calling thread, before the next
        // query runs.
        if (query.arrange)
            query.arrange (lists.back());
    }
    return lists;
}

// Returns the job without running it. The closure owns the path and the coordinates and shares the
// flag, so it can outlive the caller. Closing is looked at once, before the database is opened;
// raising it later does not interrupt the store.
std::function<void()> earthCoordsStoreJob (const juce::File& databaseFile, std::int64_t layoutVersion,
                                           std::vector<LibraryBrowse::EarthCoord> coords, int gridSize,
                                           std::shared_ptr<std::atomic<bool>> closing)
{
    return [file = databaseFile, layoutVersion, coords = std::move (coords), gridSize, closing]
    {
        if (closing->load())
            return;
        QuilloDatabase database;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (database.open (file) && database.storeEarthCoordsBatch (layoutVersion, coords, gridSize))
            QuilloLog::write ("[Galaxy] Earth coords saved to DB: " + juce::String (juce::Time::getMillisecondCounterHiRes() - start) + "ms");
    };
}

namespace
{
// Folder paths that count as drum folders, each ending in one "/".
juce::StringArray drumFolderPrefixes (const QuilloDatabase& database)
{
    juce::StringArray paths;
    for (const auto& folder : database.getWatchedFolders (true))
        if (folder.isDrum)
            paths.add (folder.folderPath);
    paths.addArray (database.getAllDrumSubfolderPaths());

    // Normalised so that a prefix test respects folder boundaries: "/Music/Drums" and
    // "/Music/Drums/" both become "/Music/Drums/", which "/Music/Drums2/a.mid" does not start
    // with. A bare "/" trims to nothing and is left out, as it would match every path.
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
    read.startMs = juce::Time::getMillisecondCounterHiRes();
    // Registered, so a library swap closes it should the read outlive its lane's wait.
    LibraryConnectionSlot slot (databaseFile);
    const LibraryConnectionSlot::Use use (slot);
    if (! use.isOpen())
    {
        QuilloLog::write ("[Galaxy] load DB open failed: " + databaseFile.getFullPathName());
        return read;
    }
    auto& database = *use;
    // Set apart from the rows, so a reader can tell a library without a layout from one that did
    // not open.
    read.opened = true;
    read.drumPrefixes = drumFolderPrefixes (database);
    read.rows = database.getGalaxyLayoutWithMetadata (&read.complete);
    // The version is taken from the rows themselves when there are some, and the grid size is then
    // looked up for that same version. Only an empty layout asks the database for its version.
    read.layoutVersion = read.rows.empty() ? database.getGalaxyLayoutVersion() : read.rows.front().layoutVersion;
    read.gridSize = database.getEarthGridSize (read.layoutVersion);
    return read;
}

std::optional<LibraryStatistics::Counts> readLibraryStatistics (const juce::File& databaseFile)
{
    if (! databaseFile.existsAsFile())
        return std::nullopt;
    QuilloDatabase db;
    if (! db.open (databaseFile))
        return std::nullopt;
    return LibraryStatistics::read (db);
}

// A folder whose count fails gets no entry, which differs from an entry of 0. With three paths and
// a cancel raised during the first, at most that one is in the result.
FolderFileCounts countFilesUnderPaths (const juce::File& databaseFile, const juce::StringArray& paths, const std::atomic<bool>& cancel)
{
    FolderFileCounts result;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    {
        // The inner scope releases the connection before the elapsed time is taken, so closing it
        // is part of the measurement. The slot is optional so that a missing file still reaches
        // that line.
        std::optional<LibraryConnectionSlot> slot;
        if (databaseFile.existsAsFile())
            slot.emplace (databaseFile);
        if (slot.has_value())
        {
            const LibraryConnectionSlot::Use db (*slot, &cancel);
            for (const auto& p : paths)
            {
                if (! db.isOpen() || cancel.load())
                    break;
                if (const auto n = db->countFilesUnderPath (p))
                    result.counts[p] = *n;
            }
        }
    }
    result.elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    return result;
}

// False covers a missing file, a connection that is not open and a failed rebuild alike.
bool buildCollectionMembership (const juce::File& databaseFile, std::int64_t ref, const FlexibleCollection& collection,
                                const juce::String& token, const std::atomic<bool>& cancel)
{
    if (! databaseFile.existsAsFile())
        return false;
    LibraryConnectionSlot slot (databaseFile);
    const LibraryConnectionSlot::Use db (slot, &cancel);
    return db.isOpen() && db->rebuildCollectionMembership (ref, collection, token);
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
    // The checks run left to right, so an empty folder path or a missing file returns before an
    // open is tried.
    if (folderPath.isEmpty() || ! databaseFile.existsAsFile() || ! db.open (databaseFile))
        return ids;
    for (const auto& item : db.getFileItemsUnderPath (folderPath))
        ids.push_back (item.id);
    return ids;
}

namespace
{
// Subtracts in whole ticks before converting. At 1,000,000 ticks per second, 2,500 elapsed ticks
// are 0.0025 s, giving 2.5.
double millisecondsSince (juce::int64 startedTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startedTicks) * 1000.0;
}
} // namespace

// The source is looked up first, so a file that has gone is reported as not found instead of as
// having no neighbours. The elapsed time covers the search alone.
SimilarFilesFound findSimilarFiles (LibraryConnectionSlot& kept, std::int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode)
{
    SimilarFilesFound found;
    const LibraryConnectionSlot::Use db (kept);
    if (! db.isOpen())
        return found;
    found.sourceFound = db->getMidiFileById (fileId).found;
    if (! found.sourceFound)
        return found;
    const auto started = juce::Time::getHighResolutionTicks();
    found.records = db->findSimilarWithFingerprints (fileId, limit, mode);
    found.elapsedMs = millisecondsSince (started);
    return found;
}

// Needs the same slot as the searches it prepares, since the columns are adopted by that
// connection. An unknown mark or a failed read leaves the connection as it was.
void readSimilarColumnsAhead (LibraryConnectionSlot& kept)
{
    const LibraryConnectionSlot::Use db (kept);
    if (! db.isOpen())
        return;
    // Read and adopted on the same connection: nothing of it was written in between.
    const auto mark = db->markForMetadataReadAhead();
    if (! mark.isKnown())
        return;
    if (const auto columns = db->readMetadataAhead())
        db->adoptMetadataReadAhead (*columns, mark);
}

namespace
{
// A drum reference says nothing about harmony: the key is drawn, weighted by how common it is.
juce::String chooseKey (const QuilloDatabase& db, const LibraryBrowse::FileRecord& reference)
{
    // A non-drum reference without a key also gets a drawn one. Anything from the first bracket on
    // is cut: "Am (x)" becomes "Am".
    auto key = reference.midiClassification.containsIgnoreCase ("drums") ? db.getRandomKeyWeighted() : reference.key;
    if (key.isEmpty())
        key = db.getRandomKeyWeighted();
    if (key.contains ("("))
        key = key.upToFirstOccurrenceOf ("(", false, false).trim();
    return key;
}
} // namespace

// The ids run reference, drums, bass, chords, melodies, with up to five asked for per role. Each
// pick joins the excluded list before the next role is drawn, so a file that fits two roles is not
// offered again for the second.
RandomSetDraw drawRandomSet (LibraryConnectionSlot& kept, std::int64_t referenceId)
{
    RandomSetDraw set;
    const LibraryConnectionSlot::Use db (kept);
    if (! db.isOpen())
        return set;
    const auto started = juce::Time::getHighResolutionTicks();
    const auto reference = db->getMidiFileById (referenceId);
    if (! reference.found)
        return set;
    std::vector<std::int64_t> excluded { referenceId };
    set.ids.push_back (referenceId);
    set.scores[referenceId] = 1.0f;
    set.referenceName = reference.fileName;
    set.key = chooseKey (*db, reference);

    for (const auto id : db->getRandomDrumIds (5, excluded))
    {
        set.ids.push_back (id);
        excluded.push_back (id);
        ++set.drums;
    }
    // Each role points at its own counter in the set, so one loop fills all three.
    const std::pair<const char*, int*> roles[] = { { "bass", &set.bass }, { "chord", &set.chords }, { "melody", &set.melodies } };
    for (const auto& [classification, count] : roles)
        for (const auto& found : quillo::master::RandomSets::rankByKeyAndClassification (*db, referenceId, set.key, classification, 5, excluded))
        {
            set.ids.push_back (found.id);
            excluded.push_back (found.id);
            // A pick scoring 0 is still in the ids and counted, but has no score entry; drum picks
            // have none either.
            if (found.score > 0.0f)
                set.scores[found.id] = found.score;
            ++*count;
        }
    set.elapsedMs = millisecondsSince (started);
    return set;
}

// Opens the file read-only, as the draw only returns placements. A missing or unopened library is
// logged and gives no placements.
std::vector<quillo::master::RandomSetPlacement> drawRandomSetForGrid (const juce::File& databaseFile,
                                                                      const quillo::master::RandomSetTargets& targets, bool fillEmpty)
{
    QuilloDatabase db;
    if (! databaseFile.existsAsFile() || ! db.openReadOnly (databaseFile))
    {
        QuilloLog::write ("buildRandomSetForGrid skipped: database not ready");
        return {};
    }
    return quillo::master::RandomSets::drawForGrid (db, targets, fillEmpty);
}
} // namespace quillo::ui
