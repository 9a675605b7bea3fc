/*
 * Verifies that loading a folder in bulk, with full text and perhaps table indexes set aside and
 * rebuilt at the end, leaves the same library as writing each file on its own. The fixture makes
 * real MIDI files and their records, then writes them through the streamed writer or by driving
 * the bulk load directly. A shared comparison builds a reference library row by row and checks
 * values, schema and search results against it. Other tests cover the choice of scope, abandoned
 * writes, an unfamiliar trigger, planner statistics and connection settings. In the direct loads,
 * rows are set aside inside an open transaction, and the rebuild comes before its commit.
 */
#include "library/scan/FolderBulkLoad.h"
#include "library/scan/ScanRecordUpsert.h"
#include "library/scan/StreamedFolderWrite.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// The names repeat by index modulo 5, so a folder whose size is a multiple of five holds each name
// equally often. "reel" matches two of them.
const char* const names[] = { "Reel", "Jig", "Bass Line", "Hornpipe", "Reel Drums" };

class ScanFolderBulkLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("bulk");
        ASSERT_TRUE (db.open (libraryFile));
        root = freshScanFolder ("bulk");
        folderId = addFolder (db, root.getFullPathName());
        ASSERT_GT (folderId, 0);
    }

    // count real files of varied names, and the scan's records of them.
    std::vector<MidiFileWrite> folderOf (int count)
    {
        std::vector<MidiFileWrite> records;
        for (int i = 0; i < count; ++i)
        {
            const auto file = writeScanMidi (root.getChildFile (juce::String (names[i % 5]) + " " + juce::String (i) + ".mid"));
            auto record = scanRecordFor (file, folderId, root);
            // Bass turns up in the instruments of every third file as well as in the Bass Line
            // names, so a search for it draws on more than one indexed column.
            record.instrumentsData = i % 3 == 0 ? "Acoustic Bass" : "Fiddle";
            records.push_back (record);
        }
        return records;
    }

    LibraryScan::ScanPlan planOf (const std::vector<MidiFileWrite>& records) const
    {
        LibraryScan::ScanPlan plan;
        plan.root = root;
        // Each record is planned as an addition; the plan has no updates or deletions.
        for (const auto& record : records)
            plan.toAdd.emplace_back (record.filePath);
        return plan;
    }

    LibraryScan::ApplyResult streamedWrite (const std::vector<MidiFileWrite>& records)
    {
        const auto plan = planOf (records);
        LibraryScan::StreamedFolderWrite write (db, plan, folderId, {}, true);
        for (const auto& record : records)
            write.write (record, false);
        // The count of added files comes from finish, which has to follow the last write.
        return write.finish (records, {}, nullptr, {}, nullptr);
    }

    // The folder's new files written in one transaction, with the full text of the rows
    // so far added before the record of each index in feedsBefore (the record count:
    // after the last); the number written.
    int writeFeedingFullText (const std::vector<MidiFileWrite>& records, const std::vector<int>& feedsBefore)
    {
        if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
            return -1;
        LibraryScan::FolderBulkLoad load;
        // Set aside before the first row, so that no row is indexed twice. The scope comes from
        // the same rule the expectations are checked against.
        load.setAside (db, LibraryScan::FolderBulkLoad::scopeFor (db, (int) records.size()));
        int written = 0;
        // Runs one step past the last record, so a feed index equal to the record count takes
        // effect after all rows are in.
        for (int i = 0; i <= (int) records.size(); ++i)
        {
            // An index listed twice feeds twice in a row, the second time with nothing new to add.
            for (const auto before : feedsBefore)
                if (before == i && ! load.feedFullText (db))
                    return -1;
            if (i < (int) records.size() && LibraryScan::upsertAndStoreFingerprint (db, records[(size_t) i], true))
                ++written;
        }
        // The rebuild and the folder's count belong to the same transaction as the rows. The chain
        // stops at the first failure, so a failed rebuild is never committed and the result is -1.
        return load.rebuild (db) && LibraryScan::storeFolderFileCount (db, folderId) && db.execute ("COMMIT") ? written : -1;
    }

    // Empty feedsBefore: the streamed write, else writeFeedingFullText.
    void expectSameAsRowByRow (int existing, int added, LibraryScan::FolderBulkLoad::Scope scope,
                               const std::vector<int>& feedsBefore = {});

    juce::File libraryFile, root;
    QuilloDatabase db;
    std::int64_t folderId = 0;
};

