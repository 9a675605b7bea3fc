// The browse list built alone on fake ports over a real library file: refresh, results,
// reveal and tabs, through the area's own query engines and the settings file. The
// library port answers the file's record and the watched folders; the rows come from
// the engines reading the file the port names.
#include "tests/support/FakeWindowRig.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseQueryEngine.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/shell/browse/BrowseAloneRig.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/BrowseTabs.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/session/SidebarCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quillo::test;
using namespace std::chrono_literals;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
namespace command = quillo::ui::command;

class BrowseListWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        auto& library = rig.library;
        library.databaseFile = freshLibraryFile ("browse-list");
        ASSERT_TRUE (library.databaseFile.getParentDirectory().createDirectory());
        QuilloDatabase db;
        ASSERT_TRUE (db.open (library.databaseFile));
        midiFolder = library.databaseFile.getParentDirectory().getChildFile ("midi").getFullPathName();
        folderId = addFolder (db, midiFolder);
        ASSERT_TRUE (db.execute ("BEGIN"));
        for (int i = 0; i < 1200; ++i)
            ids.push_back (addFile (db, folderId, midiFolder + (i < 100 ? "/kick" : "/file") + juce::String (i).paddedLeft ('0', 4) + ".mid"));
        ASSERT_TRUE (db.execute ("COMMIT"));
        library.watchedFolders = { { folderId, midiFolder, "midi", true, false, true, 1200 } };
        handlers.push_back (rig.events.layoutChanged.subscribe ([this] (const auto&) { layout(); }));
    }

    void TearDown() override
    {
        testWindow.reset();
        quillo::test::closeBrowseAlone (rig, browse);
        handlers.clear();
        drainQueuedMessages();
    }

    // The area built and shown as the window opens it.
    quillo::ui::BrowseController& open()
    {
        quillo::test::openBrowseAlone (rig, content, width, height, (bool) settings.getValue ("searchLiveTyping", false), browse);
        layout();
        testWindow = std::make_unique<TestWindow> (rig.editor, width, height);
        TestWindow::pump();
        return *browse;
    }

    void layout() { browse->layoutCentre (0, 0, width, height, height, galaxyView); }

    // Until the live list has gone idle with its first page shown.
    bool settle()
    {
        return pumpMessagesUntil ([this] { return ! browse->getLiveEngine()->isRunning() && browse->getLiveModel()->rows().hasPage (0); },
                                  std::chrono::milliseconds (180000));
    }

    // The file's record as the library port answers it.
    void knowFile (std::int64_t id, const juce::String& path)
    {
        LibraryBrowse::FileRecord record;
        record.found = true;
        record.id = id;
        record.filePath = path;
        record.fileName = juce::File (path).getFileName();
        rig.library.files[id] = record;
    }

    static constexpr int width = 900, height = 600;
    QuilloSettings settings;
    FakeWindowRig rig { settings };
    juce::Component content, galaxyView;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::BrowseController> browse;
    std::unique_ptr<TestWindow> testWindow;
    juce::String midiFolder;
    std::int64_t folderId = 0;
    std::vector<std::int64_t> ids;
};
} // namespace

TEST_F (BrowseListWindow, ARefreshPagesTheLibraryAndReRunsOnlyTheNewestQuery)
{
    auto& b = open();
    const ScopedLogCapture log;
    b.refreshFiles();
    b.getSource().setSearch ("kick");
    b.refreshFiles();
    b.getSource().setSearch ("file");
    b.refreshFiles();
    ASSERT_TRUE (settle());

    // The parked queries ran once, as the newest; the older results were dropped.
    EXPECT_EQ (log.countStartingWith ("file-list query: pass done"), 1);
    auto* model = b.getLiveModel();
    EXPECT_EQ (model->rows().getTotal(), 1100);
    EXPECT_FALSE (model->rows().isTotalLowerBound());
    EXPECT_EQ (b.getFileTable().getNumRows(), 1100);
    ASSERT_NE (model->rows().rowAt (0), nullptr);
    EXPECT_TRUE (model->rows().rowAt (0)->fileName.startsWith ("file"));

    // Painting a row whose page is missing asks for it; the page arrives from the engine.
    model->requestPageForRow (1099);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return model->rows().hasPage (2); }, 180000ms));
    EXPECT_NE (model->rows().rowAt (2 * 500 + 99), nullptr);
    EXPECT_EQ (model->rows().rowAt (2 * 500 + 100), nullptr) << "the last page holds 100 rows";
}

