// Collection activation, closing tabs and tabs of added folders in a real window.
#include "ui/editor/BrowseEditor.h"

#include "tests/master/playback/GridTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/shell/browse/BrowseController.h"

using namespace quillo::test;
using namespace std::chrono_literals;
using Collection = quillo::ui::ActiveCollection;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
class CollectionActivationWindow : public EditorWindowFixture
{
protected:
    // Kinds in the order the live state holds them, so comparing them checks the order as well as
    // the content. Key names and ids are dropped: C major shows up just as Kind::Key.
    std::vector<Kind> activeKinds() const
    {
        std::vector<Kind> kinds;
        for (const auto& c : editor->getBrowse().getLiveState().activeCollections)
            kinds.push_back (c.kind);
        return kinds;
    }
};
} // namespace

TEST_F (CollectionActivationWindow, TheActivationTableAndItsEvent)
{
    auto& e = *editor;
    const Collection all { Kind::All, {}, 0 }, favorites { Kind::Favorites, {}, 0 }, recent { Kind::Recent, {}, 0 },
        unrated { Kind::Unrated, {}, 0 }, cMajor { Kind::Key, "C", 0 };

    // The steps build on each other: a step starts from the list the one before it left, so moving
    // or dropping a row changes what the later rows must expect. For example, unrated after
    // favorites replaces it, giving { Unrated }; recent then joins it, giving { Unrated, Recent };
    // cMajor goes behind them and is taken out by its second activation.
    const struct
    {
        Collection collection;
        bool additive;
        std::vector<Kind> expected;
    } steps[] = {
        { favorites, false, { Kind::Favorites } },
        { unrated, true, { Kind::Unrated } },                // favorites and unrated share a slot
        { recent, true, { Kind::Unrated, Kind::Recent } }, // its own slot
        { cMajor, true, { Kind::Unrated, Kind::Recent, Kind::Key } },
        { cMajor, true, { Kind::Unrated, Kind::Recent } }, // the same key again removes it
        { all, true, {} },                                   // "All Files" always empties the list
        { recent, true, { Kind::Recent } },
        { favorites, false, { Kind::Favorites } },
    };
    // Must exist before the loop, as the count below includes the event of the first step.
    EventLog events;
    int n = 0;
    for (const auto& step : steps)
    {
        // A file is selected anew before each step, so that the 0 checked below has to come from
        // the activation. Passing back the present selectionFromGalaxy leaves that flag as it was.
        e.getBrowse().getSource().setSelectedFile (42, e.getBrowse().getLiveState().selectionFromGalaxy);
        e.getSidebar().applyCollectionActivation (step.collection, step.additive);
        EXPECT_EQ (activeKinds(), step.expected) << n;
        EXPECT_EQ (e.getBrowse().getLiveState().selectedFileId, 0) << n; // the remembered file is forgotten
        ++n;
    }
    // One event per step, including the second cMajor, which removes a kind, and all, which
    // empties the list. This is an assertion because back() below needs a log that is not empty.
    ASSERT_EQ (events.count ("collection.select"), (int) std::size (steps));
    // Held to the end of the test, since last refers into the vector and the loop below walks it.
    const juce::ScopedLock hold (events.lock);
    const auto& last = events.events.back();
    EXPECT_EQ (last.category, ActivityCategory::Collection);
    EXPECT_EQ (last.message, "Selected collection");
    // The last step leaves just Favorites in the list, and its kind is logged as a number in text
    // form.
    EXPECT_EQ (last.details["kind"], "1");
    EXPECT_EQ (last.details["name"], e.getBrowse().displayNameForActiveSet());
    EXPECT_FALSE (last.details["name"].isEmpty());
    // An empty set names "All Files" and kind 0.
    bool sawEmpty = false;
    // The event of the step with all is found by its kind, not by its position. sawEmpty keeps the
    // test from passing when no event matches and the name is never compared.
    for (const auto& event : events.events)
        if (event.name == "collection.select" && event.details["kind"] == "0")
        {
            sawEmpty = true;
            EXPECT_EQ (event.details["name"], e.getSidebar().displayNameForActiveCollection (all));
        }
    EXPECT_TRUE (sawEmpty);
}