// Returns paths instead of ids and in path order, so the results of two libraries can be compared
// directly. The separate connection sees committed rows.
juce::StringArray fullTextMatches (const juce::File& libraryFile, const juce::String& term)
{
    RawSqlite raw (libraryFile);
    return raw.queryColumn ("SELECT m.file_path FROM midi_files_fts f JOIN midi_files m ON m.id = f.rowid"
                            " WHERE midi_files_fts MATCH '" + term + "' ORDER BY m.file_path");
}

// FTS5 runs its integrity check through this special insert, which fails if the index is damaged.
// The rank of 1 also has it compare the index with an external content table, so missing or stale
// text is found too.
bool fullTextIntact (const juce::File& libraryFile)
{
    RawSqlite raw (libraryFile);
    return raw.exec ("INSERT INTO midi_files_fts(midi_files_fts, rank) VALUES ('integrity-check', 1)");
}

// Every index holds exactly the rows it should.
juce::StringArray integrityCheck (const juce::File& libraryFile)
{
    RawSqlite raw (libraryFile);
    return raw.queryColumn ("PRAGMA integrity_check");
}
} // namespace

// The folder's write after `existing` files already written row by row, against a
// library where every file was written row by row.
void ScanFolderBulkLoad::expectSameAsRowByRow (int existing, int added, LibraryScan::FolderBulkLoad::Scope scope,
                                               const std::vector<int>& feedsBefore)
{
    // Taken before any write, so an index or trigger that is dropped and not restored word for
    // word shows up as a difference.
    const auto schemaBefore = schemaText (libraryFile);
    // One set of files serves both libraries: the first `existing` records are written singly, the
    // rest in bulk.
    const auto all = folderOf (existing + added);
    const std::vector<MidiFileWrite> before (all.begin(), all.begin() + existing), records (all.begin() + existing, all.end());
    for (const auto& record : before)
        ASSERT_EQ (LibraryScan::writeRecordInOwnTransaction (db, record), LibraryScan::WriteAttempt::written);
    // Asked once the existing rows are in, because the choice depends on how many the library
    // already holds. It proves the intended path is the one under test.
    ASSERT_EQ (LibraryScan::FolderBulkLoad::scopeFor (db, added), scope);
    EXPECT_EQ (feedsBefore.empty() ? streamedWrite (records).added : writeFeedingFullText (records, feedsBefore), added);

    const auto referenceFile = freshLibraryFile ("bulk-reference");
    {
        // The block closes the reference library before its file is read for the comparison.
        QuilloDatabase reference;
        ASSERT_TRUE (reference.open (referenceFile));
        // The records carry this folder id, so the reference has to give its folder the same one
        // or its rows would belong elsewhere.
        ASSERT_EQ (addFolder (reference, root.getFullPathName()), folderId);
        for (const auto& record : all)
            ASSERT_EQ (LibraryScan::writeRecordInOwnTransaction (reference, record), LibraryScan::WriteAttempt::written);
        // Stored explicitly after the single writes, so the reference holds the folder's file
        // count too.
        ASSERT_TRUE (LibraryScan::storeFolderFileCount (reference, folderId));
    }

    EXPECT_EQ (storedScanValues (libraryFile), storedScanValues (referenceFile));
    EXPECT_EQ (schemaText (libraryFile), schemaBefore);
    EXPECT_EQ (schemaText (libraryFile), schemaText (referenceFile));
    EXPECT_TRUE (fullTextIntact (libraryFile));
    EXPECT_EQ (integrityCheck (libraryFile), juce::StringArray ("ok"));
    for (const auto* term : { "reel", "bass", "fiddle", "hornpipe" })
    {
        // Sizes are compared first so that a mismatch reports a plain number before the long path
        // lists.
        EXPECT_EQ (fullTextMatches (libraryFile, term).size(), fullTextMatches (referenceFile, term).size()) << term;
        EXPECT_EQ (fullTextMatches (libraryFile, term), fullTextMatches (referenceFile, term)) << term;
    }
    const auto hornpipes = (int) fullTextMatches (libraryFile, "hornpipe").size();
    // Hornpipe is the name at index 3 of each five: 300 files give 60 and 100 + 60 give 32. The
    // total must be a multiple of five for this to hold.
    EXPECT_EQ (hornpipes, (existing + added) / 5);

    // The indexes and trigger are back at work: a later row and a rename are found.
    const auto later = scanRecordFor (writeScanMidi (root.getChildFile ("Strathspey.mid")), folderId, root);
    ASSERT_EQ (LibraryScan::writeRecordInOwnTransaction (db, later), LibraryScan::WriteAttempt::written);
    // Index 3 exists in any of these folders, so exactly one row changes. Its old text must leave
    // the index as the new text enters: with 60 hornpipes, 59 remain.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET file_name = 'Polka 3.mid' WHERE file_name = 'Hornpipe 3.mid'"));
    EXPECT_EQ (fullTextMatches (libraryFile, "strathspey"), juce::StringArray (later.filePath));
    EXPECT_EQ (fullTextMatches (libraryFile, "polka").size(), 1);
    EXPECT_EQ ((int) fullTextMatches (libraryFile, "hornpipe").size(), hornpipes - 1);
    EXPECT_TRUE (fullTextIntact (libraryFile));
}

