/*
 * Checks how one tree row finds its subfolders and keeps them up to date, using real folders on
 * disk together with a real library database. The fixture adds one watched folder to the library
 * and builds rows on a shared context, whose hooks a test can replace to act as a network folder
 * or to see which counts are asked for. A row first lists its children through loadSubItems, or by
 * being opened, and later calls to syncSubItems adjust that list. The remaining tests cover the
 * passing on of drum marks and the path comparison used for cached counts.
 */
#include "ui/sidebar/FolderTreeNode.h"

#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WindowContextRig.h"
#include "master/libraryops/FolderRemoval.h"
#include "master/libraryops/WatchedFolders.h"
#include "ui/session/LibraryPort.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using quillo::ui::FolderCountCachePolicy;
using quillo::ui::FolderTreeContext;
using quillo::ui::FolderTreeNode;

namespace
{
// Creates missing parents as well, so "onlyEmptySub/inner" makes two levels. A failed assertion
// returns from this helper only, and the calling test goes on.
void makeDir (const juce::File& base, const juce::String& relative, bool withMidi)
{
    const auto dir = base.getChildFile (relative);
    ASSERT_TRUE (dir.createDirectory());
    if (withMidi)
    {
        // The four letters that open a MIDI file and nothing more; these tests need a file with
        // the right name, not one that plays.
        ASSERT_TRUE (dir.getChildFile ("x.mid").replaceWithText ("MThd"));
    }
}

// The processor's own library with one watched folder over a tree made here, and one
// subfolder of it removed from the library.
struct TreeFixture
{
    // The order counts: the library has to be open before its subfolder can be excluded, and the
    // watched folder has to be in the database by then. Rows are written through a second
    // connection to the processor's own database file.
    TreeFixture()
    {
        EXPECT_TRUE (db.open (rig.processor->getDatabaseFile()));
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return library().isLibraryOpen(); }, std::chrono::seconds (20)));
        folderId = quillo::test::addFolder (db, root.getFullPathName(), "Root");
        EXPECT_EQ (library().excludeSubfolders ({ excluded }), 1);
        context.library = &library();
        context.folders.isNetworkPath = [] (const juce::String&) { return false; };
        context.enqueueFolderCounts = [this] (const juce::StringArray& paths) { queued.addArray (paths); };
    }

    // Gives a row that belongs to no tree yet. The caller owns it until it is released to a view.
    std::unique_ptr<FolderTreeNode> watchedRow()
    {
        auto row = std::make_unique<FolderTreeNode> (context);
        row->path = root;
        row->folderId = folderId;
        return row;
    }

    static juce::StringArray names (FolderTreeNode& node)
    {
        juce::StringArray out;
        for (int i = 0; i < node.getNumSubItems(); ++i)
            out.add (node.childNode (i)->displayName);
        return out;
    }

    quillo::ui::LibraryPort& library() { return rig.session->library(); }

    // Later members are built from earlier ones: the excluded path from root, the rig from the
    // settings, the context from the suppress flag.
    juce::File root = quillo::test::freshFolder ("sidebar-tree");
    juce::String excluded = root.getChildFile ("excluded").getFullPathName();
    QuilloSettings settings { quillo::test::freshFolder ("sidebar-tree-data") };
    quillo::test::WindowContextRig rig { settings };
    QuilloDatabase db;
    juce::int64 folderId = 0;
    bool suppress = false;
    FolderTreeContext context { suppress };
    juce::StringArray queued;
};
} // namespace

