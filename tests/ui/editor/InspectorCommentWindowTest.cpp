// A comment typed into the list's Comments cell of the selected file shows in the
// inspector's comment at once, in a real window over a real library.
#include "master/libraryops/LibraryOperations.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCellComponents.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// Adds two MIDI files to the library before the test opens its window, so the list has rows to
// click. The test selects the first row, types into that row's Comments cell and presses return,
// then compares the inspector's text straight away and again once the library has stored it.
class InspectorCommentWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // This return leaves only the override; without it the folder would be added to a fixture
        // that is not ready.
        if (! ready())
            return;
        addMidiFolder ({ "groove.mid", "fill.mid" });
    }
};
} // namespace

TEST_F (InspectorCommentWindow, ACommentTypedInTheListShowsInTheInspector)
{
    namespace Cells = quillo::ui::FileTableCells;
    auto& e = openWindow();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settleList());
    auto& table = e.getBrowse().getFileTable();
    const auto r = table.getRowPosition (0, true);
    window->click (e.getLocalPoint (&table, r.getCentre().withX (r.getX() + 120)));
    auto& inspector = e.getInspectorArea().getInspector();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile(); }, failureDeadline));
    // Taken from the inspector because the test does not fix which file the list puts first.
    const auto selected = inspector.model().getRecord().id;
    EXPECT_EQ (inspector.getNotesEditor().getText(), "");

    table.getHeader().setColumnVisible (Cells::comments, true);
    table.getHeader().moveColumn (Cells::comments, 1); // on screen in the window's width
    table.updateContent();
    TestWindow::pump();

    // Fetched after the header change and the update, since a table can create or replace its cell
    // components during either.
    auto* cell = dynamic_cast<quillo::ui::FileTableModel::NotesCell*> (table.getCellComponent (Cells::comments, 0));
    ASSERT_NE (cell, nullptr);
    ASSERT_TRUE (window->focus (table));
    window->click (e.getLocalPoint (cell, juce::Point<int> (1, 1)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cell->editor.hasKeyboardFocus (false); }, failureDeadline));
    typeAtEnd (cell->editor, "heavy kick");
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));

    EXPECT_EQ (inspector.model().getRecord().id, selected);
    // Read before any wait for the stored value, so the text must not depend on the library's
    // write having finished.
    EXPECT_EQ (inspector.getNotesEditor().getText(), "heavy kick");
    // Queries the library anew on each call, so the wait can poll it.
    const auto stored = [&] { return processor->getLibraryOperations().getLibraryFileById (selected).description; };
    EXPECT_TRUE (pumpMessagesUntil ([&] { return stored() == "heavy kick"; }, failureDeadline)) << stored();
    EXPECT_EQ (inspector.getNotesEditor().getText(), "heavy kick") << "the write's answer keeps it";
}
