// The inspector's callbacks and the galaxy pick of a real window: the stored loop a
// pick hands to the audition, the typed tempo and its limits, the speed chip, notes,
// the rating, the pills' auto-reveal and the inspector's drag.
#include "ui/editor/BrowseEditor.h"

#include "master/audition/AuditionController.h"
#include "master/libraryops/LibraryOperations.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/BrowseEdits.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/inspector/InspectorActions.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/session/AuditionView.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Calls the callbacks of the inspector and the map directly on a real editor and checks the
// effects in the processor, the library, the list's rows and the models. SetUp writes three MIDI
// files, adds them through its own handle on the processor's database file, and waits for the
// library and then the list to know them. The same index in paths and ids means the same file.
// Tests that change the output mode or start a clip on the processor call syncTempoField or
// updateAuditionUi themselves before they expect the inspector to follow.
class InspectorGalaxyWindow : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A skip in the base SetUp does not end this function, so it has to return before it uses
        // the processor.
        if (IsSkipped())
            return;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        const auto folderId = addFolder (db, folder.getFullPathName());
        for (int i = 0; i < 3; ++i)
        {
            const auto file = folder.getChildFile ("f" + juce::String (i) + ".mid");
            MidiFileBuilder().tempo (120).notes (0, { { 60, 0, 480, 100 }, { 64, 960, 480, 100 } }).writeTo (file);
            paths.add (file.getFullPathName());
            ids.push_back (addFile (db, folderId, file.getFullPathName()));
        }
        // The rows were written through db, not through the processor, so the test waits until the
        // library can read them before it asks the list to refresh.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->getLibraryOperations().getLibraryFileById (ids[0]).found; }, 20000ms));
        editor->getBrowse().refreshFiles();
        // Waits for the last file added. Tests below use the result of firstLoadedRowFor directly,
        // so rows must be loaded before a test body runs.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getBrowse().getLiveModel()->rows().firstLoadedRowFor (ids.back()) != nullptr; }, quillo::test::failureDeadline));
    }

    // The cast is to a reference, so an area of another type throws instead of giving a null
    // pointer.
    GalaxyRenderer& view() const { return dynamic_cast<GalaxyRenderer&> (*editor->findArea ("Galaxy")); }
    // Returns a copy: a loop kept in a variable does not follow a later pick and has to be read
    // again.
    quillo::master::AuditionController::LoopRegion auditionLoop() const { return processor->getAuditionController().browserLoopRegion; }

    QuilloDatabase db;
    juce::StringArray paths;
    std::vector<juce::int64> ids;
};
} // namespace

TEST_F (InspectorGalaxyWindow, APickHandsTheAuditionItsStoredLoopRegion)
{
    auto* store = editor->getInspectorArea().getLoopRegionStore();
    ASSERT_NE (store, nullptr);
    // The region is stored by path while the pick goes by id; index 1 ties the two together.
    store->setRegion (paths[1], 0.2f, 0.6f);
    view().onFileActivated (ids[1]);
    ASSERT_EQ (editor->getBrowse().getLiveState().selectedFileId, ids[1]);
    auto loop = auditionLoop();
    EXPECT_TRUE (loop.enabled);
    EXPECT_NEAR (loop.start, 0.2, 1e-6);
    // The region was given as floats, and 0.6f is about 0.600000024 as a double, so the comparison
    // needs a tolerance.
    EXPECT_NEAR (loop.end, 0.6, 1e-6);

    // A file without a region plays whole.
    view().onFileActivated (ids[2]);
    EXPECT_FALSE (auditionLoop().enabled);

    // The list's play cell of a file that is not selected takes that file's region too.
    editor->getLibraryAudition().startOrStopAudition (ids[1]);
    // The pick of ids[2] has just switched the loop off, so an enabled loop here can only come
    // from the file being started.
    loop = auditionLoop();
    EXPECT_TRUE (loop.enabled);
    EXPECT_NEAR (loop.end, 0.6, 1e-6);
}

