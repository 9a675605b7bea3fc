#include "library/db/PageCacheBound.h"

#include "library/db/QuilloDatabase.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
std::int64_t cacheSize (sqlite3* db)
{
    return quillo::test::connectionInt (db, "PRAGMA cache_size");
}

int cacheUsedBytes (sqlite3* db)
{
    int used = 0, highest = 0;
    sqlite3_db_status (db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
}
} // namespace

// A whole-table read under the bound leaves no more than the bound in the cache, where the
// connection's own size keeps every page read; the size set back is the one found, in
// either of its forms, and a cache smaller than the bound is left as it is.
TEST (PageCacheBoundTest, HoldsTheCacheToTheBoundWhileItLivesAndSetsBackTheSizeItFound)
{
    const auto file = quillo::test::freshLibraryFile ("page-cache-bound");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    ASSERT_TRUE (quillo::test::addBareRows (db, 8000));
    auto* connection = db.connection();
    const auto readAll = [&]
    {
        ASSERT_TRUE (db.execute ("PRAGMA shrink_memory"));
        LibraryStatement rows (connection, "SELECT file_path FROM midi_files NOT INDEXED");
        while (rows.stepRow())
        {
        }
    };
    const auto fullSize = cacheSize (connection);
    ASSERT_EQ (fullSize, -64000);
    readAll();
    EXPECT_GT (cacheUsedBytes (connection), 2 << 20);
    {
        const PageCacheBound bound (connection, 256);
        EXPECT_EQ (cacheSize (connection), -256);
        EXPECT_EQ (pageCacheLimitBytes (connection), 256 * 1024);
        readAll();
        EXPECT_LT (cacheUsedBytes (connection), 512 * 1024);
    }
    EXPECT_EQ (cacheSize (connection), fullSize);

    struct Case
    {
        std::int64_t sizeBefore, boundKiB, sizeWhileBound;
    };
    const Case cases[] = {
        { 1000, 1000, -1000 },  // 1,000 pages of 4 KiB: bounded in KiB, set back in pages
        { -1000, 2000, -1000 }, // smaller already
        { 100, 2000, 100 },     // smaller already, in pages
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sizeBefore);
        ASSERT_TRUE (db.execute (("PRAGMA cache_size=" + juce::String (c.sizeBefore)).toRawUTF8()));
        {
            const PageCacheBound bound (connection, c.boundKiB);
            EXPECT_EQ (cacheSize (connection), c.sizeWhileBound);
        }
        EXPECT_EQ (cacheSize (connection), c.sizeBefore);
    }
}
