// A real window's galaxy follows the tab's search and folders: after the layout load,
// after every list refresh, and back to all files through the scope chip's close box.
#include "ui/editor/BrowseEditor.h"

#include "app/settings/QuilloSettings.h"
#include "library/galaxy/GalaxyRows.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/shell/browse/BrowseTabs.h"
#include "ui/shell/galaxy/GalaxyCentre.h"
#include "ui/shell/galaxy/GalaxyController.h"
#include "ui/shell/galaxy/GalaxyScope.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Seeds the database before the window exists: four files in two folders, each with a stored
// layout point. The search word and the drums folder cut this set differently: "kick" matches one
// file in each folder, while drums holds one kick and one snare. Search alone therefore leaves two
// points, the folder alone two others, and both together just one, so a wrong combination shows up
// in the counts.
class GalaxyScopeWindow : public EditorWindowTest
{
protected:
    // The rows and the layout are written straight to the processor's database file, and
    // openWindow comes last, so the window finds them at its first load. A failed ASSERT ends
    // SetUp early with galaxy still null, and GoogleTest then skips the test body.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto root = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi").getFullPathName();
        drumsFolder = addFolder (db, root + "/drums");
        keysFolder = addFolder (db, root + "/keys");
        kicks = { addFile (db, drumsFolder, root + "/drums/Kick 1.mid"), addFile (db, keysFolder, root + "/keys/Kick Keys.mid") };
        others = { addFile (db, drumsFolder, root + "/drums/Snare.mid"), addFile (db, keysFolder, root + "/keys/Chords.mid") };
        // Each position is derived from the file's id, so no two points coincide: an id of 3 would
        // land at 0.3, 0.3.
        std::vector<LibraryBrowse::GalaxyLayoutPoint> layout;
        for (const auto id : { kicks[0], kicks[1], others[0], others[1] })
            layout.push_back (layoutPoint (id, (float) id / 10.0f, (float) id / 10.0f, 1));
        ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, layout));

        openWindow();
        auto found = childrenOf<GalaxyRenderer> (*editor);
        ASSERT_EQ (found.size(), 1u);
        galaxy = found.front();
    }

    // Waits for the flag of the scope pass to clear and returns false after five seconds. The flag
    // is also clear before a pass starts, so the test first waits for the expected change in the
    // model and calls this afterwards.
    bool settled()
    {
        return pumpMessagesUntil ([this] { return ! editor->getGalaxy().getGalaxyScope().galaxyScopePassRunning.load(); }, 5000ms);
    }

    // Borrowed from the editor's component tree, so it is valid only while that editor lives.
    GalaxyRenderer* galaxy = nullptr;
    std::int64_t drumsFolder = 0, keysFolder = 0;
    // In both lists index 0 is the file in drums and index 1 the file in keys; the expected sets
    // below rely on that order.
    std::vector<std::int64_t> kicks, others;
};
} // namespace