TEST_F (CollectionActivationWindow, NonAdditiveActivationClearsTheFoldersQuietly)
{
    auto& e = *editor;
    {
        // A copy of the present selection, changed and then handed back whole. Root 5 is the one
        // folder id counted below.
        auto folders = e.getBrowse().getLiveState().folderSelection;
        folders.addRoot (5);
        folders.folderPathPrefixes.push_back ("/music/a");
        e.getBrowse().getSource().setFolderSelection (folders);
    }
    // An additive activation keeps the folder, so one id remains. With additive false the next
    // call must empty the folder selection, and Favorites replaces Recent instead of joining it.
    e.getSidebar().applyCollectionActivation ({ Kind::Recent, {}, 0 }, true);
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds.size(), 1u);
    e.getSidebar().applyCollectionActivation ({ Kind::Favorites, {}, 0 }, false);
    EXPECT_TRUE (e.getBrowse().getLiveState().folderSelection.isEmpty());
    // The tree has a selection of its own, which must agree with the emptied live state.
    EXPECT_EQ (e.getSidebar().getFolderTree().getNumSelectedItems(), 0);
    EXPECT_EQ (activeKinds(), std::vector<Kind> ({ Kind::Favorites }));
}

TEST_F (CollectionActivationWindow, ClosingTheActiveFirstOfThreeTabs)
{
    auto& e = *editor;
    e.getBrowse().openInNewTab ({ Kind::Favorites, {}, 0 });
    e.getBrowse().openInNewTab ({ Kind::Recent, {}, 0 });
    ASSERT_EQ (e.getBrowse().getTabs().size(), 3u);
    e.getBrowse().switchToTab (0);
    ASSERT_EQ (e.getBrowse().getActiveTabIndex(), 0);
    // Taken before the close, because this tab moves from index 1 to index 0 when the first one
    // goes. The active index stays 0 and then means this tab.
    const auto second = e.getBrowse().getTabs()[1];
    e.getBrowse().closeTab (0);
    ASSERT_EQ (e.getBrowse().getTabs().size(), 2u);
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), 0);
    EXPECT_EQ (e.getBrowse().getTabs()[0], second);
    // The last tab is never closed; bad indices do nothing.
    e.getBrowse().closeTab (5);
    e.getBrowse().closeTab (-1);
    // Index 1 is valid here and its close leaves one tab. The call after it names a valid index
    // too, and is refused because that tab is the last.
    e.getBrowse().closeTab (1);
    e.getBrowse().closeTab (0);
    EXPECT_EQ (e.getBrowse().getTabs().size(), 1u);
}

TEST_F (CollectionActivationWindow, TwoFolderAddsInARowLeaveOneAutoOpenedTab)
{
    auto& e = *editor;
    const auto before = e.getBrowse().getTabs().size();
    e.getBrowse().openAddedFoldersInNewTab ({});
    EXPECT_EQ (e.getBrowse().getTabs().size(), before);

    e.getBrowse().openAddedFoldersInNewTab ({ 11 });
    ASSERT_EQ (e.getBrowse().getTabs().size(), before + 1);
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds, std::vector<juce::int64> ({ 11 }));
    // The tab opened for folder 11 does not stay beside a new one: the count remains before + 1,
    // and the selection is 12 and 13 without 11.
    e.getBrowse().openAddedFoldersInNewTab ({ 12, 13 });
    EXPECT_EQ (e.getBrowse().getTabs().size(), before + 1);
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds, std::vector<juce::int64> ({ 12, 13 }));
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), (int) e.getBrowse().getTabs().size() - 1);

    // A tab the user touched stays: searching in it keeps it beside the next one.
    e.getBrowse().getSource().setSearch ("kick");
    e.getBrowse().openAddedFoldersInNewTab ({ 14 });
    EXPECT_EQ (e.getBrowse().getTabs().size(), before + 2);
}
