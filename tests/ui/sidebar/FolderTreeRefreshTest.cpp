/*
 * Checks the part that keeps the sidebar's tree in step with the library, the saved settings and
 * the window's browse source. Folders are changed in the database or settings first, then
 * refreshFolders is called and the rows, the source and the settings are compared. In the other
 * direction, selecting rows and calling scheduleFolderTreeSelectionUpdate posts a change that
 * reaches the source only when the messages are pumped. The fixture counts source changes and
 * content events, which shows whether a step caused one refresh, several or none. The last test
 * covers the timing lines written for folder operations.
 */
#include "ui/sidebar/FolderTreeRefresh.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "library/db/WatchedFolderRows.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/WindowContextRig.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/WindowModel.h"

#include <gtest/gtest.h>

using quillo::ui::ActiveCollection;
using quillo::ui::FolderOpTiming;
using quillo::ui::FolderTreeNode;
using quillo::ui::FolderTreeRefresh;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
// A library of two watched folders over folders made here, in the processor's own
// library, the settings file of the test's own data folder, and a refresher whose
// window hooks and verbs count calls, and each source chosen counts as the browse area's refresh.
struct RefreshFixture
{
    // Settings live in a subfolder of the test's own base, so what one test saves is not seen by
    // another that uses a different name.
    explicit RefreshFixture (const juce::String& name)
        : base (quillo::test::freshFolder (name)), settings (base.getChildFile ("data"))
    {
        for (const char* sub : { "one/a", "one/b", "two/c" })
        {
            EXPECT_TRUE (base.getChildFile (sub).createDirectory());
            EXPECT_TRUE (base.getChildFile (sub).getChildFile ("x.mid").replaceWithText ("MThd"));
        }
        EXPECT_TRUE (db.open (rig.processor->getDatabaseFile()));
        one = quillo::test::addFolder (db, path ("one"), "One");
        two = quillo::test::addFolder (db, path ("two"), "Two");
        rig.processor->getFlexibleCollectionManager().addCollection (FlexibleCollection ("c1", "Pads", "P"));
        // Only content events are counted, so other kinds of source change do not disturb the
        // number.
        refreshVerbCount = rig.events.sourcesChanged.subscribe ([this] (const quillo::ui::SourcesChange& change)
        {
            if (change.what == quillo::ui::SourcesChange::What::content)
                ++refreshVerbs;
        });
        // The browse area lists the files of each source chosen; here the test counts them.
        sourceChoices = source().changed.subscribe ([this] (const quillo::ui::BrowseSourceChange& change)
        {
            if (change.what == quillo::ui::BrowseSourceChange::What::source)
                ++fileRefreshes;
        });
        makeRefresh();
    }

    // Hands the hooks to a new refresher on the same tree. They are moved into it, so they have to
    // be built anew each time.
    void makeRefresh()
    {
        FolderTreeRefresh::Hooks hooks;
        // Uses the number of the kind as its row, so a recorded row 0 stands for the kind with
        // value 0.
        hooks.collections.rowForCollection = [] (const ActiveCollection& c) { return static_cast<int> (c.kind); };
        hooks.collections.selectCollectionsRow = [this] (int row) { collectionRows.push_back (row); };
        // Destroys the old refresher before the new one is built. Assigning directly would
        // construct the second while the first was still attached to the same tree.
        refresh.reset();
        refresh = std::make_unique<FolderTreeRefresh> (tree, rig.context, source(), suppress, std::move (hooks));
        refresh->context.folders.isNetworkPath = [] (const juce::String&) { return false; };
    }

    juce::String path (const char* relative) const { return base.getChildFile (relative).getFullPathName(); }
    juce::StringArray paths (std::initializer_list<const char*> relatives) const
    {
        juce::StringArray out;
        for (const auto* r : relatives)
            out.add (path (r));
        return out;
    }
    // The pointer is good only while the row exists; a refresh that rebuilds the tree replaces the
    // rows.
    FolderTreeNode* row (int index) const { return refresh->rootNode()->childNode (index); }
    quillo::ui::BrowseSource& source() { return rig.context.model.browseSource(); }
    const FolderSelection& folders() { return source().get().folderSelection; }
    const std::vector<ActiveCollection>& collections() { return source().get().activeCollections; }

