// The browse centre of a real window: column filters committed through a popup and the
// chips bar, and the switch between the List and the Galaxy.
#include "ui/editor/BrowseEditor.h"

#include "app/settings/QuilloSettings.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/ColumnFilterChipsBar.h"
#include "ui/browse/ColumnFilterControl.h"
#include "ui/browse/ColumnFilterPopups.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/StatusBanner.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/BrowseTabs.h"
#include "ui/shell/browse/CenterTabStrip.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/galaxy/GalaxyController.h"
#include "ui/shell/galaxy/GalaxyCentre.h"
#include "tests/ui/galaxy/GalaxyTestScene.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// These tests drive the browse centre through its popup, chips, tab strip and galaxy controls and
// then check what the window shows against what the settings hold. Twenty library rows are written
// before the window opens. Several checks delete a stored key and repeat an action, so that a key
// still missing proves nothing was written. Similarity searches, galaxy loads and library notices
// come back through the message loop, so their results are waited for by pumping messages.
class BrowseCentreWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi").getFullPathName();
        const auto folderId = addFolder (db, folder);
        // The names run from f0 to f19 and ids keeps the order of insertion.
        for (int i = 0; i < 20; ++i)
            ids.push_back (addFile (db, folderId, folder + "/f" + juce::String (i) + ".mid"));
        // Ids are unique, so each row gets a tempo of its own, for example 83 for id 3; a tempo
        // limit can then split the list.
        ASSERT_TRUE (db.execute ("UPDATE midi_files SET tempo = 80 + id"));
        // The window opens last, after the rows and their tempos are in place, so its first load
        // already has them.
        openWindow();
    }

    // Reads the settings afresh on each call and gives a void var for a missing key, which the
    // tests use to tell "not written" from "written with the same value".
    juce::var stored (const char* key) const { return settings.loadObject().getProperty (key, {}); }

};
} // namespace

TEST_F (BrowseCentreWindow, AFilterAppliedInItsPopupIsStoredAndShownAsAChip)
{
    auto& control = editor->getBrowse().getColumnFilterControl();
    auto popup = control.buildPopup (5);
    // Column 5 has to give the tempo popup; with another type the cast to a reference throws and
    // the test fails here.
    auto& tempo = dynamic_cast<quillo::ui::TempoFilterPopupContent&> (*popup);
    // The bounds are entered the wrong way round, 150 to 90; applying sorts them, so 90 is stored
    // as the minimum and the chip reads 90-150.
    tempo.minInput.setText ("150");
    tempo.maxInput.setText ("90");
    tempo.applyButton.onClick();

    const auto saved = ColumnFilterState::fromVar (stored ("browseColumnFilters"));
    EXPECT_EQ (saved.tempo.min, 90);
    EXPECT_EQ (saved.tempo.max, 150);
    auto& chips = *editor->getBrowse().getColumnFilterChips();
    ASSERT_EQ (chips.chips.size(), 1u);
    EXPECT_EQ (chips.chips[0].text, "90-150 BPM");
    EXPECT_TRUE (chips.isVisible());
    EXPECT_FALSE (chips.getBounds().isEmpty()) << "the chips get a place in the List";

    // triggerClick delivers the click through the message loop, so the chip is still there when it
    // returns and the test has to pump.
    chips.chips[0].removeButton->triggerClick();
    pumpMessagesUntil ([&] { return chips.chips.empty(); }, quillo::test::failureDeadline);
    EXPECT_TRUE (chips.chips.empty());
    EXPECT_FALSE (ColumnFilterState::fromVar (stored ("browseColumnFilters")).hasActiveFilters());
    EXPECT_TRUE (chips.getBounds().isEmpty());
}

