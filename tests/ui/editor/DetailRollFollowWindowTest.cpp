// Stepping to the next file in an open detail piano roll while a library file plays
// starts the new file, even with auto-play off; with nothing playing it stays silent.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
class DetailRollFollowWindow : public LibraryEditorFixture
{
protected:
    // A point 120 pixels from the row's left edge at half its height, in editor coordinates. The
    // list must have its rows laid out before this is asked.
    juce::Point<int> rowPoint (int row) const
    {
        auto& table = editor->getBrowse().getFileTable();
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 120));
    }

    // Null while no roll is open, which the tests also use to wait for it to close.
    DetailPianoRollOverlay* roll() const { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay(); }

    // The roll and the list's selection are both on the file.
    bool shows (juce::int64 fileId) const
    {
        return roll() != nullptr && roll()->model().libraryFileId() == fileId && editor->getBrowse().getLiveState().selectedFileId == fileId;
    }

    // The inspector's expand button, clicked.
    DetailPianoRollOverlay* openRoll()
    {
        auto& gutter = editor->getInspectorArea().getInspector().getThumbnail().getGutter();
        // Expects the expand button in second place. If it is missing or elsewhere, null is
        // returned and the caller's assertion fails, instead of a wrong button being clicked.
        if (gutter.buttons.size() < 2 || gutter.buttons[1].id != "expand")
            return nullptr;
        window->click (editor->getLocalPoint (&gutter, gutter.buttons[1].bounds.getCentre()));
        // The outcome of the wait is not needed: after a timeout roll() is still null.
        pumpMessagesUntil ([this] { return roll() != nullptr; }, failureDeadline);
        return roll();
    }
};
} // namespace

TEST_F (DetailRollFollowWindow, AStepWhileAFilePlaysStartsTheNextFile)
{
    // With auto-play on, the step would start the file by itself and the test would prove nothing.
    ASSERT_FALSE ((bool) settings.getValue ("autoPlayEnabled", false));
    ASSERT_TRUE (settleList());
    auto& inspector = editor->getInspectorArea().getInspector();
    window->click (rowPoint (0));
    // The expand button belongs to the thumbnail, so its pattern is awaited as well as the record.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile() && inspector.getThumbnail().getModel().hasPattern(); }, failureDeadline));
    const auto first = inspector.model().getRecord().id;
    const auto second = editor->getBrowse().getLiveModel()->rows().rowAt (1)->id;

    // Silent: a step only moves the selection.
    auto* overlay = openRoll();
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::downKey)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shows (second); }, failureDeadline));
    // Audio blocks are run before the check, so that a file started by the step would have shown
    // up. A value of -1 means nothing sounds.
    render (4);
    EXPECT_EQ (sounding(), -1);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return roll() == nullptr; }, failureDeadline));

    // Playing: the step starts the file stepped to.
    window->click (rowPoint (0));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().getRecord().id == first; }, failureDeadline));
    overlay = openRoll();
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::spaceKey)));
    render (4);
    // An assertion, because the step below means something only if the first file is really
    // playing.
    ASSERT_EQ (sounding(), first);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::downKey)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shows (second); }, failureDeadline));
    // The selection has already moved, but the change of the playing file shows only after more
    // blocks are rendered.
    render (4);
    EXPECT_EQ (sounding(), second);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpMessagesUntil ([this] { return roll() == nullptr; }, failureDeadline));
}