// The engine's busy signals, given as its timer gives them: the background collection
// counts yield only to a list still reading after the busy delay, and only in the List.
TEST_F (BrowseListWindow, CollectionCountsYieldToAListStillBusyInTheList)
{
    auto& b = open();
    b.refreshFiles();
    ASSERT_TRUE (settle());
    int yields = 0;
    handlers.push_back (rig.commands.handle<command::YieldCollectionCounts> ([&] (const auto&) { ++yields; }));
    auto& engine = *b.getLiveEngine();

    engine.onQueryStarted (true);
    EXPECT_EQ (b.getLoadingLabel().getText(), "Loading collection... large collections can take a few seconds");
    EXPECT_EQ (yields, 0) << "a read expected to be slow has not been busy yet";
    engine.onQueryStarted (false);
    EXPECT_EQ (b.getLoadingLabel().getText(), "Loading...");
    engine.onBusy();
    EXPECT_EQ (yields, 1);
    b.setActiveCenterTab (1);
    engine.onBusy();
    EXPECT_EQ (yields, 1) << "the galaxy shows no list to wait for";
    b.setActiveCenterTab (0);
}

// A stored layout that hid Play, moved and narrowed the drag handle and sorted by a
// column that does not sort comes back corrected, and sorted by Name ascending.
TEST_F (BrowseListWindow, ARestoredHeaderLayoutKeepsPlayTheDragHandleAndASortableSort)
{
    namespace Cells = quillo::ui::FileTableCells;
    {
        juce::TableHeaderComponent stored;
        quillo::ui::FileTableColumns::addColumns (stored);
        stored.setColumnVisible (Cells::play, false);
        stored.moveColumn (Cells::dragHandle, 5);
        stored.setColumnWidth (Cells::dragHandle, 32);
        stored.setColumnWidth (Cells::genre, 150);
        stored.setSortColumnId (Cells::genre, false);
        settings.setBrowseTableHeader (stored.toString());
    }
    auto& b = open();
    auto& header = b.getFileTable().getHeader();
    EXPECT_TRUE (header.isColumnVisible (Cells::play));
    EXPECT_EQ (header.getColumnIdOfIndex (0, false), Cells::dragHandle);
    EXPECT_EQ (header.getColumnWidth (Cells::dragHandle), 40);
    EXPECT_EQ (header.getColumnWidth (Cells::genre), 150) << "the rest of the layout is kept";
    EXPECT_EQ (header.getSortColumnId(), Cells::name);
    EXPECT_TRUE (header.isSortedForwards());
    EXPECT_EQ (b.getLiveState().sortColumnId, Cells::name);
    EXPECT_TRUE (b.getLiveState().sortForwards);
}

// A background tab's answer, given as its engine gives it: the tab's stored selection
// follows it, and the shown list is left alone.
TEST_F (BrowseListWindow, AnAnswerForABackgroundTabSettlesItsStoredSelection)
{
    auto& b = open();
    b.refreshFiles();
    ASSERT_TRUE (settle());
    b.addTab (std::make_shared<quillo::ui::TabState>(), true);
    ASSERT_TRUE (settle());
    auto& background = *b.getTabs()[0];
    auto& engine = *background.engine;
    const auto answer = [&] (std::int64_t revealId, std::int64_t revealRow, std::int64_t selectedId, std::int64_t selectedRow)
    { engine.onQueryResult (engine.getGeneration(), 40, revealId, revealRow, selectedId, selectedRow, juce::Time::getMillisecondCounterHiRes(), {}); };

    struct Case
    {
        const char* what;
        std::int64_t selected, reveal;
        bool fromGalaxy;
        std::int64_t revealRow, selectedRow;
        std::int64_t selectedAfter;
        bool fromGalaxyAfter;
    };
    const Case cases[] = {
        { "a reveal found", 0, 5, true, 3, -1, 5, false },
        { "a reveal not found", 7, 5, false, -1, -1, 7, false },
        { "the selected file gone", 7, 0, false, -1, -1, 0, false },
        { "the galaxy's pick gone", 7, 0, true, -1, -1, 7, true },
        { "the selected file found", 7, 0, false, -1, 12, 7, false },
    };
    for (const auto& c : cases)
    {
        background.selectedFileId = c.selected;
        background.pendingRevealFileId = c.reveal;
        background.selectionFromGalaxy = c.fromGalaxy;
        answer (c.reveal, c.revealRow, c.selected, c.selectedRow);
        EXPECT_EQ (background.selectedFileId, c.selectedAfter) << c.what;
        EXPECT_EQ (background.selectionFromGalaxy, c.fromGalaxyAfter) << c.what;
        EXPECT_EQ (background.pendingRevealFileId, 0) << c.what;
        EXPECT_EQ (background.model->rows().getTotal(), 40) << c.what;
    }
    EXPECT_EQ (b.getLiveModel()->rows().getTotal(), 1200) << "the shown list keeps its rows";
}

