#include "library/db/LibrarySchema.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"

#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

using quillo::test::freshLibraryFile;
using quillo::test::LibraryChild;
using quillo::test::RawSqlite;
using namespace std::chrono_literals;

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
TEST (LibraryChildProcess, WriteRows)
{
    if (quillo::test::childRole() != "write-rows")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    QuilloDatabase db;
    ASSERT_TRUE (db.open (juce::File (std::getenv ("QUILLO_TEST_DB"))));
    const auto write = [] (const std::function<bool()>& attempt) { return attempt(); };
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
            ASSERT_TRUE (write ([&] { return RowWrites::updateDescription (db, id, "take " + juce::String (i)); })) << db.lastError();
        }
        if (i % 5 == 0)
        {
            ASSERT_TRUE (write ([&] { return RowWrites::deleteMidiFilesByPath (db, { "/w/" + juce::String (i / 2) + ".mid" }); }))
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
        LibraryStatement search (db.connection(), "SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'violin'");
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
    LibraryStatement counts (db.connection(),
                                      "SELECT (SELECT COUNT(*) FROM midi_files WHERE instruments_data LIKE '%Violin%'),"
                                      " (SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'violin')");
    ASSERT_TRUE (counts.stepRow());
    EXPECT_EQ (counts.columnInt (0), counts.columnInt (1));
    EXPECT_GT (counts.columnInt (0), 0);
}

// Child side: opens QUILLO_TEST_DB and stops after each statement of QUILLO_TEST_PAUSES
// (one a line) until the parent says go: an open caught at points of its upgrade.
TEST (LibraryChildProcess, OpenPausedInItsUpgrade)
{
    if (quillo::test::childRole() != "open-paused")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    std::vector<std::string> pauses;
    for (const auto& line : juce::StringArray::fromLines (std::getenv ("QUILLO_TEST_PAUSES")))
        pauses.push_back (line.toStdString());
    const quillo::test::ScopedPauseAfterStatements pause (pauses, []
    {
        quillo::test::tellParent ("paused");
        std::string line;
        std::getline (std::cin, line);
    });
    QuilloDatabase db;
    const bool opened = db.open (juce::File (std::getenv ("QUILLO_TEST_DB")));
    EXPECT_TRUE (opened) << db.getOpenError();
    quillo::test::tellParent (opened ? "opened" : "open failed");
}

namespace
{
// A connection's write whose schema reload, once it runs, waits until it is let go.
// Flags raised by SQLite's callbacks and the writer thread, and waited for without
// polling: every raise wakes the waiters, who look at their condition again.
struct Signals
{
    std::mutex lock;
    std::condition_variable changed;

    void raise (std::atomic<bool>& flag)
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            flag = true;
        }
        changed.notify_all();
    }

    // False only when the deadline, which no passing run reaches, went by first.
    bool waitUntil (const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> held (lock);
        return changed.wait_for (held, 30s, condition);
    }
};

struct HeldReload
{
    std::atomic<bool> armed { false };
    std::atomic<bool> reloading { false };
    std::atomic<bool> letGo { false };
    Signals& signals;

    HeldReload (sqlite3* connection, Signals& signalsToUse) : signals (signalsToUse)
    {
        // SQLite asks the authorizer while it compiles, so also while it reloads a
        // statement prepared before the schema changed.
        sqlite3_set_authorizer (connection, [] (void* context, int, const char*, const char*, const char*, const char*)
                                {
                                    auto& held = *static_cast<HeldReload*> (context);
                                    if (held.armed.exchange (false))
                                    {
                                        held.signals.raise (held.reloading);
                                        held.signals.waitUntil ([&held] { return held.letGo.load(); });
                                    }
                                    return SQLITE_OK;
                                }, this);
    }
};
} // namespace

