// A batch cut off by SIGKILL at a journal write, a move or a commit, then repaired by
// a fresh open: every file's bytes are once on disk, at the path its row holds.
#include "library/rename/BatchRenameRunner.h"

#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <set>

namespace
{
// 401 files: blocks of 200, 200 and 1.
constexpr int fileCount = 401;

juce::String fileName (int i) { return "f" + juce::String (i) + ".mid"; }

std::vector<BatchRenameRunner::Item> plannedItems (QuilloDatabase& db, const juce::File& folder)
{
    std::vector<BatchRenameRunner::Item> items;
    for (int i = 0; i < fileCount; ++i)
    {
        LibraryStatement query (db.connection(), "SELECT id FROM midi_files WHERE file_path = ?1");
        query.bind (1, folder.getChildFile (fileName (i)).getFullPathName());
        if (query.stepRow())
            items.push_back ({ query.columnInt64 (0), folder.getChildFile (fileName (i)).getFullPathName(), "g" + juce::String (i) + ".mid" });
    }
    return items;
}
// Every step runs until the numbered one, where the process dies without a word.
void killAtStep (int killAt)
{
    BatchRenameRunner::setStepHook ([steps = 0, killAt] (BatchRenameRunner::Step) mutable {
        if (++steps == killAt)
            std::raise (SIGKILL);
        return true;
    });
}

struct CrashCase
{
    juce::File root, folder, dbFile;

    explicit CrashCase (const juce::String& name)
    {
        root = quillo::test::TestHome::folder().getChildFile (name);
        root.deleteRecursively();
        folder = root.getChildFile ("Files");
        EXPECT_TRUE (folder.createDirectory());
        dbFile = quillo::test::freshLibraryFile (name);
        QuilloDatabase db;
        EXPECT_TRUE (db.open (dbFile));
        for (int i = 0; i < fileCount; ++i)
        {
            EXPECT_TRUE (folder.getChildFile (fileName (i)).replaceWithText ("bytes of " + fileName (i)));
            quillo::test::addFile (db, 0, folder.getChildFile (fileName (i)).getFullPathName());
        }
        // Outside the batch, beside a planned name's neighbour.
        EXPECT_TRUE (folder.getChildFile ("sentinel.txt").replaceWithText ("sentinel"));
    }

    // Runs the child role until it kills itself at the step.
    void killChildAt (const std::string& test, const std::string& role, int killAt) const
    {
        quillo::test::LibraryChild child;
        ASSERT_TRUE (child.start (test, role,
                                  { "QUILLO_TEST_ROOT=" + root.getFullPathName().toStdString(), "QUILLO_TEST_DB=" + dbFile.getFullPathName().toStdString(),
                                    "QUILLO_KILL_AT=" + std::to_string (killAt) }));
        EXPECT_FALSE (child.waitFor ("finished", std::chrono::seconds (120)));
        EXPECT_NE (child.finish(), std::optional<int> (0));
    }

    // A fresh open's repair, then every file's bytes once on disk, at its row's path.
    void repairAndCheck() const
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (dbFile));
        BatchRenameRunner::repairFromJournal (db, root.getChildFile ("rename_journal"));

        const auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
        EXPECT_EQ (files.size(), fileCount + 1) << "no temporary name is left";
        EXPECT_EQ (folder.getChildFile ("sentinel.txt").loadFileAsString(), "sentinel");
        LibraryStatement rows (db.connection(), "SELECT file_path FROM midi_files");
        std::set<juce::String> contents;
        int renamed = 0;
        while (rows.stepRow())
        {
            const juce::File at (rows.columnText (0));
            contents.insert (at.loadFileAsString());
            renamed += at.getFileName().startsWith ("g") ? 1 : 0;
        }
        EXPECT_EQ (contents.size(), (size_t) fileCount) << "each file's bytes at its row's path";
        EXPECT_FALSE (contents.count ({}));
        // Blocks go whole: 0, 200, 400 or 401 renamed.
        EXPECT_TRUE (renamed == 0 || renamed == 200 || renamed == 400 || renamed == 401) << renamed;
    }
};
} // namespace

