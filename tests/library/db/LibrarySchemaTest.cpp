/*
 * Checks the library's schema through its effects: range checks, full-text triggers, cascading
 * deletes, and the repairs and statistics handling around opening and closing. Tests of a repair
 * follow one pattern: a QuilloDatabase creates the file and closes, a RawSqlite connection changes
 * it behind the library's back, and the next open has to put it right. The full-text index is
 * filled by triggers on midi_files alone, so ftsMatches shows whether those triggers ran with the
 * right old and new values. Literal row ids in the SQL rely on a fresh library numbering its files
 * from 1.
 */
#include "library/db/LibrarySchema.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using quillo::test::addFile;
using quillo::test::addFolder;
using quillo::test::freshLibraryFile;
using quillo::test::RawSqlite;

namespace
{
juce::String ftsMatches (QuilloDatabase& db, const juce::String& term)
{
    LibraryStatement query (db.connection(),
                                     "SELECT group_concat(rowid, ',') FROM midi_files_fts WHERE midi_files_fts MATCH ?1");
    query.bind (1, term);
    return query.stepRow() && ! query.isNull (0) ? query.columnText (0) : "<none>";
}
} // namespace

TEST (LibrarySchema, RangeChecksRejectOutOfRangeValues)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("schema-checks")));
    const auto id = addFile (db, 0, "/x/a.mid");
    ASSERT_GT (id, 0);

    // Values at and just past the limits: a rating of 5 is accepted and 6 is not, a semitone
    // offset of 11 is accepted while 12 and -12 are not. Moving a limit in the schema means
    // changing the pairs here.
    const struct
    {
        const char* column;
        int value;
        bool accepted;
    } cases[] = {
        { "rating", 5, true },           { "rating", 6, false },          { "rating", -1, false },
        { "octave_offset", -4, true },   { "octave_offset", 5, false },   { "semitone_offset", 11, true },
        { "semitone_offset", 12, false }, { "semitone_offset", -12, false },
    };
    for (const auto& c : cases)
    {
        // A column name cannot be a bound parameter, so it goes into the text; value and id are
        // bound. A violated check shows up as stepDone returning false.
        const auto sql = "UPDATE midi_files SET " + juce::String (c.column) + " = ?1 WHERE id = ?2";
        LibraryStatement update (db.connection(), sql.toRawUTF8());
        update.bind (1, c.value);
        update.bind (2, id);
        EXPECT_EQ (update.stepDone(), c.accepted) << c.column << " = " << c.value;
    }
}

TEST (LibrarySchema, FullTextIndexFollowsInsertsUpdatesAndDeletes)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("schema-fts")));
    const auto a = addFile (db, 0, "/x/deep_groove.mid", {}, "Rhodes; Bass");
    const auto b = addFile (db, 0, "/x/other.mid", {}, "Strings");
    EXPECT_EQ (ftsMatches (db, "rhodes"), juce::String (a));
    EXPECT_EQ (ftsMatches (db, "other"), juce::String (b));

    // Changes two indexed columns at once. The word strings must disappear, which needs the
    // trigger to remove the old values, and rhodes now finds both rows: a by its instruments, b by
    // its description.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET description = 'warm rhodes pad', instruments_data = 'Organ' WHERE id = 2"));
    EXPECT_EQ (ftsMatches (db, "organ"), juce::String (b));
    EXPECT_EQ (ftsMatches (db, "strings"), "<none>");
    EXPECT_EQ (ftsMatches (db, "rhodes"), juce::String (a) + "," + juce::String (b));

    // A write outside the indexed columns re-indexes the row with the same words: the
    // file is still found by them, once.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET rating = 4, play_count = 3 WHERE id = 2"));
    EXPECT_EQ (ftsMatches (db, "organ"), juce::String (b));
    EXPECT_EQ (ftsMatches (db, "rhodes"), juce::String (a) + "," + juce::String (b));

    ASSERT_TRUE (db.execute ("DELETE FROM midi_files WHERE id = 1"));
    EXPECT_EQ (ftsMatches (db, "rhodes"), juce::String (b));
    // FTS5's own command: the insert stores nothing but checks the index, and fails if it finds
    // damage.
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));
}

