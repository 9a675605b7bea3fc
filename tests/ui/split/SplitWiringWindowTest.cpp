/*
 * Calls the split panel's callbacks directly, as its controls would, inside a full editor window
 * and checks what reaches the processor and the loop region store. The transform toggles end in
 * the processor's global settings. The loop edits end in the store, under the path of the file
 * held by the panel's model.
 */
#include "ui/editor/BrowseEditor.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/split/SplitPanel.h"
#include "ui/shell/drawer/ToolDrawer.h"

#include <gtest/gtest.h>

namespace
{
using SplitWiringWindow = quillo::test::EditorWindowFixture;

TEST_F (SplitWiringWindow, PillTogglesSwitchTheGlobalTransformsOnly)
{
    auto* panel = editor->getToolDrawer().split();
    ASSERT_NE (panel, nullptr);
    // Calling an empty std::function throws, so the test stops here if the editor left the
    // callback unset.
    ASSERT_TRUE (panel->callbacks().onTransformToggled);
    panel->callbacks().onTransformToggled (SplitTransformPill::Transform::Groove, true);
    EXPECT_TRUE (processor->getGrooveConfig().enabled);
    panel->callbacks().onTransformToggled (SplitTransformPill::Transform::ChordFit, true);
    EXPECT_TRUE (processor->getChordFitConfig().enabled);
    panel->callbacks().onTransformToggled (SplitTransformPill::Transform::Key, true);
    EXPECT_TRUE (processor->getKeyShiftConfig().enabled);

    // A value outside the three changes nothing.
    for (const int other : { 0, 4, 99 })
        panel->callbacks().onTransformToggled ((SplitTransformPill::Transform) other, false);
    // The stray values were sent with false while all three transforms were on, so a value falling
    // through to any of them would show up here as switched off.
    EXPECT_TRUE (processor->getGrooveConfig().enabled);
    EXPECT_TRUE (processor->getChordFitConfig().enabled);
    EXPECT_TRUE (processor->getKeyShiftConfig().enabled);
    EXPECT_FALSE (processor->getDrumMapConfig().enabled);
}

TEST_F (SplitWiringWindow, ALoopEditGoesToTheFileThePanelShows)
{
    auto* panel = editor->getToolDrawer().split();
    auto* store = editor->getInspectorArea().getLoopRegionStore();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (store, nullptr);
    // The panel still shows an earlier file while nothing is selected now.
    LibraryBrowse::FileRecord earlier;
    earlier.found = true;
    earlier.filePath = "/music/earlier.mid";
    panel->getModel().setFile (earlier);
    panel->callbacks().onLoopChanged (0.25, 0.75);
    // Regions are looked up by file path. Finding one under the earlier path shows that the edit
    // followed the panel's model, not the current selection.
    const auto region = store->findRegion ("/music/earlier.mid");
    ASSERT_TRUE (region.has_value());
    EXPECT_FLOAT_EQ (region->start, 0.25f);
    EXPECT_FLOAT_EQ (region->end, 0.75f);
    panel->callbacks().onLoopReset();
    EXPECT_FALSE (store->findRegion ("/music/earlier.mid").has_value());
}
} // namespace
