/*
 * Opens the detail piano roll on a small two-note MIDI file and checks which pattern it shows as
 * the octave shift of the selected row changes, then checks that the drawer's tool panels are real
 * and take an empty selection. The fixture writes the file, puts it into the live model as row 7
 * and selects it. The tests change that row with setShift, ask for a refresh and wait for the
 * render. Calling settle afterwards gives late results their turn, so a check that follows it
 * shows they were dropped.
 */
#include "tests/ui/fileops/EditorWindowFixture.h"

#include "tests/support/MidiFileBuilder.h"
#include "ui/browse/FileTableModel.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/toolkit/ToolText.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/split/SplitPanel.h"
#include "ui/variations/VariationsPanel.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/shell/browse/BrowseController.h"

#include <atomic>

namespace
{
using namespace std::chrono_literals;

class DetailOverlayPatternWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // Without an editor there is nothing to fill, and the lines below would dereference null.
        if (editor == nullptr)
            return;
        // The lowest pitch, 40, identifies the unshifted pattern in the tests: one octave up it
        // would be 52, two octaves up 64. The 0/0 metre is there for the beatsPerBar check.
        quillo::test::MidiFileBuilder().timeSignature (0, 0).notes (0, { { 40, 0, 480 }, { 52, 480, 480 } }).writeTo (file);
        LibraryBrowse::BrowseRow row;
        row.id = 7;
        row.filePath = file.getFullPathName();
        ASSERT_NE (editor->getBrowse().getLiveModel(), nullptr);
        // The row goes in before it is selected, so that id 7 already leads to the file when the
        // selection changes.
        editor->getBrowse().getLiveModel()->rows().setLocalRows ({ row });
        editor->getBrowse().getSource().setSelectedFile (7, editor->getBrowse().getLiveState().selectionFromGalaxy);
    }
    void TearDown() override
    {
        // The window is closed first, so nothing is still using the file when its whole temporary
        // folder is deleted.
        EditorWindowFixture::TearDown();
        file.getParentDirectory().deleteRecursively();
    }

    // Calls posted so far have had their turn.
    void settle()
    {
        // Messages are delivered in the order they were posted, so once the marker is set
        // everything queued before it has run. Work still busy on another thread is not covered:
        // its result may be posted after the marker.
        std::atomic<bool> marker { false };
        juce::MessageManager::callAsync ([&marker] { marker = true; });
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&marker] { return marker.load(); }, 20s));
    }

    void setShift (int octaves)
    {
        // Edits the stored offset in place. The tests then call refreshDetailOverlayPattern to
        // have the roll take it up.
        editor->getBrowse().getLiveModel()->rows().mutableRowAt (0)->octaveOffset = octaves;
    }

    // Each test gets a fresh fixture and with it a folder name of its own, so no file is left over
    // from another test.
    juce::File file = juce::File::createTempFile ("detail").getChildFile ("riff.mid");
};

TEST_F (DetailOverlayPatternWindow, TheOverlayFollowsTheChainAndDropsStaleRenders)
{
    // The fourth argument is true here, for a roll that follows the selected row's chain, and
    // false further down, for one opened on a plain file.
    editor->getInspectorArea().getDetailRoll()->openDetailPianoRollOverlay ({}, file, {}, true, {}, std::nullopt, false, std::nullopt);
    auto* overlay = editor->getInspectorArea().getDetailRoll()->getDetailOverlay();
    ASSERT_NE (overlay, nullptr);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay->model().pattern().lowestPitch == 40; }, 20s))
        << "nothing cached: a render through the empty chain";
    EXPECT_DOUBLE_EQ (overlay->model().pattern().beatsPerBar, 4.0) << "a 0/0 metre gives 4 beats";

    setShift (1);
    // No messages are pumped between the two refreshes, so the request for one octave is already
    // out of date when its result can be delivered.
    editor->getInspectorArea().getDetailRoll()->refreshDetailOverlayPattern();
    setShift (2);
    editor->getInspectorArea().getDetailRoll()->refreshDetailOverlayPattern();
    // One render at a time in request order: the newest one is what stays.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay->model().transposition().bakedSemitones == 24; }, 20s));
    // Reaching 24 is not enough: a late result for one octave would set it back to 12, so the
    // queue is drained before checking. Two octaves are 24 semitones, which lifts the lowest note
    // from 40 to 64.
    settle();
    EXPECT_EQ (overlay->model().pattern().lowestPitch, 64);
    EXPECT_EQ (overlay->model().transposition().bakedSemitones, 24);

    // Another selection: the overlay stays on its file and nothing is rendered.
    editor->getBrowse().getSource().setSelectedFile (8, editor->getBrowse().getLiveState().selectionFromGalaxy);
    setShift (0);
    // The row's shift is 0 again, so a refresh that ignored the changed selection would bring the
    // baked shift down from 24 to 0.
    editor->getInspectorArea().getDetailRoll()->refreshDetailOverlayPattern();
    settle();
    EXPECT_EQ (overlay->model().transposition().bakedSemitones, 24);

    // Closed while its render runs: the result finds nothing.
    editor->getBrowse().getSource().setSelectedFile (7, editor->getBrowse().getLiveState().selectionFromGalaxy);
    editor->getInspectorArea().getDetailRoll()->refreshDetailOverlayPattern();
    overlay->exitModalState (0);
    // From here on overlay is no longer used; the controller is asked for the current one instead.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr; }, 20s));
    settle();

    // A plain file's overlay (matched by path) never follows the chain.
    setShift (1);
    editor->getInspectorArea().getDetailRoll()->openDetailPianoRollOverlay ({}, file, {}, false, {}, std::nullopt, false, std::nullopt);
    editor->getInspectorArea().getDetailRoll()->refreshDetailOverlayPattern();
    settle();
    ASSERT_NE (editor->getInspectorArea().getDetailRoll()->getDetailOverlay(), nullptr);
    // The row with the same path is selected and has a shift, yet no notes arrive: the refresh
    // asked for no render.
    EXPECT_TRUE (editor->getInspectorArea().getDetailRoll()->getDetailOverlay()->model().pattern().notes.empty());
    editor->getInspectorArea().getDetailRoll()->getDetailOverlay()->exitModalState (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr; }, 20s));
}

