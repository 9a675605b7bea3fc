// Watched folders on a real library and scanner: the nesting checks, the scan each
// add asks for, excluded subfolders coming back and reordering.
#include "master/libraryops/WatchedFolders.h"

#include "library/db/WatchedFolderRows.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/TestHome.h"

#include <atomic>

namespace
{
using namespace quillo::test;
using quillo::master::AddFolderStatus;

// Each test runs against a real library database that the fixture prepares but leaves closed, so a
// test can check the refusals before it opens the connection itself. Calls go through folders(),
// and their effects are read from four places: the returned result, the rows, the captured
// activity lines and the log. Tests that would start folder scans swap in a stub held by release
// and counted by scanned, which the scanner's thread and the test thread share.
class WatchedFoldersTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be up first, since prepareOpen() and the tests build on what it
        // creates.
        LibraryOpsTest::SetUp();
        prepareOpen();
        tree = TestHome::folder().getChildFile ("tree");
        // The names are chosen to trip a careless path comparison. Music2 shares the prefix Music,
        // and music differs from it only in case. Creating Music/Beats and Disabled/Sub also
        // creates their parents, which the tests add as watched folders.
        for (const auto* name : { "Music/Beats", "Music2", "music", "Disabled/Sub" })
            ASSERT_TRUE (tree.getChildFile (name).createDirectory());
    }

    void TearDown() override
    {
        // A held scan loops until this flag is set, so it has to be raised before the base
        // teardown, or a scan still waiting would never return. That scan also reads members of
        // this fixture, which must still exist while it runs.
        release = true;
        LibraryOpsTest::TearDown();
    }

    // Folder scans wait until released, so the scanner stays busy.
    void openWithHeldScans()
    {
        // The stub can only be installed after opening, because the scanner is fetched from the
        // opened library.
        ops->libraryOpen().openDatabaseOnMessageThread();
        LibraryScanner::ScanWork work;
        work.scanFolder = [this] (LibraryScanner&, QuilloDatabase&, const LibraryScanner::ScanRequest& request) {
            // Counting comes before the wait, so a test can tell that a scan has begun while it is
            // still being held.
            scanned.fetch_add (1);
            while (! release.load())
                juce::Thread::sleep (5);
            juce::ignoreUnused (request);
            return LibraryScanner::ScanResult {};
        };
        ops->libraryOpen().getScanner()->setScanWork (work);
    }

    quillo::master::WatchedFolders& folders() { return ops->watchedFolders(); }
    juce::String path (const char* name) const { return tree.getChildFile (name).getFullPathName(); }

    juce::File tree;
    // Both members are atomic because the stub uses them on the scanner's side while the test
    // thread sets or reads them.
    std::atomic<bool> release { false };
    std::atomic<int> scanned { 0 };
};

TEST (SameOrChildPathTest, PrefixesNeedTheSeparator)
{
    // A path counts as its own child. /Music2 starts with /Music, but the next character is 2 and
    // not a slash, so it is no child. The comparison is case-sensitive, and an empty parent
    // matches because the separator alone is already a prefix of /Music.
    EXPECT_TRUE (quillo::master::sameOrChildPath ("/Music", "/Music"));
    EXPECT_TRUE (quillo::master::sameOrChildPath ("/Music/Beats", "/Music"));
    EXPECT_FALSE (quillo::master::sameOrChildPath ("/Music2", "/Music"));
    EXPECT_FALSE (quillo::master::sameOrChildPath ("/music/Beats", "/Music"));
    EXPECT_TRUE (quillo::master::sameOrChildPath ("/Music", ""));
}

