/*
 * Checks LibraryMaintenance against real library files: how integrity_check output is judged,
 * whole optimize runs, and the sweep that removes galaxy rows whose file row is missing. The
 * optimize tests put a library into a chosen state, run it and compare what it returns, reports
 * and logs. The integrity check is a gate in front of the steps that rewrite data, so damage or a
 * cancel there ends the run. Log texts are compared literally and must change together with the
 * library code.
 */
#include "library/db/LibraryMaintenance.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"

#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>

using quillo::test::addFile;
using quillo::test::addFolder;
using quillo::test::freshLibraryFile;
using quillo::test::LibraryChild;
using quillo::test::RawSqlite;
using quillo::test::ScopedLogCapture;
using OptimizeStep = LibraryBrowse::OptimizeStep;

TEST (QuilloDatabaseMaintenance, IntegrityClassifier)
{
    // Verdict 0 is a lone "ok", 1 means nothing worse than unused pages, 2 some other problem, and
    // 3 no usable line. A row may hold several lines, and the heading line counts for nothing, so
    // a heading plus an empty row gives 3. The page needs a real number: "Page 12: never used"
    // gives 1, "Page 1x: never used" gives 2.
    const struct
    {
        juce::StringArray rows;
        int verdict;
        // Filled only for verdict 2, with the first line that is not harmless; of two index errors
        // just the idx_a line is expected.
        const char* problem;
    } cases[] = {
        { { "ok" }, 0, "" },
        { { "*** in database main ***\nPage 12: never used" }, 1, "" },
        { { "ok", " Page 7: never used " }, 1, "" },
        { { "*** in database main ***\nPage 1x: never used" }, 2, "Page 1x: never used" },
        { { "Page : never used" }, 2, "Page : never used" },
        { { "row 3 missing from index idx_a", "wrong # of entries in index idx_b" }, 2, "row 3 missing from index idx_a" },
        { { "*** in database main ***", "" }, 3, "" },
        { {}, 3, "" },
    };
    for (const auto& c : cases)
    {
        juce::String problem;
        EXPECT_EQ (LibraryMaintenance::classifyIntegrityOutput (c.rows, problem), c.verdict) << c.rows.joinIntoString ("|");
        EXPECT_EQ (problem, c.problem);
    }
}

TEST (QuilloDatabaseMaintenance, HealthyRunLogsEveryStepInOrder)
{
    const auto file = freshLibraryFile ("optimize-healthy");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    addFile (db, addFolder (db, file.getParentDirectory().getFullPathName()), "/x/a.mid");

    ScopedLogCapture log;
    std::vector<OptimizeStep> steps;
    LibraryBrowse::OptimizeStatus status;
    EXPECT_TRUE (LibraryMaintenance::optimize (db, [&] (OptimizeStep s) { steps.push_back (s); }, {}, true, &status));
    EXPECT_EQ (status.code, 0);
    EXPECT_EQ (steps, (std::vector<OptimizeStep> { OptimizeStep::IntegrityCheck, OptimizeStep::Analyze, OptimizeStep::RemoveDuplicates,
                                                   OptimizeStep::FolderStatus, OptimizeStep::Reindex, OptimizeStep::Compact }));
    // The whole log is compared, so an extra line fails too. Zero counts are logged for
    // duplicates, folders and fingerprints, but no galaxy sweep line is expected when there is
    // nothing to sweep.
    EXPECT_EQ (log.lines(), juce::StringArray ({ "DB optimize: start", "DB optimize: removed 0 duplicate file_path rows",
                                                 "DB optimize: updated 0 folder online statuses", "DB optimize: REINDEX start",
                                                 "DB optimize: REINDEX done", "DB optimize: FTS optimize done",
                                                 "DB optimize: removed 0 orphan fingerprint rows", "DB optimize: done" }))
        << log.lines().joinIntoString ("\n");
    // A full-text command in the form of an insert: it stores no row and fails if the search index
    // is found inconsistent.
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));
}

