/*
 * Tests two things the window does after a load: revealing a freshly copied folder in the sidebar,
 * and selecting the last used file again in restored tabs. Most reveal tests add an entry to the
 * reveal, report a scan's end through the processor's callback and then look at the tree, the
 * pending entries and the highlight; one runs a real copy and scan instead. The window's poll
 * clock is replaced by a number the test sets, so a highlight's end is reached without waiting for
 * it. Library rows and settings that a window should start with are written before it is opened.
 */
#include "tests/ui/editor/EditorWindowTest.h"

#include "master/libraryops/LibraryOperations.h"
#include "ui/browse/FileTableBox.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/FolderReveal.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/sidebar/FolderCopy.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// A library with one watched folder "Music" holding "a.mid" and a subfolder "Copied"
// holding "b.mid", as a folder copy leaves them once the scan added the file.
class FolderRevealWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        music = processor->getDatabaseFile().getParentDirectory().getChildFile ("Music");
        copied = music.getChildFile ("Copied");
        // Files left at this path would be counted with the new ones; the next line creates
        // "Music" again together with "Copied".
        music.deleteRecursively();
        ASSERT_TRUE (copied.createDirectory());
        folderId = addFolder (db, music.getFullPathName(), "Music");
        addMidiFiles (db, music, folderId, { "a.mid" });
        // "b.mid" is registered under the watched folder's id although it lies in the subfolder,
        // so its path alone ties it to "Copied".
        addMidiFiles (db, copied, folderId, { "b.mid" });
    }

    // Replaces the clock once the window has been shown. The read counter lets a test tell that a
    // poll has run since it changed the time. The lambda points into the fixture, which outlives
    // the editor because TearDown destroys the editor first.
    QuilloBrowseEditor& openWithClock()
    {
        auto& e = openWindow();
        e.pollClock = [this] { ++clockReads; return now; };
        settleList();
        return e;
    }

    // What the processor calls when the scan of the watched folder ended.
    void scanFinished (bool completed)
    {
        // Calls the callback directly, so no scan runs and the test picks the outcome; the
        // messages pumped afterwards let queued updates reach the tree.
        processor->getLibraryOperations().callbacks().onFolderScanFinished (folderId, completed, true);
        TestWindow::pump();
    }

    quillo::ui::FolderTreeNode* copiedNode() const
    {
        // Null as long as the tree has no node for the path. The tests use that as the sign that
        // the watched folder was not opened.
        return quillo::ui::FolderTreeRefresh::findRealizedFolderNodeByPath (editor->getSidebar().getFolderTree().getRootItem(), copied.getFullPathName());
    }

    // The row's left edge, inside the row but before its icon, in window pixels.
    juce::Colour copiedRowColour() const
    {
        // Needs the node to exist, so assert copiedNode() first. The item's position is relative
        // to the tree's visible area and is converted to the editor's coordinates before the pixel
        // is read.
        auto& tree = editor->getSidebar().getFolderTree();
        const auto row = copiedNode()->getItemPosition (true);
        return window->colourAt (editor->getLocalPoint (&tree, juce::Point<int> (row.getX() + 3, row.getCentreY())));
    }

    juce::File music, copied;
    std::int64_t folderId = 0;
    // The time the replaced clock reports; it stands still until a test changes it.
    double now = 1000.0;
    int clockReads = 0; // by the window's poll
};

TEST_F (FolderRevealWindow, ACopiedFolderIsRevealedAndHighlightedUntilTheDeadline)
{
    auto& e = openWithClock();
    auto& reveal = e.getSidebar().getFolderReveal();
    ASSERT_EQ (copiedNode(), nullptr) << "the watched folder starts closed";
    reveal.add (folderId, copied.getFullPathName());
    // An entry under another folder's id, which the end of this folder's scan must leave alone.
    reveal.add (folderId + 1, "/elsewhere/Other");

    // The clock stands at 1000 here, and the checks below place the highlight's end at 3500, which
    // is 2500 later.
    scanFinished (true);

    auto* node = copiedNode();
    ASSERT_NE (node, nullptr);
    EXPECT_TRUE (node->areAllParentsOpen());
    EXPECT_EQ (reveal.highlightPath(), copied.getFullPathName());
    ASSERT_EQ (reveal.pending().size(), 1u) << "another folder's entry waits for its own scan";
    EXPECT_EQ (reveal.pending()[0].path, "/elsewhere/Other");
    const auto lit = copiedRowColour();
    // Orange has far more red than blue, while the plain row is close to grey; comparing the two
    // channels avoids fixing an exact colour.
    EXPECT_GT (lit.getRed(), lit.getBlue() + 20) << "the row is tinted orange";

    now = 3499.0;
    // An unchanged highlight proves nothing until a poll has seen the new time, so the test waits
    // for another read of the clock before it checks.
    const int reads = clockReads;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return clockReads > reads; }, 20s)) << "a poll at this time";
    EXPECT_EQ (reveal.highlightPath(), copied.getFullPathName());

    // The deadline itself already counts as past: lit at 3499, gone at 3500.
    now = 3500.0;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return reveal.highlightPath().isEmpty(); }, quillo::test::failureDeadline));
    TestWindow::pump();
    const auto plain = copiedRowColour();
    EXPECT_LT (std::abs (plain.getRed() - plain.getBlue()), 8) << "the tint is gone";
}