// The processor learns which smart collection the list shows: the only collection of
// the shown tab when it is one, with no local list, else none.
TEST_F (BrowseListWindow, TheBrowsedSmartCollectionFollowsTheShownTabAndItsRefreshes)
{
    auto& b = open();
    b.refreshFiles();
    ASSERT_TRUE (settle());
    EXPECT_EQ (rig.audition.browsedCollectionId, "");

    auto smart = std::make_shared<quillo::ui::TabState>();
    smart->activeCollections = { { Kind::Flexible, "smart-1", 0 } };
    b.addTab (smart, true);
    EXPECT_EQ (rig.audition.browsedCollectionId, "smart-1");
    ASSERT_TRUE (settle());
    b.switchToTab (0);
    EXPECT_EQ (rig.audition.browsedCollectionId, "");
    b.switchToTab (1);
    EXPECT_EQ (rig.audition.browsedCollectionId, "smart-1");
    ASSERT_TRUE (settle());

    // Two collections, or a genre, name no smart collection.
    b.getSource().setSource ({ { Kind::Flexible, "smart-1", 0 }, { Kind::Genre, "House", 0 } }, {});
    EXPECT_EQ (rig.audition.browsedCollectionId, "");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning(); }, 180000ms));
    b.getSource().setSource ({ { Kind::Genre, "House", 0 } }, {});
    EXPECT_EQ (rig.audition.browsedCollectionId, "");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning(); }, 180000ms));
}

TEST_F (BrowseListWindow, ARevealSelectsTheFilesRowWithoutTheSelectionEffect)
{
    auto& b = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning(); }, 180000ms));
    int effects = 0;
    b.getLiveModel()->tableHooks().onFileSelected = [&] (std::int64_t) { ++effects; };

    const ScopedLogCapture log;
    b.revealFileInList (987654);
    EXPECT_TRUE (log.contains ("reveal skipped: db id 987654 not in library"));

    const auto target = ids[700]; // "file0700", row 600 by name
    knowFile (target, midiFolder + "/file0700.mid");
    juce::StringArray shownInSidebar;
    handlers.push_back (rig.commands.handle<command::ShowFolderInSidebar> ([&] (const auto& c) { shownInSidebar.add (c.folder); }));
    b.revealFileInList (target);
    EXPECT_EQ (shownInSidebar, juce::StringArray { midiFolder }) << "the sidebar shows the file's folder";
    ASSERT_TRUE (settle());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return b.getFileTable().getLastRowSelected() >= 0; }, 180000ms));
    EXPECT_EQ (b.getFileTable().getLastRowSelected(), 600);
    EXPECT_EQ (b.getLiveState().selectedFileId, target);
    EXPECT_EQ (b.getLiveState().pendingRevealFileId, 0);
    EXPECT_EQ (b.getLiveState().folderSelection.folderIds, (std::vector<juce::int64> { folderId }));
    EXPECT_EQ (settings.getBrowseFolderSelectedPaths(), juce::StringArray { midiFolder });
    EXPECT_EQ (effects, 0);
}

