#include "tests/ui/fileops/EditorWindowFixture.h"

#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/rhythm/RhythmTransformPanel.h"

namespace
{
using RhythmTabWindow = quillo::test::EditorWindowFixture;

// The drawer tells the panel whether its tab shows; only the shown tab works.
TEST_F (RhythmTabWindow, TheDrawerTabSetsThePanelsActiveFlag)
{
    auto* panel = editor->getToolDrawer().rhythm();
    ASSERT_NE (panel, nullptr);
    auto& tabs = editor->getToolDrawer().getTabs();
    tabs.onSelect (9);
    EXPECT_TRUE (panel->getModel().isActive());
    EXPECT_TRUE (panel->isVisible());
    tabs.onSelect (2);
    EXPECT_FALSE (panel->getModel().isActive());
}
} // namespace