    juce::File base;
    QuilloSettings settings;
    quillo::test::WindowContextRig rig { settings };
    QuilloDatabase db;
    juce::int64 one = 0, two = 0;
    juce::TreeView tree;
    bool suppress = false;
    std::vector<int> collectionRows;
    int fileRefreshes = 0, refreshVerbs = 0;
    quillo::ui::WindowEventSubscription refreshVerbCount, sourceChoices;
    // Declared last and so destroyed first, while the tree, the rig and the suppress flag it was
    // given are still there.
    std::unique_ptr<FolderTreeRefresh> refresh;
};
} // namespace

TEST (FolderTreeRefresh, LibraryChangesKeepRowsOpenAndSelected)
{
    RefreshFixture f ("sidebar-refresh-keep");
    f.refresh->refreshFolders (false);
    ASSERT_EQ (f.refresh->rootNode()->getNumSubItems(), 2);
    EXPECT_EQ (f.row (0)->displayName, "One");
    f.row (0)->setOpen (true);
    // Opening a row saves its path right away, with no refresh in between.
    EXPECT_EQ (f.settings.getBrowseFolderExpandedPaths(), f.paths ({ "one" }));
    auto* first = f.row (0);
    auto* a = first->childNode (0);
    a->setSelected (true, true, juce::dontSendNotification);

    // Changes that leave the set and the order of folders alone. They are written straight to the
    // database, so only the refresh can bring them into the rows.
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (f.db, f.two, true));
    ASSERT_TRUE (f.db.execute (("UPDATE watched_folders SET display_name = 'Second' WHERE id = " + juce::String (f.two)).toRawUTF8()));
    f.refresh->refreshFolders (false);
    // The second refresh finds nothing new and must leave the rows as they are too.
    f.refresh->refreshFolders (false);
    // Compares addresses: the same objects must still be there, not new rows that look alike.
    EXPECT_EQ (f.row (0), first);
    EXPECT_EQ (first->childNode (0), a);
    EXPECT_TRUE (first->isOpen());
    EXPECT_TRUE (a->isSelected());
    EXPECT_EQ (f.row (1)->displayName, "Second");
    EXPECT_TRUE (f.row (1)->isDrum);

    // A new order rebuilds: new rows, the remembered folder opened and the live selection selected again.
    {
        // Put into the browse source and not selected in the tree, so the rebuilt row can only
        // have got its selection from the source.
        FolderSelection folders;
        folders.folderPathPrefixes = { f.path ("one/a") };
        f.source().setFolderSelection (folders);
    }
    // From here on the earlier pointers to rows must not be used, because the rebuild replaces
    // them. The folder One is now at index 1.
    ASSERT_TRUE (WatchedFolderRows::reorderWatchedFolders (f.db, { f.two, f.one }));
    f.refresh->refreshFolders (false);
    EXPECT_EQ (f.row (1)->folderId, f.one);
    EXPECT_TRUE (f.row (1)->isOpen());
    ASSERT_EQ (f.row (1)->getNumSubItems(), 2);
    EXPECT_TRUE (f.row (1)->childNode (0)->isSelected());
    EXPECT_FALSE (f.row (0)->isOpen());

    // Closing the folder forgets it and everything remembered below it.
    f.row (1)->childNode (0)->setOpen (true);
    f.row (1)->setOpen (false);
    EXPECT_TRUE (f.settings.getBrowseFolderExpandedPaths().isEmpty());
}