TEST_F (InspectorGalaxyWindow, APickOnTheMapCountsAsUserActivity)
{
    // A user browsing only through the map holds off background maintenance too.
    const auto before = processor->getLibraryOperations().getLastActivityMs();
    // Lets the millisecond clock move past the first reading. Otherwise activity recorded earlier
    // in the same millisecond could equal pickedAt and pass the check without the pick.
    ASSERT_TRUE (pumpMessagesUntil ([before] { return juce::Time::currentTimeMillis() > before; }, quillo::test::failureDeadline));
    const auto pickedAt = juce::Time::currentTimeMillis();
    view().onFileActivated (ids[1]);
    // Equality is allowed because the pick can fall in the same millisecond as pickedAt.
    EXPECT_GE (processor->getLibraryOperations().getLastActivityMs(), pickedAt);
}

TEST_F (InspectorGalaxyWindow, TheTypedTempoIsKeptTo20To1000AndEditableOnlyOnTheInternalSynth)
{
    auto& inspector = editor->getInspectorArea().getInspector();
    ASSERT_TRUE (inspector.onBpmEdited);
    ASSERT_NE (processor->getUnifiedOutputMode(), QuilloMasterProcessor::UnifiedOutputMode::systemSynth);
    EXPECT_FALSE (inspector.getBpmField().isEditableOnSingleClick()) << "the preview goes straight to the host";
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    // The mode was changed on the processor alone, so the field is synced by hand before its
    // editable state is read.
    editor->getInspectorArea().getInspectorActions()->syncTempoField();
    EXPECT_TRUE (inspector.getBpmField().isEditableOnSingleClick());
    EXPECT_TRUE (inspector.getBpmField().isEditableOnDoubleClick());

    // 15 is raised to 20 and 5000 lowered to 1000, while both limits are kept as typed. "0" and
    // the empty text are not raised to 20: they store 0.0, which means that no typed tempo is
    // active.
    const std::pair<const char*, double> table[] = { { "15", 20.0 }, { "20", 20.0 }, { "140", 140.0 }, { "1000", 1000.0 },
                                                     { "5000", 1000.0 }, { "0", 0.0 }, { "", 0.0 } };
    for (const auto& [typed, stored] : table)
    {
        // The synchronous notification runs the edit callback before setText returns, so the next
        // lines can read the result without pumping messages.
        inspector.getBpmField().setText (typed, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (processor->getCustomAuditionBpm(), stored) << typed;
        EXPECT_EQ (inspector.model().isCustomTempoActive(), stored > 0.0) << typed;
    }

    // The last row of the table left the tempo at 0.0, so a new one is typed to have an active
    // state that the mode changes can hide and bring back.
    inspector.getBpmField().setText ("140", juce::sendNotificationSync);
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::receiver, false);
    editor->getInspectorArea().getInspectorActions()->syncTempoField();
    EXPECT_FALSE (inspector.getBpmField().isEditableOnSingleClick());
    EXPECT_FALSE (inspector.model().isCustomTempoActive()) << "a Receiver never shows the typed state";
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    editor->getInspectorArea().getInspectorActions()->syncTempoField();
    EXPECT_TRUE (inspector.getBpmField().isEditableOnSingleClick());
    // Nothing was typed since 140, so the receiver mode only hid the typed tempo and did not
    // discard it.
    EXPECT_TRUE (inspector.model().isCustomTempoActive());
}

TEST_F (InspectorGalaxyWindow, TheTempoFieldFollowsAnOutputChangeWithTheAuditionState)
{
    // The output changes elsewhere (the header, a remote command): the window's next
    // audition update shows and offers the field, or takes it away, without a tempo edit.
    auto& inspector = editor->getInspectorArea().getInspector();
    ASSERT_NE (processor->getUnifiedOutputMode(), QuilloMasterProcessor::UnifiedOutputMode::systemSynth);
    ASSERT_FALSE (inspector.getBpmField().isEditableOnSingleClick());
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    // No call to syncTempoField here: the audition update alone has to bring the field in line
    // with the new mode.
    editor->getLibraryAudition().updateAuditionUi();
    EXPECT_TRUE (inspector.model().isBpmFieldShown());
    EXPECT_TRUE (inspector.getBpmField().isEditableOnSingleClick());
    EXPECT_TRUE (inspector.model().isTempoHintKnown());
    EXPECT_EQ (inspector.model().getTempoHintSource(), 0);

    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::receiver, false);
    editor->getLibraryAudition().updateAuditionUi();
    EXPECT_FALSE (inspector.model().isBpmFieldShown());
    EXPECT_FALSE (inspector.getBpmField().isEditableOnSingleClick());
}