TEST_F (ScanFolderBulkLoad, ALargeFolderStoresExactlyWhatARowByRowWriteStores)
{
    // An empty library and 300 new files meet both conditions for setting the indexes aside as
    // well.
    expectSameAsRowByRow (0, 300, LibraryScan::FolderBulkLoad::Scope::indexesAndFullText);
}

// A folder smaller than the library defers only the full text.
TEST_F (ScanFolderBulkLoad, AFolderIntoALargerLibraryStoresExactlyWhatARowByRowWriteStores)
{
    expectSameAsRowByRow (100, 60, LibraryScan::FolderBulkLoad::Scope::fullText);
}

// Fed before any row, twice with nothing new between, and after the last row, so the
// end has nothing left to add.
TEST_F (ScanFolderBulkLoad, FullTextAddedWhileRowsArriveStoresExactlyWhatARowByRowWriteStores)
{
    expectSameAsRowByRow (0, 300, LibraryScan::FolderBulkLoad::Scope::indexesAndFullText, { 0, 1, 120, 120, 300 });
}

TEST_F (ScanFolderBulkLoad, FullTextAddedWhileRowsArriveIntoALargerLibraryStoresExactlyWhatARowByRowWriteStores)
{
    // The feed before index 59 covers the first 59 new rows, leaving the last one for the rebuild.
    // The 100 older rows are already in the full text and must not be disturbed.
    expectSameAsRowByRow (100, 60, LibraryScan::FolderBulkLoad::Scope::fullText, { 33, 59 });
}

