// The browse list of a window over a real library: refresh, results, reveal and tabs,
// through the window's own query engines and the settings file.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/browse/SearchRowController.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseQueryEngine.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/BrowseTabStrip.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/toolkit/StyledButton.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class BrowseListWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        midiFolder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi").getFullPathName();
        folderId = addFolder (db, midiFolder);
        ASSERT_TRUE (db.execute ("BEGIN"));
        for (int i = 0; i < 1200; ++i)
            ids.push_back (addFile (db, folderId, midiFolder + (i < 100 ? "/kick" : "/file") + juce::String (i).paddedLeft ('0', 4) + ".mid"));
        ASSERT_TRUE (db.execute ("COMMIT"));
    }

    QuilloBrowseEditor& open() { return openWindow(); }
    bool settle() { return settleList(); }

    juce::String midiFolder;
    std::int64_t folderId = 0;
};
} // namespace

TEST_F (BrowseListWindow, ARefreshPagesTheLibraryAndReRunsOnlyTheNewestQuery)
{
    auto& e = open();
    const ScopedLogCapture log;
    e.getBrowse().refreshFiles();
    e.getBrowse().getSource().setSearch ("kick");
    e.getBrowse().refreshFiles();
    e.getBrowse().getSource().setSearch ("file");
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settle());

    // The parked queries ran once, as the newest; the older results were dropped.
    EXPECT_EQ (log.countStartingWith ("file-list query: pass done"), 1);
    auto* model = e.getBrowse().getLiveModel();
    EXPECT_EQ (model->rows().getTotal(), 1100);
    EXPECT_FALSE (model->rows().isTotalLowerBound());
    EXPECT_EQ (e.getBrowse().getFileTable().getNumRows(), 1100);
    ASSERT_NE (model->rows().rowAt (0), nullptr);
    EXPECT_TRUE (model->rows().rowAt (0)->fileName.startsWith ("file"));

    // Painting a row whose page is missing asks for it; the page arrives from the engine.
    model->requestPageForRow (1099);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return model->rows().hasPage (2); }, 180000ms));
    EXPECT_NE (model->rows().rowAt (2 * 500 + 99), nullptr);
    EXPECT_EQ (model->rows().rowAt (2 * 500 + 100), nullptr) << "the last page holds 100 rows";
}

TEST_F (BrowseListWindow, ARevealSelectsTheFilesRowWithoutTheSelectionEffect)
{
    auto& e = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning(); }, 180000ms));
    int effects = 0;
    e.getBrowse().getLiveModel()->tableHooks().onFileSelected = [&] (std::int64_t) { ++effects; };

    const ScopedLogCapture log;
    e.getBrowse().revealFileInList (987654);
    EXPECT_TRUE (log.contains ("reveal skipped: db id 987654 not in library"));

    const auto target = ids[700]; // "file0700", row 600 by name
    e.getBrowse().revealFileInList (target);
    ASSERT_TRUE (settle());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getBrowse().getFileTable().getLastRowSelected() >= 0; }, 180000ms));
    EXPECT_EQ (e.getBrowse().getFileTable().getLastRowSelected(), 600);
    EXPECT_EQ (e.getBrowse().getLiveState().selectedFileId, target);
    EXPECT_EQ (e.getBrowse().getLiveState().pendingRevealFileId, 0);
    EXPECT_EQ (e.getBrowse().getLiveState().folderSelection.folderIds, (std::vector<juce::int64> { folderId }));
    EXPECT_EQ (effects, 0);
}

TEST_F (BrowseListWindow, TabsKeepTheirRowsAndAreStoredInTheSettings)
{
    auto& e = open();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settle());
    e.getBrowse().getSource().setSort (10, e.getBrowse().getLiveState().sortForwards); // Sim% without a similarity list

    const ScopedLogCapture log;
    auto second = std::make_shared<QuilloBrowseEditor::TabState>();
    second->search = "kick";
    second->activeCollections = { { 1, {}, 0 }, { 6, "House", 0 } };
    EXPECT_EQ (e.getBrowse().addTab (second, true), 1);
    EXPECT_TRUE (log.contains ("S4b2: addTab idx 1 (activated)"));
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning(); }, 180000ms));

    // Back to the first tab: its cached rows show at once, without a query.
    e.getBrowse().switchToTab (0);
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().getTotal(), 1200);
    EXPECT_FALSE (e.getBrowse().getLiveEngine()->isRunning());
    EXPECT_NE (e.getBrowse().getLiveModel()->rows().rowAt (0), nullptr);
    EXPECT_TRUE (log.contains ("S4b1: switched to tab 0"));
    e.getBrowse().switchToTab (7);
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), 0);

    const auto saved = settings.getBrowseTabs();
    ASSERT_EQ (saved.size(), 2u);
    EXPECT_EQ ((int) settings.getValue ("activeBrowseTab", -1), 0);
    EXPECT_EQ (saved[0].sortColumnId, 2);
    EXPECT_TRUE (saved[0].sortForwards);
    EXPECT_EQ (saved[1].kind, "favorites");
    EXPECT_EQ (saved[1].search, "kick");

    // Closing: never the last tab; late results of the closed one change nothing.
    e.getBrowse().switchToTab (1);
    e.getBrowse().getSource().setSearch ("file");
    e.getBrowse().refreshFiles();
    e.getBrowse().closeTab (1);
    EXPECT_EQ (e.getBrowse().getTabs().size(), 1u);
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), 0);
    drainQueuedMessages();
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().getTotal(), 1200);
    e.getBrowse().closeTab (0);
    EXPECT_EQ (e.getBrowse().getTabs().size(), 1u);
    EXPECT_EQ (settings.getBrowseTabs().size(), 1u);
}