TEST (QuilloDatabaseMaintenance, RemovesDuplicatesOrphansAndFixesFolderFlags)
{
    const auto file = freshLibraryFile ("optimize-work");
    {
        // An older shape without the unique path constraint could hold one path twice.
        RawSqlite raw (file);
        // The table must exist before db.open so that the library takes over this shape and the
        // same path can be added twice below. The inner scope closes the raw connection first.
        ASSERT_TRUE (raw.exec (
            "CREATE TABLE midi_files (id INTEGER PRIMARY KEY AUTOINCREMENT, file_name TEXT NOT NULL, file_path TEXT NOT NULL,"
            " watched_folder_id INTEGER, relative_path TEXT, key TEXT, duration REAL, tempo INTEGER, note_count INTEGER,"
            " track_count INTEGER, file_size INTEGER, last_modified INTEGER, rating INTEGER DEFAULT 0, description TEXT,"
            " octave_offset INTEGER DEFAULT 0, date_added INTEGER NOT NULL, last_accessed INTEGER, last_played INTEGER,"
            " play_count INTEGER DEFAULT 0, instruments_data TEXT, created_at TIMESTAMP, updated_at TIMESTAMP)"));
    }
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file)) << db.getOpenError();
    // Nothing here creates this directory, so its row has to turn offline, while the existing one
    // below is stored as offline and has to turn online. Together they make the 2 updated
    // statuses.
    const auto gone = addFolder (db, file.getParentDirectory().getChildFile ("gone").getFullPathName());
    const auto back = addFolder (db, file.getParentDirectory().getFullPathName());
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderOnline (db, back, false));
    addFile (db, gone, "/dup/a.mid");
    addFile (db, gone, "/dup/a.mid");
    addFile (db, gone, "/dup/b.mid");
    // Foreign keys go off so that rows can name files 77 and 78, which do not exist, and on again
    // before the run.
    ASSERT_TRUE (db.execute ("PRAGMA foreign_keys=OFF;"
                             "INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (77, 1, 0, 0);"
                             "INSERT INTO midi_fingerprints (file_id) VALUES (78);"
                             "PRAGMA foreign_keys=ON"));

    ScopedLogCapture log;
    EXPECT_TRUE (LibraryMaintenance::optimize (db, {}, {}, false, nullptr));
    EXPECT_TRUE (log.contains ("DB optimize: removed 1 duplicate file_path rows"));
    EXPECT_TRUE (log.contains ("DB optimize: updated 2 folder online statuses"));
    EXPECT_TRUE (log.contains ("DB optimize: removed 1 orphan fingerprint rows"));
    EXPECT_TRUE (log.contains ("galaxy orphan sweep: removed 1 parentless row(s)"));

    LibraryStatement ids (db.connection(), "SELECT group_concat(id, ',') FROM midi_files");
    ASSERT_TRUE (ids.stepRow());
    // Ids 1 and 2 share /dup/a.mid and id 3 is /dup/b.mid, so only id 1 goes.
    EXPECT_EQ (ids.columnText (0), "2,3") << "the newest row of a path stays";
    const auto folders = WatchedFolderRows::getWatchedFolders (db, false);
    EXPECT_FALSE (folders[0].isOnline);
    EXPECT_TRUE (folders[1].isOnline);
}

TEST (QuilloDatabaseMaintenance, DamagedLibraryIsNeverRewritten)
{
    const auto file = freshLibraryFile ("optimize-damaged");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    for (int i = 0; i < 50; ++i)
        addFile (db, 0, "/d/" + juce::String (i) + ".mid");
    // The keys become distinct (K1, K2 and so on) while each tempo is 100, so an index filled from
    // key cannot match one declared on tempo.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET key = 'K' || id, tempo = 100"));
    // Break the key index behind SQLite's back: the index and its declared column disagree.
    ASSERT_TRUE (db.execute ("PRAGMA writable_schema=ON;"
                             "UPDATE sqlite_master SET sql = 'CREATE INDEX idx_midi_files_key ON midi_files(tempo)'"
                             " WHERE name = 'idx_midi_files_key';"
                             "PRAGMA writable_schema=OFF"));
    // SQLite keeps the parsed schema per connection, so the edited index definition takes effect
    // only after a fresh open.
    db.close();
    ASSERT_TRUE (db.open (file)) << db.getOpenError();

    ScopedLogCapture log;
    LibraryBrowse::OptimizeStatus status;
    EXPECT_FALSE (LibraryMaintenance::optimize (db, {}, {}, true, &status));
    EXPECT_EQ (status.code, 1);
    EXPECT_TRUE (status.detail.isNotEmpty());
    // Verdict 2 comes from the classifier, while the caller sees status code 1; the status detail
    // is the same problem text as in the log.
    EXPECT_EQ (log.countStartingWith ("DB optimize: integrity gate failed (verdict=2), aborting: " + status.detail), 1)
        << log.lines().joinIntoString ("\n");
    EXPECT_FALSE (log.contains ("DB optimize: REINDEX start"));
}