TEST_F (ScanFolderBulkLoad, OnlyAFolderAtLeastAsLargeAsTheLibrarySetsTheIndexesAside)
{
    using Scope = LibraryScan::FolderBulkLoad::Scope;
    struct Case
    {
        int existingRows, newFiles;
        Scope scope;
    };
    // Full text is set aside from 32 new files on. The indexes need at least 200 new files and no
    // more rows than that already stored: 250 into 250 qualifies, while 249 into 250 and 300 into
    // 301 do not.
    const Case cases[] = { { 0, 0, Scope::none },          { 0, 31, Scope::none },
                           { 0, 32, Scope::fullText },     { 0, 199, Scope::fullText },
                           { 0, 200, Scope::indexesAndFullText }, { 250, 250, Scope::indexesAndFullText },
                           { 250, 249, Scope::fullText },  { 301, 300, Scope::fullText } };
    int rows = 0;
    // Rows are added and never removed between cases, so the cases must stay in ascending order of
    // existing rows.
    for (const auto& c : cases)
    {
        for (; rows < c.existingRows; ++rows)
            ASSERT_GT (addFile (db, folderId, root.getChildFile ("old " + juce::String (rows) + ".mid").getFullPathName()), 0);
        EXPECT_EQ (LibraryScan::FolderBulkLoad::scopeFor (db, c.newFiles), c.scope)
            << c.existingRows << " rows, " << c.newFiles << " new";
    }
}

TEST_F (ScanFolderBulkLoad, AnAbandonedWriteLeavesTheSchemaAndTheLibraryAsTheyWere)
{
    const auto schemaBefore = schemaText (libraryFile);
    // 250 files into an empty library set aside the indexes and the full text, so abandoning has
    // both to bring back.
    const auto records = folderOf (250);
    {
        const auto plan = planOf (records);
        LibraryScan::StreamedFolderWrite write (db, plan, folderId, {}, true);
        for (const auto& record : records)
            write.write (record, false);
        // Called in place of finish. The writer is also destroyed at the end of this block, before
        // the library is inspected.
        write.abandon();
    }
    EXPECT_EQ (schemaText (libraryFile), schemaBefore);
    RawSqlite raw (libraryFile);
    EXPECT_EQ (raw.queryInt ("SELECT COUNT(*) FROM midi_files"), 0);

    // A single write afterwards shows that the insert trigger is active again and feeds the search
    // index.
    const auto later = scanRecordFor (writeScanMidi (root.getChildFile ("Strathspey.mid")), folderId, root);
    ASSERT_EQ (LibraryScan::writeRecordInOwnTransaction (db, later), LibraryScan::WriteAttempt::written);
    EXPECT_EQ (fullTextMatches (libraryFile, "strathspey").size(), 1);
    EXPECT_TRUE (fullTextIntact (libraryFile));
}

TEST_F (ScanFolderBulkLoad, AnInsertTriggerOfOtherTextIsLeftToIndexEachRow)
{
    // Same effect, other text: not the trigger the bulk load knows how to stand in for.
    const juce::String otherTrigger = "CREATE TRIGGER midi_files_ai AFTER INSERT ON midi_files BEGIN"
                                      " INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data)"
                                      " VALUES (new.id, new.file_name, new.description, new.instruments_data);  END";
    // The replacement uses the same name, so the standard trigger has to go first.
    ASSERT_TRUE (db.execute ("DROP TRIGGER midi_files_ai"));
    ASSERT_TRUE (db.execute (otherTrigger.toRawUTF8()));
    const auto records = folderOf (240);
    EXPECT_EQ (streamedWrite (records).added, 240);

    RawSqlite raw (libraryFile);
    // The text must come back exactly as given, double space included, showing that the trigger
    // was not swapped for the standard one.
    EXPECT_EQ (raw.queryColumn ("SELECT sql FROM sqlite_master WHERE name = 'midi_files_ai'"), juce::StringArray (otherTrigger));
    // Jig is the name at index 1 of each five, so 240 files hold 48.
    EXPECT_EQ (fullTextMatches (libraryFile, "jig").size(), 48);
    EXPECT_TRUE (fullTextIntact (libraryFile));
}

