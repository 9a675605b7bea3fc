// Dragging the sidebar's width bar in a real window moves from the widths as laid out.
#include "ui/editor/BrowseEditor.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/SectionHeader.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Drags the bar between sidebar and list by one pixel in a window too narrow for its stored
// widths, then checks both laid-out widths and the stored one.
class SidebarWidthDragWindow : public EditorWindowFixture
{
protected:
    int sidebarWidth() const { return editor->getSidebar().getFoldersHeader().getWidth(); }
    int inspectorWidth() const { return editor->findArea ("Inspector")->getWidth(); }
};
} // namespace

TEST_F (SidebarWidthDragWindow, AOnePixelDragMovesTheLaidOutWidthsByOnePixel)
{
    // Stored widths wider than a 1000 pixel window holds: the layout shrinks them.
    window.reset();
    // The window was built over the editor, so it goes first; the new widths are stored before
    // openWindow() builds the next editor.
    editor.reset();
    settings.setValue ("browseLeftPanelWidth", 600);
    settings.setBrowseInspectorWidth (400);
    openWindow();
    ASSERT_FLOAT_EQ (editor->getUiScale(), 1.0f);
    editor->setSize (1000, 700);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getWidth() == 1000 && sidebarWidth() < 600; }, quillo::test::failureDeadline));
    const int left = sidebarWidth(), inspector = inspectorWidth();
    ASSERT_LT (inspector, 400);

    const juce::Point<int> bar (left, editor->getHeight() / 2);
    window->mouseDown (bar);
    // With 600 stored and, say, 450 laid out, the drag must give 451; counted from the stored
    // width it would give 601.
    window->mouseDrag (bar + juce::Point<int> (1, 0));
    window->mouseUp (bar + juce::Point<int> (1, 0));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return sidebarWidth() != left; }, quillo::test::failureDeadline)) << "the drag reached the bar";
    EXPECT_EQ (sidebarWidth(), left + 1);
    EXPECT_EQ (inspectorWidth(), inspector - 1) << "the inspector gives the pixel";
    // A fresh settings object reads the stored value, which has to change from 600 to the dragged
    // width.
    EXPECT_EQ ((int) QuilloSettings().getValue ("browseLeftPanelWidth", 0), left + 1);
}