TEST_F (WatchedFoldersTest, AddingChecksEveryWatchedFolderForNesting)
{
    // The row is stored with a trailing slash while the cases below pass the path without one, so
    // the checks have to treat both spellings as the same folder. The id is kept to compare with
    // what AlreadyWatched returns.
    const auto music = addFolder (setup, path ("Music") + "/", "Music");
    const auto disabled = addFolder (setup, path ("Disabled"), "Disabled");
    // A disabled folder still takes part in the nesting check, which is why Disabled/Sub is
    // refused below as lying inside a watched folder.
    ASSERT_TRUE (setup.execute (("UPDATE watched_folders SET enabled = 0 WHERE id = " + juce::String (disabled)).toRawUTF8()));
    openWithHeldScans();
    ActivityCapture activity;

    struct Case
    {
        juce::File folder;
        AddFolderStatus status;
        const char* message;
    };
    const auto aFile = tree.getChildFile ("plain.mid");
    ASSERT_TRUE (aFile.replaceWithText ("x"));
    // The rows run in order against one library, so the order matters. The refusals come first,
    // then Music2 is added while the scanner is idle, and music follows while that scan is held,
    // which gives the busy message. The doubled leading slash and the trailing "/." are other
    // spellings of Music and must resolve to it.
    const std::vector<Case> cases = {
        { tree.getChildFile ("Music/Beats"), AddFolderStatus::InsideWatchedFolder, "This folder is already inside a watched folder." },
        { tree, AddFolderStatus::ContainsWatchedFolder, "This folder contains an existing watched folder." },
        { tree.getChildFile ("Music"), AddFolderStatus::AlreadyWatched, "This folder is already watched." },
        { juce::File ("/" + path ("Music")), AddFolderStatus::AlreadyWatched, "This folder is already watched." },
        { juce::File (path ("Music") + "/."), AddFolderStatus::AlreadyWatched, "This folder is already watched." },
        { tree.getChildFile ("Disabled/Sub"), AddFolderStatus::InsideWatchedFolder, "This folder is already inside a watched folder." },
        { juce::File ("/"), AddFolderStatus::ContainsWatchedFolder, "This folder contains an existing watched folder." },
        { aFile, AddFolderStatus::NotAdded, "The selected item is not a folder." },
        { tree.getChildFile ("Music2"), AddFolderStatus::Added, "Folder added." },
        { tree.getChildFile ("music"), AddFolderStatus::Added, "Scan laeuft - Ordner folgt." },
    };
    for (const auto& c : cases)
    {
        const auto result = folders().addWatchedFolder (c.folder);
        EXPECT_EQ (result.status, c.status) << c.folder.getFullPathName();
        EXPECT_EQ (result.message, c.message) << c.folder.getFullPathName();
        if (c.status == AddFolderStatus::AlreadyWatched)
        {
            // The refusal hands back the id of the folder already stored, so a caller can go on
            // with that one.
            EXPECT_EQ (result.folderId, music);
        }
        if (c.status == AddFolderStatus::Added)
        {
            // For Music2 this waits for its held scan to begin. For music the count is already 1,
            // so the wait ends at once.
            EXPECT_GT (result.folderId, 0);
            // The first add's scan holds the scanner, so the second sees it busy.
            ASSERT_TRUE (pumpUntil ([&] { return scanned.load() >= 1; }));
        }
    }
    // Both lines are counted over the whole table, so a refused case that logged an add or a scan
    // would push a total above 2. The second scan.start appears while the first scan is still
    // held, so it does not depend on that scan finishing.
    int adds = 0, starts = 0;
    for (const auto& line : activity.lines())
    {
        adds += line.startsWith ("folder.add path=") ? 1 : 0;
        starts += line.startsWith ("scan.start path=") ? 1 : 0;
    }
    EXPECT_EQ (adds, 2);
    EXPECT_EQ (starts, 2) << "one folder scan per added folder";
    EXPECT_TRUE (log.contains ("folder add: " + path ("Music2")));
    release = true;
}