TEST (LibrarySchema, NextOpenRepairsDroppedOrAlteredObjects)
{
    const auto file = freshLibraryFile ("schema-repair");
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        // Added while the original insert trigger is still in place, so this row is indexed under
        // its first name and the later rename has an entry to remove.
        addFile (db, 0, "/x/first.mid");
    }
    {
        RawSqlite raw (file);
        // The update trigger and a table are missing, while the insert trigger exists under its
        // right name but does nothing. Looking for names alone would find the first two and miss
        // the third.
        ASSERT_TRUE (raw.exec ("DROP TRIGGER midi_files_au; DROP TABLE collection_stats; DROP TRIGGER midi_files_ai;"
                               "CREATE TRIGGER midi_files_ai AFTER INSERT ON midi_files BEGIN SELECT 1; END;"));
    }

    QuilloDatabase db;
    ASSERT_TRUE (db.open (file)) << db.getOpenError();
    EXPECT_TRUE (db.hasObject ("trigger", "midi_files_au"));
    EXPECT_TRUE (db.hasTable ("collection_stats"));

    addFile (db, 0, "/x/second.mid");
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET file_name = 'renamed.mid' WHERE id = 1"));
    EXPECT_EQ (ftsMatches (db, "second"), "2") << "the altered insert trigger was replaced";
    EXPECT_EQ (ftsMatches (db, "renamed"), "1");
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));
}

TEST (LibrarySchema, DeletingAFolderRowCascadesToEveryDependentRow)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("schema-cascade")));
    const auto folder = addFolder (db, "/lib/Drums");
    const auto file = addFile (db, folder, "/lib/Drums/k.mid");
    // One row for each table checked below. The asserts matter: a row that was never stored would
    // also count as 0 after the delete and hide a missing cascade.
    ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { file, 2, { 1 }, { 0.5f }, { 3 }, 1, 100 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { file, 2, std::vector<float> (58, 0.1f), 0.0f, 1 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, { quillo::test::layoutPoint (file, 1.0f, 2.0f) }));
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, folder, "/lib/Drums/Kicks"));
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, folder, "/lib/Drums/Old"));
    ASSERT_TRUE (db.execute ("INSERT INTO collection_keys (collection_key) VALUES ('bass');"
                             "INSERT INTO collection_membership (collection_ref, file_id) VALUES (1, 1)"));

    // Only the folder row is deleted by hand. The file goes with it, and the rows that hang on the
    // file, such as its fingerprint and collection membership, have to follow in a second step.
    ASSERT_TRUE (db.execute ("DELETE FROM watched_folders"));
    for (auto* table : { "midi_files", "midi_fingerprints", "galaxy_vectors", "galaxy_layout", "collection_membership",
                         "drum_subfolder_paths", "excluded_subfolder_paths" })
    {
        const auto sql = juce::String ("SELECT COUNT(*) FROM ") + table;
        // COUNT(*) gives a row even for an empty table, so a failed step means the query itself
        // could not run, for example because a table was renamed.
        LibraryStatement count (db.connection(), sql.toRawUTF8());
        ASSERT_TRUE (count.stepRow());
        EXPECT_EQ (count.columnInt (0), 0) << table;
    }
}