TEST_F (FolderRevealWindow, AFolderCopiedIntoAWatchedFolderIsRevealedAfterItsRealScan)
{
    const auto other = processor->getDatabaseFile().getParentDirectory().getChildFile ("Target");
    // The target has to be a watched folder of its own, so that the copy lands in something that
    // gets scanned. The database object is gone at the end of the block, before the window opens.
    ASSERT_TRUE (other.createDirectory());
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        addFolder (db, other.getFullPathName(), "Target");
    }
    auto& e = openWithClock();
    const auto target = other.getChildFile ("Copied").getFullPathName();

    // Nothing is added to the reveal by hand and scanFinished is not called: the copy has to leave
    // the entry, and the scan that follows has to resolve it.
    e.getFilesInOut().getFolderCopy().copyFolderIntoFolder (copied, other);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getSidebar().getFolderReveal().highlightPath() == target; }, 60s))
        << "pending: " << e.getSidebar().getFolderReveal().pending().size();
    EXPECT_TRUE (e.getSidebar().getFolderReveal().pending().empty());
    EXPECT_TRUE (juce::File (target).getChildFile ("b.mid").existsAsFile());
    EXPECT_TRUE (copied.getChildFile ("b.mid").existsAsFile()) << "the source stays where it was";
}

TEST_F (FolderRevealWindow, AnUnfinishedScanOrAFolderWithoutLibraryFilesKeepsTheEntry)
{
    auto& e = openWithClock();
    auto& reveal = e.getSidebar().getFolderReveal();
    const auto empty = music.getChildFile ("Empty");
    // This folder exists on disk but has no file in the library, which sets it apart from
    // "Copied".
    ASSERT_TRUE (empty.createDirectory());
    reveal.add (folderId, copied.getFullPathName());
    reveal.add (folderId, empty.getFullPathName());

    // An unfinished scan uses up no entry, opens nothing and highlights nothing, so the next scan
    // can still resolve both.
    scanFinished (false);
    EXPECT_EQ (reveal.pending().size(), 2u);
    EXPECT_TRUE (reveal.highlightPath().isEmpty());
    EXPECT_EQ (copiedNode(), nullptr);

    // Entries are settled one by one: "Copied" is revealed and leaves the list, while "Empty"
    // keeps waiting.
    scanFinished (true);
    ASSERT_EQ (reveal.pending().size(), 1u) << "no library file below it yet";
    EXPECT_EQ (reveal.pending()[0].path, empty.getFullPathName());
    EXPECT_EQ (reveal.highlightPath(), copied.getFullPathName());
}

TEST_F (FolderRevealWindow, AChangingScanRecountsTheOpenSubfolders)
{
    auto& e = openWithClock();
    auto& context = e.getSidebar().getFolderRefresh().context;
    const auto key = copied.getFullPathName();
    // The library has one watched folder, so the root's first child is "Music"; opening it brings
    // up "Copied" and its file count.
    auto* row = e.getSidebar().getFolderRefresh().rootNode()->childNode (0);
    ASSERT_NE (row, nullptr);
    row->setOpen (true);
    // Presence is tested before the value, because indexing a map would create the very entry this
    // waits for.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return context.folderCountCache.count (key) != 0 && context.folderCountCache[key] == 1; }, quillo::test::failureDeadline));
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        // The file is written to disk and library behind the window's back, so the count can go
        // from 1 to 2 only once something triggers a recount.
        addMidiFiles (db, copied, folderId, { "c.mid" });
    }

    scanFinished (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return context.folderCountCache[key] == 2; }, quillo::test::failureDeadline));
}

TEST_F (FolderRevealWindow, ACollapsedFoldersSectionDropsTheEntry)
{
    // Stored before the window is opened, so the section starts out collapsed.
    settings.setBrowseFoldersCollapsed (true);
    auto& e = openWithClock();
    auto& reveal = e.getSidebar().getFolderReveal();
    reveal.add (folderId, copied.getFullPathName());

    // Unlike after an unfinished scan, the entry is dropped and does not wait for a later one.
    scanFinished (true);
    EXPECT_TRUE (reveal.pending().empty());
    EXPECT_TRUE (reveal.highlightPath().isEmpty());
    EXPECT_EQ (copiedNode(), nullptr);
}

