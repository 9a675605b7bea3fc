#include "library/browse/BrowseReads.h"
#include "library/db/LibraryConnection.h"

#include "library/browse/BrowseRunContext.h"
#include "library/db/ConditionIdsCache.h"
#include "library/db/IdJsonArray.h"
#include "library/db/IdPositions.h"
#include "library/db/IdSetFunction.h"
#include "library/records/ColumnFilterState.h"
#include "library/search/FullTextRank.h"
#include "library/search/RankedMatchCache.h"
#include "library/search/SearchWarmUp.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

// Used by this file only.
namespace BrowseReads
{
// The ranked ids of a ranked full-text query (parts built for "m.id"): for a bare match
// the connection's kept list while the library is unchanged, else read now and kept;
// with other conditions a kept list of the whole match narrowed to them, else read by
// the statement. A caller that reads no further than `needed` ids (0: all of them) may
// get a list that ends soon after them. A bare match ranked now may hand its first ids
// to `leading` before its whole list is in order. None when the read fails; the failure
// is logged with the prefixes.
std::shared_ptr<const std::vector<std::int64_t>> rankedMatchIds (const LibraryConnection& database, const BrowseQuery& query, const BrowseSqlParts& idParts,
                                                                 const char* prepareFailedPrefix, const char* stepFailedPrefix,
                                                                 size_t needed = 0, const LeadingIds* leading = nullptr);
} // namespace BrowseReads

