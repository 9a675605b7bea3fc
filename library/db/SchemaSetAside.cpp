#include "library/db/SchemaSetAside.h"

#include "library/db/LibraryStatement.h"
#include "library/db/PageCacheBound.h"
#include "library/db/LibraryConnection.h"

#include <optional>

namespace
{
// Below this the schema change and the index builds cost more than they save.
constexpr std::int64_t minimumRowsForIndexes = 200;

std::int64_t queryInt64 (LibraryConnection& db, const char* sql)
{
    LibraryStatement query (db.connection(), sql);
    return query && query.stepRow() ? query.columnInt64 (0) : -1;
}

juce::String quotedName (const juce::String& name)
{
    return "\"" + name.replace ("\"", "\"\"") + "\"";
}

// While it lives, the connection's sorts go through a temporary file and its page cache
// is smaller: a sort in memory holds every key of the table at once, one allocation
// each, where a file sort keeps a run of at most the cache's size and spills the rest;
// the index pages built meanwhile go on to the log instead of filling the cache. Helper
// threads sort the runs while the table is read and merge them; small runs keep them all
// busy (nothing else runs then), so an index is built in about half the time.
class BoundedSorts
{
public:
    explicit BoundedSorts (LibraryConnection& database)
        : db (database), storeBefore (queryInt64 (db, "PRAGMA temp_store")), threadsBefore (queryInt64 (db, "PRAGMA threads"))
    {
        storeChanged = storeBefore == memoryStore && db.execute ("PRAGMA temp_store=FILE");
        if (storeChanged)
            cache.emplace (db.connection());
        const int helpers = juce::jlimit (0, 8, juce::SystemStats::getNumCpus() - 1);
        threadsChanged = storeChanged && threadsBefore >= 0 && helpers > threadsBefore
                         && db.execute (("PRAGMA threads=" + juce::String (helpers)).toRawUTF8());
    }

    ~BoundedSorts()
    {
        if (threadsChanged)
            db.execute (("PRAGMA threads=" + juce::String (threadsBefore)).toRawUTF8());
        cache.reset();
        if (storeChanged)
            db.execute ("PRAGMA temp_store=MEMORY");
    }

    BoundedSorts (const BoundedSorts&) = delete;
    BoundedSorts& operator= (const BoundedSorts&) = delete;

private:
    static constexpr std::int64_t memoryStore = 2;
    LibraryConnection& db;
    const std::int64_t storeBefore, threadsBefore;
    bool storeChanged = false, threadsChanged = false;
    std::optional<PageCacheBound> cache;
};
} // namespace

bool SchemaSetAside::worthSettingIndexesAside (std::int64_t changedRows, std::int64_t otherRows)
{
    return changedRows >= minimumRowsForIndexes && changedRows >= otherRows;
}

bool SchemaSetAside::setAside (LibraryConnection& db, bool indexes, const LibrarySchema::Trigger& trigger, const juce::StringArray& kept)
{
    if (active)
        return true;
    indexSql.clear();
    triggerName = {};
    triggerSql = {};

    // Unique indexes stay: they are constraints writes rely on.
    juce::StringArray names;
    if (indexes)
    {
        LibraryStatement list (db.connection(),
                                        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'midi_files'"
                                        " AND sql IS NOT NULL AND sql NOT LIKE 'CREATE UNIQUE%' ORDER BY rowid");
        if (! list)
            return false;
        while (list.stepRow())
            if (! kept.contains (list.columnText (0)))
            {
                names.add (list.columnText (0));
                indexSql.push_back (list.columnText (1));
            }
    }
    {
        LibraryStatement stored (db.connection(), "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
        if (! stored)
            return false;
        stored.bind (1, juce::String (trigger.name));
        if (stored.stepRow() && stored.columnText (0) == trigger.createSql)
        {
            triggerName = trigger.name;
            triggerSql = trigger.createSql;
        }
    }
    if (names.isEmpty() && triggerSql.isEmpty())
        return false;

    statistics.clear();
    if (queryInt64 (db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'") > 0)
    {
        LibraryStatement stats (db.connection(), "SELECT idx, stat FROM sqlite_stat1 WHERE tbl = 'midi_files'"
                                                          " AND idx IS NOT NULL ORDER BY rowid");
        if (! stats)
            return false;
        while (stats.stepRow())
            if (names.contains (stats.columnText (0)))
                statistics.push_back ({ stats.columnText (0), stats.columnText (1) });
    }

    if (! db.execute ("SAVEPOINT schema_set_aside"))
        return false;
    bool dropped = true;
    for (const auto& name : names)
        dropped = dropped && db.execute (("DROP INDEX " + quotedName (name)).toRawUTF8());
    if (triggerSql.isNotEmpty())
        dropped = dropped && db.execute (("DROP TRIGGER " + quotedName (triggerName)).toRawUTF8());
    if (! dropped)
    {
        db.execute ("ROLLBACK TO schema_set_aside");
        db.execute ("RELEASE schema_set_aside");
        indexSql.clear();
        triggerName = {};
        triggerSql = {};
        return false;
    }
    active = db.execute ("RELEASE schema_set_aside");
    return active;
}

bool SchemaSetAside::restore (LibraryConnection& db)
{
    if (! active)
        return true;
    active = false;
    if (triggerSql.isNotEmpty() && ! db.execute (triggerSql.toRawUTF8()))
        return false;
    {
        const BoundedSorts sorts (db);
        for (const auto& sql : indexSql)
            if (! db.execute (sql.toRawUTF8()))
                return false;
    }
    for (const auto& entry : statistics)
    {
        LibraryStatement insert (db.connection(), "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('midi_files', ?1, ?2)");
        if (! insert)
            return false;
        insert.bind (1, entry.index);
        insert.bind (2, entry.stat);
        if (! insert.stepDone())
            return false;
    }
    return true;
}
