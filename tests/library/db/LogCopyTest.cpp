/*
 * Checks how committed rows get from the write-ahead log into the library file. Each test commits
 * rows under a LogCopyHold, so that they stay in the log, then runs a LogCopy that either finishes
 * or has been stopped beforehand. Counting the rows in the file alone shows what was copied, and a
 * separate raw connection shows what the next reader gets.
 */
#include "library/db/LogCopy.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// Rows committed while the connection's own log copy is held off.
void addNotes (QuilloDatabase& db, int rows)
{
    ASSERT_TRUE (db.execute ("CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, body TEXT)"));
    ASSERT_TRUE (db.execute ("BEGIN"));
    // Hex turns 600 random bytes into 1,200 characters, so 2,000 rows are about 2.4 MB of text,
    // enough to take the log well past 100 pages.
    for (int i = 0; i < rows; ++i)
        ASSERT_TRUE (db.execute ("INSERT INTO notes (body) VALUES (hex (randomblob (600)))"));
    ASSERT_TRUE (db.execute ("COMMIT"));
}

} // namespace

TEST (LogCopy, CommitsUnderAHoldLeaveTheLogAndACopyPutsEveryRowInTheFile)
{
    const auto library = freshLibraryFile ("log-copy");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (library)) << db.getOpenError();
    ASSERT_TRUE (db.execute ("PRAGMA wal_autocheckpoint=100"));
    {
        LogCopyHold hold (db);
        EXPECT_EQ (hold.ownCopyPages(), 100);
        addNotes (db, 2000);
        EXPECT_GT (hold.pagesInLog(), 100) << "the log grew past the connection's own copy length";
        EXPECT_EQ (rowsInFileAlone (library, "notes"), 0) << "nothing was copied at the commit";
    }
    LibraryStatement pages (db.connection(), "PRAGMA wal_autocheckpoint");
    ASSERT_TRUE (pages.stepRow());
    EXPECT_EQ (pages.columnInt (0), 100) << "the connection copies by itself again";

    LogCopy copy;
    EXPECT_EQ (copy.run (db), LogCopy::Result::copied);
    EXPECT_EQ (rowsInFileAlone (library, "notes"), 2000);
}

TEST (LogCopy, AStoppedCopyLeavesTheLogAndTheNextOpenSeesEveryRow)
{
    const auto library = freshLibraryFile ("log-copy-stopped");
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (library)) << db.getOpenError();
        LogCopyHold hold (db);
        addNotes (db, 2000);
        LogCopy copy;
        // Stopped before it runs, so the result does not depend on timing.
        copy.stop();
        EXPECT_EQ (copy.run (db), LogCopy::Result::stopped);
        db.close(); // the last connection: it would copy the whole log on closing
    }
    EXPECT_TRUE (juce::File (library.getFullPathName() + "-wal").getSize() > 0) << "the log stays for a later copy";
    EXPECT_EQ (rowsInFileAlone (library, "notes"), 0);
    EXPECT_EQ (RawSqlite (library).queryInt ("SELECT COUNT(*) FROM notes"), 2000);
    EXPECT_EQ (RawSqlite (library).queryText ("PRAGMA integrity_check"), "ok");
}