TEST_F (BrowseListWindow, TabsKeepTheirRowsAndAreStoredInTheSettings)
{
    auto& b = open();
    b.refreshFiles();
    ASSERT_TRUE (settle());
    b.getSource().setSort (10, b.getLiveState().sortForwards); // Sim% without a similarity list
    auto& table = b.getFileTable();
    table.getViewport()->setViewPosition (0, table.getRowHeight() * 600);

    const ScopedLogCapture log;
    auto second = std::make_shared<quillo::ui::TabState>();
    second->search = "kick";
    second->activeCollections = { { Kind::Favorites, {}, 0 }, { Kind::Genre, "House", 0 } };
    EXPECT_EQ (b.addTab (second, true), 1);
    EXPECT_TRUE (log.contains ("S4b2: addTab idx 1 (activated)"));
    EXPECT_EQ (b.getActiveTabIndex(), 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning(); }, 180000ms));

    // Back to the first tab: its cached rows show at once, without a query, and the
    // audition armed for the host's start is staged for its selection.
    int arms = 0;
    handlers.push_back (rig.events.transportStartChanged.subscribe ([&] (const quillo::ui::TransportStartChange& c)
                                                                   { arms += c.what == quillo::ui::TransportStartChange::What::tabShown; }));
    b.switchToTab (0);
    EXPECT_EQ (arms, 1);
    EXPECT_EQ (b.getLiveModel()->rows().getTotal(), 1200);
    EXPECT_FALSE (b.getLiveEngine()->isRunning());
    EXPECT_NE (b.getLiveModel()->rows().rowAt (0), nullptr);
    EXPECT_TRUE (log.contains ("S4b1: switched to tab 0"));
    EXPECT_EQ (table.getViewport()->getViewPositionY(), table.getRowHeight() * 600) << "the tab's first visible row comes back";
    b.switchToTab (7);
    EXPECT_EQ (b.getActiveTabIndex(), 0);
    EXPECT_EQ (arms, 1) << "no switch, nothing staged";

    const auto saved = settings.getBrowseTabs();
    ASSERT_EQ (saved.size(), 2u);
    EXPECT_EQ ((int) settings.getValue ("activeBrowseTab", -1), 0);
    EXPECT_EQ (saved[0].sortColumnId, 2);
    EXPECT_TRUE (saved[0].sortForwards);
    EXPECT_EQ (saved[1].kind, "favorites");
    EXPECT_EQ (saved[1].search, "kick");

    // Closing: never the last tab; late results of the closed one change nothing.
    b.switchToTab (1);
    b.getSource().setSearch ("file");
    b.refreshFiles();
    b.closeTab (1);
    EXPECT_EQ (b.getTabs().size(), 1u);
    EXPECT_EQ (b.getActiveTabIndex(), 0);
    drainQueuedMessages();
    EXPECT_EQ (b.getLiveModel()->rows().getTotal(), 1200);
    b.closeTab (0);
    EXPECT_EQ (b.getTabs().size(), 1u);
    EXPECT_EQ (settings.getBrowseTabs().size(), 1u);
}

namespace
{
// Typed text reaches the window on the message loop.
void type (quillo::ui::BrowseController& b, const juce::String& text)
{
    b.getSearchRow().getSearchField().setText (text, juce::sendNotification);
    pumpMessagesUntil ([&] { return b.getLiveState().search == text; }, quillo::test::failureDeadline);
}

struct BrowseEvents : QuilloActivity::Sink
{
    BrowseEvents() { QuilloActivity::addSink (this); }
    ~BrowseEvents() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        const juce::ScopedLock lock (guard);
        names.add (event.name);
    }
    juce::StringArray get() const
    {
        const juce::ScopedLock lock (guard);
        return names;
    }
    juce::CriticalSection guard;
    juce::StringArray names;
};
} // namespace