TEST_F (ScanFolderBulkLoad, ThePlannerStatisticsOfTheIndexesAreKept)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_GT (addFile (db, folderId, root.getChildFile ("old " + juce::String (i) + ".mid").getFullPathName()), 0);
    ASSERT_TRUE (db.execute ("ANALYZE"));
    const auto statistics = [this]
    {
        // The index name is null in a table's own statistics row, and joining a null would turn
        // the whole line null, hence the COALESCE.
        RawSqlite raw (libraryFile);
        return raw.queryColumn ("SELECT tbl || '|' || COALESCE(idx, '') || '|' || stat FROM sqlite_stat1 ORDER BY tbl, idx");
    };
    const auto before = statistics();
    // Guards the comparison below from passing on two empty or nearly empty lists.
    ASSERT_GT (before.size(), 20);

    // 220 files against 20 rows set the indexes aside. SQLite deletes an index's statistics when
    // the index is dropped, so equality here requires them to be put back after the rebuild.
    EXPECT_EQ (streamedWrite (folderOf (220)).added, 220);
    EXPECT_EQ (statistics(), before);
}

// The indexes the new rows only append to (the folder's, ratings and plays) are kept
// current through the write, the others built again at its end; every index then holds
// every row it should, a rated and played file's among them.
TEST_F (ScanFolderBulkLoad, TheIndexesTheNewRowsOnlyAppendToStayThroughTheWrite)
{
    const auto played = addFile (db, folderId, root.getChildFile ("old.mid").getFullPathName());
    // Gives the old file values in the rating and play columns, so the indexes on them have a row
    // to keep while the new files arrive.
    ASSERT_TRUE (db.execute (("UPDATE midi_files SET rating = 4, last_played = 5, play_count = 2 WHERE id = " + juce::String (played)).toRawUTF8()));
    const auto records = folderOf (220);
    const auto indexes = [this]
    {
        // Uses the library's own connection, since another one could not see indexes dropped in a
        // transaction still open. Indexes SQLite makes itself have null sql and are left out, as
        // are the unique ones.
        LibraryStatement list (db.connection(), "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'midi_files'"
                                                         " AND sql IS NOT NULL AND sql NOT LIKE 'CREATE UNIQUE%' ORDER BY name");
        juce::StringArray names;
        while (list.stepRow())
            names.add (list.columnText (0));
        return names;
    };
    const auto all = indexes();

    ASSERT_TRUE (db.execute ("BEGIN IMMEDIATE TRANSACTION"));
    LibraryScan::FolderBulkLoad load;
    ASSERT_TRUE (load.setAside (db, LibraryScan::FolderBulkLoad::Scope::indexesAndFullText));
    // These six remain in place during the load; the full list must return after the rebuild.
    EXPECT_EQ (indexes(), juce::StringArray ({ "idx_midi_files_fav_name", "idx_midi_files_folder", "idx_midi_files_last_played",
                                               "idx_midi_files_play_count", "idx_midi_files_rating", "idx_midi_files_recent_name" }));
    for (const auto& record : records)
        ASSERT_TRUE (LibraryScan::upsertAndStoreFingerprint (db, record, true));
    ASSERT_TRUE (load.rebuild (db));
    ASSERT_TRUE (db.execute ("COMMIT"));

    EXPECT_EQ (indexes(), all);
    EXPECT_EQ (integrityCheck (libraryFile), juce::StringArray ("ok"));
    RawSqlite raw (libraryFile);
    // INDEXED BY makes SQLite use the named index or refuse the statement, so the count comes from
    // the index itself: 220 new files and the old one.
    EXPECT_EQ (raw.queryColumn ("SELECT COUNT(*) FROM midi_files INDEXED BY idx_midi_files_folder WHERE watched_folder_id = "
                                + juce::String (folderId)), juce::StringArray ("221"));
    // None of the new files is rated, so the rated file has to be the single result.
    EXPECT_EQ (raw.queryColumn ("SELECT id FROM midi_files INDEXED BY idx_midi_files_fav_name WHERE rating > 0 ORDER BY file_name COLLATE NOCASE, id"),
               juce::StringArray (juce::String (played)));
}

