#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/groove/GroovePanel.h"
#include "ui/shell/drawer/ToolDrawer.h"

namespace
{
using GrooveEditorWindow = quillo::test::EditorWindowFixture;

TEST_F (GrooveEditorWindow, TheWindowStoresTheSwitchAndPullsOutsideChanges)
{
    auto* panel = editor->getToolDrawer().groove();
    ASSERT_NE (panel, nullptr);
    quillo::test::ActivityCapture events;
    ASSERT_TRUE ((bool) panel->onEnableToggled);
    panel->onEnableToggled (true);
    EXPECT_TRUE (processor->getGrooveConfig().enabled);
    EXPECT_TRUE (panel->getModel().isEnabled());
    EXPECT_TRUE (panel->getSwingKnob().interactive);
    int enables = 0;
    for (const auto& e : events.events())
        enables += e.name == "transform.groove.enable" && e.details["enabled"] == "1" ? 1 : 0;
    EXPECT_EQ (enables, 1);

    const int before = panel->getTransformRevision();
    panel->commit();
    EXPECT_NE (panel->getTransformRevision(), before) << "a commit raises the window's revision";

    // A change from outside reaches the panel on the window's tick.
    auto config = processor->getGrooveConfig();
    config.swing = 33;
    processor->setGrooveConfig (config);
    ++processor->grooveChangeCounter;
    quillo::test::pumpMessagesUntil ([panel] { return panel->getSwingKnob().value == 33; }, quillo::test::failureDeadline);
    EXPECT_EQ (panel->getSwingKnob().value, 33);
}
} // namespace