namespace
{
using BrowseRun::logLine;

// The density probe stops counting here; callers take more than 19 999 as dense.
constexpr int densityCap = 20000;

// Nothing but the collection narrows the query, so its stored rows give the count.
bool onlyCollectionNarrows (const LibraryBrowse::BrowseQuery& q)
{
    return q.collectionRef >= 0 && q.searchAlts.empty() && q.text.isEmpty() && q.fileNameText.isEmpty() && q.descText.isEmpty()
           && q.key.isEmpty() && q.keyRoot.isEmpty() && q.folderIds.empty() && q.pathPrefixes.empty() && q.minTempo == 0 && q.maxTempo == 0
           && q.tempoRanges.empty() && q.minRating < 0 && q.maxRating < 0 && q.recentSinceMs == 0 && q.genre.isEmpty()
           && (q.columnFilters == nullptr || ! q.columnFilters->hasActiveFilters());
}

enum class RowsRead
{
    done,
    prepareFailed,
    stepFailed
};

// The browse rows of the ids in their order, an id without a row left out and a repeated
// id given each time. One statement of fixed text for any number of ids, kept by the
// connection (each page would otherwise prepare it again): the ids come as one bound list,
// each row with its place in it, so the rows go straight to their places.
RowsRead readRowsInOrder (const LibraryConnection& database, const std::vector<std::int64_t>& ids,
                          std::vector<LibraryBrowse::BrowseRow>& rows)
{
    static const auto sql = "SELECT " + BrowseRun::browseRowSelectList()
                            + ", j.key FROM json_each(?1) j JOIN midi_files m ON m.id = j.value"
                              " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id";
    rows.clear();
    auto* statement = database.reusableStatement (sql.toRawUTF8());
    if (statement == nullptr)
        return RowsRead::prepareFailed;
    // Reset on every way out: a kept statement must not hold its read open, nor its binding
    // the list freed below.
    const auto reset = [statement] (RowsRead read) {
        statement->resetAndClear();
        return read;
    };
    // Asked for in id order, the rows come from the table's pages in the order they lie in
    // the file, and in the page cache: a ranked page's rows lie anywhere.
    std::vector<size_t> byId (ids.size());
    std::iota (byId.begin(), byId.end(), (size_t) 0);
    std::stable_sort (byId.begin(), byId.end(), [&ids] (size_t a, size_t b) { return ids[a] < ids[b]; });
    std::vector<std::int64_t> sorted;
    sorted.reserve (ids.size());
    for (const auto at : byId)
        sorted.push_back (ids[at]);
    const auto idList = idJsonArray (sorted);
    sqlite3_bind_text (statement->get(), 1, idList.c_str(), (int) idList.size(), SQLITE_STATIC);
    const int placeColumn = sqlite3_column_count (statement->get()) - 1;
    std::vector<LibraryBrowse::BrowseRow> placed (ids.size());
    std::vector<bool> found (ids.size(), false);
    int rc = SQLITE_OK;
    while ((rc = statement->step()) == SQLITE_ROW)
    {
        const auto at = statement->columnInt64 (placeColumn);
        if (at < 0 || (std::uint64_t) at >= ids.size())
            return reset (RowsRead::stepFailed);
        const auto place = byId[(size_t) at];
        placed[place] = BrowseRun::browseRowFrom (*statement);
        found[place] = true;
    }
    if (rc != SQLITE_DONE)
        return reset (RowsRead::stepFailed);
    rows.reserve (ids.size());
    for (size_t i = 0; i < placed.size(); ++i)
        if (found[i])
            rows.push_back (std::move (placed[i]));
    return reset (RowsRead::done);
}

// The query without its search texts: the conditions a full-text match is narrowed by.
LibraryBrowse::BrowseQuery withoutTexts (LibraryBrowse::BrowseQuery query)
{
    query.text = {};
    query.fileNameText = {};
    query.descText = {};
    return query;
}

// No smaller than the number of files (their ids are distinct and positive), and one
// lookup at the end of the table where a count reads every row.
std::int64_t largestFileId (sqlite3* db)
{
    LibraryStatement statement (db, "SELECT COALESCE(MAX(id), 0) FROM midi_files");
    return statement && statement.stepRow() ? statement.columnInt64 (0) : 0;
}

using SharedRead = LibrarySharedRead;

// Appends column 0 of each of the statement's rows; false when a step fails.
bool appendIds (LibraryStatement& statement, std::vector<std::int64_t>& ids)
{
    int rc = SQLITE_OK;
    while ((rc = statement.step()) == SQLITE_ROW)
        ids.push_back (statement.columnInt64 (0));
    return rc == SQLITE_DONE;
}

// The ids of the full-text match, in id order, from the full-text index alone.
bool readMatchIds (sqlite3* db, const juce::String& match, std::vector<std::int64_t>& ids)
{
    LibraryStatement hits (db, "SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?1");
    if (! hits)
        return false;
    hits.bind (1, match);
    return appendIds (hits, ids);
}

// The ids of the files outside the selected root folders (their ids sorted, distinct),
// those of no folder among them, when there are at most `most`: the index of the files'
// folders holds them in the ranges around the selected ids, so where the folders hold
// most of the library this reads few entries. None when more lie outside, there are too
// many folders for one statement or the read failed.
std::optional<std::vector<std::int64_t>> filesOutsideFolders (sqlite3* db, const std::vector<std::int64_t>& folderIds, std::int64_t most)
{
    constexpr size_t maxRanges = 100;
    if (folderIds.empty() || folderIds.size() > maxRanges)
        return std::nullopt;
    const juce::String column = "m.watched_folder_id";
    juce::StringArray ranges { column + " IS NULL", column + " < " + juce::String (folderIds.front()) };
    for (size_t i = 1; i < folderIds.size(); ++i)
        ranges.add (column + " > " + juce::String (folderIds[i - 1]) + " AND " + column + " < " + juce::String (folderIds[i]));
    ranges.add (column + " > " + juce::String (folderIds.back()));
    const juce::String branch = "SELECT m.id FROM midi_files m WHERE ";
    const auto sql = branch + ranges.joinIntoString (" UNION ALL " + branch) + " LIMIT ?1";
    LibraryStatement statement (db, sql.toRawUTF8());
    if (! statement)
        return std::nullopt;
    statement.bind (1, most + 1);
    std::vector<std::int64_t> ids;
    if (! appendIds (statement, ids) || (std::int64_t) ids.size() > most)
        return std::nullopt;
    return ids;
}

// The ids of a ranked list, in its order, that pass the test, no further than `needed`
// of them (0: all).
template <typename Passes>
std::vector<std::int64_t> rankedIdsThatPass (const std::vector<std::int64_t>& ranked, size_t needed, Passes&& passes)
{
    std::vector<std::int64_t> passing;
    for (auto id = ranked.begin(); id != ranked.end() && (needed == 0 || passing.size() < needed); ++id)
        if (passes (*id))
            passing.push_back (*id);
    return passing;
}

// The ids of a kept whole match within the query's selected root folders, when those are
// its only other condition and no more than one file in sixteen lies outside them: the
// list less those files (a kept list holds files only). None otherwise.
std::optional<std::vector<std::int64_t>> keptWithinFolders (sqlite3* db, const LibraryBrowse::BrowseQuery& others,
                                                            const BrowseSqlParts& parts, const std::vector<std::int64_t>& kept,
                                                            size_t needed)
{
    if (! BrowseRun::foldersAreOnlyCondition (others, parts))
        return std::nullopt;
    const auto outside = filesOutsideFolders (db, parts.folderIds, largestFileId (db) / 16);
    if (! outside)
        return std::nullopt;
    const IdPositions excluded (*outside);
    return rankedIdsThatPass (kept, needed, [&excluded] (std::int64_t id) { return excluded.find (id) < 0; });
}

juce::StringArray rootPathsFor (sqlite3* db, const LibraryBrowse::BrowseQuery& query)
{
    if (query.pathPrefixes.size() >= 2 && ! query.folderIds.empty())
        return getSelectedFolderPaths (db, query.folderIds);
    return {};
}

// The statement of the ids of the files that meet a query without texts, in no order.
BrowseSqlParts meetingIdsStatement (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query)
{
    const auto lists = BrowseRun::filterListsFor (db, query);
    return BrowseRun::build (query, "m.id", false, SearchMode::fullText, lists, true, true, rootPathsFor (db.connection(), query));
}

// A full-text count through the ids of its match (the kept list, else read from the
// full-text index alone): a count of the files that meet the query's other conditions,
// testing each against the ids, instead of a lookup of every match's file. Taken when the
// match is common enough that those lookups cost more; none otherwise or when a read
// failed, and the count's own statement answers.
std::optional<std::int64_t> countThroughMatchIds (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& search,
                                                  const BrowseRun::FilterLists& lists, const juce::String& match,
                                                  const std::vector<std::int64_t>* kept)
{
    auto* connection = db.connection();
    const SharedRead read (connection);
    std::vector<std::int64_t> matchIds;
    if (! read.ok() || (kept == nullptr && ! readMatchIds (connection, match, matchIds)))
        return std::nullopt;
    const auto& ids = kept != nullptr ? *kept : matchIds;
    if ((std::int64_t) ids.size() * 4 < largestFileId (connection))
        return std::nullopt;

    const auto query = withoutTexts (search);
    auto parts = BrowseRun::build (query, "COUNT(*)", false, SearchMode::fullText, lists);
    if (kept != nullptr)
        if (const auto within = keptWithinFolders (connection, query, parts, *kept, 0))
            return (std::int64_t) within->size();
    // The page before it may have read the files that meet the other conditions.
    if (const auto meeting = BrowseReads::idsMeetingConditions (db, query, meetingIdsStatement (db, query), false))
    {
        const IdPositions meets (*meeting);
        return (std::int64_t) std::count_if (ids.begin(), ids.end(), [&meets] (std::int64_t id) { return meets.find (id) >= 0; });
    }
    // Tested first, so no other condition is worked out for a file outside the match.
    addBrowseWhereClauseFirst (parts, juce::String (IdSetFunction::name) + "(?, m.id)");
    const IdPositions positions (ids);
    LibraryStatement statement (connection, parts.sql.toRawUTF8());
    if (! statement || IdSetFunction::bind (statement.get(), 1, positions) != SQLITE_OK)
        return std::nullopt;
    bindBrowseSql (statement.get(), query, parts, 2);
    if (! statement.stepRow())
        return std::nullopt;
    return statement.columnInt64 (0);
}

// Whether a statement's rows (with the query's parameters) number at most this many,
// counted no further than one past it.
bool rowsAtMost (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts, std::int64_t rows,
                 bool& atMost)
{
    const auto sql = "SELECT COUNT(*) FROM (" + parts.sql + " LIMIT " + juce::String ((juce::int64) rows + 1) + ")";
    LibraryStatement count (db.connection(), sql.toRawUTF8());
    if (! count)
        return false;
    bindBrowseSql (count.get(), query, parts);
    if (! count.stepRow())
        return false;
    atMost = count.columnInt64 (0) <= rows;
    return true;
}

// At least the first `needed` ids of a ranked whole match that meet the conditions of
// this statement (all of them when fewer do), looking the ranked ids up a batch at a time
// in ranked order: where most files meet the conditions, about a page of lookups instead
// of a read of them all. None when fewer than an eighth of the ids looked up so far meet
// them (a lookup costs several rows of that read, so it would then cost more) or a read
// failed.
std::shared_ptr<const std::vector<std::int64_t>> leadingMeetingIds (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& others,
                                                                    BrowseSqlParts parts, const std::vector<std::int64_t>& ranked,
                                                                    size_t needed)
{
    // The batch drives the statement: one lookup of each of its files.
    const juce::String from = "SELECT m.id FROM midi_files m";
    if (parts.unionPlan || ! parts.sql.startsWith (from + " "))
        return nullptr;
    parts.sql = "SELECT m.id FROM json_each(?) j CROSS JOIN midi_files m ON m.id = j.value" + parts.sql.substring (from.length());
    LibraryStatement statement (db.connection(), parts.sql.toRawUTF8());
    if (! statement)
        return nullptr;
    auto within = std::make_shared<std::vector<std::int64_t>>();
    size_t tested = 0;
    // A small batch first, which tells how common the conditions are.
    size_t batch = 64;
    std::vector<std::int64_t> meets;
    while (within->size() < needed && tested < ranked.size())
    {
        if (tested > 0 && within->size() * 8 < tested)
            return nullptr;
        const auto first = ranked.begin() + (std::ptrdiff_t) tested;
        const auto last = first + (std::ptrdiff_t) juce::jmin (batch, ranked.size() - tested);
        const auto idList = idJsonArray (first, last);
        statement.reset();
        sqlite3_bind_text (statement.get(), 1, idList.c_str(), (int) idList.size(), SQLITE_TRANSIENT);
        bindBrowseSql (statement.get(), others, parts, 2);
        meets.clear();
        if (! appendIds (statement, meets))
            return nullptr;
        const IdPositions meeting (meets);
        for (auto id = first; id != last; ++id)
            if (meeting.find (*id) >= 0)
                within->push_back (*id);
        tested += (size_t) (last - first);
        // Then enough for the rest at the share met so far, with some to spare.
        if (within->size() < needed)
            batch = juce::jmax<size_t> (64, (needed - within->size()) * tested / juce::jmax<size_t> (1, within->size()) * 5 / 4 + 16);
    }
    return within;
}

// The ranked ids of a whole match that also meet the query's other conditions, in ranked
// order: the rows and order of the full-text statement with those conditions, without
// ranking its matches again. A caller that reads no further than `needed` ids (0: all of
// them) may get a list that ends soon after them. None when the conditions could not be
// read.
std::shared_ptr<const std::vector<std::int64_t>> rankedWithinConditions (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                                         const std::vector<std::int64_t>& ranked, size_t needed)
{
    const auto others = withoutTexts (query);
    const auto parts = meetingIdsStatement (db, others);
    if (auto within = keptWithinFolders (db.connection(), others, parts, ranked, needed))
        return std::make_shared<const std::vector<std::int64_t>> (std::move (*within));
    auto meeting = BrowseReads::idsMeetingConditions (db, others, parts, false);
    if (meeting == nullptr && needed > 0)
        if (auto leading = leadingMeetingIds (db, others, parts, ranked, needed))
            return leading;
    if (meeting == nullptr)
        meeting = BrowseReads::idsMeetingConditions (db, others, parts, true);
    if (meeting == nullptr)
        return nullptr;

    const IdPositions meets (*meeting);
    return std::make_shared<const std::vector<std::int64_t>> (
        rankedIdsThatPass (ranked, needed, [&meets] (std::int64_t id) { return meets.find (id) >= 0; }));
}

// Whether the match holds at least this many files, read from the full-text index alone
// and no further than that.
bool matchHoldsAtLeast (sqlite3* db, const juce::String& match, std::int64_t files, bool& holds)
{
    LibraryStatement count (db, "SELECT COUNT(*) FROM (SELECT 1 FROM midi_files_fts WHERE midi_files_fts MATCH ?1 LIMIT ?2)");
    if (! count)
        return false;
    count.bind (1, match);
    count.bind (2, files);
    if (! count.stepRow())
        return false;
    holds = count.columnInt64 (0) >= files;
    return true;
}

// A ranked search with other conditions and no kept list of its match, for a common match
// that few files meet the other conditions of: the ranked statement with a test of each
// match against those files ahead of its conditions, so no match outside them is looked
// up. They meet the conditions, so the test changes neither rows nor order. The two
// limits keep what a rare match or a common condition costs here to a fraction of a
// walk of the library. None when it does not apply or a read failed; the statement then
// answers, unless `rankWhole` says that the conditions are as common as the match, where
// ranking the whole match and narrowing it costs less than the statement.
std::shared_ptr<const std::vector<std::int64_t>> rankedAmongMeetingIds (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                                        BrowseSqlParts parts, bool& rankWhole)
{
    rankWhole = false;
    auto* connection = db.connection();
    const auto limit = juce::jmax<std::int64_t> (1, largestFileId (connection) / 8);
    bool common = false;
    if (! matchHoldsAtLeast (connection, parts.fullTextMatch, limit, common) || ! common)
        return nullptr;
    const auto others = withoutTexts (query);
    const auto meetingIds = meetingIdsStatement (db, others);
    auto meeting = BrowseReads::idsMeetingConditions (db, others, meetingIds, false);
    bool few = meeting != nullptr && (std::int64_t) meeting->size() <= limit;
    if (meeting == nullptr && ! rowsAtMost (db, others, meetingIds, limit, few))
        return nullptr;
    rankWhole = ! few;
    if (few && meeting == nullptr)
        meeting = BrowseReads::idsMeetingConditions (db, others, meetingIds, true);
    if (! few || meeting == nullptr)
        return nullptr;

    const IdPositions meets (*meeting);
    addBrowseWhereClauseFirst (parts, juce::String (IdSetFunction::name) + "(?, midi_files_fts.rowid)");
    LibraryStatement statement (connection, parts.sql.toRawUTF8());
    if (! statement || IdSetFunction::bind (statement.get(), 1, meets) != SQLITE_OK)
        return nullptr;
    bindBrowseSql (statement.get(), query, parts, 2);
    auto ids = std::make_shared<std::vector<std::int64_t>>();
    return appendIds (statement, *ids) ? ids : nullptr;
}
} // namespace

