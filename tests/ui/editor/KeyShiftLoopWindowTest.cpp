// Key Shift's one switch on a window over a real library: the snap-back of a target
// that only followed the file, the restart of a playing preview, the event; and the
// loops of files other than the selected one.
#include "tests/ui/editor/LibraryEditorFixture.h"
#include "ui/session/FileSelection.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/split/SplitPanel.h"
#include "ui/variations/VariationsPanel.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/WindowCommands.h"

using namespace quillo::test;

namespace
{
// Drives a window's commands and drawer panels over a running processor and checks that
// configuration, panels, inspector, audition and loop store agree afterwards. Two tests send the
// Key Shift switch through the window commands and look at the target root and at a playing
// preview. The other two set and reset loops, first directly on the library audition, then through
// the callbacks of the variations and split panels. The same index in ids and paths names the same
// file, and the tests mix ids and paths on purpose to show which of them decides where a loop
// goes.
class KeyShiftLoopWindow : public LibraryEditorFixture
{
protected:
    // Changes five fields of the processor's present configuration and leaves the rest as they
    // were. The panel keeps a model of its own, so it has to pull the new values before a command
    // is performed on it. Roots count semitones from C: 0 is C and 4 is E.
    void setKeyShift (bool enabled, int target, int source, bool known, bool chosen)
    {
        auto config = processor->getKeyShiftConfig();
        config.enabled = enabled;
        config.targetRoot = target;
        config.sourceRoot = source;
        config.sourceRootKnown = known;
        config.targetRootChosen = chosen;
        processor->setKeyShiftConfig (config);
        editor->getToolDrawer().keyShift()->pullFromProcessor();
    }
};

TEST_F (KeyShiftLoopWindow, SwitchingOffSendsAFollowingTargetBackToTheFilesKey)
{
    auto* panel = editor->getToolDrawer().keyShift();
    ASSERT_NE (panel, nullptr);
    struct Case
    {
        // Each case starts with target 4 and source 0. Only a target that was not chosen, over a
        // known source, goes back to 0. A chosen target stays at 4, and so does one whose file has
        // no known key, since there is no root to return to.
        bool chosen, known;
        int expectedTarget;
    };
    // A file in C whose target E only followed a previous file; then a target the user picked; then an unreadable key.
    for (const auto& c : { Case { false, true, 0 }, Case { true, true, 4 }, Case { false, false, 4 } })
    {
        setKeyShift (true, 4, 0, c.known, c.chosen);
        // Created after the configuration is prepared and anew for each case, so the lines
        // compared below hold only what the command itself reports.
        ActivityCapture events;
        editor->getWindowCommands().perform (quillo::ui::command::SetKeyShiftEnabled { false });
        EXPECT_FALSE (processor->getKeyShiftConfig().enabled);
        EXPECT_EQ (processor->getKeyShiftConfig().targetRoot, c.expectedTarget) << c.chosen << c.known;
        EXPECT_EQ (panel->getModel().getTargetRoot(), c.expectedTarget) << "the panel was pulled again";
        EXPECT_FALSE (panel->getModel().isEnabled());
        EXPECT_FALSE (panel->getEnableToggle().getToggleState());
        EXPECT_FALSE (editor->getInspectorArea().getInspector().getKeyShiftToggle().getToggleState());
        int switches = 0;
        for (const auto& e : events.events())
            switches += e.name == "transform.keyshift.enable" ? 1 : 0;
        EXPECT_EQ (switches, 1);
        // Comparing the whole joined text also catches an extra event of another name, which the
        // count above would let through.
        EXPECT_EQ (events.lines().joinIntoString ("|"), "transform.keyshift.enable enabled=0");
    }

    // Carries on from the last case, which left the switch off and the target at 4. That is why
    // the inspector's badge must begin with E.
    ActivityCapture events;
    editor->getWindowCommands().perform (quillo::ui::command::SetKeyShiftEnabled { true });
    EXPECT_TRUE (processor->getKeyShiftConfig().enabled);
    EXPECT_EQ (processor->getKeyShiftConfig().targetRoot, 4) << "switching on never moves the target";
    EXPECT_TRUE (panel->getEnableToggle().getToggleState());
    EXPECT_TRUE (editor->getInspectorArea().getInspector().getKeyShiftToggle().getToggleState()) << "the inspector's pill follows the switch";
    EXPECT_TRUE (editor->getInspectorArea().getInspector().model().getKeyShiftBadge().startsWith ("E"));
    EXPECT_EQ (events.lines().joinIntoString ("|"), "transform.keyshift.enable enabled=1");
}

TEST_F (KeyShiftLoopWindow, ASwitchRestartsAPlayingPreviewWhereItWasAndNothingWhenSilent)
{
    editor->getLibraryAudition().startAudition (ids[0], AuditionLaunchMode::Immediate);
    // 60 blocks of 512 samples at 44100 Hz are about 0.7 seconds, which has to bring the progress
    // past 0.05. From there a preview that began again at 0 can be told from one that kept its
    // place.
    render (60);
    ASSERT_EQ (sounding(), ids[0]);
    const float at = processor->getAuditionState().progress;
    ASSERT_GT (at, 0.05f);
    const int before = editor->getLibraryAudition().getTransformChangeCounter();
    editor->getWindowCommands().perform (quillo::ui::command::SetKeyShiftEnabled { true });
    render (1);
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_NEAR (processor->getAuditionState().progress, at, 0.05f);
    // The steady progress would also be seen if the switch had never reached the audition. The
    // counter going up by exactly one shows that it did, and only once.
    EXPECT_EQ (editor->getLibraryAudition().getTransformChangeCounter(), before + 1);
    EXPECT_EQ (editor->getLibraryAudition().getCurrentAuditionFileId(), ids[0]);

    processor->stopAudition();
    render (2);
    ASSERT_EQ (sounding(), -1);
    editor->getWindowCommands().perform (quillo::ui::command::SetKeyShiftEnabled { false });
    render (2);
    EXPECT_EQ (sounding(), -1) << "a switch with nothing playing starts nothing";
}

TEST_F (KeyShiftLoopWindow, LoopsOfOtherFilesReachTheStoreAndOnlyTheirOwnAudition)
{
    auto* store = editor->getInspectorArea().getLoopRegionStore();
    ASSERT_NE (store, nullptr);
    editor->getLibraryAudition().startAudition (ids[1], AuditionLaunchMode::Immediate);
    render (2);
    ASSERT_EQ (editor->getLibraryAudition().getCurrentAuditionFileId(), ids[1]);

    // The path is that of the sounding file but the id is 0, so the region is stored while the
    // audition's loop stays off.
    editor->getLibraryAudition().applyLoopChangedForFile (0, paths[1], 0.2, 0.6);
    ASSERT_TRUE (store->findRegion (paths[1]).has_value());
    EXPECT_FLOAT_EQ (store->findRegion (paths[1])->start, 0.2f);
    EXPECT_FALSE (auditionLoop().enabled) << "id 0 never names the audition, even of its own path";

    editor->getLibraryAudition().applyLoopChangedForFile (ids[2], paths[2], 0.1, 0.3);
    EXPECT_TRUE (store->findRegion (paths[2]).has_value());
    EXPECT_FALSE (auditionLoop().enabled) << "another file's loop leaves the audition alone";

    // Here both id and path name the sounding file, so the audition takes the loop too, with the
    // fractions 0.3 and 0.7 as given.
    editor->getLibraryAudition().applyLoopChangedForFile (ids[1], paths[1], 0.3, 0.7);
    EXPECT_TRUE (auditionLoop().enabled);
    EXPECT_DOUBLE_EQ (auditionLoop().start, 0.3);
    EXPECT_DOUBLE_EQ (auditionLoop().end, 0.7);

    // The other file is reset first, while the audition's loop is still on, to show that this
    // clears that file's region alone. The reset of the sounding file then clears both its region
    // and the loop.
    editor->getLibraryAudition().applyLoopResetForFile (ids[2], paths[2]);
    EXPECT_FALSE (store->findRegion (paths[2]).has_value());
    EXPECT_TRUE (auditionLoop().enabled);
    editor->getLibraryAudition().applyLoopResetForFile (ids[1], paths[1]);
    EXPECT_FALSE (store->findRegion (paths[1]).has_value());
    EXPECT_FALSE (auditionLoop().enabled);

    // The loop was switched off just above, so it would come on again here if a matching id were
    // enough without a path.
    editor->getLibraryAudition().applyLoopChangedForFile (ids[1], {}, 0.3, 0.7);
    EXPECT_FALSE (auditionLoop().enabled) << "an empty path does nothing";
}

TEST_F (KeyShiftLoopWindow, VariationsAndSplitRouteTheirLoopBySourcePath)
{
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto& selected = *editor->getInspectorArea().getSelectedFile();
    // The rest of the test depends on file 0 being the selected one, as a panel's path is compared
    // with it to choose the route.
    ASSERT_EQ (selected.selectedFilePath, paths[0]);
    const auto& selection = editor->getInspectorArea().getSelection();
    auto* store = editor->getInspectorArea().getLoopRegionStore();

    auto* variations = editor->getToolDrawer().variations();
    ASSERT_NE (variations, nullptr);
    auto source2 = variations->getModel().sourceRecord();
    // The record is a copy that gets the id and path of file 2, so the panel's source is no longer
    // the selected file.
    source2.id = ids[2];
    source2.filePath = paths[2];
    variations->getModel().setFile (source2, variations->getModel().sourceClassification());
    variations->callbacks().onLoopChanged (0.25, 0.5);
    EXPECT_TRUE (store->findRegion (paths[2]).has_value()) << "a grid cell's file keeps its own region";
    EXPECT_FALSE (selection.loopRegion().active);
    variations->callbacks().onLoopReset();
    EXPECT_FALSE (store->findRegion (paths[2]).has_value());

    // The variation source that is the selected file takes the selected-file route.
    auto source0 = variations->getModel().sourceRecord();
    source0.id = ids[0];
    source0.filePath = paths[0];
    // With the source's path equal to the selected one, the same callback now also activates the
    // selection's loop, from 0.1, besides storing the region.
    variations->getModel().setFile (source0, variations->getModel().sourceClassification());
    variations->callbacks().onLoopChanged (0.1, 0.4);
    EXPECT_TRUE (selection.loopRegion().active);
    EXPECT_DOUBLE_EQ (selection.loopRegion().start, 0.1);
    EXPECT_TRUE (store->findRegion (paths[0]).has_value());
    variations->callbacks().onLoopReset();
    EXPECT_FALSE (selection.loopRegion().active);

    auto* split = editor->getToolDrawer().split();
    ASSERT_NE (split, nullptr);
    auto shown = split->getModel().file();
    // Only the path is replaced and the id stays that of the shown file. The loop still lands in
    // the region of file 1, so the path decides the route.
    shown.filePath = paths[1];
    split->getModel().setFile (shown);
    split->callbacks().onLoopChanged (0.5, 0.75);
    EXPECT_TRUE (store->findRegion (paths[1]).has_value());
    EXPECT_FALSE (selection.loopRegion().active);
    split->callbacks().onLoopReset();
    EXPECT_FALSE (store->findRegion (paths[1]).has_value());
}
} // namespace