// The index builds sort through a temporary file with a smaller page cache and helper
// threads; the connection's other statements keep their temporary data in memory, its
// cache size and its single thread afterwards.
TEST_F (ScanFolderBulkLoad, TheConnectionKeepsItsTemporaryStoreAndCacheAfterTheIndexBuilds)
{
    // These settings belong to one connection, so they are read through the library's own; a fresh
    // connection would show its own values.
    const auto pragma = [this] (const char* sql) { return connectionInt (db.connection(), sql); };
    const auto storeBefore = pragma ("PRAGMA temp_store"), cacheBefore = pragma ("PRAGMA cache_size");
    ASSERT_EQ (storeBefore, 2); // memory
    ASSERT_EQ (pragma ("PRAGMA threads"), 0);

    // 220 files into an empty library are enough for the index builds to take place.
    EXPECT_EQ (streamedWrite (folderOf (220)).added, 220);
    EXPECT_EQ (pragma ("PRAGMA temp_store"), storeBefore);
    EXPECT_EQ (pragma ("PRAGMA cache_size"), cacheBefore);
    EXPECT_EQ (pragma ("PRAGMA threads"), 0);
}

// While the indexes are set aside every write appends: the page cache is held small until
// they are built again, or until the write is abandoned, after which a load sets them
// aside anew. Only the full text set aside (a library larger than the folder), the writes
// land all over the indexes and the cache keeps its size.
TEST_F (ScanFolderBulkLoad, ThePageCacheIsHeldSmallOnlyWhileEveryWriteAppends)
{
    const auto cacheSize = [this] { return connectionInt (db.connection(), "PRAGMA cache_size"); };
    // Counted on the library's connection so that drops not yet committed are visible.
    const auto indexCount = [this]
    { return connectionInt (db.connection(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'midi_files'"); };
    const auto fullSize = cacheSize();
    const auto allIndexes = indexCount();
    // 220 records exceed the 200 needed, though the scope is passed directly below and not derived
    // from this count.
    const auto records = folderOf (220);

    {
        ASSERT_TRUE (db.execute ("BEGIN IMMEDIATE TRANSACTION"));
        LibraryScan::FolderBulkLoad load;
        ASSERT_TRUE (load.setAside (db, LibraryScan::FolderBulkLoad::Scope::fullText));
        EXPECT_EQ (cacheSize(), fullSize);
        ASSERT_TRUE (load.rebuild (db));
        ASSERT_TRUE (db.execute ("ROLLBACK"));
    }
    {
        ASSERT_TRUE (db.execute ("BEGIN IMMEDIATE TRANSACTION"));
        LibraryScan::FolderBulkLoad load;
        ASSERT_TRUE (load.setAside (db, LibraryScan::FolderBulkLoad::Scope::indexesAndFullText));
        // A negative cache size is in KiB, so this is about 2 MB whatever the page size.
        EXPECT_EQ (cacheSize(), -2000);
        // The rollback brings the dropped indexes back but does not undo a cache setting; abandon
        // then restores the size. Without that call the connection would go on with the small
        // cache.
        ASSERT_TRUE (db.execute ("ROLLBACK"));
        load.abandon();
        EXPECT_EQ (cacheSize(), fullSize);
        EXPECT_EQ (indexCount(), allIndexes);

        ASSERT_TRUE (db.execute ("BEGIN IMMEDIATE TRANSACTION"));
        // The same load object is used again, so abandon must have cleared what it remembered of
        // the first attempt.
        ASSERT_TRUE (load.setAside (db, LibraryScan::FolderBulkLoad::Scope::indexesAndFullText));
        EXPECT_LT (indexCount(), allIndexes);
        EXPECT_EQ (cacheSize(), -2000);
        for (const auto& record : records)
            ASSERT_TRUE (LibraryScan::upsertAndStoreFingerprint (db, record, true));
        // Still small after all rows are written: the size returns with the rebuild, not with the
        // last row, and before the commit.
        EXPECT_EQ (cacheSize(), -2000);
        ASSERT_TRUE (load.rebuild (db));
        EXPECT_EQ (cacheSize(), fullSize);
        ASSERT_TRUE (db.execute ("COMMIT"));
    }
    EXPECT_EQ (indexCount(), allIndexes);
    EXPECT_EQ (integrityCheck (libraryFile), juce::StringArray ("ok"));
}
