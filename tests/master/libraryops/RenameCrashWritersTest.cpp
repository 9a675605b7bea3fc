// A batch rename killed by SIGKILL inside its block, then, before any library open could
// repair it, a writer that changes which files the library holds: the tool program's
// scan, the Doruvu's folder scan or a folder removal. Each finishes the rename first, so
// no row, rating or file is lost and no temporary name is left behind.
#include "app/paths/PathProvider.h"
#include "library/browse/FileRecordReads.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/RenameJournal.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/FolderRemoval.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/WatchedFolders.h"
#include "mcp/tools/LibraryEditTools.h"
#include "tests/app/AppTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/mcp/tools/ToolCallSupport.h"

#include <csignal>
#include <cstdlib>

namespace
{
using namespace quillo::test;

// One block of 20: records are steps 1-20, moves to temporary names 21-40, the final
// marker 41, moves to the new names 42-61, the commit 62.
constexpr int fileCount = 20;

juce::String oldName (int i) { return "f" + juce::String (i) + ".mid"; }
juce::String newName (int i) { return "g" + juce::String (i) + ".mid"; }

juce::File journalFolder() { return PathProvider::forUser().dataFolder.getChildFile ("rename_journal"); }

class RenameCrashWriters : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        for (int i = 0; i < fileCount; ++i)
            addLibraryFile (oldName (i));
        ASSERT_TRUE (setup.execute ("UPDATE midi_files SET rating = 4"));
    }

    void killRenameAt (int step)
    {
        LibraryChild child;
        ASSERT_TRUE (child.start ("RenameCrashWritersChild.RenameUntilKilled", "rename-crash-writers",
                                  { "QUILLO_TEST_ROOT=" + root.getFullPathName().toStdString(), "QUILLO_KILL_AT=" + std::to_string (step) }));
        EXPECT_FALSE (child.waitFor ("finished", std::chrono::seconds (60)));
        EXPECT_NE (child.finish(), std::optional<int> (0));
        ASSERT_TRUE (RenameJournal::anyUnfinished (journalFolder()));
    }

    // Every file once on disk under its old or its new name, none under a temporary one.
    void expectFilesWhole (bool forward)
    {
        const auto files = root.findChildFiles (juce::File::findFiles, false, "*");
        EXPECT_EQ (files.size(), fileCount);
        for (int i = 0; i < fileCount; ++i)
            EXPECT_TRUE (root.getChildFile (forward ? newName (i) : oldName (i)).existsAsFile()) << i;
    }

    // Every row kept with its rating, at the path its file is at.
    void expectRowsWhole (bool forward)
    {
        expectFilesWhole (forward);
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile()));
        EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files"), juce::String (fileCount));
        EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files WHERE rating = 4"), juce::String (fileCount)) << "ratings kept";
        for (int i = 0; i < fileCount; ++i)
            EXPECT_TRUE (FileRecordReads::getMidiFileByPath (db, root.getChildFile (forward ? newName (i) : oldName (i)).getFullPathName()).found) << i;
        EXPECT_FALSE (RenameJournal::anyUnfinished (journalFolder()));
    }
};

struct KillCase
{
    int step;
    bool forward; // past the final marker: the repair completes the block
};

// Half the files at temporary names before the final marker; all of them there after
// it; half at their new names.
const KillCase killCases[] { { 30, false }, { 42, true }, { 52, true } };

void PrintTo (const KillCase& kill, std::ostream* out)
{
    *out << "killed at step " << kill.step;
}
} // namespace

// Child side: renames f0..f19 to g0..g19 in the test's library and dies at QUILLO_KILL_AT.
TEST (RenameCrashWritersChild, RenameUntilKilled)
{
    if (childRole() != "rename-crash-writers")
        GTEST_SKIP() << "runs only as the child of the rename crash tests";
    const juce::File root (std::getenv ("QUILLO_TEST_ROOT"));
    QuilloDatabase db;
    ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
    std::vector<BatchRenameRunner::Item> items;
    for (int i = 0; i < fileCount; ++i)
    {
        const auto path = root.getChildFile (oldName (i)).getFullPathName();
        items.push_back ({ FileRecordReads::getMidiFileByPath (db, path).id, path, newName (i) });
    }
    BatchRenameRunner::setStepHook ([steps = 0, killAt = std::atoi (std::getenv ("QUILLO_KILL_AT"))] (BatchRenameRunner::Step) mutable {
        if (++steps == killAt)
            std::raise (SIGKILL);
        return true;
    });
    const std::atomic<bool> stop { false };
    BatchRenameRunner::run (items, db, journalFolder(), stop, {});
    BatchRenameRunner::setStepHook ({});
    tellParent ("finished");
}

class RenameCrashToolScan : public RenameCrashWriters, public ::testing::WithParamInterface<KillCase>
{
};

TEST_P (RenameCrashToolScan, FinishesTheRenameFirst)
{
    killRenameAt (GetParam().step);
    const auto result = quillo::mcp::toolLibraryScan (toolArgs ({ { "folder", root.getFullPathName() } }));
    EXPECT_TRUE ((bool) result["ok"]) << juce::JSON::toString (result);
    EXPECT_EQ ((int) result["counts"]["removed"], 0);
    EXPECT_EQ ((int) result["counts"]["added"], 0);
    expectRowsWhole (GetParam().forward);
}

INSTANTIATE_TEST_SUITE_P (KillSteps, RenameCrashToolScan, ::testing::ValuesIn (killCases),
                          [] (const auto& info) { return "Step" + std::to_string (info.param.step); });

TEST_F (RenameCrashWriters, TheDoruvusFolderScanFinishesTheRenameFirst)
{
    prepareOpen();
    ops->libraryOpen().openDatabaseOnMessageThread();
    auto* scanner = ops->libraryOpen().getScanner();
    ASSERT_NE (scanner, nullptr);
    killRenameAt (52);
    ASSERT_TRUE (ops->watchedFolders().requestLibraryFolderScan (root, folderId));
    ASSERT_TRUE (pumpUntil ([&] { return ! scanner->isWorkerActive(); }));
    settle();
    expectRowsWhole (true);
}

TEST_F (RenameCrashWriters, AFolderRemovalFinishesTheRenameFirst)
{
    prepareOpen();
    ops->libraryOpen().openDatabaseOnMessageThread();
    killRenameAt (30);
    ASSERT_TRUE (ops->removal().removeWatchedFolder (folderId));
    EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files"), "0");
    expectFilesWhole (false);
    EXPECT_FALSE (RenameJournal::anyUnfinished (journalFolder()));
}

// The open's own repair, for a rename cut off while no writer came first.
TEST_F (RenameCrashWriters, TheNextOpenRepairsWhenNoWriterCameFirst)
{
    killRenameAt (42);
    prepareOpen();
    ops->libraryOpen().openDatabaseOnMessageThread();
    expectRowsWhole (true);
}
