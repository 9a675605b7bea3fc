// The window's audition state, transport-start arm and playheads against the real
// processor with a scripted host and a real library: what the log says and what
// the processor holds after each refresh. The window's own timer is stopped, so
// every refresh is the test's.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/audition/LibraryAudition.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/audition/TransformChain.h"
#include "library/browse/BrowseQueryEngine.h"
#include "master/audition/AuditionController.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ScriptedPlayHead.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/session/SessionPoll.h"
#include "ui/shell/audition/TransportStartArm.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/galaxy/GalaxyController.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/notes/DetailPianoRollOverlay.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Each test selects or auditions one of three library MIDI files, calls the refresh it is about by
// hand and then compares up to three views of the result: the window's own arm record (getArm),
// the processor's arm (processorArm) and the log text written since a mark. Where the host's
// transport or the playing clip changes, the order is change, render some blocks, then refresh,
// because the processor takes part through its audio blocks. The helpers below keep that order
// short, and the log checks show in which order the steps inside one refresh ran.
class AuditionArmWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since everything after it uses its processor; when it
        // isn't ready the rest is skipped and processor is left untouched.
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        // The database is filled through a connection of its own before any window exists, so the
        // window that open() creates later finds the three files in its first list.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        // ids and paths follow the order of these names, so index 0 is a-bass, 1 is b-keys and 2
        // is c-lead; the tests rely on that when they check names.
        addMidiFiles (db, folder, addFolder (db, folder.getFullPathName()), { "a-bass.mid", "b-keys.mid", "c-lead.mid" });
        // The tests that build their own buffers or advance the head by hand must use the same
        // 44100 Hz and 512 samples.
        processor->prepareToPlay (44100.0, 512);
        // The processor keeps a pointer to the fixture's head, so a test changes the host's
        // transport by setting fields of head, and the next block reads them.
        processor->setPlayHead (&head);
    }

    QuilloBrowseEditor& open()
    {
        // The session poll is stopped after the list has settled, because settling may still need
        // it; from then on a refresh counted by a test is one the test called itself.
        openWindow();
        EXPECT_TRUE (settleList());
        editor->getSessionPoll().stop();
        return *editor;
    }

    void render (int blocks) { runProcessorBlocks (*processor, head, blocks); }

    // What a remote "play" does: the third file by path from the given position,
    // attributed to its library id; it is active but not a library audition.
    void playTheThirdFileRemotely (double startNorm)
    {
        // The audition is launched by path, which carries no library id, so the id is set on the
        // controller right after it and before the first block.
        processor->auditionFile (juce::File (paths[2]), TransformChain(), startNorm, nullptr, nullptr, false, AuditionLaunchMode::Immediate, 0.0,
                                 false, 0, nullptr);
        processor->getAuditionController().fileAuditionDbId = ids[2];
        // The blocks let the processor take up the launch; the two assertions then pin the odd
        // state this helper is for, with playing false although fileDbId names the file.
        render (8);
        const auto state = processor->getAuditionState();
        // A fatal assertion returns from this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_FALSE (state.playing);
        ASSERT_EQ (state.fileDbId, ids[2]);
    }

    // Arming needs DAW sync, transport following and the Browser as target together; the first
    // test shows that switching DAW sync off is enough to drop the arm.
    void followTheBrowser()
    {
        processor->setDawSyncEnabled (true);
        processor->setAutoFollowDAWTransport (true);
        processor->setAutoFollowTarget (QuilloMasterProcessor::AutoFollowTarget::Browser);
        render (2);
    }

    // A mark is the length of the log in characters, so substring from it gives just what was
    // written later. Take the mark before the action, or its lines are cut off.
    juce::String logSince (int mark) const { return QuilloLog::getLogFile().loadFileAsString().substring (mark); }
    int logMark() const { return QuilloLog::getLogFile().loadFileAsString().length(); }
    // This is the processor's side of the arm, -1 when nothing is armed. The window keeps its own
    // armDbId, and the two can differ: after a commit this one is -1 while the window's record is
    // marked consumed.
    juce::int64 processorArm() { return processor->getAuditionController().armedAuditionDbId; }

    ScriptedPlayHead head;
};
} // namespace