TEST_F (FolderRevealWindow, AFolderOnANetworkVolumeIsInsertedInNameOrder)
{
    auto& e = openWithClock();
    auto& context = e.getSidebar().getFolderRefresh().context;
    // Open the watched folder while "Copied" is not on disk yet, as a network volume lists once.
    ASSERT_TRUE (copied.deleteRecursively());
    ASSERT_TRUE (music.getChildFile ("Alpha").createDirectory());
    ASSERT_TRUE (music.getChildFile ("delta").createDirectory());
    // Makes the local test folder and all paths below it count as a network volume. The root is
    // captured by value, so the lambda does not depend on the fixture.
    context.folders.isNetworkPath = [root = music.getFullPathName()] (const juce::String& p) { return p.startsWith (root); };
    auto* row = e.getSidebar().getFolderRefresh().rootNode()->childNode (0);
    ASSERT_NE (row, nullptr);
    row->setOpen (true);
    // The node has now listed its children, "Alpha" and "delta"; "Copied" is created after this
    // point, so it can appear only by being inserted.
    ASSERT_EQ (row->getNumSubItems(), 2);
    ASSERT_TRUE (copied.createDirectory());
    e.getSidebar().getFolderReveal().add (folderId, copied.getFullPathName());

    scanFinished (true);
    // The same node pointer is used after the scan, so the test also relies on the reveal adding
    // to the open node instead of rebuilding it.
    ASSERT_EQ (row->getNumSubItems(), 3);
    EXPECT_EQ (row->childNode (1)->path, copied) << "between Alpha and delta, without case";
    EXPECT_EQ (e.getSidebar().getFolderReveal().highlightPath(), copied.getFullPathName());
    EXPECT_TRUE (e.getSidebar().getFolderReveal().pending().empty());
}

// The last selected file is selected again after the first list load of restored tabs.
class LastBrowseFileWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto music = processor->getDatabaseFile().getParentDirectory().getChildFile ("Music");
        ASSERT_TRUE (music.createDirectory());
        const auto folderId = addFolder (db, music.getFullPathName(), "Music");
        addMidiFiles (db, music, folderId, { "a.mid", "b.mid", "c.mid", "d.mid" });
        // ids follows the order of the names, so this is "c.mid". It is stored before the window
        // opens, as a previous session would have left it.
        settings.setLastBrowseFileId (ids[2]);
    }

    // Writes the stored tabs as one "all" tab, so it has to run before openWindow. The var made
    // from the raw pointer takes shared ownership of the object.
    void saveOneTab (bool similarity)
    {
        auto* tab = new juce::DynamicObject();
        tab->setProperty ("kind", "all");
        tab->setProperty ("sortColumnId", 1);
        tab->setProperty ("sortForwards", true);
        if (similarity)
        {
            tab->setProperty ("similarityActive", true);
            tab->setProperty ("similaritySourceName", "a.mid");
            // The last file is among the three results, so it could be selected; that it is not
            // must come from the list being a similarity list.
            tab->setProperty ("similarityResultIds", juce::Array<juce::var> { (juce::int64) ids[0], (juce::int64) ids[2], (juce::int64) ids[3] });
        }
        settings.setValue ("browseTabs", juce::Array<juce::var> { juce::var (tab) });
        settings.setValue ("activeBrowseTab", 0);
    }
};

TEST_F (LastBrowseFileWindow, RestoredTabsSelectTheLastFileAfterTheFirstLoad)
{
    saveOneTab (false);
    auto& e = openWindow();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getBrowse().getFileTable().getNumSelectedRows() == 1; }, quillo::test::failureDeadline));
    EXPECT_EQ (e.getBrowse().getLiveState().selectedFileId, ids[2]);
    // The file waits as a pending reveal until the list has loaded, and 0 means that none is
    // waiting.
    EXPECT_EQ (e.getBrowse().getLiveState().pendingRevealFileId, 0);
    // The state could name the right file while the table marks another row, so the selected row
    // is looked up and its id compared too.
    const auto* row = e.getBrowse().getLiveModel()->rows().rowAt (e.getBrowse().getFileTable().getSelectedRow (0));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->id, ids[2]);
}

TEST_F (LastBrowseFileWindow, ASimilarityListSelectsNothing)
{
    saveOneTab (true);
    auto& e = openWindow();
    ASSERT_TRUE (e.getBrowse().getLiveState().localList.active);
    EXPECT_EQ (e.getBrowse().getLiveState().pendingRevealFileId, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getBrowse().getLiveModel()->getNumRows() == 3 && ! e.getBrowse().getLiveEngine()->isRunning(); }, quillo::test::failureDeadline));
    // Gives a selection that comes late the chance to happen before the test checks that there is
    // none.
    TestWindow::pump();
    EXPECT_EQ (e.getBrowse().getFileTable().getNumSelectedRows(), 0);
    EXPECT_NE (e.getBrowse().getLiveState().selectedFileId, ids[2]);
}
} // namespace
