#include "library/browse/RandomSetQueries.h"

#include "library/browse/BrowseSqlSupport.h"
#include "library/browse/ExcludedIdsSql.h"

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

int bindClass (QuilloDatabase::Statement& query, int index, const juce::String& classification)
{
    const auto prefix = classification + ";";
    query.bind (index++, classification);
    query.bind (index++, prefix);
    query.bind (index++, prefix);
    return index;
}

std::vector<std::int64_t> readIds (QuilloDatabase::Statement& query)
{
    std::vector<std::int64_t> ids;
    while (query.stepRow())
        ids.push_back (query.columnInt64 (0));
    return ids;
}
} // namespace

std::int64_t RandomSetQueries::pickSeedId (const QuilloDatabase& db)
{
    const juce::String forms[] = {
        juce::String ("SELECT mf.id") + fromFiles + "COALESCE(mf.key, '') != ''"
            + " AND COALESCE(mf.midi_classification, '') NOT LIKE '%drums%' AND NOT (" + drumFolderExpr ("mf.file_path")
            + ") ORDER BY RANDOM() LIMIT 1",
        "SELECT mf.id FROM midi_files mf WHERE COALESCE(mf.key, '') != '' ORDER BY RANDOM() LIMIT 1",
        "SELECT mf.id FROM midi_files mf ORDER BY RANDOM() LIMIT 1",
    };
    for (const auto& sql : forms)
    {
        QuilloDatabase::Statement query (db.connection(), sql.toRawUTF8());
        if (query && query.stepRow())
            return query.columnInt64 (0);
    }
    return 0;
}

std::vector<std::int64_t> RandomSetQueries::keyAndClassCandidates (const QuilloDatabase& db, const juce::String& key,
                                                                   const juce::String& alternative,
                                                                   const juce::String& classification,
                                                                   const std::vector<std::int64_t>& excluded)
{
    juce::String sql ("SELECT mf.id");
    sql << fromFiles << "(substr(mf.key, 1, length(?)) = ?";
    if (alternative.isNotEmpty())
        sql << " OR substr(mf.key, 1, length(?)) = ?";
    sql << ") AND " << classCondition (classification);
    if (! excluded.empty())
        sql << " AND " << ExcludedIdsSql::notIn ("mf.id", excluded);
    sql << " ORDER BY RANDOM() LIMIT 100";

    QuilloDatabase::Statement query (db.connection(), sql.toRawUTF8());
    if (! query)
        return {};
    int index = 1;
    query.bind (index++, key);
    query.bind (index++, key);
    if (alternative.isNotEmpty())
    {
        query.bind (index++, alternative);
        query.bind (index++, alternative);
    }
    index = bindClass (query, index, classification);
    ExcludedIdsSql::bind (query, index, excluded);
    return readIds (query);
}

std::vector<std::int64_t> RandomSetQueries::classTopUp (const QuilloDatabase& db, const juce::String& classification,
                                                        const std::vector<std::int64_t>& excluded, int limit)
{
    if (limit <= 0)
        return {};
    juce::String sql ("SELECT mf.id");
    sql << fromFiles << classCondition (classification);
    if (! excluded.empty())
        sql << " AND " << ExcludedIdsSql::notIn ("mf.id", excluded);
    sql << " ORDER BY RANDOM() LIMIT ?";

    QuilloDatabase::Statement query (db.connection(), sql.toRawUTF8());
    if (! query)
        return {};
    int index = bindClass (query, 1, classification);
    index = ExcludedIdsSql::bind (query, index, excluded);
    query.bind (index, limit);
    return readIds (query);
}