LibraryConnection::ScopedBrowseSlots::ScopedBrowseSlots (const LibraryConnection& database, const FlexibleCollection* collection,
                                                      const KeyFilterState* keyFilter)
    : owner (database), previousCollection (std::exchange (database.activeCollection, collection)),
      previousKeyFilter (std::exchange (database.activeKeyFilter, keyFilter))
{
}

LibraryConnection::ScopedBrowseSlots::~ScopedBrowseSlots()
{
    owner.activeCollection = previousCollection;
    owner.activeKeyFilter = previousKeyFilter;
}

std::vector<LibraryBrowse::BrowseRow> BrowseReads::browseMidiFiles (const LibraryConnection& database, const BrowseQuery& query, const LeadingIds* leading)
{
    std::vector<BrowseRow> rows;
    if (database.connection() == nullptr)
        return rows;
    const LibraryConnection::ScopedBrowseSlots slots (database, query.flexibleCollection, BrowseRun::activeKeyFilterOf (query));
    const auto lists = BrowseRun::filterListsFor (database, query);
    const auto roots = rootPathsFor (database.connection(), query);
    const int pageSize = juce::jlimit (1, 1000, query.limit);
    const int offset = juce::jmax (0, query.offset);
    // Once the ranked read has handed its first ids over, no list of other ids follows
    // them: a failure after it is not answered by the LIKE search.
    bool handedOver = false;
    const LeadingIds rankedLeading { leading != nullptr ? leading->count : 0, [&] (const std::vector<std::int64_t>& first) {
                                        handedOver = true;
                                        if (leading->take)
                                            leading->take (first);
                                    } };

    BrowseRun::withLikeFallback (query, "DB browse FTS failed; using LIKE fallback", [&] (SearchMode mode) {
        rows.clear();
        if (handedOver)
            return false;
        if (mode == SearchMode::fullText)
        {
            // A ranked search pages the connection's ranked list of the match (within the
            // query's other conditions).
            const auto idParts = BrowseRun::build (query, "m.id", false, mode, lists, false, true, roots);
            if (idParts.ordersByRank)
            {
                const auto ids = rankedMatchIds (database, query, idParts, "DB browse prepare failed: ", "DB browse step failed: ",
                                                 (size_t) offset + (size_t) pageSize,
                                                 leading != nullptr && offset == 0 ? &rankedLeading : nullptr);
                if (ids == nullptr)
                    return false;
                const auto first = ids->begin() + (std::ptrdiff_t) juce::jmin ((size_t) offset, ids->size());
                const auto last = first + (std::ptrdiff_t) juce::jmin ((size_t) pageSize, (size_t) (ids->end() - first));
                const std::vector<std::int64_t> page (first, last);
                const auto read = readRowsInOrder (database, page, rows);
                if (read == RowsRead::done)
                    return true;
                logLine ((read == RowsRead::prepareFailed ? "DB browse prepare failed: " : "DB browse step failed: ") + database.lastError());
                return false;
            }
        }
        const auto parts = BrowseRun::build (query, BrowseRun::browseRowSelectList(), true, mode, lists, false, true, roots);
        LibraryStatement statement (database.connection(), parts.sql.toRawUTF8());
        if (! statement)
        {
            logLine ("DB browse prepare failed: " + database.lastError());
            return false;
        }
        const int next = bindBrowseSql (statement.get(), query, parts);
        statement.bind (next, pageSize);
        statement.bind (next + 1, offset);

        rows.reserve ((size_t) pageSize);
        int rc = SQLITE_OK;
        while ((rc = statement.step()) == SQLITE_ROW)
            rows.push_back (BrowseRun::browseRowFrom (statement));
        if (rc == SQLITE_DONE)
            return true;
        logLine ("DB browse step failed: " + database.lastError());
        rows.clear();
        return false;
    });
    return rows;
}

