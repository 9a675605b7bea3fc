// The groove panel's detail piano roll knows that its preview already carries the
// file's stored transposition (the preview was drawn through the file's chain).
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "ui/groove/GroovePanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/browse/BrowseController.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class GrooveDetailRollWindow : public LibraryEditorFixture
{
};
} // namespace

TEST_F (GrooveDetailRollWindow, TheDetailRollTakesTheStoredShiftAsDrawn)
{
    ASSERT_TRUE (settleList());
    auto* row = editor->getBrowse().getLiveModel()->rows().mutableRowAt (0);
    ASSERT_NE (row, nullptr);
    row->octaveOffset = -1;
    row->semitoneOffset = 2;
    editor->getBrowse().applySelectionEffect (row->id);
    auto* groove = editor->getToolDrawer().groove();
    ASSERT_NE (groove, nullptr);
    ASSERT_TRUE (groove->onOpenDetail);

    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 1.0, 50, 100, 0 });
    groove->onOpenDetail (pattern, juce::File (row->filePath), "riff", {});
    auto* overlay = editor->getInspectorArea().getDetailRoll()->getDetailOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->model().transposition().octave, -1);
    EXPECT_EQ (overlay->model().transposition().semitone, 2);
    EXPECT_EQ (overlay->model().transposition().bakedSemitones, -10) << "the pattern is shown as drawn, not shifted again";
    overlay->exitModalState (0);
}
