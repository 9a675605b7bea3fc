// The count passes' connection, on real threads: it outlives a pass, a cancelled one
// included, and still follows the library's changes and its file.
#include "ui/sidebar/CollectionCounts.h"

#include "library/db/LibraryConnectionRegistry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdio>

using quillo::test::FileRow;
using quillo::ui::CollectionCounts;

namespace
{
// The counter under test on a real library, quiet, with its Smart Collections group open;
// `onPost` sees each record the pass hands on, on the pass's thread.
struct KeptConnectionRig
{
    KeptConnectionRig() : base (quillo::test::freshFolder ("count-connection"))
    {
        dbFile = base.getChildFile ("Quillo_Library.db");
        EXPECT_TRUE (db.open (dbFile));
        state.collectionCountsOn = true;
        state.flexibleExpanded = true;
        CollectionCounts::Hooks hooks;
        hooks.activity.isLibraryScanning = [] { return false; };
        hooks.activity.lastScanActivityMs = [] { return (std::int64_t) 0; };
        hooks.activity.queryEngineBusy = [] { return false; };
        hooks.activity.lastForegroundListActivityMs = [] { return 0.0; };
        hooks.activity.nowMs = [] { return (std::int64_t) 10000000000LL; };
        hooks.activity.nowHiResMs = [] { return 10000000000.0; };
        hooks.databaseFile = [this] { return fileNow(); };
        hooks.libraryChangeCounter = [this] { return counter.load(); };
        hooks.libraryContentSeq = [] { return (std::int64_t) 1; };
        hooks.enabledCollections = [] { return std::vector<FlexibleCollection> { FlexibleCollection ("bass", "Bass", {}, { "bass" }) }; };
        hooks.post = [this] (std::function<void()> f)
        {
            if (onPost)
                onPost();
            juce::MessageManager::callAsync (std::move (f));
        };
        counts = std::make_unique<CollectionCounts> (state, std::move (hooks), gone);
    }

    juce::File fileNow() const
    {
        const std::lock_guard<std::mutex> held (fileLock);
        return dbFile;
    }
    void moveTo (const juce::File& file)
    {
        const std::lock_guard<std::mutex> held (fileLock);
        dbFile = file;
    }
    // A library change: rows written, the change counter moved, counts asked for.
    void addBassFiles (QuilloDatabase& library, int n)
    {
        for (int i = 0; i < n; ++i)
            quillo::test::addFileRow (library, { .path = "/lib/Bass " + juce::String (++written) + ".mid" });
        ++counter;
        counts->requestCountRefresh();
    }
    bool settle()
    {
        return quillo::test::pumpMessagesUntil ([this] { return ! counts->countPassRunning.load(); }, quillo::test::failureDeadline);
    }
    std::optional<int> count (const juce::String& key) const
    {
        const auto it = state.collectionCountCache.find (key);
        return it != state.collectionCountCache.end() ? std::optional<int> (it->second) : std::nullopt;
    }

    juce::File base;
    mutable std::mutex fileLock;
    juce::File dbFile;
    QuilloDatabase db;
    std::vector<quillo::ui::ActiveCollection> active;
    FolderSelection folders;
    quillo::ui::SidebarState state { active, folders };
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    std::atomic<int> counter { 1 };
    int written = 0;
    std::function<void()> onPost;
    std::unique_ptr<CollectionCounts> counts;
};
} // namespace

TEST (CollectionCountConnection, ACancelledPassLeavesItOpenAndTheNextPassCountsTheNewRows)
{
    KeptConnectionRig rig;
    rig.addBassFiles (rig.db, 3);
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (3));
    EXPECT_EQ (rig.count ("flexible:bass"), std::optional<int> (3));

    // The file list in view wins once the first result is on its way: the pass ends
    // before its smart collection result.
    const auto cancel = rig.counts->countCancelFlag;
    rig.onPost = [cancel] { cancel->store (true); };
    rig.addBassFiles (rig.db, 2);
    ASSERT_TRUE (rig.settle());
    rig.onPost = nullptr;
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (5));
    EXPECT_FALSE (rig.counts->flexibleCountsValid);

    // The next pass works on the same connection and sees what was written since.
    rig.addBassFiles (rig.db, 1);
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (6));
    EXPECT_EQ (rig.count ("flexible:bass"), std::optional<int> (6));
    EXPECT_TRUE (rig.counts->flexibleCountsValid);

    // One connection served the three passes and is kept: the library swap's close finds
    // it, and the next pass opens it again.
    EXPECT_EQ (LibraryConnectionRegistry::closeAll (rig.dbFile), 1);
    rig.addBassFiles (rig.db, 1);
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (7));

    // It goes with the counts.
    rig.counts.reset();
    EXPECT_EQ (LibraryConnectionRegistry::closeAll (rig.dbFile), 0);
}

TEST (CollectionCountConnection, ItFollowsTheLibraryFile)
{
    KeptConnectionRig rig;
    const auto first = rig.dbFile;
    rig.addBassFiles (rig.db, 2);
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (2));

    // Another library file: the pass counts it, and the connection on the first closes.
    const auto other = rig.base.getChildFile ("Other").getChildFile ("Quillo_Library.db");
    QuilloDatabase otherDb;
    ASSERT_TRUE (otherDb.open (other));
    rig.moveTo (other);
    rig.addBassFiles (otherDb, 4);
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (4));
    EXPECT_EQ (LibraryConnectionRegistry::closeAll (first), 0) << "the connection on the first file is gone";

    // A file put under the same path by another process: the next pass opens that one.
    otherDb.close();
    const auto replacement = rig.base.getChildFile ("replacement.db");
    {
        QuilloDatabase library;
        ASSERT_TRUE (library.open (replacement));
        for (int i = 0; i < 7; ++i)
            quillo::test::addFileRow (library, { .path = "/lib/R" + juce::String (i) + ".mid" });
    }
    ASSERT_EQ (std::rename (replacement.getFullPathName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
    ++rig.counter;
    rig.counts->requestCountRefresh();
    ASSERT_TRUE (rig.settle());
    EXPECT_EQ (rig.count ("static:all"), std::optional<int> (7));
}