TEST_F (WatchedFoldersTest, WithoutAConnectionOrOffTheMessageThreadTheDatabaseIsNotReady)
{
    // The database has not been opened yet, so the call is refused before the folder itself
    // matters.
    auto result = folders().addWatchedFolder (tree.getChildFile ("Music2"));
    EXPECT_EQ (result.status, AddFolderStatus::DatabaseNotReady);
    EXPECT_EQ (result.message, "Database not ready.");
    EXPECT_GT (ops->getLastActivityMs(), 0) << "a refused call still counts as activity";
    ops->libraryOpen().openDatabaseOnMessageThread();
    // The connection is open now and only the thread is wrong, yet the status is the same; the log
    // line tells the two causes apart. The result is written by reference and read on the next
    // line, so the call has to be over when offThread returns.
    offThread ([&] { result = folders().addWatchedFolder (tree.getChildFile ("Music2")); });
    EXPECT_EQ (result.status, AddFolderStatus::DatabaseNotReady);
    EXPECT_TRUE (log.contains ("addWatchedFolder skipped: not on message thread"));
    // Here the connection and the thread are both right, and the request is still turned down for
    // folder id 0.
    EXPECT_FALSE (folders().requestLibraryFolderScan (tree, 0));
}

TEST_F (WatchedFoldersTest, ExcludedSubfoldersComeBackAndOnlyExistingOnesAreScanned)
{
    openWithHeldScans();
    // Releasing in advance lets the stub return at once, so this test only replaces the scan work
    // and holds nothing.
    release = true;
    const auto present = root.getChildFile ("Present");
    ASSERT_TRUE (present.createDirectory());
    const auto missing = root.getChildFile ("Missing").getFullPathName();
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (*ops->getConnection(), folderId, present.getFullPathName()));
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (*ops->getConnection(), folderId, missing));
    // The two rows were written straight to the table, so the cached exclusions have to be
    // reloaded before they match it.
    ops->libraryOpen().refreshExcludedSubfolderCache();
    ActivityCapture activity;

    // This path was never excluded, so there is nothing to bring back and the call reports false.
    EXPECT_FALSE (folders().includeSubfolders (folderId, { root.getChildFile ("Never").getFullPathName() }));
    EXPECT_TRUE (folders().includeSubfolders (folderId, { present.getFullPathName(), missing }));
    EXPECT_TRUE (WatchedFolderRows::getExcludedSubfoldersForFolder (*ops->getConnection(), folderId).isEmpty());
    // The cache must follow the table. The folder keeps its entry with an empty list, as at()
    // would throw if the key were gone.
    EXPECT_TRUE (ops->libraryOpen().getExcludedSubfolders().at (folderId).empty());
    EXPECT_TRUE (activity.lines().contains ("scan.start path=" + present.getFullPathName()));
    EXPECT_TRUE (activity.lines().contains ("folder.include folder_count=2"));
    // Two lines in total show that neither the refused call nor the missing folder logged anything
    // of its own. The missing one still counts in folder_count=2, because its exclusion was
    // removed too.
    EXPECT_EQ (activity.lines().size(), 2);
}

TEST_F (WatchedFoldersTest, ReorderingWritesTheListPositions)
{
    ops->libraryOpen().openDatabaseOnMessageThread();
    const auto a = addFolder (setup, path ("Music2"), "A");
    const auto b = addFolder (setup, path ("music"), "B");
    // The position in the list becomes display_order, so b gets 0 and a gets 1, the reverse of the
    // order in which they were added.
    folders().reorderWatchedFolders ({ b, a });
    EXPECT_EQ (queryText ("SELECT display_order FROM watched_folders WHERE id = " + juce::String (b)), "0");
    EXPECT_EQ (queryText ("SELECT display_order FROM watched_folders WHERE id = " + juce::String (a)), "1");
    EXPECT_TRUE (log.contains ("folder reorder: 2 folders"));
}
TEST_F (WatchedFoldersTest, MarkingAFolderOnlineOrOfflineWritesItsRowAndTellsTheActivityLog)
{
    EXPECT_FALSE (folders().setWatchedFolderOnline (folderId, false));
    EXPECT_TRUE (log.contains ("setWatchedFolderOnline skipped: database not ready"));
    ops->libraryOpen().openDatabaseOnMessageThread();
    // Starting from true makes the later false prove that the call ran and refused.
    bool offThreadResult = true;
    offThread ([&] { offThreadResult = folders().setWatchedFolderOnline (folderId, false); });
    EXPECT_FALSE (offThreadResult);
    EXPECT_TRUE (log.contains ("setWatchedFolderOnline skipped: not on message thread"));
    const auto before = ops->getLastActivityMs();
    // The stamp is compared in milliseconds, so without this pause a renewed stamp could equal the
    // old one and go unnoticed.
    juce::Thread::sleep (5);
    ActivityCapture activity;

    const auto online = [this] { return queryText ("SELECT is_online FROM watched_folders WHERE id = " + juce::String (folderId)); };
    EXPECT_EQ (online(), "1");
    EXPECT_TRUE (folders().setWatchedFolderOnline (folderId, false));
    EXPECT_EQ (online(), "0");
    EXPECT_TRUE (folders().setWatchedFolderOnline (folderId, true));
    EXPECT_EQ (online(), "1");
    const auto id = juce::String (folderId);
    EXPECT_EQ (activity.lines(), juce::StringArray ("folder.online.set id=" + id + " online=0", "folder.online.set id=" + id + " online=1"));
    EXPECT_EQ (ops->getLastActivityMs(), before) << "marking a folder is no user activity";
}