// One long sequence on a single window, where each step starts from the arm the step before left
// behind, so steps can't be reordered or removed on their own.
TEST_F (AuditionArmWindow, TheSelectedFileIsStagedRestagedAfterTwoRefreshesAndClearedSilently)
{
    auto& e = open();
    followTheBrowser();
    const auto& live = e.getBrowse().getLiveState();
    auto& browseSource = e.getBrowse().getSource();
    browseSource.setSelectedFile (ids[0], live.selectionFromGalaxy);

    // A playing host stages nothing.
    head.playing = true;
    // One block with the head playing makes the processor see a running host before the refresh
    // asks about it.
    render (1);
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().armDbId, -1);
    EXPECT_EQ (processorArm(), -1);
    head.playing = false;
    // The stopped head has to pass through a block too, otherwise the refresh below would still
    // meet the playing host and stage nothing.
    render (1);

    auto mark = logMark();
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().armDbId, ids[0]);
    EXPECT_EQ (processorArm(), ids[0]);
    // Two parts report the same staging, so both lines are expected after the one mark.
    EXPECT_TRUE (logSince (mark).contains ("[REC-DIAG][BROWSER-ARM] staged dbId=" + juce::String (ids[0])));
    EXPECT_TRUE (logSince (mark).contains ("Pre-staged audition dbId=" + juce::String (ids[0])));

    // Nothing changed: nothing happens.
    mark = logMark();
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_FALSE (logSince (mark).contains ("BROWSER-ARM"));

    // A speed change is only noted on the first refresh, re-staged on the second.
    processor->setAuditionSpeed (1.5);
    // The mark is taken once for both refreshes: the log is read after the first, where
    // restageStale must be missing, and again after the second, where it must have appeared.
    mark = logMark();
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_FALSE (logSince (mark).contains ("restageStale"));
    // The staged speed stays 1.0 through the first refresh although the processor is already at
    // 1.5; it follows on the second, when the change has held for two refreshes.
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().staged.speed, 1.0);
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_TRUE (logSince (mark).contains ("[REC-DIAG][BROWSER-ARM] restageStale dbId=" + juce::String (ids[0])));
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().staged.speed, 1.5);
    // Re-staging keeps the same file armed, so the id must not have changed or fallen to -1.
    EXPECT_EQ (processorArm(), ids[0]);

    // Another selection: the old clip is stopped and the new file staged in the same refresh.
    browseSource.setSelectedFile (ids[1], live.selectionFromGalaxy);
    mark = logMark();
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    // The log is read into one string because the order check compares two positions in it.
    const auto log = logSince (mark);
    EXPECT_TRUE (log.contains ("[REC-DIAG][BROWSER-ARM] clearSilent dbId=" + juce::String (ids[0])));
    EXPECT_TRUE (log.contains ("[REC-DIAG][BROWSER-ARM] staged dbId=" + juce::String (ids[1])));
    // indexOf gives -1 for missing text, which would also pass this comparison, so the contains
    // checks above are needed for it to mean anything.
    EXPECT_LT (log.indexOf ("clearSilent"), log.indexOf ("staged dbId"));
    EXPECT_EQ (processorArm(), ids[1]);

    // DAW sync off: the next refresh drops the arm.
    processor->setDawSyncEnabled (false);
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().armDbId, -1);
    EXPECT_EQ (processorArm(), -1);

    // No selection: no arm either.
    processor->setDawSyncEnabled (true);
    // Id 0 stands for no selection here, whereas an empty arm is -1. DAW sync is back on, so the
    // missing selection is the one reason left for having no arm.
    browseSource.setSelectedFile (0, live.selectionFromGalaxy);
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().armDbId, -1);
    EXPECT_EQ (processorArm(), -1);
}