// A library of an older release, upgraded by one process's open while another process
// has it open: the other reads every table as it was before the upgrade or as it is
// after it, never one dropped and not yet made again; its write waits for the upgrade
// and then goes into the upgraded file, also when the open's last change of the schema
// (dropping the older duplicate path index) lands while the write reloads the schema.
TEST (LibraryConcurrency, AnUpgradeInProgressHidesNoTableFromAnotherProcess)
{
    // The statement after which the full-text table of the older shape is gone and the
    // new one is about to be made.
    const char* beforeNewFullTextTable = nullptr;
    for (auto* const* sql = LibrarySchema::createStatements; *sql != nullptr; ++sql)
        beforeNewFullTextTable = *sql;
    // The open's last statement before it drops the duplicate path index.
    const std::string beforeIndexDrop = "PRAGMA busy_timeout";

    struct Case
    {
        std::string pausedAfter; // a statement of the upgrade after something was dropped
        const char* read;
        const char* write;
    };
    const Case cases[] = {
        { beforeNewFullTextTable, "SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'groove'",
          "UPDATE midi_files SET description = 'night drive' WHERE id = 1" },
        { "DROP TABLE IF EXISTS collection_membership", "SELECT COUNT(*) FROM collection_membership",
          "DELETE FROM collection_membership" },
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pausedAfter);
        const auto file = freshLibraryFile ("upgrade-seen-" + juce::String (round++));
        ASSERT_TRUE (quillo::test::writeOlderReleaseLibrary (file));

        LibraryChild child;
        ASSERT_TRUE (child.start ("LibraryChildProcess.OpenPausedInItsUpgrade", "open-paused",
                                  { "QUILLO_TEST_DB=" + file.getFullPathName().toStdString(),
                                    "QUILLO_TEST_PAUSES=" + c.pausedAfter + "\n" + beforeIndexDrop }));
        ASSERT_TRUE (child.waitFor ("paused", 60s));

        RawSqlite other (file);
        EXPECT_EQ (other.queryInt (c.read), 1) << sqlite3_errmsg (other.handle());

        Signals signals;
        // Tells when the write waits for the upgrader's write lock; once the upgrade was
        // let go on, each call waits for the lock to come free (no spinning meanwhile).
        struct Busy
        {
            Signals& signals;
            std::atomic<bool> waiting { false };
            std::atomic<bool> upgradeGoesOn { false };
        } busy { signals };
        sqlite3_busy_handler (other.handle(), [] (void* context, int)
                              {
                                  auto& b = *static_cast<Busy*> (context);
                                  b.signals.raise (b.waiting);
                                  return b.signals.waitUntil ([&b] { return b.upgradeGoesOn.load(); }) ? 1 : 0;
                              }, &busy);
        HeldReload reload (other.handle(), signals);
        std::atomic<bool> written { false };
        bool writeOk = false;
        // Through the library's own statements, on this other connection.
        std::thread writer ([&]
                            {
                                LibraryStatement write (other.handle(), c.write);
                                reload.armed = true;
                                writeOk = write.stepDone();
                                signals.raise (written);
                            });
        EXPECT_TRUE (signals.waitUntil ([&] { return busy.waiting || written; }));
        signals.raise (busy.upgradeGoesOn);
        child.send ("go");
        // The upgrade is in; the write reloads the schema while the open goes on.
        EXPECT_TRUE (child.waitFor ("paused", 60s));
        EXPECT_TRUE (signals.waitUntil ([&] { return reload.reloading || written; }));
        child.send ("go");
        EXPECT_TRUE (child.waitFor ("opened", 60s));
        signals.raise (reload.letGo);
        writer.join();
        EXPECT_TRUE (writeOk) << sqlite3_errmsg (other.handle());
        EXPECT_EQ (child.finish(), 0);

        QuilloDatabase db;
        ASSERT_TRUE (db.open (file)) << db.getOpenError();
        EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));
        EXPECT_EQ (quillo::test::queryColumn (db, "SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH 'marimba'"),
                   juce::StringArray { "1" });
    }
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