TEST (QuilloDatabaseMaintenance, CancelFromTheStartStopsTheIntegrityCheck)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("optimize-cancel")));
    // One transaction saves a commit per row, and 3000 rows give the integrity check enough work
    // to be interrupted.
    ASSERT_TRUE (db.execute ("BEGIN"));
    for (int i = 0; i < 3000; ++i)
        addFile (db, 0, "/c/" + juce::String (i) + ".mid", "Pop", "Piano; Strings; Brass");
    ASSERT_TRUE (db.execute ("COMMIT"));

    std::atomic<bool> flag { false };
    // This flag stays false during the run, so the interruption can only come from the callback
    // passed to optimize.
    db.setCancelFlag (&flag);
    ScopedLogCapture log;
    LibraryBrowse::OptimizeStatus status;
    EXPECT_FALSE (LibraryMaintenance::optimize (db, {}, [] { return true; }, true, &status));
    EXPECT_EQ (status.code, 2);
    // Code 9 is SQLITE_INTERRUPT; status code 2 keeps a cancelled check apart from a damaged
    // library, which gives 1.
    EXPECT_EQ (log.countStartingWith ("DB optimize: integrity_check did not complete, rc=9"), 1) << log.lines().joinIntoString ("\n");

    // The connection's own cancel flag works again afterwards.
    flag = true;
    // Counting to 300000 reads no table but lasts long enough for the raised flag to be noticed.
    // Without a working cancel hook it would finish normally.
    LibraryStatement longQuery (db.connection(),
                                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) SELECT COUNT(*) FROM n");
    EXPECT_EQ (longQuery.step(), SQLITE_INTERRUPT);
}

TEST (QuilloDatabaseMaintenance, RefusesWhileAnotherProcessHoldsTheLock)
{
    const auto file = freshLibraryFile ("optimize-locked");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    // The child keeps the lock until told to release it, so the first run can end only by giving
    // up; a small limit keeps that wait short.
    db.setMaintenanceLockTimeout (200);

    LibraryChild child;
    ASSERT_TRUE (child.start ("LibraryChildProcess.HoldLibraryLock", "hold-lock",
                              { "QUILLO_TEST_DB=" + file.getFullPathName().toStdString() }));
    // Without waiting for this word, optimize could run before the child has the lock, and
    // succeed.
    ASSERT_TRUE (child.waitFor ("held", std::chrono::seconds (60)));

    ScopedLogCapture log;
    LibraryBrowse::OptimizeStatus status;
    EXPECT_FALSE (LibraryMaintenance::optimize (db, {}, {}, true, &status));
    EXPECT_EQ (status.code, 3);
    EXPECT_EQ (status.detail, "library is temporarily locked by maintenance, please retry");
    EXPECT_TRUE (log.contains ("DB optimize skipped: library is temporarily locked by maintenance, please retry"));
    EXPECT_FALSE (log.contains ("DB optimize: start"));

    ASSERT_TRUE (child.send ("release"));
    EXPECT_EQ (child.finish(), 0);
    EXPECT_TRUE (LibraryMaintenance::optimize (db, {}, {}, true, &status));
}

TEST (QuilloDatabaseMaintenance, OrphanSweepCountsBothTables)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("sweep")));
    const auto kept = addFile (db, 0, "/s/a.mid");
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { kept, 2, { 1.0f }, 0.0f, 1 }));
    // One orphan vector (50) and two orphan layout rows (51 and 52) add up to the 3 expected
    // below.
    ASSERT_TRUE (db.execute ("PRAGMA foreign_keys=OFF;"
                             "INSERT INTO galaxy_vectors (file_id, vector) VALUES (50, x'00000000');"
                             "INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (51, 1, 0, 0), (52, 1, 0, 0);"
                             "PRAGMA foreign_keys=ON"));
    int removed = -1;
    EXPECT_TRUE (LibraryMaintenance::deleteOrphanGalaxyRows (db, &removed, [] { return false; }));
    EXPECT_EQ (removed, 3);
    EXPECT_EQ (GalaxyRows::getGalaxyVectorCount (db, 0), 1);

    // The count still holds 3 from the sweep above, so reading 0 afterwards shows that a refused
    // call resets it.
    QuilloDatabase closed;
    EXPECT_FALSE (LibraryMaintenance::deleteOrphanGalaxyRows (closed, &removed, {}));
    EXPECT_EQ (removed, 0);
    ScopedLogCapture log;
    EXPECT_FALSE (LibraryMaintenance::optimize (closed, {}, {}, true, nullptr));
    EXPECT_TRUE (log.contains ("DB optimize skipped: database not open"));
}