TEST_F (WatchedFoldersTest, ARescanRequestRunsTheQuickOrTheFullScan)
{
    // No scanner exists before the database is opened, so this request can start nothing and only
    // leaves its activity stamp.
    folders().requestLibraryRescan (true);
    EXPECT_GT (ops->getLastActivityMs(), 0) << "stamped without a scanner too";

    ops->libraryOpen().openDatabaseOnMessageThread();
    std::vector<bool> forced;
    // The stub appends from the scanner's side while the waiting predicate reads the size, so both
    // take this lock.
    juce::CriticalSection forcedLock;
    LibraryScanner::ScanWork work;
    work.scanWatchedFolders = [&] (LibraryScanner&, QuilloDatabase&, bool force) {
        const juce::ScopedLock held (forcedLock);
        forced.push_back (force);
        return LibraryScanner::ScanResult {};
    };
    ops->libraryOpen().getScanner()->setScanWork (work);
    // The flag passed here arrives as force in the stub: false for the quick scan, true for the
    // full one. Two requests made back to back must give two runs, not one merged run.
    folders().requestLibraryRescan (false);
    folders().requestLibraryRescan (true);
    ASSERT_TRUE (pumpUntil ([&] {
        const juce::ScopedLock held (forcedLock);
        return forced.size() == 2;
    }));
    EXPECT_EQ (forced, (std::vector<bool> { false, true })) << "in the order asked";
}

TEST_F (WatchedFoldersTest, ClearingRecentNeedsTheMaintenanceTokenAndKeepsIt)
{
    const auto played = addLibraryFile ("played.mid");
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET last_played = 1700000000 WHERE id = " + juce::String (played)).toRawUTF8()));
    ops->libraryOpen().openDatabaseOnMessageThread();
    ActivityCapture activity;

    // A second session takes the maintenance token first, so the clear below meets a foreign
    // owner. The returned registration is kept in a variable until the test ends.
    auto other = registry->registerMaster ("other-session", "token-B");
    ASSERT_TRUE (registry->tryClaimMaintenance ("token-B"));
    folders().clearRecentCollection();
    EXPECT_TRUE (log.contains ("clearRecentCollection: not maintenance owner, skipped"));
    EXPECT_TRUE (activity.lines().isEmpty());
    EXPECT_GT (ops->getLastActivityMs(), 0) << "a refused call still counts as activity";
    // Settling before the read gives a clear that was wrongly started the chance to show up in the
    // row.
    settle();
    EXPECT_EQ (queryText ("SELECT last_played FROM midi_files WHERE id = " + juce::String (played)), "1700000000");

    // With the token free, the next call claims it by itself, clears the row to 0 and stays the
    // holder afterwards.
    registry->releaseMaintenance ("token-B");
    folders().clearRecentCollection();
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "db.clearRecent" }));
    ASSERT_TRUE (pumpUntil ([&] { return queryText ("SELECT last_played FROM midi_files WHERE id = " + juce::String (played)) == "0"; }));
    EXPECT_EQ (SessionRegistry::readStr (registry->layout()->tail.maintenanceHolderToken), "token-A") << "the claim stays";
    juce::ignoreUnused (other);
}
} // namespace