std::vector<std::int64_t> BrowseReads::browseMidiFileIds (const LibraryConnection& database, const BrowseQuery& query, bool* complete, const LeadingIds* leading)
{
    std::vector<std::int64_t> ids;
    if (complete != nullptr)
        *complete = false;
    if (database.connection() == nullptr)
        return ids;
    const LibraryConnection::ScopedBrowseSlots slots (database, query.flexibleCollection, BrowseRun::activeKeyFilterOf (query));
    const auto lists = BrowseRun::filterListsFor (database, query);
    const auto roots = rootPathsFor (database.connection(), query);

    const double started = juce::Time::getMillisecondCounterHiRes();
    const bool read = BrowseRun::withLikeFallback (query, "DB browse ids FTS failed; using LIKE fallback", [&] (SearchMode mode) {
        const auto parts = BrowseRun::build (query, "m.id", false, mode, lists, false, true, roots);
        if (parts.ordersByRank)
        {
            const auto ranked = rankedMatchIds (database, query, parts, "DB browse ids prepare failed: ", "DB browse ids step failed: ");
            ids = ranked != nullptr ? *ranked : std::vector<std::int64_t>();
            return ranked != nullptr;
        }
        // A full-text read may still give way to the LIKE search, whose ids can differ.
        const bool last = mode == SearchMode::like || ! BrowseRun::hasTextSearch (query);
        return BrowseRun::readIds (database, query, parts, "DB browse ids prepare failed: ", "DB browse ids step failed: ", ids,
                                   last ? leading : nullptr);
    });
    if (complete != nullptr)
        *complete = read;
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - started;
    if (elapsed > 5.0)
        logLine ("[GalaxyBridge] browseMidiFileIds: " + juce::String (elapsed, 1) + "ms, result=" + juce::String ((int) ids.size()));
    return ids;
}

