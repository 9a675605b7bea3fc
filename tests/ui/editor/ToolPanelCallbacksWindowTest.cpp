// The tool panels' callbacks on a window over a real library: the drum map's two
// auditions of the selected file, the grid's and the split tool's callbacks, and the
// drawer built from clamped settings.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "tests/support/MessagePump.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/keyshift/KeyShiftBadge.h"
#include "ui/toolkit/ToolText.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/split/SplitPanel.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/shell/browse/BrowseController.h"

using namespace quillo::test;

namespace
{
using ToolPanelCallbacksWindow = LibraryEditorFixture;

// Plays one file through the drum map panel's callbacks, first as it is and then through its
// mapping. Blocks are rendered by hand after each step, since the audition's state is read back
// from the processor.
TEST_F (ToolPanelCallbacksWindow, TheDrumMapPlaysTheFileOrItsMappingAndSeeksOnlyWhatSounds)
{
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_NE (panel, nullptr);
    // Each callback is turned into a bool that tells whether it is set, so an unconnected one is
    // reported here before the test calls any.
    for (bool set : { (bool) panel->onMappingCommitted, (bool) panel->onEnableToggled, (bool) panel->onPlayOriginal,
                      (bool) panel->onPlayMapping, (bool) panel->onSeekOriginal, (bool) panel->onSeekMapping,
                      (bool) panel->onLoopChanged, (bool) panel->onLoopReset, (bool) panel->onOpenDetail,
                      (bool) panel->onRequestSaveAs })
        EXPECT_TRUE (set);

    panel->onPlayOriginal();
    render (2);
    // Called by hand, so the panel's playing state is brought up to date without waiting for a
    // timer.
    editor->getLibraryAudition().updatePlayhead();
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_FALSE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    EXPECT_TRUE (panel->model().isPlaying (false)) << "the panel follows the audition";

    panel->onPlayMapping();
    render (30);
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_TRUE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    editor->getLibraryAudition().updatePlayhead();
    // The argument picks the version: true is the mapping, false the original. Only one of the two
    // may show as playing.
    EXPECT_TRUE (panel->model().isPlaying (true));
    EXPECT_FALSE (panel->model().isPlaying (false));

    panel->onSeekMapping (0.5);
    render (1);
    EXPECT_NEAR (processor->getAuditionState().progress, 0.5f, 0.05f);
    // The mapping is sounding at about 0.5, so a seek to 0.1 on the original must leave the
    // position there and must not switch versions.
    panel->onSeekOriginal (0.1);
    render (1);
    EXPECT_NEAR (processor->getAuditionState().progress, 0.5f, 0.05f) << "the silent version's thumbnail does not seek";
    EXPECT_TRUE (editor->getLibraryAudition().isDrumMapPreviewAudition());

    // The counter has to rise by exactly one: a committed mapping counts as one change of
    // transform, while the same file goes on sounding as the mapping.
    const int before = editor->getLibraryAudition().getTransformChangeCounter();
    panel->onMappingCommitted();
    render (1);
    EXPECT_EQ (editor->getLibraryAudition().getTransformChangeCounter(), before + 1);
    EXPECT_EQ (sounding(), ids[0]) << "a mapping change plays on";
    EXPECT_TRUE (editor->getLibraryAudition().isDrumMapPreviewAudition());

    // Pressing play on the version that already sounds stops it; sounding() then gives -1.
    panel->onPlayMapping();
    render (2);
    EXPECT_EQ (sounding(), -1);
    EXPECT_FALSE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    panel->onSeekOriginal (0.3);
    render (2);
    EXPECT_EQ (sounding(), -1) << "a click on a silent thumbnail starts nothing";
}

// Calls the grid's and the split tool's callbacks directly and checks that each switch reaches
// both the processor and the matching toggle in the inspector. The steps build on each other: key
// shift is turned on through the grid and off again through the split tool.
TEST_F (ToolPanelCallbacksWindow, GridAndSplitCallbacksReachTheWindowAndThePillsFollow)
{
    auto* grid = editor->getToolDrawer().getMidiStackGrid();
    ASSERT_NE (grid, nullptr);
    for (bool set : { (bool) grid->getLoopRegionBeats, (bool) grid->onKeyShiftToggled, (bool) grid->onShowMidiController,
                      (bool) grid->onOpenLargePreview, (bool) grid->onCellDisplayPatternsChanged })
        EXPECT_TRUE (set);

    auto* store = editor->getInspectorArea().getLoopRegionStore();
    EXPECT_EQ (grid->getLoopRegionBeats (ids[0]), std::make_pair (0.0, 0.0)) << "no region";
    // The region is stored as fractions of the file but answered in beats. From 0.25 to 0.75 the
    // start is a quarter of the file and the length a half, so the length is twice the start: 4
    // and 8 in a file of 16 beats. The check therefore needs no knowledge of the file's length.
    store->setRegion (paths[0], 0.25f, 0.75f);
    const auto [start, length] = grid->getLoopRegionBeats (ids[0]);
    EXPECT_GT (start, 0.0);
    EXPECT_NEAR (length, 2.0 * start, 1.0e-9);
    // Ids of zero and below give the same empty pair as a file without a region.
    EXPECT_EQ (grid->getLoopRegionBeats (0), std::make_pair (0.0, 0.0));
    EXPECT_EQ (grid->getLoopRegionBeats (-4), std::make_pair (0.0, 0.0));

    auto& inspector = editor->getInspectorArea().getInspector();
    grid->onKeyShiftToggled (true);
    EXPECT_TRUE (processor->getKeyShiftConfig().enabled);
    EXPECT_TRUE (inspector.getKeyShiftToggle().getToggleState());
    auto& tabs = editor->getToolDrawer().getTabs();
    EXPECT_TRUE (tabs.keyShiftEnabled());
    EXPECT_FALSE (tabs.grooveEnabled());
    // The expected text is worked out from the processor's configuration, so the test does not fix
    // the wording. The tab puts an arrow before a badge, but an empty badge must give empty text
    // with no arrow left standing.
    const auto badge = quillo::ui::keyShiftBadgeText (processor->getKeyShiftConfig(), false);
    EXPECT_EQ (tabs.keyShiftStatus(), badge);
    EXPECT_EQ (tabs.getStatusText (3), badge.isEmpty() ? juce::String() : "-> " + badge);

    auto* split = editor->getToolDrawer().split();
    ASSERT_NE (split, nullptr);
    for (bool set : { (bool) split->callbacks().onStackChanged, (bool) split->callbacks().onLoopChanged, (bool) split->callbacks().onLoopReset,
                      (bool) split->callbacks().onTransformToggled })
        EXPECT_TRUE (set);
    split->callbacks().onTransformToggled (SplitTransformPill::Transform::Key, false);
    EXPECT_FALSE (processor->getKeyShiftConfig().enabled);
    EXPECT_FALSE (inspector.getKeyShiftToggle().getToggleState());
    split->callbacks().onTransformToggled (SplitTransformPill::Transform::Groove, true);
    EXPECT_TRUE (processor->getGrooveConfig().enabled);
    EXPECT_TRUE (inspector.getGrooveToggle().getToggleState());
    split->callbacks().onTransformToggled (SplitTransformPill::Transform::ChordFit, true);
    EXPECT_TRUE (processor->getChordFitConfig().enabled);
    // Key shift was turned off two switches earlier; it is read again to show that groove and
    // chord fit did not bring it back.
    EXPECT_FALSE (processor->getKeyShiftConfig().enabled) << "each segment switches its own transform only";

    EXPECT_TRUE (inspector.getChordFitToggle().getToggleState());
    // This switch goes through the drawer itself, not a panel callback, and the inspector has to
    // follow all the same.
    editor->getToolDrawer().applyDrumMapEnabled (true);
    EXPECT_TRUE (inspector.getDrumMapToggle().getToggleState());
    ASSERT_NE (editor->getToolDrawer().chordFit(), nullptr);
    EXPECT_TRUE ((bool) editor->getToolDrawer().chordFit()->onOpenDetail);
}

// The file menu's automatic split answers in the window's receipt: an id the library
// no longer holds fails, a one-track file goes whole into the first free cell of its row.
TEST_F (ToolPanelCallbacksWindow, TheAutomaticSplitAnswersInTheReceiptAndFillsTheGrid)
{
    auto& split = editor->getToolDrawer().getAutoSplit();
    split.autoSplitToStack (ids.back() + 1000);
    // Read straight after the call with no messages pumped, so the failure has to be reported at
    // once.
    EXPECT_EQ (editor->getReceipt().getText(), "Split send failed");

    split.autoSplitToStack (ids[0]);
    // Gives the first of the four rows with a cell that holds the file, or -1 while there is none.
    // It takes a new snapshot on each call, so the wait below can see the file arrive.
    const auto placedRow = [this]
    {
        const auto grid = processor->getMidiStackGridSnapshot();
        for (int row = 0; row < 4; ++row)
            for (const auto& cell : grid.cells[(size_t) row])
                if (cell.filePath == paths[0])
                    return row;
        return -1;
    };
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return placedRow() >= 0; }, quillo::test::failureDeadline));
    // The label comes from the row where the file was found, so the test holds whichever row the
    // split chose.
    const auto label = processor->getMidiStackRowLabels()[placedRow()];
    EXPECT_EQ (editor->getReceipt().getText(), "One track: sent whole file to " + label);
}