// Child side: runs the batch of QUILLO_TEST_ROOT and dies at step QUILLO_KILL_AT.
TEST (RenameCrashChild, RunBatchUntilKilled)
{
    if (quillo::test::childRole() != "rename-crash")
        GTEST_SKIP() << "runs only as the child of the crash test";
    const juce::File root (std::getenv ("QUILLO_TEST_ROOT"));
    const int killAt = std::atoi (std::getenv ("QUILLO_KILL_AT"));
    QuilloDatabase db;
    ASSERT_TRUE (db.open (juce::File (std::getenv ("QUILLO_TEST_DB"))));
    const auto items = plannedItems (db, root.getChildFile ("Files"));
    ASSERT_EQ (items.size(), (size_t) fileCount);
    killAtStep (killAt);
    const std::atomic<bool> stop { false };
    BatchRenameRunner::run (items, db, root.getChildFile ("rename_journal"), stop, {});
    BatchRenameRunner::setStepHook ({});
    quillo::test::tellParent ("finished");
}

// Child side: repairs the journals of QUILLO_TEST_ROOT and dies at step QUILLO_KILL_AT.
TEST (RenameCrashChild, RepairUntilKilled)
{
    if (quillo::test::childRole() != "repair-crash")
        GTEST_SKIP() << "runs only as the child of the crash test";
    const juce::File root (std::getenv ("QUILLO_TEST_ROOT"));
    const int killAt = std::atoi (std::getenv ("QUILLO_KILL_AT"));
    QuilloDatabase db;
    ASSERT_TRUE (db.open (juce::File (std::getenv ("QUILLO_TEST_DB"))));
    killAtStep (killAt);
    BatchRenameRunner::repairFromJournal (db, root.getChildFile ("rename_journal"));
    BatchRenameRunner::setStepHook ({});
    quillo::test::tellParent ("finished");
}

TEST (RenameCrashTest, AKilledBatchIsRepairedAtTheNextOpen)
{
    // Steps: block 1 is 200 records, 200 moves, its final marker, 200 moves, its
    // commit and its committed marker (1..603); block 2 the same (604..1206); block 3
    // 1207..1212; the done marker 1213.
    std::vector<int> killPoints { 1, 201, 400, 401, 402, 602, 603, 1004, 1205, 1208, 1211, 1213 };
    std::mt19937 random (19);
    for (int i = 0; i < 2; ++i)
        killPoints.push_back (std::uniform_int_distribution<int> (1, 1213) (random));

    for (const int killAt : killPoints)
    {
        SCOPED_TRACE ("killed at step " + std::to_string (killAt));
        const CrashCase crash ("crash-" + juce::String (killAt));
        crash.killChildAt ("RenameCrashChild.RunBatchUntilKilled", "rename-crash", killAt);
        crash.repairAndCheck();
    }
}

// A repair cut off in its forward moves, at its commit or in its moves back leaves the
// journal unfinished; the next open's repair finishes the work.
TEST (RenameCrashTest, ARepairKilledMidwayIsFinishedByTheNext)
{
    // Batch kill 402: block 1 past its final marker, all 200 at temporary names, so
    // the repair moves 200 files forward (steps 1..200) and commits (201). Batch kill
    // 300: 99 files at temporary names before the final marker, moved back (1..99).
    const std::vector<std::pair<int, int>> cases { { 402, 1 }, { 402, 120 }, { 402, 201 }, { 300, 50 } };
    for (const auto& [batchKill, repairKill] : cases)
    {
        SCOPED_TRACE ("batch killed at " + std::to_string (batchKill) + ", repair at " + std::to_string (repairKill));
        const CrashCase crash ("repair-" + juce::String (batchKill) + "-" + juce::String (repairKill));
        crash.killChildAt ("RenameCrashChild.RunBatchUntilKilled", "rename-crash", batchKill);
        crash.killChildAt ("RenameCrashChild.RepairUntilKilled", "repair-crash", repairKill);
        crash.repairAndCheck();
    }
}