TEST (FolderTreeNode, LoadsVisibleSubfoldersInNameOrder)
{
    TreeFixture f;
    // Created out of order on purpose. The expected order ignores case and compares character by
    // character, so "Folder 10" comes before "Folder 2".
    for (const char* name : { "b", "A", "c", "Folder 10", "Folder 2", "midiOnly", ".hidden", "excluded" })
        makeDir (f.root, name, true);
    makeDir (f.root, "emptyDir", false);
    makeDir (f.root, "onlyEmptySub/inner", false);
    makeDir (f.root, "libOnly", false);
    ASSERT_EQ (::symlink (f.root.getChildFile ("midiOnly").getFullPathName().toRawUTF8(),
                          f.root.getChildFile ("link").getFullPathName().toRawUTF8()), 0);
    // The folder is empty on disk and the file exists only as a library row, which is enough to
    // keep libOnly visible when empty folders are hidden.
    quillo::test::addFile (f.db, f.folderId, f.root.getChildFile ("libOnly/gone.mid").getFullPathName());

    // Hiding empty folders removes emptyDir alone: onlyEmptySub holds a subfolder, and link leads
    // to a folder with a MIDI file. The hidden and the excluded folder appear in neither case.
    const struct
    {
        bool showEmpty;
        juce::StringArray shown;
    } cases[] = {
        { true, { "A", "b", "c", "emptyDir", "Folder 10", "Folder 2", "libOnly", "link", "midiOnly", "onlyEmptySub" } },
        { false, { "A", "b", "c", "Folder 10", "Folder 2", "libOnly", "link", "midiOnly", "onlyEmptySub" } },
    };
    for (const auto& c : cases)
    {
        f.context.showEmptyFolders = c.showEmpty;
        // The list of requests grows across rows, so it is emptied for each case; a new row is
        // used because the last one has already loaded its children.
        f.queued.clear();
        auto row = f.watchedRow();
        EXPECT_TRUE (row->mightContainSubItems());
        row->loadSubItems();
        EXPECT_TRUE (row->childrenLoaded);
        EXPECT_EQ (TreeFixture::names (*row), c.shown);
        EXPECT_EQ (f.queued.size(), c.shown.size()) << "every new row asks for its count";
        EXPECT_EQ (row->childNode (0)->isSubfolder, 1);
        // A subfolder carries the id of the watched folder it lies under, so the id alone does not
        // tell the two apart; isSubfolder does.
        EXPECT_EQ (row->childNode (0)->folderId, f.folderId);
    }

    // A subfolder holding only an empty one offers an open button; an empty one does not.
    auto row = f.watchedRow();
    // Empty folders are still hidden here, as the last case above left that setting in the
    // context.
    row->loadSubItems();
    for (int i = 0; i < row->getNumSubItems(); ++i)
    {
        auto* child = row->childNode (i);
        EXPECT_EQ (child->mightContainSubItems(), child->displayName == "onlyEmptySub") << child->displayName;
    }
}

TEST (FolderTreeNode, AFolderNameThatIsNotUtf8IsLeftOutAndNamedInTheLog)
{
    TreeFixture f;
    makeDir (f.root, "Good", true);
    // Built as raw bytes with the standard library, because the byte 0xFF cannot occur in valid
    // UTF-8 and a juce::String is meant for valid text.
    const auto bad = f.root.getFullPathName().toStdString() + "/Alb\xE9\xFFm";
    ASSERT_TRUE (std::filesystem::create_directory (bad));
    const quillo::test::LogSince log;

    auto row = f.watchedRow();
    row->loadSubItems();
    EXPECT_EQ (TreeFixture::names (*row), juce::StringArray ("Good"));
    // The bytes escaped, so the user can find the folder the tree leaves out.
    EXPECT_TRUE (log.text().contains ("ui-folder: entry with a name that is not valid UTF-8 left out in '"
                                      + f.root.getFullPathName() + "': Alb\\xE9\\xFFm"))
        << log.text();
}

TEST (FolderTreeNode, MissingFolderLoadsNothingAndKeepsItsButton)
{
    TreeFixture f;
    auto row = f.watchedRow();
    // Changed before anything is loaded, so the row never sees the real folder. A row that has not
    // loaded yet offers its button without looking; loading then counts as done although it found
    // nothing.
    row->path = f.root.getChildFile ("not-there");
    EXPECT_TRUE (row->mightContainSubItems());
    row->loadSubItems();
    EXPECT_TRUE (row->childrenLoaded);
    EXPECT_EQ (row->getNumSubItems(), 0);
}

TEST (FolderTreeNode, NetworkFolderParksEmptySubfoldersUntilTheLibraryHasFiles)
{
    TreeFixture f;
    f.context.showEmptyFolders = false;
    // Treats the watched folder and everything below it as being on a network.
    f.context.folders.isNetworkPath = [root = f.root.getFullPathName()] (const juce::String& p) { return p.startsWith (root); };
    makeDir (f.root, "held", false);
    makeDir (f.root, "later", true); // a MIDI file on disk is never probed on a network folder
    quillo::test::addFile (f.db, f.folderId, f.root.getChildFile ("held/a.mid").getFullPathName());

    juce::TreeView view;
    // A TreeView does not delete its root item, so the test owns the row and deletes it at the
    // end, after taking it out of the view.
    auto* row = f.watchedRow().release();
    view.setRootItem (row);
    row->setOpen (true);
    EXPECT_EQ (TreeFixture::names (*row), juce::StringArray ({ "held" }));
    // The folder "later" is set aside instead of shown because the library knows no file in it,
    // while "held" is shown for a library row although it is empty on disk.
    EXPECT_EQ (row->parkedNetworkChildren, juce::StringArray ({ f.root.getChildFile ("later").getFullPathName() }));
    EXPECT_FALSE (row->syncSubItems()) << "nothing new in the library";

    makeDir (f.root, "aardvark", true); // a new folder on disk is not listed again
    quillo::test::addFile (f.db, f.folderId, f.root.getChildFile ("later/b.mid").getFullPathName());
    // False even though a row is added: the result does not report new children. Here the parked
    // path moves into the tree because the library now has a file below it.
    EXPECT_FALSE (row->syncSubItems());
    EXPECT_EQ (TreeFixture::names (*row), juce::StringArray ({ "held", "later" }));
    EXPECT_TRUE (row->parkedNetworkChildren.isEmpty());
    view.setRootItem (nullptr);
    delete row;
}

