/*
 * Checks reading file records by id, by path, as suggestions and by folder, together with the
 * related counts. The setup stores five files with equal values under paths that nearly collide,
 * such as /A/B and /A/B2, so a folder match has to respect the boundary of the name. The kinds of
 * read do not all fill the same fields. Missing rows, empty paths and an unopened database have
 * fixed answers, which callers use to tell "nothing there" from a result.
 */
#include "library/browse/FileRecordReads.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/WatchedFolderRows.h"

#include "library/browse/SuggestionRecordFromRow.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include <gtest/gtest.h>

using quillo::test::addFileRow;
using quillo::test::ScopedLogCapture;

namespace
{
struct FileRecords : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("file-records")));
        folder = quillo::test::addFolder (db, "/A/B");
        ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, folder, "/M/Drums"));
        // The tests pick files by their place in this list: 0 and 1 lie in the watched folder, 2
        // in a neighbour with a longer name, 3 in the drum subfolder and 4 beside it.
        for (const char* path : { "/A/B/one.mid", "/A/B/deep/two.mid", "/A/B2/three.mid", "/M/Drums/kick.mid", "/M/DrumsExtra/x.mid" })
            ids.push_back (addFileRow (db, { .path = path, .folderId = juce::String (path).startsWith ("/A/B/") ? folder : 0,
                                             .key = "C", .duration = 4.5, .tempo = 120, .trackCount = 2, .genre = "Pop",
                                             .classification = "bass", .timeSignature = "4/4", .description = "d", .noteCount = 9,
                                             .fileSize = 777 }));
        quillo::test::RawSqlite raw (db.getDatabaseFile());
        // None of these values is 0, so a read that leaves a column out can be told from one that
        // fills it.
        ASSERT_TRUE (raw.exec ("UPDATE midi_files SET octave_offset = 2, semitone_offset = -3, key_unsure = 1, last_modified = 55"));
        // A folder id no folder row has.
        ASSERT_TRUE (raw.exec ("UPDATE midi_files SET watched_folder_id = 999 WHERE file_path LIKE '/M/%'"));
    }

    QuilloDatabase db;
    std::int64_t folder = 0;
    std::vector<std::int64_t> ids;
};
} // namespace

TEST_F (FileRecords, ById)
{
    const auto record = FileRecordReads::getMidiFileById (db, ids[0]);
    ASSERT_TRUE (record.found);
    EXPECT_EQ (record.filePath, "/A/B/one.mid");
    EXPECT_EQ (record.fileName, "one.mid");
    EXPECT_EQ (record.key, "C");
    EXPECT_DOUBLE_EQ (record.duration, 4.5);
    EXPECT_EQ (record.noteCount, 9);
    EXPECT_EQ (record.timeSignature, "4/4");
    EXPECT_EQ (record.description, "d");
    EXPECT_EQ (record.fileSize, 777);
    EXPECT_EQ (record.lastModified, 55);
    EXPECT_TRUE (record.folderOnline);
    EXPECT_FALSE (record.isDrum);
    EXPECT_TRUE (record.keyUnsure);
    EXPECT_EQ (record.octaveOffset, 2);
    EXPECT_EQ (record.semitoneOffset, -3);

    // The online state belongs to the folder: the file's own row stays as it was, and the next
    // read of the file still reports the change.
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderOnline (db, folder, false));
    EXPECT_FALSE (FileRecordReads::getMidiFileById (db, ids[0]).folderOnline);

    // No folder row: online, and drums only by the drum subfolder (which needs the "/").
    EXPECT_TRUE (FileRecordReads::getMidiFileById (db, ids[3]).folderOnline);
    EXPECT_TRUE (FileRecordReads::getMidiFileById (db, ids[3]).isDrum);
    EXPECT_FALSE (FileRecordReads::getMidiFileById (db, ids[4]).isDrum);

    ScopedLogCapture log;
    EXPECT_FALSE (FileRecordReads::getMidiFileById (db, 4242).found);
    // 101 is SQLite's code for a finished statement, so the log line tells that the query ran and
    // found no row, not that it failed.
    EXPECT_EQ (log.countStartingWith ("getMidiFileById miss: id=4242 rc=101 extRc="), 1);
    EXPECT_FALSE (FileRecordReads::getMidiFileById (QuilloDatabase(), ids[0]).found);
}

// Reads by id repeat on one kept statement: each read must see what other
// connections wrote since, and leave no snapshot behind for the connection's other reads.
TEST_F (FileRecords, ByIdSeesLaterWritesOfOtherConnections)
{
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    for (const char* key : { "D", "E minor", "F" })
    {
        // This read uses the kept statement just before the other connection writes. If it were
        // left open, its snapshot could make the read by path below return the old key.
        EXPECT_NE (FileRecordReads::getMidiFileById (db, ids[0]).key, key);
        ASSERT_TRUE (raw.exec ("UPDATE midi_files SET key = '" + juce::String (key) + "' WHERE file_path = '/A/B/one.mid'"));
        EXPECT_EQ (FileRecordReads::getMidiFileByPath (db, "/A/B/one.mid").key, key);
        EXPECT_EQ (FileRecordReads::getMidiFileById (db, ids[0]).key, key);
        // Asking for another id straight away shows that the statement is bound anew and carries
        // nothing over from the previous file.
        EXPECT_EQ (FileRecordReads::getMidiFileById (db, ids[1]).key, "C");
    }
    // A miss has to release the statement just as a hit does, or the "G" written next could stay
    // unseen by the read by path.
    EXPECT_FALSE (FileRecordReads::getMidiFileById (db, 4242).found);
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET key = 'G' WHERE file_path = '/A/B/one.mid'"));
    EXPECT_EQ (FileRecordReads::getMidiFileByPath (db, "/A/B/one.mid").key, "G");
}

