/*
 * Fills a browser cell with suggested files and makes the random key and drum picks. A cell first
 * takes files ranked by similarity to a source file, if there is one, and can then be topped up by
 * a metadata query that orders by closeness of tempo and key. Random drums likewise come from two
 * queries, drum folders first and drum classifications second. Ids already taken join the
 * exclusions before a second query, so it does not return them again. Each SQL text grows in
 * pieces, and its values must be bound in the order the pieces were added.
 */
#include "library/browse/SimilarFileReads.h"
#include "library/db/LibraryConnection.h"

#include "library/browse/BrowseSqlSupport.h"
#include "library/browse/ExcludedIdsSql.h"
#include "library/browse/SuggestionRecordFromRow.h"

#include <algorithm>

namespace
{
// How many similar files are ranked before row type and exclusions thin them out; a cell can
// therefore end up short even when more files would fit further down.
constexpr int rankedForCell = 500;

// Files named like single drum hits come after drum loops; each group in random order.
// LIKE already ignores ASCII case, as far as lower() folds it.
const char* const drumOrdering = " ORDER BY CASE WHEN mf.file_name LIKE '%kick%' OR mf.file_name LIKE '%snare%'"
                                 " OR mf.file_name LIKE '%hihat%' OR mf.file_name LIKE '%clap%'"
                                 " OR mf.file_name LIKE '%hat%' THEN 1 ELSE 0 END, RANDOM() LIMIT ?";

// For the row type "bass", "bass" and "bass;piano" fit. "piano;bass" does not, as the type must
// come first, and "bass;drums" does not, as a mention of drums rules a file out of other rows. A
// drums row takes nothing but the exact text "drums".
bool fitsRow (const juce::String& rowType, const juce::String& classification)
{
    if (rowType == "drums")
        return classification == "drums";
    return (classification == rowType || classification.startsWith (rowType + ";")) && ! classification.contains ("drums");
}

bool contains (const std::vector<std::int64_t>& ids, std::int64_t id)
{
    return std::find (ids.begin(), ids.end(), id) != ids.end();
}

// Up to count ids of one drum query: its text up to the exclusion, then the exclusion
// (when there are ids to leave out) and the ordering.
std::vector<std::int64_t> pickDrumIds (sqlite3* db, juce::String sql, const std::vector<std::int64_t>& leaveOut, int count)
{
    // The text passed in must already end inside a WHERE clause, since this continues it with AND.
    if (! leaveOut.empty())
        sql << " AND " << ExcludedIdsSql::notIn ("mf.id", leaveOut);
    sql << drumOrdering;

    std::vector<std::int64_t> ids;
    LibraryStatement query (db, sql.toRawUTF8());
    if (! query)
        return ids;
    // The exclusion's values come first in the text; the index returned is that of the LIMIT
    // placeholder at the end of the ordering.
    const int next = ExcludedIdsSql::bind (query, 1, leaveOut);
    query.bind (next, count);
    while (query.stepRow())
        ids.push_back (query.columnInt64 (0));
    return ids;
}
} // namespace

