#include "library/db/QuilloDatabase.h"

#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

using quillo::test::freshLibraryFile;
using quillo::test::LibraryChild;
using quillo::test::RawSqlite;

namespace
{
// The full-text update trigger with the same work in a different text, as an older
// release might have left it.
const char* const olderUpdateTrigger =
    "BEGIN IMMEDIATE;"
    "DROP TRIGGER midi_files_au;"
    "CREATE TRIGGER midi_files_au AFTER UPDATE ON midi_files BEGIN"
    "  INSERT INTO midi_files_fts(midi_files_fts, rowid, file_name, description, instruments_data)"
    "  VALUES ('delete', old.id, old.file_name, old.description, old.instruments_data);"
    "  INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
    "  VALUES (new.id, new.file_name, new.description, new.instruments_data);"
    " END;"
    "COMMIT;";
} // namespace

// Child side: inserts, updates and deletes rows of QUILLO_TEST_DB through its own connection.
// SQLite can fail a statement once while another connection replaces a trigger (the
// full-text table's constructor reading its configuration during the schema reload
// answers "vtable constructor failed" or "no such table"): such a write is tried again.
TEST (LibraryChildProcess, WriteRows)
{
    if (quillo::test::childRole() != "write-rows")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    QuilloDatabase db;
    ASSERT_TRUE (db.open (juce::File (std::getenv ("QUILLO_TEST_DB"))));
    const auto write = [&db] (const std::function<bool()>& attempt)
    {
        for (int tries = 0; tries < 5; ++tries)
        {
            if (attempt())
                return true;
            std::cout << "retrying after: " << db.lastError() << std::endl;
            juce::Thread::sleep (20);
        }
        return false;
    };
    quillo::test::tellParent ("ready");
    for (int i = 0; i < 1000; ++i)
    {
        std::int64_t id = 0;
        ASSERT_TRUE (write ([&]
                            {
                                id = quillo::test::addFile (db, 0, "/w/" + juce::String (i) + ".mid", {}, "Piano; Violin");
                                return id > 0;
                            }))
            << db.lastError();
        if (i % 3 == 0)
        {
            ASSERT_TRUE (write ([&] { return db.updateDescription (id, "take " + juce::String (i)); })) << db.lastError();
        }
        if (i % 5 == 0)
        {
            ASSERT_TRUE (write ([&] { return db.deleteMidiFilesByPath ({ "/w/" + juce::String (i / 2) + ".mid" }); }))
                << db.lastError();
        }
    }
    quillo::test::tellParent ("done");
}

TEST (LibraryConcurrency, WriterInAnotherProcessWhileTheSchemaIsReopened)
{
    const auto file = freshLibraryFile ("concurrency");
    {
        QuilloDatabase first;
        ASSERT_TRUE (first.open (file));
    }

    LibraryChild child;
    ASSERT_TRUE (child.start ("LibraryChildProcess.WriteRows", "write-rows",
                              { "QUILLO_TEST_DB=" + file.getFullPathName().toStdString() }));
    ASSERT_TRUE (child.waitFor ("ready", std::chrono::seconds (60)));

    int reopens = 0;
    bool done = false;
    for (; ! done && reopens < 3000; ++reopens)
    {
        if (reopens % 4 == 0)
        {
            ASSERT_TRUE (RawSqlite (file).exec (olderUpdateTrigger));
        }

        QuilloDatabase db;
        ASSERT_TRUE (db.open (file)) << db.getOpenError();
        QuilloDatabase::Statement search (db.connection(), "SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'violin'");
        ASSERT_TRUE (search.stepRow()) << db.lastError();
        done = child.poll ("done");
        // Leaves the writer room: SQLite's busy wait backs off to sleeps of 25 to
        // 100 ms, and on a loaded machine gaps shorter than that starve it.
        juce::Thread::sleep (25);
    }
    EXPECT_TRUE (done);
    EXPECT_EQ (child.finish(), 0);
    EXPECT_GT (reopens, 1);

    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));
    QuilloDatabase::Statement counts (db.connection(),
                                      "SELECT (SELECT COUNT(*) FROM midi_files WHERE instruments_data LIKE '%Violin%'),"
                                      " (SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'violin')");
    ASSERT_TRUE (counts.stepRow());
    EXPECT_EQ (counts.columnInt (0), counts.columnInt (1));
    EXPECT_GT (counts.columnInt (0), 0);
}

// A library nobody opened before, opened by several connections at the same moment
// (a Doruvu, its scanner and the browse pages starting together): every open succeeds.
TEST (LibraryConcurrency, ABrandNewLibraryOpensFromSeveralThreadsAtOnce)
{
    constexpr int threads = 8;
    for (int round = 0; round < 10; ++round)
    {
        const auto file = freshLibraryFile ("fresh-open-" + juce::String (round));
        // The folder is made beforehand: only the database file itself is new.
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

        std::atomic<int> waiting { threads };
        std::vector<juce::String> errors ((size_t) threads);
        std::vector<std::thread> openers;
        for (int t = 0; t < threads; ++t)
            openers.emplace_back ([&, t]
                                  {
                                      QuilloDatabase db;
                                      --waiting;
                                      while (waiting.load() > 0)
                                          std::this_thread::yield();
                                      if (! db.open (file))
                                          errors[(size_t) t] = db.getOpenError();
                                  });
        for (auto& opener : openers)
            opener.join();

        for (int t = 0; t < threads; ++t)
            EXPECT_EQ (errors[(size_t) t], juce::String()) << "round " << round << " thread " << t;
        EXPECT_EQ (RawSqlite (file).queryText ("PRAGMA journal_mode"), "wal");
    }
}