namespace
{
// Typed text reaches the window on the message loop.
void type (QuilloBrowseEditor& e, const juce::String& text)
{
    e.getBrowse().getSearchRow().getSearchField().setText (text, juce::sendNotification);
    pumpMessagesUntil ([&] { return e.getBrowse().getLiveState().search == text; }, quillo::test::failureDeadline);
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
    auto& e = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning(); }, 180000ms));
    const BrowseEvents events;

    // Return runs the search and stores it; nothing matches inside the subfolder.
    {
        auto folders = e.getBrowse().getLiveState().folderSelection;
        folders.folderPathPrefixes = { midiFolder + "/nothing-here" };
        e.getBrowse().getSource().setFolderSelection (folders);
    }
    type (e, "  kick");
    EXPECT_TRUE (e.getBrowse().getSearchRow().getSearchClearButton().isVisible());
    e.getBrowse().getSearchRow().getSearchField().onReturnKey();
    EXPECT_EQ (settings.getRecentSearchTerms(), juce::StringArray ({ "kick" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && e.getBrowse().getSearchRow().getAllFilesButton().isVisible(); }, 180000ms));
    EXPECT_TRUE (e.getBrowse().getSearchRow().getNoResultsLabel().isVisible());
    EXPECT_TRUE (e.getBrowse().getSearchRow().getNoResultsLabel().getText().contains ("The search only covers the selected folder."));

    // The offer keeps the search and widens the scope to the whole library.
    e.getBrowse().getSearchRow().getAllFilesButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getBrowse().getLiveModel()->rows().getTotal() == 100 && ! e.getBrowse().getLiveEngine()->isRunning(); }, 180000ms));
    EXPECT_EQ (e.getBrowse().getLiveState().search, "  kick");
    EXPECT_TRUE (e.getBrowse().getLiveState().folderSelection.folderPathPrefixes.empty());
    EXPECT_FALSE (e.getBrowse().getSearchRow().getAllFilesButton().isVisible());
    EXPECT_TRUE (events.get().contains ("search.run"));
    EXPECT_TRUE (events.get().contains ("search.fallback_all"));

    // The same empty result over all files offers nothing.
    type (e, "zzz-none");
    e.getBrowse().getSearchRow().getSearchField().onReturnKey();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && e.getBrowse().getLiveModel()->rows().getTotal() == 0; }, 180000ms));
    drainQueuedMessages();
    EXPECT_FALSE (e.getBrowse().getSearchRow().getAllFilesButton().isVisible());

    // Escape clears; a cleared text is not stored.
    e.getBrowse().getSearchRow().getSearchField().onEscapeKey();
    EXPECT_EQ (e.getBrowse().getLiveState().search, "");
    EXPECT_EQ (settings.getRecentSearchTerms(), juce::StringArray ({ "zzz-none", "kick" }));
    EXPECT_TRUE (events.get().contains ("search.clear"));
}

TEST_F (BrowseListWindow, ATypedSearchRunsWithoutTheWindowsPoll)
{
    settings.setSearchLiveTyping (true);
    auto& e = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && e.getBrowse().getLiveModel()->rows().getTotal() == 1200; }, 180000ms));
    e.getSessionPoll().stop();

    // Keys typed into the field search on their own: the list follows with no poll tick.
    auto& field = e.getBrowse().getSearchRow().getSearchField();
    ASSERT_TRUE (window->focus (field));
    for (auto c : juce::String ("kick"))
        window->press (juce::KeyPress ((int) c, {}, c));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getBrowse().getLiveState().search == "kick"; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && e.getBrowse().getLiveModel()->rows().getTotal() == 100; }, 180000ms));
    EXPECT_FALSE (e.getBrowse().getLiveState().searchRefreshPending);
}

TEST_F (BrowseListWindow, LiveTypingSearchesOnTheTimerAndTheStripOpensTabs)
{
    settings.setSearchLiveTyping (true);
    auto& e = open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && e.getBrowse().getLiveModel()->rows().getTotal() == 1200; }, 180000ms));

    // The field reports the change on the message loop; the row searches once the burst is over.
    e.getBrowse().getSearchRow().getSearchField().setText ("kick", juce::sendNotification);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.getBrowse().getLiveState().search == "kick"; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveState().searchRefreshPending; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && e.getBrowse().getLiveModel()->rows().getTotal() == 100; }, 180000ms));

    // The badge of the active tab, the "+" button and a reorder that keeps the active tab.
    auto& strip = e.getBrowse().getBrowseTabStrip();
    EXPECT_EQ (strip.getBadge (0), "100");
    strip.onNewTab();
    ASSERT_EQ (e.getBrowse().getTabs().size(), 2u);
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), 1);
    EXPECT_EQ (e.getBrowse().getTabs()[1]->title, "All Files");
    EXPECT_EQ (strip.getBadge (0), "");

    const ScopedLogCapture log;
    const auto active = e.getBrowse().getTabs()[1];
    strip.onReorder (1, 0);
    EXPECT_EQ (e.getBrowse().getTabs()[0], active);
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), 0);
    EXPECT_TRUE (log.contains ("S4c: reordered tab 1 -> 0"));
}
