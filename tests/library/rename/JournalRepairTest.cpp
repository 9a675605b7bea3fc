// The repair at library open, from hand-made journals, disk states and library rows.
#include "library/rename/BatchRenameRunner.h"

#include "library/browse/FileRecordReads.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/rename/RenameJournal.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>

namespace
{
// Files f0..f(n-1) planned as g0..g(n-1) in one block of one journal.
struct RepairFixture
{
    // Each name gets its own folder, emptied first so that files of an earlier run cannot count.
    // The rows are stored under the old names, but no file is created: a test places each one
    // where the crash is meant to have left it.
    RepairFixture (const juce::String& name, int files)
    {
        root = quillo::test::TestHome::folder().getChildFile ("repair-" + name);
        root.deleteRecursively();
        folder = root.getChildFile ("Files");
        journals = root.getChildFile ("rename_journal");
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (journals.createDirectory());
        EXPECT_TRUE (db.open (quillo::test::freshLibraryFile ("repair-" + name)));
        for (int i = 0; i < files; ++i)
            ids.push_back (quillo::test::addFile (db, 0, oldFile (i).getFullPathName()));
    }

    juce::File oldFile (int i) const { return folder.getChildFile ("f" + juce::String (i) + ".mid"); }
    juce::File newFile (int i) const { return folder.getChildFile ("g" + juce::String (i) + ".mid"); }
    // The old name with a suffix, so file 2 waits as "f2.mid.quillo-rename-1-2" beside its old and
    // new names.
    juce::File tempFile (int i) const { return folder.getChildFile ("f" + juce::String (i) + ".mid.quillo-rename-1-" + juce::String (i)); }

    // The file's bytes at one of its three names.
    void place (int i, const juce::File& at) { EXPECT_TRUE (at.replaceWithText ("bytes " + juce::String (i))); }

    // Builds one JSON line per file, each closed by a newline so that markers can be appended
    // directly. All records belong to block 1, which is why a line such as {"final":1} speaks for
    // the whole set.
    juce::String records (int files) const
    {
        juce::String text;
        for (int i = 0; i < files; ++i)
            text << "{\"id\":" << ids[(size_t) i] << ",\"old\":\"" << oldFile (i).getFullPathName() << "\",\"new\":\""
                 << newFile (i).getFullPathName() << "\",\"temp\":\"" << tempFile (i).getFullPathName() << "\",\"block\":1}\n";
        return text;
    }