TEST_F (BrowseListWindow, SearchingAFolderWithoutHitsOffersAllFiles)
{
    auto& b = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning(); }, 180000ms));
    const BrowseEvents events;

    // Return runs the search and stores it; nothing matches inside the subfolder.
    {
        auto folders = b.getLiveState().folderSelection;
        folders.folderPathPrefixes = { midiFolder + "/nothing-here" };
        b.getSource().setFolderSelection (folders);
    }
    type (b, "  kick");
    EXPECT_TRUE (b.getSearchRow().getSearchClearButton().isVisible());
    b.getSearchRow().getSearchField().onReturnKey();
    EXPECT_EQ (settings.getRecentSearchTerms(), juce::StringArray ({ "kick" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning() && b.getSearchRow().getAllFilesButton().isVisible(); }, 180000ms));
    EXPECT_TRUE (b.getSearchRow().getNoResultsLabel().isVisible());
    EXPECT_TRUE (b.getSearchRow().getNoResultsLabel().getText().contains ("The search only covers the selected folder."));

    // The offer keeps the search and widens the scope to the whole library.
    b.getSearchRow().getAllFilesButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return b.getLiveModel()->rows().getTotal() == 100 && ! b.getLiveEngine()->isRunning(); }, 180000ms));
    EXPECT_EQ (b.getLiveState().search, "  kick");
    EXPECT_TRUE (b.getLiveState().folderSelection.folderPathPrefixes.empty());
    EXPECT_FALSE (b.getSearchRow().getAllFilesButton().isVisible());
    EXPECT_TRUE (events.get().contains ("search.run"));
    EXPECT_TRUE (events.get().contains ("search.fallback_all"));

    // The same empty result over all files offers nothing.
    type (b, "zzz-none");
    b.getSearchRow().getSearchField().onReturnKey();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning() && b.getLiveModel()->rows().getTotal() == 0; }, 180000ms));
    drainQueuedMessages();
    EXPECT_FALSE (b.getSearchRow().getAllFilesButton().isVisible());

    // Escape clears; a cleared text is not stored.
    b.getSearchRow().getSearchField().onEscapeKey();
    EXPECT_EQ (b.getLiveState().search, "");
    EXPECT_EQ (settings.getRecentSearchTerms(), juce::StringArray ({ "zzz-none", "kick" }));
    EXPECT_TRUE (events.get().contains ("search.clear"));
}

TEST_F (BrowseListWindow, ATypedSearchRunsWithoutTheWindowsPoll)
{
    settings.setSearchLiveTyping (true);
    auto& b = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning() && b.getLiveModel()->rows().getTotal() == 1200; }, 180000ms));

    // Keys typed into the field search on their own: the list follows with no poll tick
    // (nothing raises the rig's ticks).
    auto& field = b.getSearchRow().getSearchField();
    ASSERT_TRUE (testWindow->focus (field));
    for (auto c : juce::String ("kick"))
        testWindow->press (juce::KeyPress ((int) c, {}, c));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return b.getLiveState().search == "kick"; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning() && b.getLiveModel()->rows().getTotal() == 100; }, 180000ms));
    EXPECT_FALSE (b.getLiveState().searchRefreshPending);
}

TEST_F (BrowseListWindow, LiveTypingSearchesOnTheTimerAndTheStripOpensTabs)
{
    settings.setSearchLiveTyping (true);
    auto& b = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning() && b.getLiveModel()->rows().getTotal() == 1200; }, 180000ms));

    // The field reports the change on the message loop; the row searches once the burst is over.
    b.getSearchRow().getSearchField().setText ("kick", juce::sendNotification);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return b.getLiveState().search == "kick"; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveState().searchRefreshPending; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! b.getLiveEngine()->isRunning() && b.getLiveModel()->rows().getTotal() == 100; }, 180000ms));

    // The badge of the active tab, the "+" button and a reorder that keeps the active tab.
    auto& strip = b.getBrowseTabStrip();
    EXPECT_EQ (strip.getBadge (0), "100");
    strip.onNewTab();
    ASSERT_EQ (b.getTabs().size(), 2u);
    EXPECT_EQ (b.getActiveTabIndex(), 1);
    EXPECT_EQ (b.getTabs()[1]->title, "All Files");
    EXPECT_EQ (strip.getBadge (0), "");

    const ScopedLogCapture log;
    const auto active = b.getTabs()[1];
    strip.onReorder (1, 0);
    EXPECT_EQ (b.getTabs()[0], active);
    EXPECT_EQ (b.getActiveTabIndex(), 0);
    EXPECT_TRUE (log.contains ("S4c: reordered tab 1 -> 0"));
}