TEST_F (InspectorGalaxyWindow, TheSpeedChipWrapsAndClearsTheTypedTempo)
{
    auto& inspector = editor->getInspectorArea().getInspector();
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    inspector.getBpmField().setText ("140", juce::sendNotificationSync);
    ASSERT_TRUE (inspector.model().isCustomTempoActive());
    // Starts one step before the end: the first click goes to speed 4.0, the second wraps to index
    // 0 and speed 0.25.
    inspector.model().setSpeedIndex (3);
    inspector.getSpeedChip().onClick();
    // The label holds characters outside ASCII, so its bytes have to be read as UTF-8 for the
    // comparison to match.
    EXPECT_EQ (inspector.getSpeedChip().getButtonText(), juce::String (juce::CharPointer_UTF8 ("4\xc3\x97")));
    EXPECT_DOUBLE_EQ (processor->getAuditionSpeed(), 4.0);
    // Choosing a speed drops the typed 140 back to 0.0, so the two settings do not apply together.
    EXPECT_DOUBLE_EQ (processor->getCustomAuditionBpm(), 0.0);
    EXPECT_FALSE (inspector.model().isCustomTempoActive());
    inspector.getSpeedChip().onClick();
    EXPECT_EQ (inspector.model().getSpeedIndex(), 0);
    EXPECT_EQ (inspector.getSpeedChip().getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xc2\xbc")));
    EXPECT_DOUBLE_EQ (processor->getAuditionSpeed(), 0.25);
}

TEST_F (InspectorGalaxyWindow, NotesAreCutTo500AndTheRatingIsSent)
{
    auto& inspector = editor->getInspectorArea().getInspector();
    inspector.onNotesChanged (ids[0], juce::String::repeatedString ("n", 600));
    // Checked before any messages are pumped, while the edit still waits for the library to store
    // it.
    EXPECT_TRUE (editor->getBrowse().edits().hasPendingDescription (ids[0]));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getLibraryOperations().getLibraryFileById (ids[0]).description.length() == 500; },
                                    5000ms));
    // The list's row holds the cut text as well, not the 600 characters passed in, so it agrees
    // with the stored value.
    EXPECT_EQ (editor->getBrowse().getLiveModel()->rows().firstLoadedRowFor (ids[0])->description.length(), 500) << "shown at once";

    inspector.onRatingChanged (ids[1], 4);
    EXPECT_TRUE (editor->getBrowse().edits().hasPendingRating (ids[1]));
    // Nothing is pumped after the rating callback, so the row has to take the new value without
    // waiting for the library.
    EXPECT_EQ (editor->getBrowse().getLiveModel()->rows().firstLoadedRowFor (ids[1])->rating, 4);
}

TEST_F (InspectorGalaxyWindow, TheKeyShiftPillRevealsItsTabOnlyWhenSwitchedOn)
{
    QuilloSettings().setAutoRevealToolTab (true);
    auto& inspector = editor->getInspectorArea().getInspector();
    // If tab 3 were already active, the reveal below could not be told from no change at all.
    ASSERT_NE (editor->getToolDrawer().getActiveTab(), 3);
    inspector.onKeyShiftToggled (true);
    EXPECT_EQ (editor->getToolDrawer().getActiveTab(), 3);
    EXPECT_TRUE (processor->getKeyShiftConfig().enabled);

    // Moves away from tab 3 first, so that staying on tab 1 shows that switching off reveals
    // nothing.
    editor->getToolDrawer().getTabs().onSelect (1);
    inspector.onKeyShiftToggled (false);
    EXPECT_EQ (editor->getToolDrawer().getActiveTab(), 1) << "switching off leaves the tab";
    EXPECT_FALSE (processor->getKeyShiftConfig().enabled);

    QuilloSettings().setAutoRevealToolTab (false);
    // Switching a pill on would be the revealing case; with the setting off, the tab stays at 1
    // from the step before.
    inspector.onGrooveToggled (true);
    EXPECT_EQ (editor->getToolDrawer().getActiveTab(), 1);
}

