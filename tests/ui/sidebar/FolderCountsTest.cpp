/*
 * Checks how subfolder counts are asked for, read on a pool, brought back to the message thread
 * and stored, and how shown numbers ease to a new value. Opening a tree row calls the context's
 * enqueue hook, which hands the paths to FolderCounts; the pool job reads through the fake port,
 * and the answer lands in the context's cache with one repaint. The tests hold the pool to fix the
 * order of requests, resets and answers. The animation tests pass clock values in by hand or pump
 * the loop until the target is shown.
 */
#include "ui/sidebar/FolderCounts.h"

#include "app/log/QuilloLog.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WindowContextRig.h"
#include "app/settings/QuilloSettings.h"
#include "ui/session/LibraryPort.h"
#include "master/libraryops/WindowLibraryJobs.h"
#include "ui/sidebar/SidebarWidgets.h"
#include "ui/sidebar/CountAnimation.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/sidebar/FolderTreeRefresh.h"

#include <gtest/gtest.h>

using quillo::ui::CountAnimation;
using quillo::ui::FolderCounts;
using quillo::ui::FolderTreeNode;

namespace
{
// A real library over folders made here, a tree of one watched folder and the
// counter under test; the pool can be held by a job that waits for a release.
struct CountsFixture
{
    explicit CountsFixture (const juce::String& name) : base (quillo::test::freshFolder (name)), settings (base.getChildFile ("data"))
    {
        dbFile = rig.processor->getDatabaseFile();
        EXPECT_TRUE (db.open (dbFile));
        folderId = quillo::test::addFolder (db, path ("one"), "One");
        // Two files in a and one in b, so the expected counts differ. Each also needs its library
        // row, because the count reads the library file and not the disk.
        for (const char* file : { "one/a/x.mid", "one/a/y.mid", "one/b/x.mid" })
        {
            EXPECT_TRUE (base.getChildFile (file).create());
            quillo::test::addFile (db, folderId, path (file));
        }
        root.path = base;
        auto row = std::make_unique<FolderTreeNode> (context);
        row->path = base.getChildFile ("one");
        row->folderId = folderId;
        context.folders.isNetworkPath = [] (const juce::String&) { return false; };
        context.library = &rig.session->library();
        // The root takes ownership of the row, hence the release.
        root.addSubItem (row.release());
        // The port's read is the session's own, over this library file.
        port.folderCountsRead = [this] (const juce::StringArray& paths, const std::atomic<bool>& cancel)
        { return quillo::master::countFilesUnderPaths (dbFile, paths, cancel); };
        FolderCounts::Hooks hooks;
        hooks.legacyImportRunning = [this] { return importing; };
        hooks.rootNode = [this] { return &root; };
        hooks.repaintTree = [this] { ++repaints; };
        counts = std::make_unique<FolderCounts> (context, port, rig.session->workers(), std::move (hooks));
        // Set once the counter exists, because opening a row asks for counts through this hook.
        context.enqueueFolderCounts = [this] (const juce::StringArray& paths) { counts->enqueueCurrent (paths); };
    }

    // The counter goes first: its hooks and pool jobs reach into the port, the context and the
    // tree.
    ~CountsFixture() { counts.reset(); }

    juce::String path (const char* relative) const { return base.getChildFile (relative).getFullPathName(); }
    // Later requests queue up behind this job until release is signalled, which relies on the pool
    // running one job at a time. The ten second limit keeps a failed test from hanging.
    void holdPool (juce::WaitableEvent& release)
    {
        counts->folderCountPool.addJob ([&release] { release.wait (10000); });
    }
    // Also true at once when nothing was asked, so it proves something only after a request.
    bool settled() { return quillo::test::pumpMessagesUntil ([this] { return context.pendingFolderCounts.empty(); }, std::chrono::seconds (10)); }

