/*
 * Exercises read-only opening of a library, the transaction calls, and the check whether the open
 * file is still the one at its path. The helpers first create a complete library with a normal
 * open, then alter it through a raw connection, so that openReadOnly meets a known defect. A
 * refused open has to give one exact error, create nothing and leave the object as if closed.
 * Other tests hold locks from further connections or swap the file while it is open.
 */
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using quillo::test::addFolder;
using quillo::test::freshLibraryFile;
using quillo::test::RawSqlite;
using quillo::test::ScopedLogCapture;

namespace
{
// The normal open creates the schema, and the local database closes on return, so the caller gets
// a file that this helper no longer holds open. EXPECT is used because the ASSERT macros of
// GoogleTest need a function returning void.
juce::File freshLibrary (const juce::String& name)
{
    const auto file = freshLibraryFile (name);
    QuilloDatabase db;
    EXPECT_TRUE (db.open (file)) << db.getOpenError();
    return file;
}

// A fresh library changed behind its back by raw statements.
juce::File alteredLibrary (const juce::String& name, std::initializer_list<const char*> statements)
{
    const auto file = freshLibrary (name);
    RawSqlite raw (file);
    for (const auto* sql : statements)
        EXPECT_TRUE (raw.exec (sql)) << sql;
    return file;
}

// Without a connection the four calls must return false quietly; a logged line would fail here. It
// serves both for refused opens and for a closed database.
void expectStatementCallsRefused (QuilloDatabase& db)
{
    ScopedLogCapture log;
    EXPECT_FALSE (db.beginTransaction());
    EXPECT_FALSE (db.commitTransaction());
    EXPECT_FALSE (db.rollbackTransaction());
    EXPECT_FALSE (db.checkpointPassive());
    EXPECT_TRUE (log.lines().isEmpty());
}
} // namespace