// A library written when the update trigger fired only for the indexed columns gets the
// current trigger at its next open, and a renamed file is found under its new name.
TEST (LibrarySchema, OpenReplacesAnOlderUpdateTriggerAndRenamedFilesAreFound)
{
    const auto file = freshLibraryFile ("schema-older-update-trigger");
    std::int64_t id = 0;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        id = addFile (db, 0, "/x/old_name.mid");
        ASSERT_GT (id, 0);
    }
    {
        RawSqlite raw (file);
        // Has the same name and body as the current trigger and differs only in its column list,
        // so the open can tell them apart only by the stored text.
        ASSERT_TRUE (raw.exec (
            "DROP TRIGGER midi_files_au;"
            "CREATE TRIGGER midi_files_au AFTER UPDATE OF file_name, description, instruments_data ON midi_files BEGIN"
            " INSERT INTO midi_files_fts(midi_files_fts, rowid, file_name, description, instruments_data)"
            " VALUES ('delete', old.id, old.file_name, old.description, old.instruments_data);"
            " INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
            " VALUES (new.id, new.file_name, new.description, new.instruments_data); END"));
    }

    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    // sqlite_master keeps the text a trigger was created with, so the comparison is literal: a
    // changed space in the schema's statement fails it even if the trigger works the same.
    LibraryStatement stored (db.connection(), "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'midi_files_au'");
    ASSERT_TRUE (stored.stepRow());
    EXPECT_EQ (stored.columnText (0),
               juce::String ("CREATE TRIGGER midi_files_au AFTER UPDATE ON midi_files BEGIN"
                             " INSERT INTO midi_files_fts(midi_files_fts, rowid, file_name, description, instruments_data)"
                             " VALUES ('delete', old.id, old.file_name, old.description, old.instruments_data);"
                             " INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
                             " VALUES (new.id, new.file_name, new.description, new.instruments_data); END"));

    LibraryStatement rename (db.connection(), "UPDATE midi_files SET file_name = 'fresh_title.mid' WHERE id = ?1");
    rename.bind (1, id);
    ASSERT_TRUE (rename.stepDone());
    EXPECT_EQ (ftsMatches (db, "fresh_title"), juce::String (id));
    // Finding the new name is not enough: the old one must be gone too, which shows that the
    // trigger's 'delete' insert ran with the old values.
    EXPECT_EQ (ftsMatches (db, "old_name"), "<none>");
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));
}

// Code that sets a trigger aside knows it by its stored text.
TEST (LibrarySchema, TriggersAreStoredWithTheTextsTheSchemaKnows)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("schema-trigger-texts")));
    // Copies the full-text triggers so that the timestamp trigger can go through the same check; a
    // trigger added to ftsTriggers is covered without a change here.
    std::vector<LibrarySchema::Trigger> triggers (std::begin (LibrarySchema::ftsTriggers), std::end (LibrarySchema::ftsTriggers));
    triggers.push_back (LibrarySchema::fileTimestampTrigger);
    for (const auto& trigger : triggers)
    {
        LibraryStatement stored (db.connection(), "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
        stored.bind (1, juce::String (trigger.name));
        ASSERT_TRUE (stored.stepRow()) << trigger.name;
        EXPECT_EQ (stored.columnText (0), juce::String (trigger.createSql)) << trigger.name;
    }
}

// A library where no file was played or rated has empty partial indexes, which ANALYZE
// gives no statistics row; the optimize of every closing connection must not take the
// table for never analysed and analyse it again each time.
TEST (LibrarySchema, ClosingAfterAnAnalyzedOpenLeavesTheStatisticsAlone)
{
    const auto file = freshLibraryFile ("schema-close-statistics");
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        for (int i = 0; i < 50; ++i)
            addFile (db, 0, "/x/file" + juce::String (i) + ".mid");
        ASSERT_TRUE (db.execute ("ANALYZE"));
    }
    // A planted figure that a new ANALYZE would replace.
    {
        RawSqlite raw (file);
        // The library is closed at this point, so nothing overwrites the figure before the rounds
        // begin. It is made up, which makes any later ANALYZE visible.
        ASSERT_TRUE (raw.exec ("UPDATE sqlite_stat1 SET stat = '777 7' WHERE idx = 'idx_midi_files_key'"));
    }
    for (int round = 0; round < 2; ++round)
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        // The query makes the planner use the table's statistics, which is what lets SQLite's
        // optimize consider the table at all. Without it the close could leave the figure alone
        // for the wrong reason.
        LibraryStatement query (db.connection(), "SELECT COUNT(*) FROM midi_files WHERE key = 'C'");
        ASSERT_TRUE (query.stepRow());
    }
    // Read over a raw connection after both rounds have closed theirs, so the optimize of the last
    // close is covered too.
    RawSqlite raw (file);
    EXPECT_EQ (raw.queryText ("SELECT stat FROM sqlite_stat1 WHERE idx = 'idx_midi_files_key'"), "777 7");
}