    juce::File base;
    QuilloSettings settings;
    quillo::test::WindowContextRig rig { settings };
    juce::File dbFile;
    QuilloDatabase db;
    juce::int64 folderId = 0;
    bool suppress = false, importing = false;
    int repaints = 0;
    // The context takes suppress and the root takes the context, so these three keep this order.
    quillo::ui::FolderTreeContext context { suppress };
    FolderTreeNode root { context };
    quillo::test::FakeLibraryPort port;
    std::unique_ptr<FolderCounts> counts;
};
} // namespace

TEST (FolderCounts, OpeningARowCountsItsSubfoldersOffTheMessageThread)
{
    CountsFixture f ("folder-counts-open");
    auto* row = f.root.childNode (0);
    row->setOpen (true);
    ASSERT_EQ (row->getNumSubItems(), 2);
    // Paths are marked as pending during the request itself, so both show up before the loop is
    // pumped.
    EXPECT_EQ (f.context.pendingFolderCounts.size(), 2u);
    ASSERT_TRUE (f.settled());
    EXPECT_EQ (f.context.folderCountCache[f.path ("one/a")], 2);
    EXPECT_EQ (f.context.folderCountCache[f.path ("one/b")], 1);
    EXPECT_EQ (f.repaints, 1) << "one repaint per answer";

    // A recount is labelled in the log; a folder no row carries, or counts off, asks nothing.
    f.counts->recountOpenSubfolders (f.folderId + 1);
    f.context.subfolderCountsOn = false;
    f.counts->recountOpenSubfolders (f.folderId);
    // Because pending paths are entered at once, an empty list here means that neither call asked
    // for anything.
    EXPECT_TRUE (f.context.pendingFolderCounts.empty());
    f.context.subfolderCountsOn = true;
    f.counts->recountOpenSubfolders (f.folderId);
    ASSERT_TRUE (f.settled());
    // The text stops at the comma because the time that follows varies from run to run.
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains ("ui-folder: recount 'one' 2 subfolders, "));
}

TEST (FolderCounts, OnlyTheLatestRequestForAPathIsStored)
{
    CountsFixture f ("folder-counts-latest");
    const auto a = f.path ("one/a");
    juce::WaitableEvent first, second;
    // The queue becomes hold, count, hold, count. Signalling first lets just the first count
    // through while the second request for the same path is already known.
    f.holdPool (first);
    f.counts->enqueueCurrent ({ a });
    f.holdPool (second);
    f.counts->enqueueCurrent ({ a });
    first.signal();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return f.repaints == 1; }, quillo::test::failureDeadline));
    EXPECT_EQ (f.context.folderCountCache.count (a), 0u) << "the first answer's value is discarded";

    // The third file is added between the two counts, so a stored 3 can only come from the second;
    // the first would have given 2.
    ASSERT_TRUE (f.base.getChildFile ("one/a/z.mid").create());
    quillo::test::addFile (f.db, f.folderId, f.path ("one/a/z.mid"));
    second.signal();
    ASSERT_TRUE (f.settled());
    EXPECT_EQ (f.context.folderCountCache[a], 3);
}

TEST (FolderCounts, AResetDropsEverythingOfEarlierRequests)
{
    CountsFixture f ("folder-counts-reset");
    const auto a = f.path ("one/a"), b = f.path ("one/b");
    juce::WaitableEvent release;
    f.holdPool (release);
    // Sent with the generation and cancel flag in force before the reset, so the answer belongs to
    // the old round when it comes back.
    f.counts->enqueueFolderCounts ({ a, b }, f.counts->folderCountGeneration.load(), f.counts->folderCountCancelFlag, "before reset");
    f.counts->reset (false);
    f.counts->enqueueCurrent ({ b });
    release.signal();
    ASSERT_TRUE (f.settled());
    // The dropped answer repaints too. Waiting for the second repaint makes sure both answers have
    // arrived before the cache is checked for a.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return f.repaints == 2; }, quillo::test::failureDeadline));
    EXPECT_EQ (f.context.folderCountCache.count (a), 0u);
    EXPECT_EQ (f.context.folderCountCache[b], 1);
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains ("ui-folder: before reset 2 subfolders, "));
    EXPECT_TRUE (QuilloLog::getLogFile().loadFileAsString().contains (" ms (dropped)"));
}

