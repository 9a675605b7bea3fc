// The groove panel's detail piano roll knows that its preview already carries the
// file's stored transposition (the preview was drawn through the file's chain).
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "ui/analysis/AnalysisPanel.h"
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
// Adds nothing to its base except a suite name. The tests call the panels' onOpenDetail callbacks
// directly and then read the model of the overlay that the inspector area holds.
class GrooveDetailRollWindow : public LibraryEditorFixture
{
};
} // namespace

TEST_F (GrooveDetailRollWindow, TheDetailRollTakesTheStoredShiftAsDrawn)
{
    ASSERT_TRUE (settleList());
    auto* row = editor->getBrowse().getLiveModel()->rows().mutableRowAt (0);
    ASSERT_NE (row, nullptr);
    // The offsets are written into the loaded row before the selection is applied, so the
    // selection already carries them when the roll opens.
    row->octaveOffset = -1;
    row->semitoneOffset = 2;
    editor->getBrowse().applySelectionEffect (row->id);
    auto* groove = editor->getToolDrawer().groove();
    ASSERT_NE (groove, nullptr);
    ASSERT_TRUE (groove->onOpenDetail);

    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 1.0, 50, 100, 0 });
    // The file passed is the selected row's own, which is what ties the roll to the stored
    // offsets. The empty last argument means that no thumbnail loop is supplied.
    groove->onOpenDetail (pattern, juce::File (row->filePath), "riff", {});
    auto* overlay = editor->getInspectorArea().getDetailRoll()->getDetailOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->model().transposition().octave, -1);
    EXPECT_EQ (overlay->model().transposition().semitone, 2);
    // One octave down and two semitones up make -1 * 12 + 2 = -10, the shift already contained in
    // the notes.
    EXPECT_EQ (overlay->model().transposition().bakedSemitones, -10) << "the pattern is shown as drawn, not shifted again";
    // Ends the overlay's modal state so that it does not outlast the test.
    overlay->exitModalState (0);
}

// The Groove and Analysis rolls work on the selected file only when they show it, and
// never on a loop of a thumbnail of their own.
TEST_F (GrooveDetailRollWindow, TheGrooveAndAnalysisRollsAreBoundOnlyToTheSelectedFile)
{
    ASSERT_TRUE (settleList());
    const auto* first = editor->getBrowse().getLiveModel()->rows().mutableRowAt (0);
    const auto* second = editor->getBrowse().getLiveModel()->rows().mutableRowAt (1);
    ASSERT_TRUE (first != nullptr && second != nullptr);
    editor->getBrowse().applySelectionEffect (first->id);
    auto& drawer = editor->getToolDrawer();
    using Open = std::function<void (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor)>;
    // Each lambda looks up its panel in the drawer when called, and the shared signature lets one
    // loop drive both panels.
    const std::vector<std::pair<const char*, Open>> panels {
        { "groove", [&drawer] (const auto& p, const auto& f, const auto& n, auto l) { drawer.groove()->onOpenDetail (p, f, n, l); } },
        { "analysis", [&drawer] (const auto& p, const auto& f, const auto& n, auto l) { drawer.analysis()->onOpenDetail (p, f, n, l); } },
    };
    ThumbLoopAccessor thumbLoop;
    // The thumbnail reports an active loop from 0.25 to 0.5, so a roll that adopted it would show
    // an active loop in the check below.
    thumbLoop.getLoop = [] { return ThumbLoopAccessor::Region { 0.25, 0.5, true }; };
    thumbLoop.setLoop = [] (double, double, bool) {};
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 1.0, 50, 100, 0 });
    for (const auto& [panel, open] : panels)
    {
        // Only the first row is selected, so each panel opens once on the selected file and once
        // on another.
        for (const auto* row : { first, second })
        {
            open (pattern, juce::File (row->filePath), "riff", thumbLoop);
            auto* overlay = editor->getInspectorArea().getDetailRoll()->getDetailOverlay();
            ASSERT_NE (overlay, nullptr) << panel;
            const bool selected = row == first;
            // An id of -1 means that the roll is not bound to a library file.
            EXPECT_EQ (overlay->model().libraryFileId(), selected ? first->id : -1) << panel << (selected ? " on the selected file" : " on another file");
            EXPECT_FALSE (overlay->model().loop().active) << panel << ": the thumbnail's loop is not the roll's";
            overlay->exitModalState (0);
            // Lets the closing overlay's messages run before the next one opens; the overlay is
            // then looked up afresh on each turn.
            TestWindow::pump();
        }
    }
}
