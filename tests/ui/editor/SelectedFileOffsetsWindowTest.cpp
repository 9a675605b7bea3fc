// A stored octave or semitone edit of the selected file reaches the inspector's note
// range and the detail roll's drag file at once, without a new selection.
#include "core/split/ChannelExtractor.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/groove/GroovePanel.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
class SelectedFileOffsetsWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        addMidiFolder ({ "Picked.mid", "Other.mid" }); // notes 60..64
        openWindow();
        ASSERT_TRUE (settleList());
    }

    quillo::ui::InspectorPanel& inspector() const { return editor->getInspectorArea().getInspector(); }
    quillo::ui::FileTableModel& model() const { return *editor->getBrowse().getLiveModel(); }
    QuilloGroovePanel& groove() const { return *editor->getToolDrawer().groove(); }

    bool rangeBecomes (int low, int high) const
    {
        return pumpMessagesUntil ([&] { return inspector().model().getRangeText() == ChannelExtractor::formatNoteRange (low, high); }, failureDeadline);
    }

    // The selected file's roll, with its drag file built for what it shows now.
    DetailPianoRollOverlay& openRollWithDragFile()
    {
        NotePattern pattern;
        pattern.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
        pattern.lowestPitch = 60;
        pattern.highestPitch = 64;
        pattern.lastNoteEndBeats = pattern.lastEventBeats = 4.0;
        auto& roll = *editor->getInspectorArea().getDetailRoll();
        roll.openDetailPianoRollOverlay (pattern, juce::File (paths[0]), {}, true, {}, std::nullopt, false, std::nullopt);
        auto& overlay = *roll.getDetailOverlay();
        overlay.rebuildDragFileAsync();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return overlay.isCachedDragValid() && overlay.getCachedDragSignature().sameAs (overlay.currentDragSignature()); },
                                        failureDeadline));
        return overlay;
    }

    void closeRoll()
    {
        auto& roll = *editor->getInspectorArea().getDetailRoll();
        roll.getDetailOverlay()->exitModalState (0);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return roll.getDetailOverlay() == nullptr; }, failureDeadline));
    }
};
} // namespace

// The inspector's picture already holds the stored shift: its roll opens on the notes
// where they sound, not shifted a second time.
TEST_F (SelectedFileOffsetsWindow, TheInspectorsRollOpensWithTheStoredShiftAsDrawn)
{
    const auto rows = model().rows().viewportRowsForFileId (ids[0]);
    ASSERT_FALSE (rows.empty());
    ASSERT_TRUE (editor->getBrowse().selectLibraryFileRow (rows.front()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBrowse().getLiveState().selectedFileId == ids[0]; }, failureDeadline));
    model().editHooks().onOctaveChanged (ids[0], 1);
    const auto& thumb = inspector().getThumbnail().getModel();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return thumb.hasPattern() && thumb.getPattern().lowestPitch == 72; }, failureDeadline));

    inspector().openDetail();
    auto* overlay = editor->getInspectorArea().getDetailRoll()->getDetailOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->model().transposition().octave, 1);
    EXPECT_EQ (overlay->model().transposition().bakedSemitones, 12) << "the picture is taken as drawn";
    EXPECT_EQ (overlay->model().pattern().lowestPitch, 72);
    closeRoll();
}

TEST_F (SelectedFileOffsetsWindow, AStoredEditOfTheSelectedFileReachesTheInspectorAndTheRoll)
{
    const auto rows = model().rows().viewportRowsForFileId (ids[0]);
    ASSERT_FALSE (rows.empty());
    ASSERT_TRUE (editor->getBrowse().selectLibraryFileRow (rows.front()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBrowse().getLiveState().selectedFileId == ids[0]; }, failureDeadline));
    ASSERT_TRUE (rangeBecomes (60, 64));

    struct Case
    {
        const char* path;
        std::function<void (DetailPianoRollOverlay&)> edit;
        int shift; // semitones after the edit
    };
    const Case cases[] = {
        { "the table's octave chevron", [&] (DetailPianoRollOverlay&) { model().editHooks().onOctaveChanged (ids[0], 1); }, 12 },
        { "the table's semitone chevron", [&] (DetailPianoRollOverlay&) { model().editHooks().onSemitoneChanged (ids[0], -2); }, 10 },
        { "the roll's own transpose keys", [&] (DetailPianoRollOverlay& overlay) { overlay.storeTransposeDelta (-1, 5); }, 3 },
    };
    int shown = 0; // the stored shift before each edit
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        auto& overlay = openRollWithDragFile();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return overlay.model().pattern().lowestPitch == 60 + shown && overlay.model().transposition().bakedSemitones == shown; },
                                        failureDeadline));
        const auto before = paintedImage (overlay.getCanvas());
        c.edit (overlay);
        EXPECT_TRUE (rangeBecomes (60 + c.shift, 64 + c.shift)) << "shown: " << inspector().model().getRangeText();
        // The groove panel's preview of the selected file follows the same revision.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return groove().getModel().previewPattern() && groove().getModel().previewPattern()->lowestPitch == 60 + c.shift; },
                                        failureDeadline))
            << "the groove preview still starts at " << (groove().getModel().previewPattern() ? groove().getModel().previewPattern()->lowestPitch : -1);
        // The roll draws the notes where they now sound.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return overlay.model().pattern().lowestPitch == 60 + c.shift; }, failureDeadline))
            << "the roll still draws " << overlay.model().pattern().lowestPitch;
        EXPECT_EQ (overlay.model().pattern().highestPitch, 64 + c.shift);
        // The canvas has one row per pitch, 127 at the top: the new lowest note's row was empty before.
        const auto after = paintedImage (overlay.getCanvas());
        const float rowHeight = (float) after.getHeight() / 128.0f;
        const int rowTop = (int) std::ceil (after.getHeight() - (60 + c.shift + 1) * rowHeight);
        bool drawnThere = false;
        for (int y = rowTop; y < (int) (rowTop + rowHeight) - 1 && ! drawnThere; ++y)
            for (int x = overlay.getCanvas().keyboardWidth; x < after.getWidth() && ! drawnThere; ++x)
                drawnThere = before.getPixelAt (x, y) != after.getPixelAt (x, y);
        EXPECT_TRUE (drawnThere) << "a note is drawn in the row of pitch " << 60 + c.shift;
        shown = c.shift;
        // A drag takes the file built for what the roll shows now, as the drag start chooses it.
        const auto now = overlay.currentDragSignature();
        const bool cached = overlay.isCachedDragValid() && overlay.getCachedDragSignature().sameAs (now);
        EXPECT_EQ ((cached ? overlay.getCachedDragSignature() : now).spec.chain.semitones, c.shift) << (cached ? "the built file" : "a new file");
        closeRoll();
    }
}