// With no tool on and no stored shift the roll shows the cached plain pattern at once, and a
// render asked for just before is dropped when it arrives.
TEST_F (DetailOverlayPatternWindow, NothingToApplyShowsTheCachedPatternAtOnceAndDropsTheLateRender)
{
    auto* cache = editor->getBrowse().getLiveModel()->patternCache;
    ASSERT_NE (cache, nullptr);
    cache->request (7, file.getFullPathName(), file.getLastModificationTime().toMilliseconds());
    // The pattern has to be ready before the roll opens, otherwise opening it would need a render
    // and the checks right after it would fail.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return cache->getReady (7) != nullptr; }, 20s));

    auto& roll = *editor->getInspectorArea().getDetailRoll();
    roll.openDetailPianoRollOverlay ({}, file, {}, true, {}, std::nullopt, false, std::nullopt);
    auto* overlay = roll.getDetailOverlay();
    ASSERT_NE (overlay, nullptr);
    // Checked without pumping messages, so the pattern must have been set during the open call
    // itself.
    EXPECT_EQ (overlay->model().pattern().lowestPitch, 40) << "the cached pattern, without a render";
    EXPECT_EQ (roll.getPool().getNumJobs(), 0);

    setShift (1);
    // Starts a render for one octave. The refresh after it finds nothing to apply, shows the
    // cached pattern and must also make this render's result count as stale.
    roll.refreshDetailOverlayPattern();
    setShift (0);
    roll.refreshDetailOverlayPattern();
    EXPECT_EQ (overlay->model().pattern().lowestPitch, 40) << "shown at once";
    EXPECT_EQ (overlay->model().transposition().bakedSemitones, 0);
    // The pool has to be idle before settle: then the job has finished, and settle delivers what
    // it posted. Were the late result accepted, the lowest pitch would be 52 and the baked shift
    // 12.
    ASSERT_TRUE (roll.getPool().waitUntilIdle (20000));
    settle();
    EXPECT_EQ (overlay->model().pattern().lowestPitch, 40) << "the shifted render came too late";
    EXPECT_EQ (overlay->model().transposition().bakedSemitones, 0);

    overlay->exitModalState (0);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return roll.getDetailOverlay() == nullptr; }, 20s));
}
} // namespace

namespace
{
// An empty selection reaches the real tool panels; none is a stand-in.
TEST_F (DetailOverlayPatternWindow, EveryToolPanelIsBuiltAndTakesAnEmptySelection)
{
    // Id 0 means that no file is selected.
    editor->getBrowse().getSource().setSelectedFile (0, editor->getBrowse().getLiveState().selectionFromGalaxy);
    editor->getInspectorArea().updateInspector();
    // Every tool of the drawer is its own panel: none stands in any more.
    using Tool = quillo::ui::ToolHelpText::Tool;
    // Looks a panel up by the name that belongs to the tool's number, so the comparisons below
    // check that this name leads to the very object the drawer hands out.
    const auto area = [this] (Tool tool) { return editor->findArea (quillo::ui::ToolText::panelName ((int) tool)); };
    EXPECT_EQ (area (Tool::MidiStack), (juce::Component*) editor->getToolDrawer().getMidiStackGrid());
    EXPECT_EQ (area (Tool::Variations), (juce::Component*) editor->getToolDrawer().variations());
    EXPECT_EQ (area (Tool::Split), (juce::Component*) editor->getToolDrawer().split());
    EXPECT_EQ (area (Tool::KeyShift), (juce::Component*) editor->getToolDrawer().keyShift());
    EXPECT_EQ (area (Tool::ChordFit), (juce::Component*) editor->getToolDrawer().chordFit());
    EXPECT_EQ (area (Tool::DrumMap), (juce::Component*) editor->getToolDrawer().drumMap());
    EXPECT_EQ (area (Tool::Groove), (juce::Component*) editor->getToolDrawer().groove());
    // Analysis and Hooks are checked by type instead of by pointer. The cast gives null both for a
    // missing panel and for one of another class.
    EXPECT_NE (dynamic_cast<quillo::ui::QuilloAnalysisPanel*> (area (Tool::Analysis)), nullptr);
    EXPECT_NE (dynamic_cast<quillo::ui::QuilloHooksPanel*> (area (Tool::Hooks)), nullptr);
    EXPECT_EQ (area (Tool::RhythmTransform), (juce::Component*) editor->getToolDrawer().rhythm());
    // The pointer comparisons above would also hold if both sides were null, so this loop makes
    // sure that every number from 0 to 9 leads to a panel.
    for (int tool = 0; tool < 10; ++tool)
        EXPECT_NE (area ((Tool) tool), nullptr) << tool;
    ASSERT_NE (editor->getToolDrawer().rhythm(), nullptr);
    EXPECT_FALSE (editor->getToolDrawer().rhythm()->getModel().hasFile()) << "the empty selection reached the rhythm panel";
    ASSERT_NE (editor->getToolDrawer().groove(), nullptr);
    EXPECT_FALSE (editor->getToolDrawer().groove()->getModel().hasFile()) << "an empty selection reaches the groove panel";
}
} // namespace