std::int64_t BrowseReads::getBrowseCount (const LibraryConnection& database, const BrowseQuery& query)
{
    if (database.connection() == nullptr)
        return 0;
    const LibraryConnection::ScopedBrowseSlots slots (database, query.flexibleCollection, BrowseRun::activeKeyFilterOf (query));

    if (onlyCollectionNarrows (query))
    {
        LibraryStatement direct (database.connection(), "SELECT COUNT(*) FROM collection_membership WHERE collection_ref = ?1");
        if (direct)
            direct.bind (1, query.collectionRef);
        if (direct && direct.stepRow())
            return direct.columnInt64 (0);
        logLine ("DB browse count (membership-direct) failed: " + database.lastError());
    }

    const auto lists = BrowseRun::filterListsFor (database, query);
    std::int64_t count = 0;
    BrowseRun::withLikeFallback (query, "DB browse count FTS failed; using LIKE fallback", [&] (SearchMode mode) {
        const auto parts = BrowseRun::build (query, "COUNT(*)", false, mode, lists);
        if (parts.searchMode == SearchMode::fullText && parts.searchTextInUse && ! parts.unionPlan)
        {
            // The order does not change a count, so any kept ranked list of the match answers.
            const auto kept = keptRankedMatchIds (database, parts.fullTextMatch);
            if (kept != nullptr && BrowseRun::searchIsOnlyCondition (query, parts))
            {
                count = (std::int64_t) kept->size();
                return true;
            }
            if (const auto counted = countThroughMatchIds (database, query, lists, parts.fullTextMatch, kept.get()))
            {
                count = *counted;
                return true;
            }
        }
        LibraryStatement statement (database.connection(), parts.sql.toRawUTF8());
        if (! statement)
        {
            logLine ("DB browse count prepare failed: " + database.lastError());
            return false;
        }
        bindBrowseSql (statement.get(), query, parts);
        const int rc = statement.step();
        if (rc == SQLITE_ROW)
        {
            count = statement.columnInt64 (0);
            return true;
        }
        if (rc != SQLITE_DONE)
            logLine ("DB browse count step failed: " + database.lastError());
        return false;
    });
    return count;
}

