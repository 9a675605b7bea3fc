#include "library/browse/RandomSetQueries.h"

#include "library/browse/BrowseSqlSupport.h"
#include "library/browse/ExcludedIdsSql.h"
#include "library/db/LibraryConnection.h"

#include <random>

namespace
{
const char* const fromFiles = " FROM midi_files mf LEFT JOIN watched_folders wf ON mf.watched_folder_id = wf.id WHERE ";

// The class condition (two parameters) and, for every class but drums, the drum exclusion.
juce::String classCondition (const juce::String& classification)
{
    juce::String sql ("(mf.midi_classification = ? OR substr(mf.midi_classification, 1, length(?)) = ?)");
    if (classification != "drums")
        sql << " AND COALESCE(mf.midi_classification, '') NOT LIKE '%drums%' AND NOT (" << drumFolderExpr ("mf.file_path") << ")";
    return sql;
}

int bindClass (LibraryStatement& query, int index, const juce::String& classification)
{
    const auto prefix = classification + ";";
    query.bind (index++, classification);
    query.bind (index++, prefix);
    query.bind (index++, prefix);
    return index;
}

// The key begins with the bound prefix.
const char* const keyPrefixCondition = "substr(mf.key, 1, length(?)) = ?";

int bindKeyPrefix (LibraryStatement& query, int index, const juce::String& prefix)
{
    query.bind (index++, prefix);
    query.bind (index++, prefix);
    return index;
}

// A random file of `from` (" FROM ... WHERE " and a condition), every one equally likely as
// with ORDER BY RANDOM() LIMIT 1, or 0 when there is none. Ids are drawn between the
// smallest and the largest until one is such a file, which reads a few rows instead of
// every row; when no draw finds one (such files are rare), ORDER BY RANDOM() picks it.
std::int64_t randomIdWhere (const LibraryConnection& db, const juce::String& from)
{
    constexpr int draws = 64;
    // Each bound in its own subquery: SQLite reads one end of the rowid for a lone MIN or
    // MAX, but scans the table for the two together.
    LibraryStatement bounds (db.connection(), "SELECT (SELECT MIN(id) FROM midi_files), (SELECT MAX(id) FROM midi_files)");
    if (bounds && bounds.stepRow() && ! bounds.isNull (0))
    {
        LibraryStatement probe (db.connection(), ("SELECT mf.id" + from + " AND mf.id = ?").toRawUTF8());
        thread_local std::mt19937_64 generator { std::random_device {}() };
        std::uniform_int_distribution<std::int64_t> draw (bounds.columnInt64 (0), bounds.columnInt64 (1));
        for (int i = 0; probe && i < draws; ++i)
        {
            probe.reset();
            probe.bind (1, draw (generator));
            if (probe.stepRow())
                return probe.columnInt64 (0);
        }
    }
    LibraryStatement query (db.connection(), ("SELECT mf.id" + from + " ORDER BY RANDOM() LIMIT 1").toRawUTF8());
    return query && query.stepRow() ? query.columnInt64 (0) : 0;
}

std::vector<std::int64_t> readIds (LibraryStatement& query)
{
    std::vector<std::int64_t> ids;
    while (query.stepRow())
        ids.push_back (query.columnInt64 (0));
    return ids;
}
} // namespace

std::int64_t RandomSetQueries::pickSeedId (const LibraryConnection& db)
{
    const juce::String forms[] = {
        juce::String (fromFiles) + "COALESCE(mf.key, '') != ''" + " AND COALESCE(mf.midi_classification, '') NOT LIKE '%drums%' AND NOT ("
            + drumFolderExpr ("mf.file_path") + ")",
        " FROM midi_files mf WHERE COALESCE(mf.key, '') != ''",
        " FROM midi_files mf WHERE 1",
    };
    for (const auto& form : forms)
        if (const auto id = randomIdWhere (db, form))
            return id;
    return 0;
}

std::vector<std::int64_t> RandomSetQueries::keyAndClassCandidates (const LibraryConnection& db, const juce::String& key,
                                                                   const juce::String& alternative,
                                                                   const juce::String& classification,
                                                                   const std::vector<std::int64_t>& excluded)
{
    juce::String sql ("SELECT mf.id");
    sql << fromFiles << "(" << keyPrefixCondition;
    if (alternative.isNotEmpty())
        sql << " OR " << keyPrefixCondition;
    sql << ") AND " << classCondition (classification);
    if (! excluded.empty())
        sql << " AND " << ExcludedIdsSql::notIn ("mf.id", excluded);
    sql << " ORDER BY RANDOM() LIMIT 100";

    LibraryStatement query (db.connection(), sql.toRawUTF8());
    if (! query)
        return {};
    int index = bindKeyPrefix (query, 1, key);
    if (alternative.isNotEmpty())
        index = bindKeyPrefix (query, index, alternative);
    index = bindClass (query, index, classification);
    ExcludedIdsSql::bind (query, index, excluded);
    return readIds (query);
}

std::vector<std::int64_t> RandomSetQueries::classTopUp (const LibraryConnection& db, const juce::String& classification,
                                                        const std::vector<std::int64_t>& excluded, int limit)
{
    if (limit <= 0)
        return {};
    juce::String sql ("SELECT mf.id");
    sql << fromFiles << classCondition (classification);
    if (! excluded.empty())
        sql << " AND " << ExcludedIdsSql::notIn ("mf.id", excluded);
    sql << " ORDER BY RANDOM() LIMIT ?";

    LibraryStatement query (db.connection(), sql.toRawUTF8());
    if (! query)
        return {};
    int index = bindClass (query, 1, classification);
    index = ExcludedIdsSql::bind (query, index, excluded);
    query.bind (index, limit);
    return readIds (query);
}