TEST (QuilloDatabaseReadOnly, RefusedOpensSayWhyAndLeaveNoConnection)
{
    struct Case
    {
        const char* name;
        std::function<juce::File()> make;
        // A function, because some messages contain the full path, which is known only after make
        // has run.
        std::function<juce::String (const juce::File&)> expectedError;
    };
    // The expected errors pin down the rules of the schema check. A missing trigger is reported
    // ahead of a missing column, a view does not count as the table of that name, and column names
    // are compared with case, although SQLite itself ignores case there: Earth_Grid_Size does not
    // pass for earth_grid_size.
    const Case cases[] = {
        { "missing file", [] { return freshLibraryFile ("ro-missing"); },
          [] (const juce::File& f) { return "database file not found: " + f.getFullPathName(); } },
        { "folder at the path",
          [] {
              const auto f = freshLibraryFile ("ro-folder");
              f.createDirectory();
              return f;
          },
          [] (const juce::File& f) { return "database file not found: " + f.getFullPathName(); } },
        { "empty file",
          [] {
              // SQLite takes a file of zero bytes as an empty database, so the refusal comes from
              // the schema check, whose first missing table is watched_folders.
              const auto f = freshLibraryFile ("ro-empty");
              f.create();
              return f;
          },
          [] (const juce::File&) { return juce::String ("missing table watched_folders"); } },
        { "missing trigger and column",
          [] { return alteredLibrary ("ro-trigger", { "DROP TRIGGER midi_files_au", "ALTER TABLE galaxy_layout DROP COLUMN earth_y" }); },
          [] (const juce::File&) { return juce::String ("missing trigger midi_files_au"); } },
        { "missing index",
          [] { return alteredLibrary ("ro-index", { "DROP INDEX idx_galaxy_vectors_version" }); },
          [] (const juce::File&) { return juce::String ("missing index idx_galaxy_vectors_version"); } },
        { "a view where a table belongs",
          [] { return alteredLibrary ("ro-view", { "DROP TABLE drum_subfolder_paths", "CREATE VIEW drum_subfolder_paths AS SELECT 1 AS path" }); },
          [] (const juce::File&) { return juce::String ("missing table drum_subfolder_paths"); } },
        { "a column of a later table, its name in other case",
          [] { return alteredLibrary ("ro-column-case", { "ALTER TABLE galaxy_layout_meta RENAME COLUMN earth_grid_size TO Earth_Grid_Size" }); },
          [] (const juce::File&) { return juce::String ("missing column galaxy_layout_meta.earth_grid_size"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = c.make();
        // Noted before the open, so that a file created by the attempt shows up as a difference.
        // The log capture also starts after make, which opens libraries itself.
        const bool existed = file.exists();
        const auto expected = c.expectedError (file);

        ScopedLogCapture log;
        QuilloDatabase db;
        EXPECT_FALSE (db.openReadOnly (file));
        EXPECT_EQ (db.getOpenError(), expected);
        EXPECT_FALSE (db.isOpen());
        EXPECT_FALSE (db.areExcludedSubfoldersAvailable());
        EXPECT_EQ (file.exists(), existed); // nothing created
        EXPECT_TRUE (log.contains ("DB openReadOnly failed: " + expected));
        EXPECT_EQ (log.countStartingWith ("DB openReadOnly failed: "), 1);
        expectStatementCallsRefused (db);
    }
}

TEST (QuilloDatabaseReadOnly, ReportsOnlyTheFirstMissingObject)
{
    const auto file = freshLibrary ("ro-first-missing");
    {
        // The inner scope closes this connection before the read-only open. Two objects are now
        // missing, but only the trigger may be mentioned.
        RawSqlite raw (file);
        ASSERT_TRUE (raw.exec ("DROP TRIGGER midi_files_au"));
        ASSERT_TRUE (raw.exec ("ALTER TABLE galaxy_layout DROP COLUMN earth_y"));
    }
    ScopedLogCapture log;
    QuilloDatabase db;
    ASSERT_FALSE (db.openReadOnly (file));
    EXPECT_EQ (log.countStartingWith ("DB schema check failed: "), 1);
    EXPECT_TRUE (log.contains ("DB schema check failed: missing trigger midi_files_au"));
    EXPECT_FALSE (log.anyContains ("earth_y"));
}

TEST (QuilloDatabaseReadOnly, OpensWithoutExcludedSubfolderTable)
{
    const auto file = freshLibrary ("ro-no-excluded");
    // The temporary connection closes at the end of the statement. This table is optional: its
    // absence clears the availability flag but is no error.
    RawSqlite (file).exec ("DROP TABLE excluded_subfolder_paths");

    QuilloDatabase db;
    ASSERT_TRUE (db.openReadOnly (file)) << db.getOpenError();
    EXPECT_FALSE (db.areExcludedSubfoldersAvailable());
    EXPECT_TRUE (db.getOpenError().isEmpty());
}

TEST (QuilloDatabaseReadOnly, ReadsBesideAnOpenWriterAndRefusesWrites)
{
    const auto file = freshLibraryFile ("ro-beside-writer");
    QuilloDatabase writer;
    ASSERT_TRUE (writer.open (file));
    addFolder (writer, "/music/a");

    // The writer's rows are still in its log; a second writer holds the write lock.
    RawSqlite other (file);
    // BEGIN IMMEDIATE takes the write lock at once. With a write-ahead log that stops other
    // writers but not readers, so the open below must succeed and see the one folder row.
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));

    QuilloDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (file)) << reader.getOpenError();
    EXPECT_TRUE (reader.areExcludedSubfoldersAvailable());
    EXPECT_EQ (QuilloDatabase::getFileIdentity (file).valid, true);
    EXPECT_EQ (reader.stillSameFile(), 0);
    {
        // The scope ends the statement, and with it the read, before the write attempt below.
        LibraryStatement count (reader.connection(), "SELECT COUNT(*) FROM watched_folders");
        ASSERT_TRUE (count.stepRow());
        EXPECT_EQ (count.columnInt (0), 1);
    }
    EXPECT_NE (sqlite3_db_readonly (reader.connection(), "main"), 0);

    ScopedLogCapture log;
    EXPECT_FALSE (reader.execute ("INSERT INTO app_config (key, value) VALUES ('k', 'v')"));
    EXPECT_EQ (log.countStartingWith ("DB SQL failed: "), 1);
    other.exec ("ROLLBACK");
}

