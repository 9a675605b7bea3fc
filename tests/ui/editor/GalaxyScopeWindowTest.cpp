// A real window's galaxy follows the tab's search and folders: after the layout load,
// after every list refresh, and back to all files through the scope chip's close box.
#include "ui/editor/BrowseEditor.h"

#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/shell/BrowseTabs.h"
#include "ui/shell/GalaxyCentre.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/GalaxyScope.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/BrowseController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class GalaxyScopeWindow : public EditorWindowTest
{
protected:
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
        std::vector<QuilloDatabase::GalaxyLayoutPoint> layout;
        for (const auto id : { kicks[0], kicks[1], others[0], others[1] })
            layout.push_back (layoutPoint (id, (float) id / 10.0f, (float) id / 10.0f, 1));
        ASSERT_TRUE (db.storeGalaxyLayoutBatch (layout));

        openWindow();
        auto found = childrenOf<GalaxyRenderer> (*editor);
        ASSERT_EQ (found.size(), 1u);
        galaxy = found.front();
    }

    bool settled()
    {
        return pumpMessagesUntil ([this] { return ! editor->getGalaxy().getGalaxyScope().galaxyScopePassRunning.load(); }, 5000ms);
    }

    GalaxyRenderer* galaxy = nullptr;
    std::int64_t drumsFolder = 0, keysFolder = 0;
    std::vector<std::int64_t> kicks, others;
};
} // namespace

TEST_F (GalaxyScopeWindow, TheLoadedGalaxyTakesTheSearchAndTheFolderAndTheChipShowsAllAgain)
{
    // A search typed before the galaxy loads: the load's completion applies it to the points.
    editor->getBrowse().getLiveState().search = "kick";
    editor->getBrowse().refreshFiles();
    editor->getBrowse().setActiveCenterTab (1);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getGalaxy().getGalaxyCentre().galaxyLoaded && galaxy->points.size() == 4; }, quillo::test::failureDeadline));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return galaxy->dimmingActive; }, quillo::test::failureDeadline));
    ASSERT_TRUE (settled());
    EXPECT_EQ (galaxy->dimmingIds, (std::set<juce::int64> (kicks.begin(), kicks.end())));
    EXPECT_EQ (galaxy->visiblePointCount, 2);
    EXPECT_FALSE (galaxy->scopeChipVisible) << "a search alone has no chip";

    // A folder chosen in the list: the refresh narrows the galaxy and shows the chip.
    editor->getBrowse().getLiveState().folderSelection.addRoot (drumsFolder);
    editor->getBrowse().refreshFiles();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return galaxy->scopeChipVisible; }, quillo::test::failureDeadline));
    ASSERT_TRUE (settled());
    EXPECT_EQ (galaxy->scopeIds, (std::set<juce::int64> { kicks[0], others[0] }));
    EXPECT_EQ (galaxy->scopeChipPrefix, "Folder: ");
    EXPECT_EQ (galaxy->scopeChipName, "drums");
    EXPECT_EQ (galaxy->scopeChipCount, " (2)");
    EXPECT_EQ (galaxy->visiblePointCount, 1);

    // The chip's close box shows all files: the folder goes, the search stays.
    ASSERT_TRUE (galaxy->onScopeChipClicked != nullptr);
    galaxy->onScopeChipClicked();
    EXPECT_TRUE (editor->getBrowse().getLiveState().folderSelection.isEmpty());
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! galaxy->scopeActive; }, quillo::test::failureDeadline));
    ASSERT_TRUE (settled());
    EXPECT_FALSE (galaxy->scopeChipVisible);
    EXPECT_TRUE (galaxy->dimmingActive);
    EXPECT_EQ (galaxy->visiblePointCount, 2);

    // Nothing narrows: everything shows at once, without a pass.
    editor->getBrowse().getLiveState().search = {};
    editor->getBrowse().refreshFiles();
    EXPECT_FALSE (galaxy->dimmingActive || galaxy->scopeActive);
    EXPECT_EQ (galaxy->visiblePointCount, 4);
}