// Goes from List to Galaxy, to Galaxy again and back to List, looking at the stored tab and the
// log after each switch.
TEST_F (BrowseCentreWindow, TheCentreSwitchWritesOnlyChangesAndDropsARunningLoad)
{
    ASSERT_EQ (editor->getBrowse().getCenterTabStrip().getActiveIndex(), 0);
    const ScopedLogCapture log;
    auto& strip = editor->getBrowse().getCenterTabStrip();
    EXPECT_FALSE (strip.getBounds().isEmpty());

    // Index 2 lies past the two tabs and ends up as 1, and it is that 1 which is stored.
    editor->getBrowse().setActiveCenterTab (2);
    EXPECT_EQ (editor->getBrowse().getCenterTabStrip().getActiveIndex(), 1);
    EXPECT_EQ ((int) stored ("browseCenterTab"), 1);
    EXPECT_TRUE (log.contains ("ui: view -> galaxy"));

    // With the key removed, choosing the active tab again would bring it back if it wrote
    // anything; the log count staying at 1 shows the same for the message.
    settings.updateObject ([] (juce::DynamicObject& o) { o.removeProperty ("browseCenterTab"); });
    editor->getBrowse().setActiveCenterTab (1);
    EXPECT_TRUE (stored ("browseCenterTab").isVoid()) << "the active tab again writes nothing";
    EXPECT_EQ (log.countContaining ("ui: view ->"), 1);

    // The generation is read before leaving the Galaxy, because the switch itself must raise it by
    // one; a load compares unequal to it from then on.
    const auto generation = editor->getGalaxy().getGalaxyCentre().galaxyLoadGeneration->load();
    editor->getBrowse().setActiveCenterTab (0);
    EXPECT_EQ (editor->getGalaxy().getGalaxyCentre().galaxyLoadGeneration->load(), generation + 1) << "a load still running is dropped";
    EXPECT_EQ ((int) stored ("browseCenterTab"), 0);
    EXPECT_TRUE (log.contains ("ui: view -> list"));
    EXPECT_TRUE (editor->getBrowse().getFileTable().isVisible());

    // A press on the Galaxy tab switches through the strip.
    strip.mouseDown (mouseEventAt (strip, strip.tabBounds (1).getCentre().toFloat()));
    EXPECT_EQ (editor->getBrowse().getCenterTabStrip().getActiveIndex(), 1);
    EXPECT_FALSE (editor->getBrowse().getFileTable().isVisible());
}

TEST_F (BrowseCentreWindow, ALibraryChangeDropsAGalaxyLoadUnderWay)
{
    ASSERT_EQ (editor->getBrowse().getCenterTabStrip().getActiveIndex(), 0);
    auto& centre = editor->getGalaxy().getGalaxyCentre();
    // The List is showing, so the flag is set by hand to stand for a loaded galaxy that the
    // library change has to invalidate.
    centre.galaxyLoaded = true;
    const auto generation = centre.galaxyLoadGeneration->load();
    processor->getLibraryOperations().announceLibraryChange();
    // The announcement reaches the window through the message loop, so the flag falls some time
    // after the call, not during it.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! centre.galaxyLoaded; }, quillo::test::failureDeadline));
    EXPECT_EQ (centre.galaxyLoadGeneration->load(), generation + 1) << "a load or grid pass of the old library is dropped when it ends";
}