// Has its own fixture because the test replaces the editor with one built from settings it has
// just written.
class ToolDrawerSettingsWindow : public EditorWindowFixture
{
};

TEST_F (ToolDrawerSettingsWindow, SavedSettingsAreClampedAndTheHooksTabStartsActive)
{
    // Without an editor from the fixture there is nothing to rebuild, so the test ends here.
    if (editor == nullptr)
        return;
    // The old window and editor go before the settings are written, and the new editor reads them
    // as it is built. The processor stays, which is how the key shift set below reaches the new
    // window.
    window.reset();
    editor.reset();
    QuilloSettings settings;
    // These values are out of range on purpose. The maximum length 3 is raised to 6, the minimum 9
    // comes down to 6 so that it does not exceed the maximum, and the tolerance -2 becomes 0.
    settings.setValue ("hooksMaxLen", 3);
    settings.setValue ("hooksMinLen", 9);
    settings.setValue ("hooksTolerance", -2);
    // The similarity mode 7 must come out as 4 and the subtab -1 as 0, so both ends of a range are
    // tried.
    settings.setValue ("analysisSimilarityMode", 7);
    settings.setValue ("analysisSubtab", -1);
    settings.setValue ("drawerActiveTab", 8);
    auto config = processor->getKeyShiftConfig();
    config.enabled = true;
    config.targetRoot = 7;
    config.algorithm = "transpose";
    config.scaleType = "minor";
    // Set before the new editor exists, so no change made later can account for what its panels
    // show.
    processor->setKeyShiftConfig (config);

    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
    using Tool = quillo::ui::ToolHelpText::Tool;
    // Panels are looked up by the name the drawer's tools go by, then cast to their type; a
    // missing or different panel gives null and stops the test at the assert.
    const auto area = [this] (Tool tool) { return editor->findArea (quillo::ui::ToolText::panelName ((int) tool)); };
    auto* hooks = dynamic_cast<quillo::ui::QuilloHooksPanel*> (area (Tool::Hooks));
    ASSERT_NE (hooks, nullptr);
    EXPECT_EQ (hooks->getModel().getKnobs().maxLen, 6);
    EXPECT_EQ (hooks->getModel().getKnobs().minLen, 6);
    EXPECT_EQ (hooks->getModel().getKnobs().tolerance, 0);
    EXPECT_EQ (hooks->getToleranceKnob().formatValue (hooks->getModel().getKnobs().tolerance), "Exact");
    EXPECT_TRUE (hooks->getModel().isActiveTool()) << "tab 8 saved: the Hooks panel is active at once";
    EXPECT_EQ (editor->getToolDrawer().getActiveTab(), 8);

    auto* analysis = dynamic_cast<quillo::ui::QuilloAnalysisPanel*> (area (Tool::Analysis));
    ASSERT_NE (analysis, nullptr);
    EXPECT_EQ (analysis->getModel().getSimilarityMode(), 4);
    EXPECT_EQ (analysis->getModel().getSubtab(), 0);

    // A window opened while Key Shift is on shows the processor's state, not the panel's first values.
    auto* keyShift = editor->getToolDrawer().keyShift();
    ASSERT_NE (keyShift, nullptr);
    EXPECT_TRUE (keyShift->getModel().isEnabled());
    EXPECT_TRUE (keyShift->getEnableToggle().getToggleState());
    // The algorithm was set as "transpose" and has to appear as the state of this toggle.
    EXPECT_TRUE (keyShift->getTransposeToggle().getToggleState());
    EXPECT_EQ (keyShift->getModel().getTargetRoot(), 7);
    EXPECT_EQ (keyShift->getModel().getScaleType(), "minor");
    EXPECT_TRUE (editor->getInspectorArea().getInspector().getKeyShiftToggle().getToggleState()) << "the inspector's pill starts from the processor";
}
} // namespace
