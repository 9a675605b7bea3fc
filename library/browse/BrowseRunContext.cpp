/*
 * Holds the steps that browse reads share around the SQL builder. A read first resolves the
 * query's filters to lists of stored strings, passes them to the builder, then binds and steps the
 * resulting statement. The checks on a built statement compare its WHERE text with that of a
 * simpler query, to tell when a shortcut gives the same result. Row reading depends on the select
 * list and the column indexes staying in step.
 */
#include "library/browse/BrowseRunContext.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseReads.h"
#include "library/browse/BrowseSqlConditions.h"
#include "library/db/LibraryConnection.h"
#include "library/records/ColumnFilterState.h"

#include <sqlite3.h>

namespace BrowseRun
{
FilterLists filterListsFor (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, bool keyListsOnly)
{
    // The optional lists stay unset for filters that are off, which keeps that case apart from a
    // list holding no strings.
    FilterLists lists;
    if (query.keyRoot.isNotEmpty())
        lists.keyRootKeys = BrowseReads::keyStringsMatchingRoot (db, query.keyRoot, (int) query.keyRootMode);
    if (query.genre.isNotEmpty() && ! keyListsOnly)
        lists.genreListValues = BrowseReads::columnGenreStringsMatching (db, { query.genre });
    const auto* filters = query.columnFilters;
    if (filters == nullptr)
        return lists;
    // The key lists are filled before the early return below, because keyListsOnly still needs
    // them.
    if (! filters->key.roots.empty())
        lists.keyValues = BrowseReads::columnKeyStringsMatching (db, filters->key);
    if (keyListsOnly)
        return lists;
    if (! filters->genre.genres.empty())
        lists.genreValues = BrowseReads::columnGenreStringsMatching (db, filters->genre.genres);
    // With "song" selected the builder states the whole type filter in SQL.
    if (! filters->type.types.empty() && filters->type.types.count ("song") == 0)
        lists.typeValues = BrowseReads::columnTypeStringsMatching (db, filters->type);
    return lists;
}

BrowseSqlParts build (const LibraryBrowse::BrowseQuery& query, const juce::String& selectList, bool paged, SearchMode mode,
                      const FilterLists& lists, bool withoutOrderBy, bool allowUnionPlan, const juce::StringArray& selectedRootPaths)
{
    // Several of these lists have the same type, so a swapped pair would still compile. The list
    // for the query's own genre goes last, apart from the one for the genre column filter.
    return buildBrowseSql (query, selectList, paged, mode, lists.keyRootKeys, lists.genreValues, lists.keyValues, lists.typeValues,
                           withoutOrderBy, allowUnionPlan, selectedRootPaths, lists.genreListValues);
}

void logLine (const juce::String& line)
{
    QuilloLog::write (line);
}

const KeyFilterState* activeKeyFilterOf (const LibraryBrowse::BrowseQuery& query)
{
    const auto* filters = query.columnFilters;
    // The result points into the query's column filters and is valid only as long as they are.
    return filters != nullptr && ! filters->key.roots.empty() ? &filters->key : nullptr;
}

bool hasTextSearch (const LibraryBrowse::BrowseQuery& query)
{
    if (query.text.isNotEmpty() || query.fileNameText.isNotEmpty() || query.descText.isNotEmpty())
        return true;
    // The search parser numbers its word terms 0 to 2, and key, tempo and rating terms 3 to 5. A
    // search for key:Am OR bpm:120 therefore has no text to retry with LIKE.
    for (const auto& term : query.searchAlts)
        if (term.kind >= 0 && term.kind <= 2)
            return true;
    return false;
}

bool searchIsOnlyCondition (const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts)
{
    if (parts.searchMode != SearchMode::fullText || ! parts.searchTextInUse || parts.unionPlan)
        return false;
    // An added filter would lengthen the WHERE text, so equality with the bare search condition
    // shows that nothing else narrows the result. The union plan is ruled out beforehand.
    return BrowseSql::whereText (query, parts) == " WHERE " + BrowseSql::searchCondition (parts);
}

bool foldersAreOnlyCondition (const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts)
{
    if (parts.folderIds.empty() || parts.hasPathRanges || parts.unionPlan)
        return false;
    // A default query given only the folder ids yields the WHERE text of a pure folder selection.
    // If the real statement has the same text, no other condition is present.
    LibraryBrowse::BrowseQuery folders;
    folders.folderIds = query.folderIds;
    BrowseSqlParts folderParts;
    BrowseSql::prepareFilters (folders, {}, {}, {}, {}, folderParts);
    return BrowseSql::whereText (query, parts) == BrowseSql::whereText (folders, folderParts);
}

bool readIds (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts,
              const char* prepareFailedPrefix, const char* stepFailedPrefix, std::vector<std::int64_t>& ids,
              const LeadingIds* leading)
{
    ids.clear();
    LibraryStatement statement (db.connection(), parts.sql.toRawUTF8());
    if (! statement)
    {
        logLine (prepareFailedPrefix + db.lastError());
        return false;
    }
    bindBrowseSql (statement.get(), query, parts);
    int rc = SQLITE_OK;
    while ((rc = statement.step()) == SQLITE_ROW)
    {
        ids.push_back (statement.columnInt64 (0));
        // The whole list so far is offered after each row, so a receiver can act before the read
        // ends. Ids offered before a failing step have already been passed on when the list is
        // emptied.
        if (leading != nullptr)
            leading->offer (ids);
    }
    // Only SQLITE_DONE marks a complete list. On another code the ids are dropped, so a partial
    // result cannot pass for a full one.
    if (rc == SQLITE_DONE)
        return true;
    logLine (stepFailedPrefix + db.lastError());
    ids.clear();
    return false;
}

int countOf (sqlite3* db, const char* sql, const std::function<void (LibraryStatement&)>& bind)
{
    // A failed count and a true count of zero look alike here; callers that must tell them apart
    // use checkedCountOf.
    return checkedCountOf (db, sql, bind).value_or (0);
}

std::optional<int> checkedCountOf (sqlite3* db, const char* sql, const std::function<void (LibraryStatement&)>& bind)
{
    LibraryStatement query (db, sql);
    if (! query)
        return std::nullopt;
    // The default argument is an empty function, and calling one would throw.
    if (bind)
        bind (query);
    if (! query.stepRow())
        return std::nullopt;
    return query.columnInt (0);
}

const juce::String& browseRowSelectList()
{
    // Built once, on the first call, and the returned reference stays valid afterwards. COALESCE
    // turns missing values into an empty text or 0, so a row does not tell NULL from empty.
    static const juce::String columns = "m.id, m.file_name, COALESCE(m.key, ''), COALESCE(m.duration, 0), COALESCE(m.tempo, 0),"
                                        " COALESCE(m.track_count, 0), COALESCE(m.rating, 0), COALESCE(m.octave_offset, 0),"
                                        " COALESCE(m.midi_classification, ''), "
                                        + drumFolderExpr ("m.file_path")
                                        + ", m.file_path, COALESCE(m.last_modified, 0), COALESCE(m.genre, ''),"
                                          " COALESCE(m.description, ''), COALESCE(m.last_played, 0), COALESCE(m.created_at, ''),"
                                          " COALESCE(m.time_signature, ''), COALESCE(m.note_count, 0), COALESCE(m.semitone_offset, 0)";
    return columns;
}

LibraryBrowse::BrowseRow browseRowFrom (const LibraryStatement& statement)
{
    // The indexes are positions in browseRowSelectList. A column inserted in the middle shifts
    // those after it, and SQLite would convert the misplaced values without an error.
    LibraryBrowse::BrowseRow row;
    row.id = statement.columnInt64 (0);
    row.fileName = statement.columnText (1);
    row.key = statement.columnText (2);
    row.duration = statement.columnDouble (3);
    row.tempo = statement.columnInt (4);
    row.trackCount = statement.columnInt (5);
    row.rating = statement.columnInt (6);
    row.octaveOffset = statement.columnInt (7);
    row.classification = statement.columnText (8);
    row.drumFolder = statement.columnInt (9) != 0;
    row.filePath = statement.columnText (10);
    row.lastModified = statement.columnInt64 (11);
    row.genre = statement.columnText (12);
    row.description = statement.columnText (13);
    row.lastPlayed = statement.columnInt64 (14);
    row.createdAt = statement.columnText (15);
    row.timeSignature = statement.columnText (16);
    row.noteCount = statement.columnInt (17);
    row.semitoneOffset = statement.columnInt (18);
    return row;
}
} // namespace BrowseRun