TEST_F (InspectorGalaxyWindow, TheInspectorsDragHandsOverTheSelectedFile)
{
    editor->getBrowse().selectLibraryFileRow (editor->getBrowse().getLiveModel()->rows().viewportRowsForFileId (ids[0]).front());
    auto& inspector = editor->getInspectorArea().getInspector();
    // Compares the id as well, since having some file does not yet mean that the inspector has
    // reached the one just selected.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile() && inspector.model().getRecord().id == ids[0]; }, quillo::test::failureDeadline));
    ASSERT_TRUE (inspector.onDragFile);
    editor->getBrowse().setActiveCenterTab (1);
    const auto at = centreOf (view());
    // A JUCE drag can only start while a mouse button is held and dragging, so the press and the
    // move come before onDragFile is called.
    window->mouseDown (at);
    window->mouseDrag (at + juce::Point<int> (12, 12));
    inspector.onDragFile();
    ASSERT_TRUE (editor->isDragAndDropActive());
    const auto description = editor->getCurrentDragDescription();
    EXPECT_EQ (description.getProperty ("paths", {})[0].toString(), paths[0]);
}

TEST_F (InspectorGalaxyWindow, AnAuditionUpdateShowsThePlayingRowAndPlayStateBeforeThePills)
{
    // A started clip and a tool switched on behind the window's back, shown in one update:
    // the list's playing row and the inspector's play state come before the pills are
    // synced, and the pills before the range that reads them.
    auto& inspector = editor->getInspectorArea().getInspector();
    // A tick of the running poll could show the start before the explicit update below, and the
    // order under test would be lost.
    editor->getSessionPoll().stop();
    processor->prepareToPlay (48000.0, 512);
    view().onFileActivated (ids[1]);
    ASSERT_EQ (editor->getBrowse().getLiveState().selectedFileId, ids[1]);
    // At least two channels, even if the processor reports fewer outputs; the 512 samples match
    // the block size given to prepareToPlay.
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor->getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        // The buffers are reused, so they are cleared to keep one block's output from becoming the
        // next block's input.
        buffer.clear();
        midi.clear();
        processor->processBlock (buffer, midi);
    }
    ASSERT_TRUE (processor->getAuditionState().playing);
    ASSERT_FALSE (inspector.model().isAuditionPlaying()) << "the window has not shown the start yet";
    // Reads the whole config, changes one field and writes it back, so the other key shift
    // settings keep their values. It bypasses the inspector's callback, which leaves the pill to
    // the update below.
    auto config = processor->getKeyShiftConfig();
    config.enabled = true;
    processor->setKeyShiftConfig (config);

    struct Seen
    {
        bool playing = false;
        juce::int64 listRow = -1;
    };
    // Declared before the subscription, whose callback refers to it, so it is destroyed after it.
    std::vector<Seen> atPills;
    auto subscription = editor->getLibraryAudition().getView().changed.subscribe ([&] (const quillo::ui::AuditionViewChange& change)
    {
        // Records the state at the moment of the transforms change. Once the update has returned,
        // everything is shown and the order can no longer be seen.
        if (change.what == quillo::ui::AuditionViewChange::What::transforms)
            atPills.push_back ({ inspector.model().isAuditionPlaying(), editor->getBrowse().getLiveModel()->playback.auditionFileId });
    });
    editor->getLibraryAudition().updateAuditionUi();
    ASSERT_FALSE (atPills.empty());
    // The first record is the one that counts: a later transforms change could find the play state
    // already shown and hide a wrong order.
    EXPECT_TRUE (atPills.front().playing);
    EXPECT_EQ (atPills.front().listRow, ids[1]);
    EXPECT_TRUE (inspector.model().isAuditionPlaying());
    EXPECT_TRUE (inspector.getKeyShiftToggle().getToggleState());
}