std::shared_ptr<const std::vector<std::int64_t>> BrowseReads::idsMeetingConditions (const LibraryConnection& database, const BrowseQuery& query, const BrowseSqlParts& parts,
                                                                                        bool readWhenNotKept)
{
    if (database.connection() == nullptr)
        return nullptr;
    LibraryStatement statement (database.connection(), parts.sql.toRawUTF8());
    if (! statement)
    {
        if (readWhenNotKept)
            logLine ("DB browse ids prepare failed: " + database.lastError());
        return nullptr;
    }
    bindBrowseSql (statement.get(), query, parts);
    // The statement with its values tells its ids apart, unless a function of it reads the
    // query's rules from the connection or a bound list.
    std::string text;
    if (char* expanded = sqlite3_expanded_sql (statement.get()))
    {
        text = expanded;
        sqlite3_free (expanded);
    }
    const bool known = ! text.empty() && text.find ("quillo_") == std::string::npos;
    if (database.keptConditionIds() == nullptr)
        database.keptConditionIds() = std::make_unique<ConditionIdsCache>();
    const auto before = LibraryChangeStamp::of (database.connection());
    if (known)
        if (auto kept = database.keptConditionIds()->find (before, text))
            return kept;
    if (! readWhenNotKept)
        return nullptr;
    auto ids = std::make_shared<std::vector<std::int64_t>>();
    if (! appendIds (statement, *ids))
    {
        logLine ("DB browse ids step failed: " + database.lastError());
        return nullptr;
    }
    if (known)
        database.keptConditionIds()->store (before, std::move (text), ids);
    return ids;
}