// The steps build on each other, and the number of visible points traces them: 2 with the search,
// 1 with the folder added, 2 once the chip has removed the folder, and 4 after the search is
// cleared.
TEST_F (GalaxyScopeWindow, TheLoadedGalaxyTakesTheSearchAndTheFolderAndTheChipShowsAllAgain)
{
    // A search typed before the galaxy loads: the load's completion applies it to the points.
    editor->getBrowse().getSource().setSearch ("kick");
    editor->getBrowse().refreshFiles();
    editor->getBrowse().setActiveCenterTab (1);
    // Waits for the points as well as the loaded flag, because the sets checked next are counted
    // against these four points.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getGalaxy().getGalaxyCentre().galaxyLoaded && galaxy->model().points().size() == 4; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return galaxy->model().sets().dimmingActive; }, quillo::test::failureDeadline));
    ASSERT_TRUE (settled());
    // Despite its name, dimmingIds holds the files that match the search, not the ones that fade:
    // both kicks are in it, and they are the two points counted as visible.
    EXPECT_EQ (galaxy->model().sets().dimmingIds, (std::set<juce::int64> (kicks.begin(), kicks.end())));
    EXPECT_EQ (galaxy->model().visiblePointCount(), 2);
    EXPECT_FALSE (galaxy->model().scopeChip().visible) << "a search alone has no chip";

    // A folder chosen in the list: the refresh narrows the galaxy and shows the chip.
    {
        // This is a copy of the live selection, so adding the root changes nothing until the whole
        // selection is handed back through setFolderSelection.
        auto folders = editor->getBrowse().getLiveState().folderSelection;
        folders.addRoot (drumsFolder);
        editor->getBrowse().getSource().setFolderSelection (folders);
    }
    editor->getBrowse().refreshFiles();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return galaxy->model().scopeChip().visible; }, quillo::test::failureDeadline));
    ASSERT_TRUE (settled());
    // The scope is the folder's full content, regardless of the search, so the snare belongs to it
    // although "kick" does not match it.
    EXPECT_EQ (galaxy->model().sets().scopeIds, (std::set<juce::int64> { kicks[0], others[0] }));
    EXPECT_EQ (galaxy->model().scopeChip().prefix, "Folder: ");
    EXPECT_EQ (galaxy->model().scopeChip().name, "drums");
    // The chip counts the files in scope, not the visible points: it says 2 while the search
    // leaves only Kick 1 visible. The leading space is part of the text.
    EXPECT_EQ (galaxy->model().scopeChip().count, " (2)");
    EXPECT_EQ (galaxy->model().visiblePointCount(), 1);

    // The chip's close box shows all files: the folder goes, the search stays.
    ASSERT_TRUE (galaxy->onScopeChipClicked != nullptr);
    // The callback is called directly, without a mouse click. The folder selection is empty as
    // soon as it returns, but the galaxy follows later, so its sets are awaited before they are
    // checked.
    galaxy->onScopeChipClicked();
    EXPECT_TRUE (editor->getBrowse().getLiveState().folderSelection.isEmpty());
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! galaxy->model().sets().scopeActive; }, quillo::test::failureDeadline));
    ASSERT_TRUE (settled());
    EXPECT_FALSE (galaxy->model().scopeChip().visible);
    EXPECT_TRUE (galaxy->model().sets().dimmingActive);
    EXPECT_EQ (galaxy->model().visiblePointCount(), 2);

    // Nothing narrows: everything shows at once, without a pass.
    editor->getBrowse().getSource().setSearch ({});
    editor->getBrowse().refreshFiles();
    // No messages are pumped between the refresh and this check, so it fails if clearing the sets
    // is left to a pass or a later message.
    EXPECT_FALSE (galaxy->model().sets().dimmingActive || galaxy->model().sets().scopeActive);
    EXPECT_EQ (galaxy->model().visiblePointCount(), 4);
}

namespace
{
// The galaxy tab of a window opened at a saved size.
class GalaxyControlsWindow : public EditorWindowTest
{
protected:
    // Can be called repeatedly in one test. Returns null unless the new editor holds exactly one
    // galaxy, so the caller has to check the result; the pointer it returns dies with the next
    // call.
    GalaxyRenderer* openAt (int width, int height)
    {
        // The old window and then its editor are gone before the settings are written, so the
        // values below are the ones the new window opens with.
        window.reset();
        editor.reset();
        settings.setValue ("browseWindowW", width);
        settings.setValue ("browseWindowH", height);
        settings.setValue ("browseCenterTab", 1);
        openWindow();
        auto found = childrenOf<GalaxyRenderer> (*editor);
        if (found.size() != 1)
            return nullptr;
        // EXPECT is used because ASSERT returns without a value and so cannot compile in a
        // function that returns a pointer.
        EXPECT_TRUE (pumpMessagesUntil ([this] { return editor->getGalaxy().getGalaxyCentre().galaxyLoaded; }, quillo::test::failureDeadline));
        return found.front();
    }
};

// Pixels of a melody point's green within the area, in window coordinates.
int greenPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Green must lead red by more than 40 and blue by more than 30. The points' colour
            // 0xff2ecc71 is 46, 204, 113 and passes (204 > 86 and 204 > 143); at half strength on
            // black, about 23, 102, 56, it still passes. A grey has equal channels and never
            // counts.
            count += p.getGreen() > p.getRed() + 40 && p.getGreen() > p.getBlue() + 30 ? 1 : 0;
        }
    return count;
}
} // namespace