// Follows one arm through its whole cycle: staged, committed by the host's start, left alone
// during play, and staged afresh after the stop.
TEST_F (AuditionArmWindow, TheHostStartCommitsTheArmAndTheFileIsArmedAgainOnceItStopped)
{
    auto& e = open();
    followTheBrowser();
    e.getBrowse().getSource().setSelectedFile (ids[0], e.getBrowse().getLiveState().selectionFromGalaxy);
    // maintain() stages the selected file just as the direct refresh does in the other tests;
    // further down it also has to notice that a committed clip has stopped.
    e.getLibraryAudition().getTransportStart().maintain();
    ASSERT_EQ (processorArm(), ids[0]);

    auto mark = logMark();
    EXPECT_TRUE (e.getLibraryAudition().getTransportStart().onCommitArmedAudition());
    // The commit hands the clip over: the processor's arm empties while the window's record stays,
    // marked as consumed, which is how the next call knows there is nothing left to commit.
    EXPECT_TRUE (e.getLibraryAudition().getTransportStart().getArm().armConsumed);
    EXPECT_EQ (processorArm(), -1);
    EXPECT_TRUE (logSince (mark).contains ("Committed pre-armed audition dbId=" + juce::String (ids[0])));
    EXPECT_TRUE (logSince (mark).contains ("[REC-DIAG][BROWSER-ARM] commit dbId=" + juce::String (ids[0]) + " result=1"));
    // Consumed: a second commit does nothing.
    EXPECT_FALSE (e.getLibraryAudition().getTransportStart().onCommitArmedAudition());

    // The host plays the clip; the arm is left alone while it plays.
    head.playing = true;
    // The head was set to playing first, so these blocks run as a started host and the committed
    // clip becomes active.
    render (4);
    ASSERT_TRUE (processor->getAuditionState().active);
    e.getLibraryAudition().getTransportStart().maintain();
    EXPECT_TRUE (e.getLibraryAudition().getTransportStart().getArm().armConsumed);

    // The host stops and the clip with it: armed again for the next start.
    head.playing = false;
    processor->stopAudition();
    // The stop has to reach the audition state through these blocks before maintain() looks, as it
    // re-arms once the clip has ended.
    render (2);
    mark = logMark();
    e.getLibraryAudition().getTransportStart().maintain();
    EXPECT_TRUE (logSince (mark).contains ("[REC-DIAG][BROWSER-ARM] ownershipResetAfterStop"));
    // One maintain() call does both halves, dropping the consumed record and staging the same file
    // again, so no second refresh is needed here.
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().armDbId, ids[0]);
    EXPECT_FALSE (e.getLibraryAudition().getTransportStart().getArm().armConsumed);
    EXPECT_EQ (processorArm(), ids[0]);
}

// Repeated UI updates during one playback must not repeat the start line, but a stop that an
// update has seen makes the next start count as new.
TEST_F (AuditionArmWindow, AStartIsLoggedOnceAndAgainAfterARestart)
{
    auto& e = open();
    // A library clip reports no path, so its line names no file.
    const auto startLine = "[SongPos] start dbId=" + juce::String (ids[0]) + " mode=immediate fileBeat=";
    // Counts occurrences by searching on from one character past the last hit; the search text
    // stops before the beat value, so it matches whatever position was logged.
    const auto count = [&] (const juce::String& log)
    {
        int n = 0;
        for (int at = log.indexOf (startLine); at >= 0; at = log.indexOf (at + 1, startLine))
            ++n;
        return n;
    };
    const auto mark = logMark();
    e.getLibraryAudition().startAudition (ids[0], AuditionLaunchMode::Immediate);
    render (2);
    e.getLibraryAudition().updateAuditionUi();
    // The second update, with no block between, is the one that would write a duplicate line.
    e.getLibraryAudition().updateAuditionUi();
    EXPECT_EQ (count (logSince (mark)), 1);
    EXPECT_TRUE (logSince (mark).contains (" song=stopped"));
    EXPECT_EQ (e.getLibraryAudition().getPlayingRowId(), ids[0]);

    processor->stopAudition();
    render (2);
    // This update lets the window see the stop and reset its playing row to -1 before the same
    // file starts again.
    e.getLibraryAudition().updateAuditionUi();
    EXPECT_EQ (e.getLibraryAudition().getPlayingRowId(), -1);
    e.getLibraryAudition().startAudition (ids[0], AuditionLaunchMode::Immediate);
    render (2);
    e.getLibraryAudition().updateAuditionUi();
    // The mark is still the one from before the first start, so the total is 2: one line for each
    // start.
    EXPECT_EQ (count (logSince (mark)), 2);
}