TEST (FolderCounts, ACountThatCannotBeReadIsNeverStored)
{
    struct Case { const char* what; bool removeLibrary; bool cancel; bool importing; };
    // Each case fails at another point: the library file is missing, the cancel flag is already
    // set, or an import is running.
    for (const auto& c : { Case { "no library", true, false, false }, Case { "cancelled", false, true, false },
                           Case { "legacy import", false, false, true } })
    {
        CountsFixture f (juce::String ("folder-counts-fail-") + (c.removeLibrary ? "gone" : c.cancel ? "cancel" : "import"));
        if (c.removeLibrary)
            f.dbFile = f.base.getChildFile ("missing.db");
        f.importing = c.importing;
        if (c.cancel)
            f.counts->folderCountCancelFlag->store (true);
        f.counts->enqueueCurrent ({ f.path ("one/a") });
        // A running import turns the request away before a ticket is drawn; the other two cases
        // draw ticket 1 and fail in the job.
        EXPECT_EQ (f.counts->folderCountTicket, c.importing ? 0 : 1) << c.what;
        ASSERT_TRUE (f.settled()) << c.what;
        // Gives an answer that is still on its way time to arrive, so a wrongly stored count would
        // be seen.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (f.context.folderCountCache.empty()) << c.what;
        EXPECT_FALSE (f.dbFile.exists() && c.removeLibrary) << "no library is created by counting";
    }
}

TEST (CountAnimation, FirstValueAtOnceLaterOnesEaseToTheirTarget)
{
    CountAnimation a (300.0);
    // A first value has nothing to ease from and shows at once even though animation is asked for;
    // -4 is raised to 0.
    EXPECT_EQ (a.setTarget (-4, true, 1000), CountAnimation::Change::immediate);
    EXPECT_EQ (a.shownValue, 0);
    EXPECT_EQ (a.setTarget (0, true, 1000), CountAnimation::Change::none);
    EXPECT_EQ (a.setTarget (10, true, 1000), CountAnimation::Change::animate);
    struct Tick { juce::uint32 at; int shown; bool moving; };
    // After 100 of the 300 ms the number is already 7 of 10, where a steady pace would show 3. At
    // 299 ms it reads 10 but still counts as moving; only the full time ends it.
    for (const auto& t : { Tick { 1000, 0, true }, Tick { 1100, 7, true }, Tick { 1299, 10, true }, Tick { 1300, 10, false } })
    {
        EXPECT_EQ (a.tick (t.at), t.moving) << t.at;
        EXPECT_EQ (a.shownValue, t.shown) << t.at;
    }
    // A new target mid-way starts from the number shown.
    EXPECT_EQ (a.setTarget (0, true, 2000), CountAnimation::Change::animate);
    a.tick (2100);
    EXPECT_EQ (a.startValue, 10);
    // Without animation the new value replaces the running one at once.
    EXPECT_EQ (a.setTarget (5, false, 2100), CountAnimation::Change::immediate);
    EXPECT_EQ (a.shownValue, 5);
}

TEST (CountAnimation, LabelAndHeaderLandExactlyOnTheirTargets)
{
    quillo::ui::CountUpLabel label;
    label.setCountText (-3, " folders", true);
    EXPECT_EQ (label.getText(), "0 folders") << "the first value shows at once";
    label.setCountText (10, " folders", true);
    // The call only starts the easing; the text changes once the message loop runs.
    EXPECT_EQ (label.getText(), "0 folders");
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return label.getText() == "10 folders"; }, quillo::test::failureDeadline));
    EXPECT_EQ (label.animation.shownValue, 10);

    quillo::ui::SectionHeader header;
    header.setSummaryCount (4, true);
    EXPECT_EQ (header.summaryText, "4");
    header.setSummaryCount (9, true);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return header.summaryText == "9"; }, quillo::test::failureDeadline));
    header.setSummaryCount (2, false);
    EXPECT_EQ (header.summaryText, "2");
}