// Covers the layout square with green points, then counts green pixels in a snapshot beneath each
// control. This repeats for three window sizes, each with the filter panel open and closed, since
// both can move the controls and the points.
TEST_F (GalaxyControlsWindow, NoPointIsDrawnUnderTheZoomColumnOrTheFiltersButton)
{
    if (! ready())
        return;
    struct Size
    {
        int width, height;
    };
    for (const auto size : { Size { 1180, 720 }, Size { 1400, 860 }, Size { 880, 620 } })
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        auto* galaxy = openAt (size.width, size.height);
        ASSERT_NE (galaxy, nullptr);
        ASSERT_TRUE (galaxy->isShowing());

        // A library spread over the whole layout square, every file a melody.
        std::vector<GalaxyPointData> points;
        // 61 points a side make 3721 points spaced 1/60 apart, with the edges 0 and 1 included.
        // For example, i = 62 gives column 1 and row 1, so the point sits at 1/60, 1/60.
        constexpr int side = 61;
        for (int i = 0; i < side * side; ++i)
        {
            GalaxyPointData p;
            p.fileId = i + 1;
            // Both coordinate pairs get the same value, so the spread does not depend on which
            // pair is drawn.
            p.x = p.gridX = (float) (i % side) / (side - 1);
            p.y = p.gridY = (float) (i / side) / (side - 1);
            p.category = 2;
            p.colour = 0xff2ecc71;
            points.push_back (p);
        }
        galaxy->setPoints (points);

        for (const bool panelOpen : { true, false })
        {
            SCOPED_TRACE (panelOpen ? "filter panel open" : "filter panel closed");
            // The button toggles, so it is clicked only when the panel is not yet in the wanted
            // state. The ASSERT after the pump confirms that the click took effect.
            if (galaxy->model().filterPanelVisible() != panelOpen)
                window->click (editor->getLocalPoint (galaxy, galaxy->model().legendHits().filterToggleArea.getCentre()));
            TestWindow::pump();
            ASSERT_EQ (galaxy->model().filterPanelVisible(), panelOpen);

            const auto image = window->snapshot();
            // The model's areas are relative to the galaxy, while the snapshot's pixels are
            // counted from the editor's corner.
            const auto inWindow = [&] (juce::Rectangle<int> r) { return editor->getLocalArea (galaxy, r); };
            // Without this check a galaxy that draws nothing would pass every zero count below.
            EXPECT_GT (greenPixels (image, inWindow (galaxy->getLocalBounds())), 1000) << "the points are drawn";
            const auto filters = inWindow (galaxy->model().legendHits().filterToggleArea);
            // An empty rectangle contains no pixels, so it would also give a count of zero without
            // proving anything.
            ASSERT_FALSE (filters.isEmpty());
            EXPECT_EQ (greenPixels (image, filters), 0) << "under Filters " << filters.toString();
            // The casts give the list a single element type, so that the four controls can share
            // one loop.
            for (juce::Component* control : { (juce::Component*) &galaxy->zoomInControl(), (juce::Component*) &galaxy->zoomSliderControl(),
                                              (juce::Component*) &galaxy->zoomOutControl(), (juce::Component*) &galaxy->resetViewControl() })
            {
                // A control's bounds are relative to its parent, so this conversion holds only
                // while the controls are direct children of the galaxy.
                const auto area = inWindow (control->getBounds());
                EXPECT_EQ (greenPixels (image, area), 0) << "under " << control->getName() << " " << area.toString();
            }
        }
    }
}