std::int64_t BrowseReads::probeKeyFilterDensity (const LibraryConnection& database, const BrowseQuery& query)
{
    if (database.connection() == nullptr)
        return -1;
    const LibraryConnection::ScopedBrowseSlots slots (database, query.flexibleCollection, BrowseRun::activeKeyFilterOf (query));
    const auto lists = BrowseRun::filterListsFor (database, query, true);
    const auto parts = BrowseRun::build (query, "1", false, SearchMode::fullText, lists, true);

    const auto sql = "SELECT COUNT(*) FROM (" + parts.sql + " LIMIT " + juce::String (densityCap) + ")";
    LibraryStatement statement (database.connection(), sql.toRawUTF8());
    if (! statement)
    {
        logLine ("DB key filter density probe prepare failed: " + database.lastError());
        return -1;
    }
    bindBrowseSql (statement.get(), query, parts);
    if (statement.stepRow())
        return statement.columnInt64 (0);
    logLine ("DB key filter density probe step failed: " + database.lastError());
    return -1;
}

std::vector<LibraryBrowse::BrowseRow> BrowseReads::getBrowseRowsByIds (const LibraryConnection& database, const std::vector<std::int64_t>& ids)
{
    std::vector<BrowseRow> result;
    if (database.connection() == nullptr || ids.empty())
        return result;
    switch (readRowsInOrder (database, ids, result))
    {
        case RowsRead::prepareFailed: logLine ("DB browse-by-ids prepare failed: " + database.lastError()); return {};
        case RowsRead::stepFailed:    logLine ("DB browse-by-ids step failed: " + database.lastError()); return {};
        case RowsRead::done:          break;
    }
    return result;
}