TEST (FolderTreeNode, SyncFollowsTheDiskAndReportsARemovedSelection)
{
    TreeFixture f;
    for (const char* name : { "a", "b" })
        makeDir (f.root, name, true);

    juce::TreeView view;
    auto* row = f.watchedRow().release();
    view.setRootItem (row);
    row->setOpen (true);
    auto* b = row->childNode (1);
    // Selected without a notification, so the removal found by syncSubItems is the first thing to
    // say anything about this row.
    b->setSelected (true, true, juce::dontSendNotification);
    // Three cached counts: the folder to be removed, one below it, and bb, which only shares its
    // first letter. Removing b must clear the first two and leave one.
    f.context.folderCountCache[b->path.getFullPathName()] = 3;
    f.context.folderCountCache[b->path.getFullPathName() + "/deep"] = 1;
    f.context.folderCountCache[f.root.getChildFile ("bb").getFullPathName()] = 2;
    auto* a = row->childNode (0);

    makeDir (f.root, "a2", true);
    ASSERT_TRUE (f.root.getChildFile ("b").deleteRecursively());
    // True because the row that vanished was selected; the caller can then update the selection.
    // The two syncs that remove no selected row return false.
    EXPECT_TRUE (row->syncSubItems());
    EXPECT_EQ (TreeFixture::names (*row), juce::StringArray ({ "a", "a2" }));
    EXPECT_EQ (row->childNode (0), a) << "a kept row stays the same object";
    EXPECT_EQ (f.context.folderCountCache.size(), 1u) << "the sibling whose name merely begins the same keeps its count";

    // A shown folder that became empty stays while its parent syncs.
    ASSERT_TRUE (f.root.getChildFile ("a/x.mid").deleteFile());
    // Hiding empty folders would leave this one out of a fresh listing, so the check shows that a
    // row already present is not judged again.
    f.context.showEmptyFolders = false;
    EXPECT_FALSE (row->syncSubItems());
    EXPECT_EQ (TreeFixture::names (*row), juce::StringArray ({ "a", "a2" }));
    view.setRootItem (nullptr);
    delete row;
}

TEST (FolderTreeNode, DrumMarksSpreadDownTheTree)
{
    TreeFixture f;
    makeDir (f.root, "kits/808", true);
    makeDir (f.root, "kitsX", true);
    juce::TreeView view;
    auto* row = f.watchedRow().release();
    view.setRootItem (row);
    row->setOpen (true);
    auto* kits = row->childNode (0);
    kits->setOpen (true);

    const auto kitsPath = kits->path.getFullPathName();
    // The first argument is the mark inherited from above and the second lists the marked folders.
    // The row itself stays plain, kits matches the list, and 808 takes the mark from kits.
    row->refreshDrumStateRecursive (false, { kitsPath });
    EXPECT_FALSE (row->isDrum);
    EXPECT_TRUE (kits->isDrum);
    EXPECT_TRUE (kits->childNode (0)->isDrum);
    EXPECT_FALSE (row->childNode (1)->isDrum) << "kitsX only begins like kits";
    // An inherited mark covers the whole branch, even with an empty list.
    row->refreshDrumStateRecursive (true, {});
    EXPECT_TRUE (row->childNode (1)->isDrum);
    view.setRootItem (nullptr);
    delete row;
}

TEST (FolderTreeNode, SameOrBelow)
{
    // A slash at the end of either path makes no difference, case does, and the base "/" contains
    // every absolute path. "/m/kitsX" fails because the match has to end at a separator.
    const struct
    {
        const char* path;
        const char* base;
        bool below;
    } cases[] = {
        { "/m/kits/", "/m/kits", true }, { "/m/kits", "/m/kits/", true }, { "/m/kits/808", "/m/kits", true },
        { "/m/kits/808", "/m/kits/", true }, { "/m/kitsX", "/m/kits", false }, { "/m/Kits", "/m/kits", false },
        { "/anything/at/all", "/", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FolderCountCachePolicy::isSameOrBelow (c.path, c.base), c.below) << c.path << " in " << c.base;
}
