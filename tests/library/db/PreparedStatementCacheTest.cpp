/*
 * Checks the statements a QuilloDatabase keeps for reuse: the same SQL gives the same statement
 * back, ready to run, and none survives a reopen or close. The second test runs the scan upsert
 * and asks SQLite itself whether a statement was left open afterwards.
 */
#include "library/db/QuilloDatabase.h"
#include "library/scan/ScanRecordUpsert.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quillo::test;

namespace
{
constexpr const char* countSql = "SELECT COUNT(*) FROM midi_files";

// Statements of the connection that still hold a read or write open.
int busyStatements (sqlite3* connection)
{
    // Walks every statement prepared on the connection, kept ones included. Busy means stepped at
    // least once, but neither run to its end nor reset.
    int busy = 0;
    for (auto* statement = sqlite3_next_stmt (connection, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt (connection, statement))
        busy += sqlite3_stmt_busy (statement) != 0 ? 1 : 0;
    return busy;
}
} // namespace

TEST (PreparedStatementCache, AKeptStatementIsReusedResetAndNeverOutlivesItsConnection)
{
    const auto first = freshLibraryFile ("cache-first");
    const auto second = freshLibraryFile ("cache-second");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (first));
    auto* statement = db.reusableStatement (countSql);
    ASSERT_NE (statement, nullptr);
    EXPECT_TRUE (statement->stepRow());
    // COUNT(*) gives a single row, so without the reset the next stepRow would find no row and
    // return false.
    EXPECT_EQ (db.reusableStatement (countSql), statement); // handed out again, reset
    EXPECT_TRUE (statement->stepRow());
    EXPECT_EQ (db.reusableStatement ("SELECT no_such_column FROM midi_files"), nullptr);

    // After a reopen the statement belongs to the new connection, not the closed one.
    ASSERT_TRUE (db.open (second));
    statement = db.reusableStatement (countSql);
    ASSERT_NE (statement, nullptr);
    // The connection handle is compared, not the statement pointer, because a new statement may
    // land at the address of a freed one.
    EXPECT_EQ (sqlite3_db_handle (statement->get()), db.connection());
    db.close();
    EXPECT_EQ (db.reusableStatement (countSql), nullptr);
}

TEST (PreparedStatementCache, TheScanUpsertLeavesNoStatementHoldingTheDatabase)
{
    const auto libraryFile = freshLibraryFile ("cache-upsert");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (libraryFile));
    const auto root = freshScanFolder ("CacheLoops");
    const auto folderId = addFolder (db, root.getFullPathName());
    for (int i = 0; i < 3; ++i)
    {
        const auto file = writeScanMidi (root.getChildFile ("loop" + juce::String (i) + ".mid"), 2 + i);
        ASSERT_TRUE (LibraryScan::upsertAndStoreFingerprint (db, scanRecordFor (file, folderId, root)));
        // Outside a transaction a statement left mid-read would pin the log for every reader.
        EXPECT_EQ (busyStatements (db.connection()), 0);
    }
    // A second connection sees only committed rows, so each upsert must have stored its file,
    // fingerprint and vector for good.
    RawSqlite raw (libraryFile);
    EXPECT_EQ (raw.queryInt ("SELECT COUNT(*) FROM midi_files"), 3);
    EXPECT_EQ (raw.queryInt ("SELECT COUNT(*) FROM midi_fingerprints"), 3);
    EXPECT_EQ (raw.queryInt ("SELECT COUNT(*) FROM galaxy_vectors"), 3);
}