// The selection starts on the first file while the third plays, so a change of selection can come
// from nothing but following the audition.
TEST_F (AuditionArmWindow, ARemoteAuditionByPathShowsItsPlayheadAndIsFollowedOnce)
{
    auto& e = open();
    const auto& live = e.getBrowse().getLiveState();
    auto& browseSource = e.getBrowse().getSource();
    browseSource.setSelectedFile (ids[0], live.selectionFromGalaxy);
    e.getInspectorArea().updateInspector();

    ASSERT_NO_FATAL_FAILURE (playTheThirdFileRemotely (0.0));

    e.getLibraryAudition().updateAuditionUi();
    EXPECT_EQ (e.getLibraryAudition().getPlayingRowId(), ids[2]);
    EXPECT_EQ (live.selectedFileId, ids[2]); // the loaded row is selected
    EXPECT_TRUE (e.getInspectorArea().getInspector().model().isAuditionPlaying());

    // updateAuditionUi moved the selection and the inspector to the playing file; updatePlayhead
    // then sends the position to the list, the thumbnail and the now-playing entry.
    e.getLibraryAudition().updatePlayhead();
    EXPECT_EQ (e.getBrowse().getLiveModel()->playback.playheadFileId, ids[2]);
    EXPECT_GE (e.getBrowse().getLiveModel()->playback.playheadFraction, 0.0f);
    EXPECT_GE (e.getInspectorArea().getInspector().getThumbnail().getModel().getPlayheadFraction(), 0.0f);
    EXPECT_EQ (e.getLibraryAudition().getNowPlaying().id, ids[2]);
    EXPECT_EQ (e.getLibraryAudition().getNowPlaying().name, "c-lead.mid");

    // The same remote audition is not followed again.
    browseSource.setSelectedFile (ids[0], live.selectionFromGalaxy);
    e.getLibraryAudition().updateAuditionUi();
    EXPECT_EQ (live.selectedFileId, ids[0]);
    e.getLibraryAudition().updatePlayhead();
    // The audition still runs, but the inspector now shows another file, so its thumbnail gets -1,
    // the value for no playhead.
    EXPECT_EQ (e.getInspectorArea().getInspector().getThumbnail().getModel().getPlayheadFraction(), -1.0f);

    processor->stopAudition();
    render (2);
    e.getLibraryAudition().updatePlayhead();
    EXPECT_EQ (e.getBrowse().getLiveModel()->playback.playheadFileId, -1);
    EXPECT_FALSE (e.getLibraryAudition().getNowPlaying().active);
}

// A remote "play" of the selected file: the groove and analysis thumbnails of that file
// show its playhead although no library audition plays, and drop it with the audition.
TEST_F (AuditionArmWindow, ARemoteAuditionOfTheSelectedFileMovesTheToolPanelsPlayheads)
{
    auto& e = open();
    e.getBrowse().getSource().setSelectedFile (ids[2], e.getBrowse().getLiveState().selectionFromGalaxy);
    e.getInspectorArea().updateInspector();
    auto& groove = *e.getToolDrawer().groove();
    auto& analysis = *e.getToolDrawer().analysis();
    // updateInspector also loads the analysis panel; without the right file there, the missing
    // playhead would be a matter of selection and not of playback.
    ASSERT_EQ (analysis.getModel().getFile().id, ids[2]);

    // The start at 0.3 of the clip gives a position well away from the beginning.
    ASSERT_NO_FATAL_FAILURE (playTheThirdFileRemotely (0.3));
    e.getLibraryAudition().updatePlayhead();
    EXPECT_EQ (e.getGalaxy().getView().model().playingFileId(), ids[2]) << "the map marks the file that plays";
    for (auto* thumb : { &groove.getPreviewThumbnail(), &analysis.getThumbnail() })
    {
        EXPECT_GE (thumb->getModel().getPlayheadFraction(), 0.0f);
        // The thumbnail's axis takes the length of the playing clip, so the fraction and the axis
        // refer to the same number of beats.
        EXPECT_DOUBLE_EQ (thumb->getModel().getPlaybackAxisBeats(), processor->getAuditionState().lengthBeats);
        EXPECT_TRUE (thumb->getGutter().playing);
    }

    processor->stopAudition();
    render (2);
    e.getLibraryAudition().updatePlayhead();
    EXPECT_EQ (e.getGalaxy().getView().model().playingFileId(), -1);
    for (auto* thumb : { &groove.getPreviewThumbnail(), &analysis.getThumbnail() })
    {
        EXPECT_EQ (thumb->getModel().getPlayheadFraction(), -1.0f);
        // An axis of 0 beats goes with the -1 playhead: both are cleared when the audition ends,
        // not just the line.
        EXPECT_EQ (thumb->getModel().getPlaybackAxisBeats(), 0.0);
        EXPECT_FALSE (thumb->getGutter().playing);
    }
}