TEST_F (FileRecords, ByPathAndAll)
{
    const auto record = FileRecordReads::getMidiFileByPath (db, "/A/B/one.mid");
    ASSERT_TRUE (record.found);
    EXPECT_EQ (record.id, ids[0]);
    EXPECT_EQ (record.genre, "Pop");
    // The row holds 777, 55 and an octave offset of 2, but the read by path leaves all three
    // fields at 0, unlike the read by id. Code that needs them cannot take its record from here.
    EXPECT_EQ (record.fileSize, 0);
    EXPECT_EQ (record.lastModified, 0);
    EXPECT_TRUE (record.folderOnline);
    EXPECT_EQ (record.octaveOffset, 0);
    // Paths are compared with case, so the same path in small letters finds nothing.
    EXPECT_FALSE (FileRecordReads::getMidiFileByPath (db, "/a/b/one.mid").found);
    EXPECT_FALSE (FileRecordReads::getMidiFileByPath (db, "").found);
    EXPECT_EQ (FileRecordReads::getAllFiles (db).size(), ids.size());
}

TEST_F (FileRecords, SuggestionRecords)
{
    const auto record = FileRecordReads::getSuggestionRecordById (db, ids[1]);
    EXPECT_EQ (record.id, ids[1]);
    EXPECT_EQ (record.fileSize, 777);
    EXPECT_EQ (record.lastModified, 55);
    EXPECT_EQ (record.midiClassification, "bass");

    const auto missing = FileRecordReads::getSuggestionRecordById (db, 4242);
    // An unknown id gives a record of defaults with id 0. Its similarities are -1 and not 0 like
    // the score, so code that reads them has to expect a negative value.
    EXPECT_EQ (missing.id, 0);
    EXPECT_EQ (missing.score, 0.0f);
    EXPECT_EQ (missing.melodySimilarity, -1.0f);
    EXPECT_EQ (missing.rhythmSimilarity, -1.0f);
    EXPECT_EQ (missing.chordSimilarity, -1.0f);

    // The query stops short of last_modified. The row is still accepted, and the field stays 0
    // although 55 is stored.
    LibraryStatement tenColumns (db.connection(), "SELECT id, file_name, file_path, key, duration, tempo, note_count, track_count,"
                                                           " file_size, midi_classification FROM midi_files WHERE id = ?1");
    tenColumns.bind (1, ids[1]);
    ASSERT_TRUE (tenColumns.stepRow());
    EXPECT_EQ (suggestionRecordFromRow (tenColumns).lastModified, 0);
}

TEST_F (FileRecords, FolderItemsAndCounts)
{
    // With or without the closing slash the folder yields the same two files, one of them in a
    // subfolder, and /A/B2 stays out.
    for (const char* folderPath : { "/A/B", "/A/B/" })
    {
        const auto items = FileRecordReads::getFileItemsUnderPath (db, folderPath);
        ASSERT_EQ (items.size(), 2u) << folderPath;
        EXPECT_EQ (items[0].genre, "Pop");
        EXPECT_EQ (items[0].semitoneOffset, -3);
        EXPECT_EQ (FileRecordReads::countFilesUnderPath (db, folderPath), 2);
    }
    EXPECT_TRUE (FileRecordReads::getFileItemsUnderPath (db, "").empty());
    EXPECT_EQ (FileRecordReads::countFilesUnderPath (db, "/A"), 3);
    // An empty path is answered with 0 and does not stand for the whole library.
    EXPECT_EQ (FileRecordReads::countFilesUnderPath (db, ""), 0);
    // A count that cannot be read is no count, never a 0.
    EXPECT_FALSE (FileRecordReads::countFilesUnderPath (QuilloDatabase(), "/A").has_value());
    // Asked by folder id instead of path; an id without files counts 0.
    EXPECT_EQ (FileRecordReads::getFileCountForFolder (db, folder), 2);
    EXPECT_EQ (FileRecordReads::getFileCountForFolder (db, 12345), 0);
    EXPECT_EQ (LibraryCounts::getMidiFileCount (db), 5);
    EXPECT_EQ (db.getReadyTableCount(), 13);
    // This count is a plain number, so 0 can mean an empty library as well as one that is not
    // open, which countFilesUnderPath keeps apart.
    EXPECT_EQ (LibraryCounts::getMidiFileCount (QuilloDatabase()), 0);
}