    juce::File writeJournal (const juce::String& name, const juce::String& text) const
    {
        const auto file = journals.getChildFile (name + ".jsonl");
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Where file i is: "old", "new", "temp", "" or "several".
    juce::String whereIs (int i) const
    {
        juce::StringArray at;
        if (oldFile (i).existsAsFile())
            at.add ("old");
        if (newFile (i).existsAsFile())
            at.add ("new");
        if (tempFile (i).existsAsFile())
            at.add ("temp");
        // A single word proves that the other two names are free, so "old" also means that no copy
        // stayed behind at the temporary or new name.
        return at.size() > 1 ? "several" : at.joinIntoString ("");
    }

    // Reads the library row, not the disk. Together with whereIs it shows whether the two agree
    // after a repair.
    juce::String storedName (int i) { return juce::File (FileRecordReads::getMidiFileById (db, ids[(size_t) i]).filePath).getFileName(); }

    juce::File root, folder, journals;
    QuilloDatabase db;
    std::vector<std::int64_t> ids;
};
} // namespace

TEST (JournalRepairTest, NoJournalFolderReportsNothingChecked)
{
    RepairFixture fixture ("none", 1);
    fixture.place (0, fixture.oldFile (0));
    // Without the folder there is nothing to read, yet the summary line is still expected.
    fixture.journals.deleteRecursively();
    quillo::test::ScopedLogCapture log;
    BatchRenameRunner::repairFromJournal (fixture.db, fixture.journals);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 0, repaired 0"));
    EXPECT_EQ (fixture.whereIs (0), "old");
}

TEST (JournalRepairTest, ABlockPastItsFinalMarkerIsCompletedOrWhollyReturned)
{
    for (const bool updateFails : { false, true })
    {
        SCOPED_TRACE (updateFails ? "update fails" : "update commits");
        RepairFixture fixture (updateFails ? "forward-fails" : "forward", 4);
        // A crash halfway through the final moves: files 0 and 1 already have their new names, 2
        // and 3 still wait at their temporary ones.
        for (int i = 0; i < 4; ++i)
            fixture.place (i, i < 2 ? fixture.newFile (i) : fixture.tempFile (i));
        const auto journal = fixture.writeJournal ("1700000000000", fixture.records (4) + "{\"final\":1}\n");
        if (updateFails)
        {
            // Refuses the row of file 3 alone, while the other three updates would be accepted.
            // One refusal must therefore take back the whole block, including files 0 and 1, which
            // were at their new names before the repair began.
            ASSERT_TRUE (fixture.db.execute ("CREATE TRIGGER refuse BEFORE UPDATE OF file_path ON midi_files "
                                             "WHEN NEW.file_path LIKE '%/g3.mid' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }

        quillo::test::ScopedLogCapture log;
        BatchRenameRunner::repairFromJournal (fixture.db, fixture.journals);
        // The repaired count covers files brought to their new names. Four files returned to their
        // old ones count as checked 4, repaired 0.
        EXPECT_TRUE (log.contains (updateFails ? "BatchRename: journal repair checked 4, repaired 0"
                                               : "BatchRename: journal repair checked 4, repaired 4"));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (fixture.whereIs (i), updateFails ? "old" : "new") << i;
            EXPECT_EQ (fixture.storedName (i), updateFails ? "f" + juce::String (i) + ".mid" : "g" + juce::String (i) + ".mid") << i;
            // Every file has its own content, so two files swapped during the moves would show
            // here even though all names exist.
            const auto at = updateFails ? fixture.oldFile (i) : fixture.newFile (i);
            EXPECT_EQ (at.loadFileAsString(), "bytes " + juce::String (i)) << i;
        }
        // Finished in both cases: a block that was wholly returned is settled too and must not be
        // taken up again at the next open.
        EXPECT_TRUE (RenameJournal::isFinished (journal.loadFileAsString()));
    }
}

TEST (JournalRepairTest, ABlockCutBeforeItsFinalMarkerReturnsToItsOldNames)
{
    RepairFixture fixture ("before-final", 3);
    // The crash came during the first round of moves: 0 and 1 are at their temporary names and 2
    // has not moved. Without a final marker the way is back, and file 2 simply stays.
    fixture.place (0, fixture.tempFile (0));
    fixture.place (1, fixture.tempFile (1));
    fixture.place (2, fixture.oldFile (2));
    // Its last record cut off mid-line by the crash.
    const auto journal = fixture.writeJournal ("1700000000000", fixture.records (3) + "{\"fin");

    quillo::test::ScopedLogCapture log;
    BatchRenameRunner::repairFromJournal (fixture.db, fixture.journals);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 3, repaired 0"));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (fixture.whereIs (i), "old") << i;
        EXPECT_EQ (fixture.storedName (i), "f" + juce::String (i) + ".mid");
    }
    EXPECT_TRUE (RenameJournal::isFinished (journal.loadFileAsString())) << "the marker after the cut text counts";
}

// Numbers no field of a journal line can hold (a crash can leave any bytes, and the
// reader takes 1e999 as a number): each reads as its field's default, so the
// markers count for nothing and the entries name no file.
TEST (JournalRepairTest, NumbersPastTheIntegerRangeInAJournalCountForNothing)
{
    RepairFixture fixture ("huge-numbers", 1);
    fixture.place (0, fixture.tempFile (0));
    // The same three paths as in the intact record, so a damaged entry that was accepted would
    // point at the real file and raise the checked count above 1.
    const auto other = "\"old\":\"" + fixture.oldFile (0).getFullPathName() + "\",\"new\":\"" + fixture.newFile (0).getFullPathName()
                       + "\",\"temp\":\"" + fixture.tempFile (0).getFullPathName() + "\"";
    const juce::String damaged[] {
        "{\"committed\":1e999}",
        "{\"committed\":1e300}",
        // 2^32 + 1, which an int conversion wrapped to 1: the block looked committed.
        "{\"committed\":4294967297}",
        "{\"final\":-1e300}",
        "{\"final\":3000000000}",
        "{\"id\":1e308," + other + ",\"block\":1}",
        "{\"id\":" + juce::String (fixture.ids[0]) + "," + other + ",\"block\":1e300}",
    };
    // The intact record comes first and the seven damaged lines follow, so each marker has a block
    // 1 it could wrongly apply to.
    fixture.writeJournal ("1700000000000", fixture.records (1) + juce::StringArray (damaged, (int) std::size (damaged)).joinIntoString ("\n") + "\n");

    quillo::test::ScopedLogCapture log;
    BatchRenameRunner::repairFromJournal (fixture.db, fixture.journals);
    // Only the whole record is a candidate: its block is neither committed nor final.
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 1, repaired 0"));
    // A committed marker taken for block 1 would leave the file at "temp" with checked 0, and a
    // final one would carry it on to "new". Back at "old" means that neither was believed.
    EXPECT_EQ (fixture.whereIs (0), "old");
    EXPECT_EQ (fixture.storedName (0), "f0.mid");
}

TEST (JournalRepairTest, FinishedJournalsAndCommittedBlocksAreLeftAlone)
{
    RepairFixture fixture ("left-alone", 2);
    fixture.place (0, fixture.tempFile (0));
    fixture.place (1, fixture.tempFile (1));
    const auto lines = juce::StringArray::fromLines (fixture.records (2));
    // Both files wait at temporary names, where a repair would normally move them, so staying put
    // proves that the journal was passed over. This one is closed by its done line.
    fixture.writeJournal ("1700000000000", lines[0] + "\n{\"final\":1}\n{\"done\":true}\n");
    // Here there is no done line, just the committed marker of the block. Block numbers count
    // within one journal, so both journals can use 1.
    fixture.writeJournal ("1700000000001", lines[1] + "\n{\"final\":1}\n{\"committed\":1}\n");

    quillo::test::ScopedLogCapture log;
    BatchRenameRunner::repairFromJournal (fixture.db, fixture.journals);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 0, repaired 0"));
    EXPECT_EQ (fixture.whereIs (0), "temp");
    EXPECT_EQ (fixture.whereIs (1), "temp");
    // The second journal was written without a done line, but must read as finished after the
    // call.
    for (const auto& file : fixture.journals.findChildFiles (juce::File::findFiles, false, "*.jsonl"))
        EXPECT_TRUE (RenameJournal::isFinished (file.loadFileAsString())) << file.getFileName();
}

TEST (JournalRepairTest, AnOccupiedOldNameKeepsTheTemporaryFile)
{
    RepairFixture fixture ("occupied", 1);
    fixture.place (0, fixture.tempFile (0));
    // Another file has taken the old name since the crash. Moving back would destroy it, so both
    // files must keep their bytes, and the log names the temporary path for the user to find.
    ASSERT_TRUE (fixture.oldFile (0).replaceWithText ("sentinel"));
    fixture.writeJournal ("1700000000000", fixture.records (1));

    quillo::test::ScopedLogCapture log;
    BatchRenameRunner::repairFromJournal (fixture.db, fixture.journals);
    EXPECT_TRUE (log.contains ("BatchRename: repair left temporary file " + fixture.tempFile (0).getFullPathName()));
    EXPECT_EQ (fixture.oldFile (0).loadFileAsString(), "sentinel");
    EXPECT_EQ (fixture.tempFile (0).loadFileAsString(), "bytes 0");
}

// Every batch journals under the library lock: a repair waits for its holder, and one
// that cannot wait leaves the journal for the next writer and says so.
TEST (JournalRepairTest, WaitsForTheLibraryLockOrLeavesTheJournalForTheNextWriter)
{
    RepairFixture fixture ("locked", 1);
    fixture.place (0, fixture.tempFile (0));
    const auto journal = fixture.writeJournal ("1700000000000", fixture.records (1));

    std::promise<void> taken, release;
    // The lock is held on a thread of its own until release is set. Checks up to the join use
    // EXPECT, because an ASSERT that returned early would destroy a joinable thread and end the
    // process.
    std::thread holder ([&, file = fixture.db.getDatabaseFile()] {
        const ScopedLibraryDbLock lock (file, 1000);
        EXPECT_TRUE (lock.isHeld());
        taken.set_value();
        release.get_future().wait();
    });
    taken.get_future().wait();
    {
        quillo::test::ScopedLogCapture log;
        // The small limit makes the repair give up while the holder still has the lock. False
        // tells the caller that the journals were not dealt with.
        EXPECT_FALSE (BatchRenameRunner::repairFromJournal (fixture.db, fixture.journals, 50));
        EXPECT_EQ (log.countStartingWith ("BatchRename: journal repair deferred, the library lock is held elsewhere"), 1);
        EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 0, repaired 0")) << "the summary of every call";
    }
    EXPECT_EQ (fixture.whereIs (0), "temp");
    // Neither the file nor the journal was touched, so a later repair finds the same state and can
    // do the full work, as the one below does.
    EXPECT_FALSE (RenameJournal::isFinished (journal.loadFileAsString()));

    // A repair that waits goes on once the holder lets go.
    auto waiting = std::async (std::launch::async, [&] {
        // Opens its own connection to the same library file, so the fixture's handle is not shared
        // between threads.
        QuilloDatabase db;
        return db.open (fixture.db.getDatabaseFile()) && BatchRenameRunner::repairFromJournal (db, fixture.journals);
    });
    release.set_value();
    holder.join();
    // Waiting for the result also orders the checks: the file and the journal are looked at after
    // the repair has returned.
    EXPECT_TRUE (waiting.get());
    EXPECT_EQ (fixture.whereIs (0), "old");
    EXPECT_TRUE (RenameJournal::isFinished (journal.loadFileAsString()));
}