// A clip waiting for the host's start: the inspector's gutter pulses and the open roll of
// that file waits with it; no playhead shows, and selecting another file ends the wait there.
TEST_F (AuditionArmWindow, AClipWaitingForItsLaunchPulsesTheInspectorAndTheRoll)
{
    auto& e = open();
    followTheBrowser();
    e.getBrowse().getSource().setSelectedFile (ids[0], e.getBrowse().getLiveState().selectionFromGalaxy);
    e.getInspectorArea().updateInspector();
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    ASSERT_EQ (processorArm(), ids[0]);
    // The arm is set at once, but launchArmed and armedDbId are read from the audition state,
    // which this block brings up to date.
    render (1);
    ASSERT_TRUE (processor->getAuditionState().launchArmed);
    ASSERT_EQ (processor->getAuditionState().armedDbId, ids[0]);
    // A minimal pattern is enough to open the roll: one note, with the pattern ending at beat 2.
    // The file passed with it ties the roll to the waiting clip.
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
    pattern.lastNoteEndBeats = pattern.lastEventBeats = 2.0;
    e.getInspectorArea().getDetailRoll()->openDetailPianoRollOverlay (pattern, juce::File (paths[0]), {}, true, {}, std::nullopt, false, std::nullopt);
    auto* overlay = e.getInspectorArea().getDetailRoll()->getDetailOverlay();
    ASSERT_NE (overlay, nullptr);

    e.getLibraryAudition().updatePlayhead();
    auto& inspector = e.getInspectorArea().getInspector();
    EXPECT_TRUE (inspector.model().isWaitingForLaunch());
    EXPECT_TRUE (inspector.getThumbnail().getGutter().busy);
    EXPECT_EQ (inspector.getThumbnail().getModel().getPlayheadFraction(), -1.0f);
    EXPECT_TRUE (overlay->model().playhead().launchArmed);
    // A waiting clip has no position yet, so norm stays below 0 while launchArmed is set; the Play
    // tooltip shows that waiting does not count as playing.
    EXPECT_LT (overlay->model().playhead().norm, 0.0f);
    EXPECT_EQ (overlay->getPlayButton().getTooltip(), "Play");
    overlay->exitModalState (0);
    // Closing takes effect through the message loop, so the test pumps until the controller has
    // let go of the overlay. The overlay pointer must not be used from here on.
    ASSERT_TRUE (pumpMessagesUntil ([&e] { return e.getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr; }, failureDeadline));

    e.getBrowse().getSource().setSelectedFile (ids[1], e.getBrowse().getLiveState().selectionFromGalaxy);
    e.getInspectorArea().updateInspector();
    e.getLibraryAudition().updatePlayhead();
    EXPECT_FALSE (inspector.model().isWaitingForLaunch());
    EXPECT_FALSE (inspector.getThumbnail().getGutter().busy);
    // The phase returns to 0 together with busy, so a later wait starts its pulse from the
    // beginning.
    EXPECT_EQ (inspector.getThumbnail().getGutter().pulsePhase, 0.0f);
}

// The file is deleted from disk but its library row stays, so it can still be selected and the
// inspector update finds it missing.
TEST_F (AuditionArmWindow, AMissingSelectedFileIsNamedInTheFooterForEightSeconds)
{
    auto& e = open();
    ASSERT_TRUE (juce::File (paths[1]).deleteFile());
    e.getBrowse().getSource().setSelectedFile (ids[1], e.getBrowse().getLiveState().selectionFromGalaxy);
    e.getInspectorArea().updateInspector();
    ASSERT_TRUE (e.getInspectorArea().getSelectedFile()->missingNoticeActive);
    // The footer text is written on a slow tick, not on each timer call; three calls are enough to
    // include one.
    for (int i = 0; i < 3; ++i)
        e.timerCallback();
    EXPECT_EQ (e.getFooter().rightText, "File not found: b-keys.mid");

    // Eight seconds later the next slow tick ends it.
    e.getInspectorArea().getSelectedFile()->missingCheckTimeMs = juce::Time::getMillisecondCounter() - 8001;
    // The check time was moved back by 8001 ms, one past the limit, so the notice expires without
    // a real wait; again three calls reach the slow tick.
    for (int i = 0; i < 3; ++i)
        e.timerCallback();
    EXPECT_FALSE (e.getInspectorArea().getSelectedFile()->missingNoticeActive);
    EXPECT_TRUE (e.getFooter().rightText.isEmpty());
}

