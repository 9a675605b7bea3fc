#include "library/db/CachedReadThrough.h"

#include "library/db/QuilloDatabase.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
int pagesReadFromFile (sqlite3* db)
{
    int misses = 0, highest = 0;
    sqlite3_db_status (db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    return misses;
}

constexpr const char* nameIndexRead = "SELECT file_name FROM midi_files ORDER BY file_name COLLATE NOCASE, id";
constexpr const char* rowsRead = "SELECT file_path FROM midi_files NOT INDEXED";
} // namespace

// Rows that fill many times a small page cache: the read stops at the cache's size, so the
// name index read before it stays in the cache; with room for all, every row is read.
TEST (CachedReadThroughTest, ReadsNoMoreThanThePageCacheHoldsAndKeepsWhatWasReadBefore)
{
    const auto file = quillo::test::freshLibraryFile ("cached-read-through");
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        ASSERT_TRUE (quillo::test::addBareRows (db, 8000));
    }
    quillo::test::RawSqlite raw (file);
    auto* db = raw.handle();
    ASSERT_GT (raw.queryInt ("SELECT count(*) FROM dbstat WHERE name = 'midi_files'"), 600);

    for (const bool small : { true, false })
    {
        ASSERT_TRUE (raw.exec (small ? "PRAGMA cache_size=-400" : "PRAGMA cache_size=-64000"));
        ASSERT_TRUE (raw.exec ("PRAGMA shrink_memory"));
        ASSERT_TRUE (readThroughIntoCache (db, nameIndexRead));
        pagesReadFromFile (db);
        ASSERT_TRUE (readThroughIntoCache (db, rowsRead));
        const int rowPages = pagesReadFromFile (db);
        if (small)
            EXPECT_LT (rowPages, 100);
        else
            EXPECT_GT (rowPages, 600);
        ASSERT_TRUE (readThroughIntoCache (db, nameIndexRead));
        EXPECT_EQ (pagesReadFromFile (db), 0) << (small ? "small cache" : "large cache");
    }

    // A statement that does not prepare is a failed read.
    EXPECT_FALSE (readThroughIntoCache (db, "SELECT nothing FROM nowhere"));
}
