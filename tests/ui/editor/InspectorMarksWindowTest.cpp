// Where the inspector's collapse chevron sits in a real window after a person's clicks:
// beside the caption, clear of the thumbnail.
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Selects the first row of the list in a real window and compares rectangles mapped into the
// editor's coordinates, because the chevron and the thumbnail may have different parents. Setup
// ends once the thumbnail has its notes. The test then holds the chevron against the slot the
// panel computes for its expanded layout, clicks it once and holds it against the slot of the
// collapsed summary.
class InspectorMarksWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        addMidiFolder ({ "groove.mid" });
        openWindow();
        editor->getBrowse().refreshFiles();
        ASSERT_TRUE (settleList());
        editor->getBrowse().getFileTable().selectRow (0);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return inspector().model().hasFile() && inspector().getThumbnail().getModel().hasPattern(); }, 20000ms));
        TestWindow::pump();
    }

    quillo::ui::InspectorPanel& inspector() const { return editor->getInspectorArea().getInspector(); }
};
} // namespace

TEST_F (InspectorMarksWindow, TheCollapseChevronSitsInItsSlotOffTheThumbnail)
{
    auto& panel = inspector();
    auto& toggle = editor->getInspectorArea().getToggle();
    const auto thumbnail = editor->getLocalArea (&panel, panel.getThumbnail().getBounds());
    const auto chevron = editor->getLocalArea (toggle.getParentComponent(), toggle.getBounds());
    // An empty rectangle intersects nothing, so without this the next check would pass with no
    // thumbnail laid out.
    ASSERT_FALSE (thumbnail.isEmpty());
    EXPECT_FALSE (chevron.intersects (thumbnail)) << chevron.toString() << " over " << thumbnail.toString();
    EXPECT_EQ (chevron.getCentre(), editor->getLocalPoint (&panel, panel.computeExpandedLayout().chevronSlot.getCentre()));

    EXPECT_EQ (toggle.getTooltip(), "Collapse inspector");

    // Collapsed, it sits in the summary's slot.
    window->click (chevron.getCentre());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.model().isCollapsed(); }, failureDeadline));
    EXPECT_EQ (toggle.getTooltip(), "Expand inspector");
    // The bounds are read again because chevron is a copy from before the click and still
    // describes the expanded place.
    const auto folded = editor->getLocalArea (toggle.getParentComponent(), toggle.getBounds());
    EXPECT_EQ (folded.getCentre(), editor->getLocalPoint (&panel, panel.computeCollapsedSummaryRects().chevronSlot.getCentre()));
}