std::vector<LibraryBrowse::SuggestionRecord> SimilarFileReads::findSuggestionsForCell (const LibraryConnection& database, const juce::String& rowType, int tempo,
                                                                                     const juce::String& key,
                                                                                     std::int64_t sourceFileId, int limit,
                                                                                     const std::vector<std::int64_t>& excludedIds,
                                                                                     bool fillFromMetadata)
{
    std::vector<SuggestionRecord> result;
    // Starts from the caller's exclusions and gains each similar file taken, so that the metadata
    // query leaves out both.
    auto chosenIds = excludedIds;

    if (sourceFileId >= 1)
    {
        for (auto& candidate : findSimilarWithFingerprints (database, sourceFileId, rankedForCell, SimilarityMode::Combined))
        {
            // Candidates arrive most similar first, so stopping at the limit keeps the closest
            // ones that fit.
            if ((int) result.size() >= limit)
                break;
            if (! fitsRow (rowType, candidate.midiClassification) || contains (excludedIds, candidate.id))
                continue;
            chosenIds.push_back (candidate.id);
            result.push_back (std::move (candidate));
        }
        // fillFromMetadata counts only when there is a source file; without one the metadata query
        // is the sole supply and runs whatever the flag says.
        if (! fillFromMetadata || (int) result.size() >= limit)
            return result;
    }

    // With a limit of 10 and 7 similar files taken, the query below is asked for 3.
    const int remaining = limit - (int) result.size();
    if (remaining <= 0 || database.connection() == nullptr)
        return result;

    const bool drums = rowType == "drums";
    juce::String sql ("SELECT mf.id, mf.file_name, mf.file_path, COALESCE(mf.key, ''), COALESCE(mf.duration, 0),"
                      " COALESCE(mf.tempo, 0), COALESCE(mf.note_count, 0), COALESCE(mf.track_count, 0),"
                      " COALESCE(mf.file_size, 0), COALESCE(mf.midi_classification, '')"
                      " FROM midi_files mf LEFT JOIN watched_folders wf ON mf.watched_folder_id = wf.id WHERE ");
    // The same test as fitsRow in SQL, with files in drum folders also kept out of the other rows.
    // The drums form has one placeholder and the other form two, which the bindings below follow.
    if (drums)
        sql << "mf.midi_classification = ?";
    else
        sql << "(mf.midi_classification = ? OR mf.midi_classification LIKE ? ESCAPE '\\')"
            << " AND mf.midi_classification NOT LIKE '%drums%' AND NOT (" << drumFolderExpr ("mf.file_path") << ")";
    if (! chosenIds.empty())
        sql << " AND " << ExcludedIdsSql::notIn ("mf.id", chosenIds);
    // A file of unknown tempo has no distance: it comes last.
    sql << " ORDER BY mf.tempo IS NULL, (ABS(mf.tempo - ?) / 140.0 + CASE WHEN mf.key = ? THEN 0.0 ELSE 0.5 END) LIMIT ?";

    LibraryStatement query (database.connection(), sql.toRawUTF8());
    if (! query)
        return result;
    int index = 1;
    query.bind (index++, rowType);
    // The row type is escaped before the wildcard is added, so a % or _ within it matches only
    // itself.
    if (! drums)
        query.bind (index++, escapeLikeLiteral (rowType) + ";%");
    index = ExcludedIdsSql::bind (query, index, chosenIds);
    // Tempo and key feed the distance in the ordering. For 120 in a given key, a file at 134 in
    // that key scores 14 / 140 = 0.1 and one at 120 in another key 0.5, so a different key weighs
    // as much as 70 of tempo.
    query.bind (index++, tempo);
    query.bind (index++, key);
    query.bind (index, remaining);
    while (query.stepRow())
        result.push_back (suggestionRecordFromRow (query));
    return result;
}

juce::String SimilarFileReads::getRandomKeyWeighted (const LibraryConnection& database)
{
    // Draws a file rather than a distinct key: 30 files in one key and 10 in another give odds of
    // 3 to 1. A NULL key fails the comparison and is left out too.
    LibraryStatement query (database.connection(), "SELECT key FROM midi_files WHERE key != '' ORDER BY RANDOM() LIMIT 1");
    return query && query.stepRow() ? query.columnText (0) : juce::String();
}

std::vector<std::int64_t> SimilarFileReads::getRandomDrumIds (const LibraryConnection& database, int count, const std::vector<std::int64_t>& excludedIds)
{
    // A negative LIMIT means no limit to SQLite.
    if (database.connection() == nullptr || count <= 0)
        return {};

    auto ids = pickDrumIds (database.connection(), "SELECT mf.id FROM midi_files mf WHERE mf.id IN (" + drumFolderFileIds() + ")", excludedIds, count);
    if ((int) ids.size() < count)
    {
        // A file in a drum folder may also be classified as drums, so the first picks are excluded
        // from the second draw.
        auto leaveOut = excludedIds;
        leaveOut.insert (leaveOut.end(), ids.begin(), ids.end());
        // Asks only for the shortfall: 5 found of 8 leaves 3. The result can still be shorter than
        // count when the library runs out.
        const auto more = pickDrumIds (database.connection(), "SELECT mf.id FROM midi_files mf WHERE mf.midi_classification LIKE '%drums%'", leaveOut,
                                       count - (int) ids.size());
        ids.insert (ids.end(), more.begin(), more.end());
    }
    return ids;
}