// An open that meets another connection's exclusive lock waits for it instead of failing.
TEST (QuilloDatabaseReadOnly, OpenWaitsForAnExclusiveLockToEnd)
{
    const auto file = freshLibrary ("ro-open-waits");
    sqlite3* holder = nullptr;
    ASSERT_EQ (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone would still let readers in; together with the exclusive
    // locking mode it shuts them out, so the open really has something to wait for.
    ASSERT_EQ (sqlite3_exec (holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Rolling back is not enough, because the exclusive locking mode keeps its file locks after
    // the transaction; closing the handle gives them up. The pause of 300 ms lets the open run
    // into the lock first.
    std::thread release ([holder]
                         {
                             std::this_thread::sleep_for (std::chrono::milliseconds (300));
                             sqlite3_exec (holder, "ROLLBACK", nullptr, nullptr, nullptr);
                             sqlite3_close_v2 (holder);
                         });
    QuilloDatabase reader;
    // The result is kept and tested after the join, since leaving the test with a joinable
    // std::thread would end the process.
    const bool opened = reader.openReadOnly (file);
    release.join();
    EXPECT_TRUE (opened) << reader.getOpenError();
}

TEST (QuilloDatabaseReadOnly, ReopeningForgetsTheEarlierConnection)
{
    const auto file = freshLibraryFile ("ro-reopen");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    ASSERT_TRUE (db.areExcludedSubfoldersAvailable());

    const auto missing = freshLibraryFile ("ro-reopen-missing");
    // A failed open does not fall back to the earlier connection: that one is gone, and
    // getDatabaseFile already names the missing file. The later successful open clears the error
    // again.
    EXPECT_FALSE (db.openReadOnly (missing));
    EXPECT_FALSE (db.isOpen());
    EXPECT_FALSE (db.areExcludedSubfoldersAvailable());
    EXPECT_EQ (db.getDatabaseFile(), missing);
    EXPECT_EQ (db.stillSameFile(), 2); // no identity was taken

    ASSERT_TRUE (db.openReadOnly (file));
    EXPECT_TRUE (db.getOpenError().isEmpty());
    EXPECT_EQ (db.stillSameFile(), 0);
}

TEST (QuilloDatabaseReadOnly, TransactionsAndPassiveCheckpoint)
{
    const auto file = freshLibraryFile ("ro-transactions");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    ASSERT_TRUE (db.beginTransaction());
    {
        ScopedLogCapture log;
        // SQLite does not nest BEGIN. The refused call must leave the outer transaction usable, as
        // the rollback below shows.
        EXPECT_FALSE (db.beginTransaction());
        EXPECT_EQ (log.countStartingWith ("DB SQL failed: "), 1);
    }
    addFolder (db, "/music/b");
    ASSERT_TRUE (db.rollbackTransaction());
    EXPECT_EQ (FileRecordReads::getFileCountForFolder (db, 1), 0);
    // A second connection sees committed data only, so it shows what reached the file rather than
    // what this connection believes.
    EXPECT_EQ (RawSqlite (file).queryInt ("SELECT COUNT(*) FROM watched_folders"), 0);

    ASSERT_TRUE (db.beginTransaction());
    addFolder (db, "/music/c");
    ASSERT_TRUE (db.commitTransaction());
    EXPECT_TRUE (db.checkpointPassive());
    EXPECT_EQ (RawSqlite (file).queryInt ("SELECT COUNT(*) FROM watched_folders"), 1);

    db.close();
    expectStatementCallsRefused (db);
}

TEST (QuilloDatabaseReadOnly, StillSameFileTellsReplacedFromChangedInPlace)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& path, const juce::File& target)> change;
        // The value of stillSameFile: 0 for the same file, 1 for another file at the path, 2 when
        // no comparison is possible, as after a deletion. Only 1 logs a line.
        int expected;
        int replacedLines;
    };
    const Case cases[] = {
        { "written in place",
          [] (const juce::File&, const juce::File& target) { RawSqlite (target).exec ("INSERT INTO app_config (key, value) VALUES ('a', 'b')"); },
          0, 0 },
        { "renamed over",
          [] (const juce::File&, const juce::File& target) {
              // The copy has the same content, so only the identity of the file can give the
              // replacement away.
              const auto other = target.getSiblingFile ("other.db");
              ASSERT_TRUE (target.copyFileTo (other));
              ASSERT_EQ (std::rename (other.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);
          },
          1, 1 },
        { "deleted", [] (const juce::File&, const juce::File& target) { ASSERT_TRUE (target.deleteFile()); }, 2, 0 },
        { "link retargeted",
          [] (const juce::File& path, const juce::File& target) {
              // The old target stays untouched; just the link changes. The answer 1 shows that the
              // identity is taken through the link.
              const auto other = target.getSiblingFile ("retarget.db");
              ASSERT_TRUE (target.copyFileTo (other));
              ASSERT_TRUE (path.deleteFile());
              ASSERT_TRUE (other.createSymbolicLink (path, true));
          },
          1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto target = freshLibrary (juce::String ("same-") + juce::String (c.name).replaceCharacter (' ', '-'));
        auto path = target;
        if (juce::String (c.name).startsWith ("link"))
        {
            // Only this case opens through a link; in the others path and target are the same
            // file.
            path = target.getSiblingFile ("link.db");
            ASSERT_TRUE (target.createSymbolicLink (path, true));
        }

        QuilloDatabase db;
        ASSERT_TRUE (db.openReadOnly (path)) << db.getOpenError();
        c.change (path, target);

        ScopedLogCapture log;
        EXPECT_EQ (db.stillSameFile(), c.expected);
        EXPECT_EQ (log.countStartingWith ("DB file replaced while open: "), c.replacedLines);
        if (c.replacedLines > 0)
        {
            // The line names the path that was opened, here the link and not its target.
            EXPECT_TRUE (log.contains ("DB file replaced while open: " + path.getFullPathName()));
        }
        db.close();
        // The identity outlives close, so the answer must not depend on a live connection.
        EXPECT_EQ (db.stillSameFile(), c.expected); // also after the connection went
    }
}