// Checks the re-staging by sound as well as by log: the notes leaving the processor must carry the
// edited octave.
TEST_F (AuditionArmWindow, AStoredOctaveEditOfTheStagedFileIsRestagedAndStartsAtTheNewPitch)
{
    auto& e = open();
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    followTheBrowser();
    e.getBrowse().getSource().setSelectedFile (ids[0], e.getBrowse().getLiveState().selectionFromGalaxy);
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    ASSERT_EQ (processorArm(), ids[0]);

    // The table's octave chevron of the staged file, as a person clicks it.
    const auto mark = logMark();
    e.getBrowse().getLiveModel()->editHooks().onOctaveChanged (ids[0], 1);
    // Two refreshes are needed, as with the speed: the first notes that the staged clip is out of
    // date, the second stages it again.
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    EXPECT_TRUE (logSince (mark).contains ("[REC-DIAG][BROWSER-ARM] restageStale dbId=" + juce::String (ids[0])));
    ASSERT_EQ (processorArm(), ids[0]);

    // The host starts: the staged clip sounds an octave up (the files play 60..64).
    head.playing = true;
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // 128 lies one above the highest MIDI note, so it means that no note-on has been seen yet and
    // also ends the loop below once one has.
    int lowest = 128;
    // At most 200 blocks of 512 samples, about 2.3 seconds at 44100 Hz, so a clip that stays
    // silent fails the check and doesn't hang the test.
    for (int block = 0; block < 200 && lowest == 128; ++block)
    {
        // The same buffer is the block's input and output, so events left from the last round
        // would be fed back in.
        midi.clear();
        processor->processBlock (audio, midi);
        // The head moves on by the block just rendered, which keeps the host's position in step
        // with the audio.
        head.advance (512, 44100.0);
        for (const auto meta : midi)
            if (meta.getMessage().isNoteOn())
                lowest = std::min (lowest, meta.getMessage().getNoteNumber());
    }
    // One octave is 12 semitones, so the lowest note of 60 comes out as 72; an old clip would give
    // 60.
    EXPECT_EQ (lowest, 72);
}

TEST_F (AuditionArmWindow, AGalaxyPickMovesTheArmToThePickedFileBeforeItsAudition)
{
    auto& e = open();
    followTheBrowser();
    e.getBrowse().getSource().setSelectedFile (ids[0], e.getBrowse().getLiveState().selectionFromGalaxy);
    e.getLibraryAudition().getTransportStart().refreshAuditionTransportStartArm();
    ASSERT_EQ (processorArm(), ids[0]);

    e.getBrowse().setActiveCenterTab (1);
    // The cast gives null for a missing or different component, and the next check stops the test
    // before it is used.
    auto* galaxy = dynamic_cast<GalaxyRenderer*> (e.findArea ("Galaxy"));
    ASSERT_NE (galaxy, nullptr);
    // Calling an empty std::function throws, so the handler is checked before it is called
    // directly.
    ASSERT_TRUE (galaxy->onFileActivated);
    const auto mark = logMark();
    galaxy->onFileActivated (ids[1]);
    // Read straight after the call and before any block or refresh, so the handler itself must
    // have moved the arm.
    const auto log = logSince (mark);
    // The silent clip of the old selection goes, the pick is staged, then it plays at once.
    EXPECT_TRUE (log.contains ("[REC-DIAG][BROWSER-ARM] clearSilent dbId=" + juce::String (ids[0])));
    EXPECT_TRUE (log.contains ("[REC-DIAG][BROWSER-ARM] staged dbId=" + juce::String (ids[1])));
    EXPECT_EQ (e.getLibraryAudition().getTransportStart().getArm().armDbId, ids[1]);
    // The immediate launch needs blocks to run before the state can report the picked file as
    // playing.
    render (4);
    const auto state = processor->getAuditionState();
    EXPECT_TRUE (state.playing && state.dbId == ids[1]);
}