TEST (FolderTreeRefresh, RemembersTheLastCollectionOnlyWhenItIsValid)
{
    // For each stored value, applied tells whether it became the active collection and kept
    // whether the setting still holds an object afterwards. Kind 5 accepts tempo index 2 but not
    // 3, kind 4 needs a parameter, and kind 7 needs the id of an existing collection, such as the
    // fixture's "c1". Missing fields are accepted for kind 2. Without any kind the value is not
    // applied, yet it stays stored.
    const struct
    {
        const char* stored;
        bool applied;
        bool kept;
    } cases[] = {
        { R"({"kind":5,"param":"","tempoIdx":3})", false, false },
        { R"({"kind":5,"param":"","tempoIdx":2})", true, true },
        { R"({"kind":4,"param":"","tempoIdx":0})", false, false },
        { R"({"kind":4,"param":"F#","tempoIdx":0})", true, true },
        { R"({"kind":7,"param":"gone","tempoIdx":0})", false, false },
        { R"({"kind":7,"param":"c1","tempoIdx":0})", true, true },
        { R"({"kind":0,"param":"","tempoIdx":0})", false, false },
        { R"({"kind":2})", true, true },
        { R"({"param":"x"})", false, true },
        // A kind or tempo no int holds is no collection, not a wrapped one.
        { R"({"kind":4294967297})", false, false },
        { R"({"kind":1e300})", false, false },
        { R"({"kind":5,"param":"","tempoIdx":4294967297})", false, false },
        // A number that names no kind is no collection either.
        { R"({"kind":8,"param":"x","tempoIdx":0})", false, false },
        { R"({"kind":-1,"param":"x","tempoIdx":0})", false, false },
    };
    for (const auto& c : cases)
    {
        // A new library and refresher for each case, so no restored collection carries over into
        // the next one.
        RefreshFixture f ("sidebar-refresh-last");
        // Stored before the first refresh, since that is the one that restores it.
        f.settings.setValue ("lastBrowseCollection", juce::JSON::parse (c.stored));
        f.refresh->refreshFolders (false);
        EXPECT_EQ (! f.collections().empty(), c.applied) << c.stored;
        EXPECT_EQ (f.settings.getValue ("lastBrowseCollection", {}).isObject(), c.kept) << c.stored;
        EXPECT_EQ (f.fileRefreshes, c.applied ? 1 : 0) << c.stored;
    }
}

TEST (FolderTreeRefresh, RestoresRememberedFoldersThatHaveRows)
{
    RefreshFixture f ("sidebar-refresh-restore");
    // The path "gone" has no row, so restoring also drops it from the saved list.
    f.settings.setBrowseFolderExpandedPaths ({ f.path ("one"), f.path ("gone") });
    // One opens, so one/a gets a row and is selected as a path prefix. Two is a watched folder and
    // is selected by its id, but stays closed, so two/c has no row. The unknown path is passed
    // over, which leaves two selected rows.
    f.refresh->pendingSelectedFolderPaths = { f.path ("one/a"), f.path ("two/c"), f.path ("two"), f.path ("elsewhere") };
    f.refresh->refreshFolders (false);
    EXPECT_EQ (f.folders().folderPathPrefixes, std::vector<juce::String> ({ f.path ("one/a") })) << "two is closed: c has no row";
    EXPECT_EQ (f.folders().folderIds, std::vector<juce::int64> ({ f.two }));
    EXPECT_EQ (f.settings.getBrowseFolderExpandedPaths(), f.paths ({ "one" }));
    EXPECT_EQ (f.tree.getNumSelectedItems(), 2);

    RefreshFixture g ("sidebar-refresh-restore-none");
    // The only remembered folder lies in a closed one, so nothing can be selected. The sidebar
    // then falls back to row 0 of the collections, and the saved selection is still an array.
    g.refresh->pendingSelectedFolderPaths = { g.path ("two/c") };
    g.refresh->refreshFolders (false);
    EXPECT_TRUE (g.folders().isEmpty());
    EXPECT_EQ (g.collectionRows, std::vector<int> ({ 0 }));
    EXPECT_TRUE (g.settings.getValue ("browseFolderSelectedPaths", juce::var()).isArray());
}

TEST (FolderTreeRefresh, RemovedFoldersLeaveTheSelection)
{
    {
        RefreshFixture f ("sidebar-refresh-prune-root");
        f.refresh->refreshFolders (false);
        FolderSelection folders;
        folders.addRoot (f.one);
        // Chosen together with a collection, to see what becomes of the collection when the folder
        // goes. Here the watched folder itself is selected by id, and its removal clears both and
        // selects row 0.
        f.source().setSource ({ { Kind::Favorites, {}, 0 } }, folders);
        ASSERT_TRUE (WatchedFolderRows::removeWatchedFolder (f.db, f.one));
        f.refresh->refreshFolders (false);
        EXPECT_TRUE (f.folders().isEmpty());
        EXPECT_TRUE (f.collections().empty());
        EXPECT_EQ (f.collectionRows.back(), 0);
    }
    {
        RefreshFixture f ("sidebar-refresh-prune-sub");
        f.refresh->refreshFolders (false);
        FolderSelection folders;
        // The same removal, but with a subfolder selected by path. The folder selection is emptied
        // as before, while the collection stays.
        folders.folderPathPrefixes = { f.path ("one/a") };
        f.source().setSource ({ { Kind::Favorites, {}, 0 } }, folders);
        ASSERT_TRUE (WatchedFolderRows::removeWatchedFolder (f.db, f.one));
        f.refresh->refreshFolders (false);
        EXPECT_TRUE (f.folders().isEmpty());
        EXPECT_EQ (f.collections().size(), 1u);
    }
}

TEST (FolderTreeRefresh, ABurstOfSelectionChangesAppliesOnce)
{
    RefreshFixture f ("sidebar-refresh-burst");
    f.refresh->refreshFolders (false);
    f.row (0)->setOpen (true);
    f.source().setCollections ({ { Kind::Favorites, {}, 0 } });
    // Choosing the collection above was itself counted as a source change, so the count starts
    // again from zero.
    f.fileRefreshes = 0;
    // Selected without notification, so the only updates posted are the explicit calls in this
    // test.
    f.row (0)->setSelected (true, true, juce::dontSendNotification);
    f.refresh->scheduleFolderTreeSelectionUpdate (false);
    f.row (0)->childNode (1)->setSelected (true, false, juce::dontSendNotification);
    f.refresh->scheduleFolderTreeSelectionUpdate (false);
    f.row (1)->setSelected (true, false, juce::dontSendNotification);
    // Two plain calls are followed by an additive one, and the single update that results is
    // additive: the collection chosen earlier survives.
    f.refresh->scheduleFolderTreeSelectionUpdate (true);
    quillo::test::drainQueuedMessages();

    EXPECT_EQ (f.fileRefreshes, 1);
    EXPECT_EQ (f.refreshVerbs, 0) << "the browse area follows the source; no verb asks for the files";
    // Watched folders are passed on by id and subfolders by path. The saved list puts the two
    // watched folders first, although one/b was selected before two.
    EXPECT_EQ (f.folders().folderIds, std::vector<juce::int64> ({ f.one, f.two }));
    EXPECT_EQ (f.folders().folderPathPrefixes, std::vector<juce::String> ({ f.path ("one/b") }));
    EXPECT_EQ (f.collections().size(), 1u) << "additive keeps the collections";
    EXPECT_EQ (f.settings.getBrowseFolderSelectedPaths(), f.paths ({ "one", "two", "one/b" }));
    EXPECT_EQ ((int) f.settings.getValue ("lastBrowseCollection", {})["kind"], 1);

    // Once the window is going, a posted update does nothing.
    f.refresh->scheduleFolderTreeSelectionUpdate (false);
    // Set after the update is posted but before it runs, so the posted call itself has to look at
    // the flag.
    f.refresh->context.editorGoneFlag->store (true);
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (f.fileRefreshes, 1);
}

TEST (FolderTreeRefresh, TimingLinesShowTheSlowPartFromOneHundredMilliseconds)
{
    // The timer registers itself in this pointer. One created while another is registered marks
    // itself as nested and leaves the pointer alone, so the outer operation stays current after
    // the inner one ends.
    FolderOpTiming* current = nullptr;
    FolderOpTiming outer (current, "select", "2 item(s)");
    EXPECT_EQ (current, &outer);
    {
        FolderOpTiming inner (current, "expand", "a");
        EXPECT_TRUE (inner.nested);
        EXPECT_EQ (current, &outer);
    }
    outer.settings = 12.4;
    outer.files = 60.6;
    outer.list = 40.0;
    // The limit is compared with the exact time: 99.6 is printed as 100 but still gets the short
    // line. The parts are rounded as well, 12.4 to 12 and 60.6 to 61.
    EXPECT_EQ (outer.lineFor (99.6), "[timing] folder-op select '2 item(s)' total=100 settings=12 files=61 ms");
    // The three parts add up to 113, more than the total of 100, so rest is shown as 0 and not as
    // a negative number.
    EXPECT_EQ (outer.lineFor (100.0), "[timing] folder-op select '2 item(s)' total=100 settings=12 files=61 ms | slow-detail exists=0 "
                                      "probe=0 list=40 drumdb=0 emptyprobe=0 watched=0 persist=0 chips=0 rest=0 ms");
    // With a total of 250 the remainder is 250 - 12.4 - 60.6 - 40 = 137.
    EXPECT_TRUE (outer.lineFor (250.0).endsWith ("rest=137 ms"));
}