namespace
{
// The connection's ranked lists, shared with this process's other connections on the file
// it opened when that file could be told apart.
RankedMatchCache& rankedMatchesOf (std::shared_ptr<RankedMatchCache>& cache, const LibraryConnection::FileIdentity& file)
{
    if (cache == nullptr)
        cache = file.valid ? std::make_shared<RankedMatchCache> (RankedMatchCache::FileKey { file.device, file.inode })
                              : std::make_shared<RankedMatchCache>();
    return *cache;
}

FullTextRank::RankRoom& roomOf (std::shared_ptr<FullTextRank::RankRoom>& room)
{
    if (room == nullptr)
        room = std::make_shared<FullTextRank::RankRoom>();
    return *room;
}
} // namespace

std::shared_ptr<const std::vector<std::int64_t>> BrowseReads::keptRankedMatchIds (const LibraryConnection& database, const juce::String& match)
{
    return rankedMatchesOf (database.keptRankedMatches(), database.getOpenedFileIdentity()).find (match, RankingSign::of (database.connection()));
}

bool BrowseReads::warmSearchReads (const LibraryConnection& database)
{
    if (database.connection() == nullptr || database.isCancelled())
        return false;
    return SearchWarmUp::warm (database.connection(), rankedMatchesOf (database.keptRankedMatches(), database.getOpenedFileIdentity()), roomOf (database.keptRankRoom()), database.getCancelFlag());
}

std::shared_ptr<const std::vector<std::int64_t>> BrowseReads::rankedMatchIds (const LibraryConnection& database, const BrowseQuery& query, const BrowseSqlParts& idParts,
                                                                                  const char* prepareFailedPrefix,
                                                                                  const char* stepFailedPrefix, size_t needed,
                                                                                  const LeadingIds* leading)
{
    auto& cache = rankedMatchesOf (database.keptRankedMatches(), database.getOpenedFileIdentity());
    const bool bare = BrowseRun::searchIsOnlyCondition (query, idParts);
    // One state of the library for the reads below that lead to one answer, and for the
    // sign that the lists kept of them are found by.
    const LibrarySharedRead shared (database.connection());
    const auto stamp = RankingSign::of (database.connection());
    auto whole = cache.find (idParts.fullTextMatch, stamp);
    bool rankWhole = bare;
    if (whole == nullptr && ! bare && shared.ok())
        if (auto narrowed = rankedAmongMeetingIds (database, query, idParts, rankWhole))
            return narrowed;
    // With other conditions the whole match is ranked only where they are common: else
    // the statement, which ranks only the files that meet them, costs less.
    if (whole == nullptr && rankWhole)
    {
        std::vector<std::int64_t> ids;
        auto kept = cache.findLibraryReads (stamp);
        if (FullTextRank::rankedIds (database.connection(), idParts.fullTextMatch.toRawUTF8(), ids, &kept, bare ? leading : nullptr, &roomOf (database.keptRankRoom())))
        {
            cache.storeLibraryReads (stamp, std::move (kept));
            whole = std::make_shared<const std::vector<std::int64_t>> (std::move (ids));
            cache.store (idParts.fullTextMatch, stamp, whole);
        }
    }
    if (whole != nullptr)
    {
        if (bare)
            return whole;
        if (auto within = rankedWithinConditions (database, query, *whole, needed))
            return within;
    }

    std::vector<std::int64_t> ids;
    if (! BrowseRun::readIds (database, query, idParts, prepareFailedPrefix, stepFailedPrefix, ids))
        return nullptr;
    auto read = std::make_shared<const std::vector<std::int64_t>> (std::move (ids));
    if (bare)
        cache.store (idParts.fullTextMatch, stamp, read);
    return read;
}