TEST_F (BrowseCentreWindow, ASimilarListLosesTheFilesAFilterRemovedForGood)
{
    const ScopedLogCapture log;
    // No row has this id, so the search ends at once with a log line and leaves the list inactive.
    editor->getBrowse().findSimilarInList (999999, 0);
    EXPECT_TRUE (log.contains ("Find Similar List: source not found id=999999"));
    EXPECT_FALSE (editor->getBrowse().getLiveState().localList.active);

    const auto source = ids.back();
    // The search needs its source, so the test first waits until the library can look the row up;
    // on a timeout the captured log is printed.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getLibraryOperations().getLibraryFileById (source).found; }, 20000ms))
        << log.lines().joinIntoString ("\n");
    editor->getBrowse().findSimilarInList (source, 0);
    const auto& live = editor->getBrowse().getLiveState();
    auto& browseSource = editor->getBrowse().getSource();
    // No messages are pumped between the call and these two checks, so a list that is active here
    // would have been built on the spot.
    EXPECT_FALSE (live.localList.active) << "the search runs on a worker and the list shows once it is back";
    EXPECT_FALSE (log.anyContains ("findSimilarFiles id=" + juce::String (source)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return live.localList.active; }, failureDeadline));
    EXPECT_EQ (log.countContaining ("findSimilarFiles id=" + juce::String (source) + " count="), 1);
    ASSERT_FALSE (live.localList.resultIds.empty());
    EXPECT_EQ (live.localList.resultIds.front(), source) << "the only 1.0 leads the descending Sim% order";
    // The source is part of its own result, once, and leads it; sort column 10 is the similarity
    // column.
    EXPECT_EQ (std::count (live.localList.resultIds.begin(), live.localList.resultIds.end(), source), 1);
    EXPECT_EQ (live.sortColumnId, 10);
    const auto members = live.localList.resultIds.size();
    const auto shown = editor->getBrowse().getLiveModel()->rows().getLocalRows().size();
    EXPECT_EQ (shown, members);

    auto& control = editor->getBrowse().getColumnFilterControl();
    {
        // The filters are copied, changed and set back through the source, and only
        // applyColumnFilterChange then works on the list. A row with id 20 has tempo 100 and falls
        // outside the limit of 85.
        auto filters = live.columnFilters;
        filters.tempo.type = NumberFilterState::belowType;
        filters.tempo.max = 85;
        browseSource.setColumnFilters (filters);
    }
    control.applyColumnFilterChange();
    const auto filtered = editor->getBrowse().getLiveModel()->rows().getLocalRows().size();
    EXPECT_LT (filtered, shown);
    // The ids of the list shrink along with the visible rows, which is why clearing the filter
    // below can't restore them.
    EXPECT_EQ (live.localList.resultIds.size(), filtered) << "the filtered files leave the list";

    control.clearAll();
    EXPECT_TRUE (live.localList.active);
    EXPECT_EQ (editor->getBrowse().getLiveModel()->rows().getLocalRows().size(), filtered) << "only a new search brings them back";
    EXPECT_EQ (live.localList.resultIds.size(), filtered);
}

// The similarity column has values just for a similar list, so leaving the list while sorted by it
// has to move the sort to another column, here 2, in ascending order.
TEST_F (BrowseCentreWindow, LeavingASimilarListSortedBySimilaritySortsByName)
{
    const auto source = ids.front();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getLibraryOperations().getLibraryFileById (source).found; }, 20000ms));
    editor->getBrowse().findSimilarInList (source, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBrowse().getLiveState().localList.active; }, failureDeadline));
    editor->getBrowse().clearSimilarity();
    EXPECT_FALSE (editor->getBrowse().getLiveState().localList.active);
    EXPECT_EQ (editor->getBrowse().getLiveState().sortColumnId, 2);
    EXPECT_TRUE (editor->getBrowse().getLiveState().sortForwards);
    EXPECT_TRUE (editor->getBrowse().getLiveState().localList.resultIds.empty());
}

// The galaxy's own mode survives in the settings; zooming, which calls the same handler,
// writes nothing while the mode stays.
TEST_F (BrowseCentreWindow, TheGalaxyModeIsStoredOnlyWhenItChanges)
{
    editor->getBrowse().setActiveCenterTab (1);
    auto& view = editor->getGalaxy().getView();
    // The load must be over before the points are set by hand, or its result could replace them.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getGalaxy().getGalaxyCentre().galaxyLoaded; }, failureDeadline));
    view.setPoints ({ galaxytest::point (ids[0], 0.2f, 0.2f), galaxytest::point (ids[1], 0.7f, 0.4f) });
    auto& modeButton = view.viewModeControl();
    ASSERT_TRUE (modeButton.isShowing());
    // The window takes clicks in the editor's coordinates, so the button's centre is converted;
    // the position is reused for the second click.
    const auto modeAt = editor->getLocalPoint (&modeButton, modeButton.getLocalBounds().getCentre());

    window->click (modeAt);
    ASSERT_EQ (view.model().viewMode(), GalaxyRenderer::ViewMode::Grid);
    EXPECT_EQ (stored ("galaxyViewMode").toString(), "grid");

    settings.updateObject ([] (juce::DynamicObject& o) { o.removeProperty ("galaxyViewMode"); });
    // The synchronous notification runs the handler before setValue returns, so a write would
    // already be visible in the next check.
    view.zoomSliderControl().setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (stored ("galaxyViewMode").isVoid()) << "the same mode writes nothing";

    window->click (modeAt);
    ASSERT_EQ (view.model().viewMode(), GalaxyRenderer::ViewMode::Galaxy);
    EXPECT_EQ (stored ("galaxyViewMode").toString(), "galaxy");
}

