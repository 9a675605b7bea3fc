#include "library/scan/StreamedFolderWrite.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quillo::test;

namespace
{
constexpr int folderFiles = 40;

class StreamedFolderWriteLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("streamed");
        ASSERT_TRUE (db.open (libraryFile));
        root = freshScanFolder ("streamed");
        folderId = addFolder (db, root.getFullPathName());
        for (int i = 0; i < folderFiles; ++i)
            records.push_back (scanRecordFor (writeScanMidi (root.getChildFile ("loop " + juce::String (i) + ".mid")), folderId, root));
        plan.root = root;
        for (const auto& record : records)
            plan.toAdd.emplace_back (record.filePath);
    }

    juce::File libraryFile, root;
    QuilloDatabase db;
    std::int64_t folderId = 0;
    std::vector<MidiFileWrite> records;
    LibraryScan::ScanPlan plan;
};
} // namespace

// The caller keeps only the records the write asks for, so a large folder's records are not
// all held at once; a streamed attempt that failed gets every record made again for its
// fallback, and the folder is stored whole either way.
TEST_F (StreamedFolderWriteLibrary, TheCallerKeepsOnlyTheRecordsTheWriteStillNeeds)
{
    struct Case
    {
        const char* name;
        bool streamed;
        int failingRecord; // a record that cannot be stored is given before this one; -1: none
        int kept;          // records the caller is asked to keep
        bool madeAgain;
    };
    const Case cases[] = {
        { "streamed", true, -1, 0, false },
        { "streamed, failing halfway", true, 20, folderFiles - 20 + 1, true },
        { "unstreamed", false, -1, folderFiles, false },
    };
    for (const auto& writeCase : cases)
    {
        SCOPED_TRACE (writeCase.name);
        ASSERT_TRUE (db.execute ("DELETE FROM midi_files"));
        int madeAgain = 0;
        const LibraryScan::StreamedFolderWrite::RecordSource again = [&] (std::vector<MidiFileWrite>& newWrites,
                                                                         std::vector<MidiFileWrite>& changedWrites)
        {
            ++madeAgain;
            newWrites = records;
            changedWrites.clear();
            return true;
        };
        std::vector<MidiFileWrite> kept;
        LibraryScan::StreamedFolderWrite write (db, plan, folderId, {}, writeCase.streamed);
        for (int i = 0; i < folderFiles; ++i)
        {
            if (i == writeCase.failingRecord)
            {
                auto unstorable = records[(size_t) i];
                unstorable.filePath = {};
                if (write.write (unstorable, false))
                    kept.push_back (unstorable);
            }
            if (write.write (records[(size_t) i], false))
                kept.push_back (records[(size_t) i]);
        }
        EXPECT_EQ ((int) kept.size(), writeCase.kept);
        const auto result = write.finish (kept, {}, nullptr, {}, nullptr, again);
        EXPECT_EQ (madeAgain, writeCase.madeAgain ? 1 : 0);
        EXPECT_EQ (result.added, folderFiles);
        EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files"), folderFiles);
        EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files_fts"), folderFiles);
    }
}

// A streamed attempt that lost to another writer is the folder's first batch attempt:
// two more follow before the per-record fallback, three in all.
TEST_F (StreamedFolderWriteLibrary, ALostStreamedAttemptIsTheFirstOfThree)
{
    sqlite3_busy_timeout (db.connection(), 0);
    RawSqlite other (libraryFile);
    sqlite3_busy_timeout (other.handle(), 0);
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE TRANSACTION"));

    std::vector<MidiFileWrite> kept;
    LibraryScan::StreamedFolderWrite write (db, plan, folderId, {}, true);
    for (const auto& record : records)
        if (write.write (record, false))
            kept.push_back (record);
    ASSERT_EQ (kept.size(), records.size()) << "the lost attempt hands every record back";

    std::vector<LibraryScan::FailedWrite> failed;
    LibraryScan::ApplyTiming timing;
    ScopedLogCapture log;
    const auto result = write.finish (kept, {}, &failed, {}, &timing, {});
    EXPECT_EQ (timing.attempts, 3);
    EXPECT_TRUE (timing.usedFallback);
    EXPECT_EQ (result.written, 0);
    EXPECT_EQ (failed.size(), records.size());
    ASSERT_TRUE (other.exec ("ROLLBACK"));
}
