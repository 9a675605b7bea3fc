// A click on something that takes no keyboard focus (the inspector's painted buttons)
// leaves the keys where they were: Space still plays from the list and no comment
// changes, as a person sees it in the real window over a real library.
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "tests/ui/editor/LibraryEditorFixture.h"
#include "ui/browse/FileTableBox.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/browse/SearchRowController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class ClickFocusWindow : public LibraryEditorFixture
{
protected:
    juce::Point<int> rowPoint (int row) const
    {
        auto& table = editor->getBrowse().getFileTable();
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 200));
    }

    // The stored comment, read from the library file on a connection of the test's own.
    juce::String storedDescription (std::int64_t id) const
    {
        QuilloDatabase db;
        EXPECT_TRUE (db.open (processor->getDatabaseFile()));
        return FileRecordReads::getMidiFileById (db, id).description;
    }

    // The audition's file once the audio thread took the latest start or stop.
    juce::int64 soundingAfterBlocks()
    {
        render (8);
        return sounding();
    }
};
} // namespace

TEST_F (ClickFocusWindow, SpaceAfterTheInspectorsPlayButtonPlaysAndStopsAndTypesNoComment)
{
    auto& e = *editor;
    ASSERT_TRUE (settleList());
    window->click (rowPoint (0));
    ASSERT_TRUE (e.getBrowse().getFileTable().isRowSelected (0));
    auto& inspector = e.getInspectorArea().getInspector();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile() && ! inspector.getThumbnail().getGutter().buttons.empty(); }, failureDeadline));
    ASSERT_TRUE (inspector.getNotesEditor().isShowing()) << "the comment field is there to take the keys";

    const auto& play = inspector.getThumbnail().getGutter().buttons.front();
    ASSERT_EQ (play.id, "play");
    const auto playPoint = e.getLocalPoint (&inspector.getThumbnail().getGutter(), play.bounds.getCentre());
    window->click (playPoint);
    EXPECT_EQ (soundingAfterBlocks(), ids[0]) << "the button plays the selected file";
    EXPECT_FALSE (inspector.getNotesEditor().hasKeyboardFocus (true)) << "a button click moved the keys into the comment";

    window->press (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
    EXPECT_EQ (soundingAfterBlocks(), -1) << "Space stops what the button started";
    window->press (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
    EXPECT_EQ (soundingAfterBlocks(), ids[0]) << "and plays it again";
    EXPECT_EQ (inspector.getNotesEditor().getText(), "");

    // Leaving the row is what would store a typed comment.
    window->click (rowPoint (1));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile() && inspector.model().getRecord().id == ids[1]; }, failureDeadline));
    TestWindow::pump();
    EXPECT_EQ (storedDescription (ids[0]), "");
}

// A person types a comment, then clicks the play button beside it: the click takes the
// keys out of the comment as any button does, so Space plays and stops, and the comment
// is stored as typed.
TEST_F (ClickFocusWindow, AButtonClickTakesTheKeysOutOfTheCommentBeingTyped)
{
    auto& e = *editor;
    ASSERT_TRUE (settleList());
    window->click (rowPoint (0));
    auto& inspector = e.getInspectorArea().getInspector();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile() && ! inspector.getThumbnail().getGutter().buttons.empty(); }, failureDeadline));
    auto& notes = inspector.getNotesEditor();
    window->click (centreOf (notes));
    ASSERT_TRUE (notes.hasKeyboardFocus (true)) << "a click in the comment gives it the keys";
    for (const auto c : juce::String ("nice reel"))
        window->press (juce::KeyPress ((int) c, 0, c));
    ASSERT_EQ (notes.getText(), "nice reel");

    const auto& play = inspector.getThumbnail().getGutter().buttons.front();
    ASSERT_EQ (play.id, "play");
    window->click (e.getLocalPoint (&inspector.getThumbnail().getGutter(), play.bounds.getCentre()));
    EXPECT_EQ (soundingAfterBlocks(), ids[0]);
    EXPECT_FALSE (notes.hasKeyboardFocus (true)) << "the click left the keys in the comment";

    window->press (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
    EXPECT_EQ (soundingAfterBlocks(), -1) << "Space stops what the button started";
    EXPECT_EQ (notes.getText(), "nice reel");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return storedDescription (ids[0]) == "nice reel"; }, failureDeadline)) << "leaving the field stored it";

    window->click (rowPoint (1));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().getRecord().id == ids[1]; }, failureDeadline));
    TestWindow::pump();
    EXPECT_EQ (storedDescription (ids[0]), "nice reel");
}

// The search field's clear button works on the field: the keys stay there to type on.
TEST_F (ClickFocusWindow, TheSearchFieldsClearButtonLeavesTheKeysInTheField)
{
    auto& e = *editor;
    ASSERT_TRUE (settleList());
    auto& search = e.getBrowse().getSearchRow().getSearchField();
    window->click (centreOf (search));
    ASSERT_TRUE (search.hasKeyboardFocus (true));
    for (const auto c : juce::String ("ree"))
        window->press (juce::KeyPress ((int) c, 0, c));
    auto& clear = e.getBrowse().getSearchRow().getSearchClearButton();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return clear.isShowing(); }, failureDeadline));
    window->click (centreOf (clear));
    EXPECT_EQ (search.getText(), "");
    EXPECT_TRUE (search.hasKeyboardFocus (true));
}