TEST_F (BrowseCentreWindow, TheGalaxyShowsTheFilterChipsInARowAboveIt)
{
    // The filter is set while the List is showing, so the chip exists before the switch and has to
    // move with it.
    auto popup = editor->getBrowse().getColumnFilterControl().buildPopup (5);
    auto& tempo = dynamic_cast<quillo::ui::TempoFilterPopupContent&> (*popup);
    tempo.minInput.setText ("90");
    tempo.maxInput.setText ("150");
    tempo.applyButton.onClick();
    auto& chips = *editor->getBrowse().getColumnFilterChips();
    ASSERT_EQ (chips.chips.size(), 1u);

    auto& strip = editor->getBrowse().getCenterTabStrip();
    window->click (editor->getLocalPoint (&strip, strip.tabBounds (1).getCentre()));
    auto& galaxy = editor->getGalaxy().getView();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return galaxy.isVisible(); }, quillo::test::failureDeadline)) << "the click shows the Galaxy";
    EXPECT_FALSE (editor->getBrowse().getStatusBanner().isVisible());
    EXPECT_TRUE (chips.isShowing()) << "the filter that scopes the galaxy stays in view";
    // The chip row is 26 pixels high, ends where the galaxy starts and is inset by 2 pixels on
    // each side, hence the width less 4.
    EXPECT_EQ (chips.getBounds(), juce::Rectangle<int> (galaxy.getX() + 2, galaxy.getY() - 26, galaxy.getWidth() - 4, 26));
    // Taken while the chip row is there, to compare with the top after the row has gone.
    const int galaxyTop = galaxy.getY();

    window->click (centreOf (*chips.chips[0].removeButton));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return chips.chips.empty(); }, quillo::test::failureDeadline)) << "the chip's cross removes the filter";
    EXPECT_TRUE (chips.getBounds().isEmpty());
    EXPECT_EQ (galaxy.getY(), galaxyTop - 26) << "the galaxy takes the row back";
}

// The strip is 2 * 33 + 18 = 84 wide and the row is the column less 16. At 186 that leaves 170 -
// 84 = 86, which is enough; at 185 it leaves 85, which is not, so the strip is hidden.
TEST_F (BrowseCentreWindow, TheCentreSwitchShowsOnlyWhileTheRowKeepsMoreThan85PixelsBesideIt)
{
    // Compact at these widths: two tabs of 33 and 18 around them.
    const struct { int mid; bool shown; } cases[] = { { 185, false }, { 186, true }, { 191, true } };
    for (const auto& c : cases)
    {
        // The width is read when a window opens, so each case needs a new one; the window goes
        // before the editor it shows, and the setting is written before openWindow.
        window.reset();
        editor.reset();
        settings.setBrowseInspectorWidth (c.mid);
        openWindow();
        auto& browse = editor->getBrowse();
        ASSERT_EQ (browse.getFileTable().getWidth(), c.mid) << "the middle column keeps its stored width";
        auto& strip = browse.getCenterTabStrip();
        const auto field = browse.getSearchRow().getSearchField().getBounds();
        EXPECT_EQ (! strip.getBounds().isEmpty(), c.shown) << c.mid;
        if (c.shown)
        {
            // The field starts 8 pixels inside the column, so field.getX() - 8 is the column's
            // left edge, and the strip ends 8 pixels before its right edge.
            EXPECT_EQ (strip.getRight(), field.getX() - 8 + c.mid - 8) << "at the row's right end";
            EXPECT_EQ (field.getRight(), strip.getX() - 6) << "the field ends 6 pixels before it";
        }
        else
        {
            // Without the strip just the two margins of 8 remain: a column of 185 gives a field of
            // 169.
            EXPECT_EQ (field.getWidth(), c.mid - 16) << "the field takes the row";
        }
    }
}
