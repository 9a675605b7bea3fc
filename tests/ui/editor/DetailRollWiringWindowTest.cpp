/*
 * Tests the large piano roll overlay inside the real editor window: how it opens, what it offers
 * for a library row, a plain file, a chain override or a grid cell, and what closes it. The
 * fixture puts two rows into the live list and hands out the overlay through one helper. Tests
 * then act through the overlay's own callbacks and read the effects back from its model, the
 * processor, the settings and the recorded activity events. The playback tests render audio blocks
 * by hand and pump messages in between, because the overlay learns the processor's state only once
 * the message side has run.
 */
#include "tests/ui/fileops/EditorWindowFixture.h"

#include "app/activity/QuilloActivity.h"
#include "library/browse/BrowseQueryEngine.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/support/ScriptedPlayHead.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/session/SessionPoll.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/drawer/ToolDrawer.h"

#include <atomic>
#include <mutex>

namespace
{
using namespace std::chrono_literals;

// Registers itself for its whole lifetime. The fixture holds it as a member, so it already listens
// when SetUp builds the window and still listens while TearDown closes the overlay.
class DetailRollEvents : public QuilloActivity::Sink
{
public:
    DetailRollEvents() { QuilloActivity::addSink (this); }
    ~DetailRollEvents() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        // An event with a file detail is kept as "detailroll.open first.mid", one without as the
        // bare "detailroll.close", so one string list checks names, files and order together.
        if (event.name.startsWith ("detailroll."))
            names.add (event.name + (event.details.getValue ("file", {}).isNotEmpty() ? " " + event.details.getValue ("file", {}) : ""));
    }
    juce::StringArray taken()
    {
        // Returns a copy made under the lock and leaves the list as it is. A later call therefore
        // repeats the earlier events, which is why the second check in the first test expects the
        // open and the close.
        const std::lock_guard<std::mutex> hold (lock);
        return names;
    }

private:
    std::mutex lock;
    juce::StringArray names;
};

// Two library rows (7 and 8) in the window's list, the first selected.
class DetailRollWiringWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // The base can leave the editor null. TearDown checks for the same case before it touches
        // the overlay.
        if (editor == nullptr)
            return;
        // The window's own first query of the empty library lands before the rows go in.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil (
            [this] { return editor->getBrowse().getLiveEngine() == nullptr || ! editor->getBrowse().getLiveEngine()->isRunning(); }, 20s));
        // Delivers what the finished query may still have queued, so that no late result replaces
        // the two rows added below.
        quillo::test::drainQueuedMessages();
        auto shown = editor->getBrowse().getLiveModel()->rows().getLocalRows();
        for (int i = 0; i < 2; ++i)
        {
            files[i] = dir.getChildFile (i == 0 ? "first.mid" : "second.mid");
            // The pitches differ by file: first.mid holds 60 and 64, second.mid 61 and 65. The
            // lowest pitch, 60 or 61, thus tells which file's pattern a roll shows.
            quillo::test::MidiFileBuilder().notes (0, { { 60 + i, 0, 480 }, { 64 + i, 480, 480 } }).writeTo (files[i]);
            LibraryBrowse::BrowseRow row;
            row.id = 7 + i;
            row.filePath = files[i].getFullPathName();
            row.fileName = files[i].getFileName();
            shown.push_back (row);
        }
        // Rows, then their total, then the table: updateContent makes the table ask for its row
        // count again, so the new rows must be in place by then.
        editor->getBrowse().getLiveModel()->rows().setLocalRows (std::move (shown));
        editor->getBrowse().getLiveModel()->rows().setTotal (2, false);
        editor->getBrowse().getFileTable().updateContent();
        // Selecting row 7 is what gives a roll opened with library set its file id; open itself
        // passes no id.
        editor->getBrowse().getSource().setSelectedFile (7, editor->getBrowse().getLiveState().selectionFromGalaxy);
    }
    // The pitch of the first note-on the processor sends within so many 512-sample
    // blocks of the play head's time, or -1.
    int firstNoteOnWithin (quillo::test::ScriptedPlayHead& head, int blocks)
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
        {
            midi.clear();
            processor->processBlock (audio, midi);
            // The head moves on before the block's events are looked at. An early return then
            // leaves it at the start of the next block, and the following call goes on from there
            // without rendering the same time twice. Further notes in the block that ended the
            // search are dropped.
            head.advance (512, 44100.0);
            for (const auto meta : midi)
                if (meta.getMessage().isNoteOn())
                    return meta.getMessage().getNoteNumber();
        }
        return -1;
    }
    void TearDown() override
    {
        // The overlay is modal and belongs to the window's detail roll, so it is closed while the
        // editor still exists; the base teardown comes after.
        if (editor != nullptr && editor->getInspectorArea().getDetailRoll()->getDetailOverlay() != nullptr)
            close();
        EditorWindowFixture::TearDown();
        dir.deleteRecursively();
    }

    // Opens the roll the way the inspector's controller does, on a hand-made pattern of one note
    // at pitch 60 that ends at beat 2. The file passed is files[0] in each case, even when the
    // cell names another path. The returned reference holds only until the overlay is closed, and
    // if one is already open it is that one that comes back.
    DetailPianoRollOverlay& open (bool library, ThumbLoopAccessor loop = {}, std::optional<StackCellContext> cell = {},
                                  std::optional<TransformChain> chain = {})
    {
        NotePattern p;
        p.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
        p.lowestPitch = p.highestPitch = 60;
        p.lastNoteEndBeats = p.lastEventBeats = 2.0;
        editor->getInspectorArea().getDetailRoll()->openDetailPianoRollOverlay (p, files[0], {}, library, std::move (loop), std::move (cell), false, std::move (chain));
        return *editor->getInspectorArea().getDetailRoll()->getDetailOverlay();
    }
    void close()
    {
        // Ending the modal state does not remove the overlay on the spot. The controller lets go
        // of it in a later message, hence the pumping until its pointer is null.
        editor->getInspectorArea().getDetailRoll()->getDetailOverlay()->exitModalState (0);
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr; }, 20s));
    }

    DetailRollEvents events;
    // Only a unique path at this point; the tests use it as the directory for their MIDI files.
    juce::File dir = juce::File::createTempFile ("detailwiring");
    std::array<juce::File, 2> files;
};

TEST_F (DetailRollWiringWindow, OpensOnceCoversTheWindowAndClosesOnEscape)
{
    auto& overlay = open (true);
    EXPECT_EQ (overlay.model().libraryFileId(), 7);
    EXPECT_FALSE (overlay.model().matchesByPath());
    EXPECT_EQ (overlay.getParentComponent(), editor.get());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds()) << "scale 1 covers the window exactly";
    EXPECT_TRUE (overlay.isCurrentlyModal());
    EXPECT_TRUE (overlay.onNavigate && overlay.storeTransposeDelta && overlay.onKeyShiftToggled);

    // Asks for a plain file this time, so a replaced overlay would differ from the first. Both the
    // unchanged pointer and the single open event show that the call was ignored.
    open (false);
    EXPECT_EQ (editor->getInspectorArea().getDetailRoll()->getDetailOverlay(), &overlay) << "a second open does nothing";
    EXPECT_EQ (events.taken(), juce::StringArray ("detailroll.open first.mid"));

    // Snap and zoom-group choices are kept in the settings file.
    overlay.getSnapButton().triggerClick();
    overlay.getZoomGroupToggleButton().triggerClick();
    quillo::test::drainQueuedMessages();
    // A new settings object reads the stored values. The fallback is true in both reads, so false
    // can only come from a value the button clicks wrote.
    QuilloSettings settings;
    EXPECT_FALSE ((bool) settings.getValue ("pianoRollSnapEnabled", true));
    EXPECT_FALSE ((bool) settings.getValue ("pianoRollZoomGroupVisible", true));

    // Escape through the real peer ends the modal state and the window drops the overlay.
    overlay.grabKeyboardFocus();
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Once this wait succeeds the controller has dropped the overlay and the reference from the
    // first open must not be used again; the checks below work on a new one.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr; }, 20s));
    EXPECT_EQ (events.taken(), juce::StringArray ({ "detailroll.open first.mid", "detailroll.close" }));

    // The stored choices come back with the next overlay.
    auto& again = open (true);
    EXPECT_FALSE (again.model().snapEnabled());
    EXPECT_FALSE (again.getZoomCluster().isVisible());
}

TEST_F (DetailRollWiringWindow, AChainOverrideHidesTranspositionAndStepping)
{
    TransformChain chain;
    chain.semitones = 3;
    // The override replaces the transposition the user could set, so the roll hides those controls
    // and leaves the step and store callbacks empty.
    auto& overlay = open (true, {}, {}, chain);
    EXPECT_FALSE (overlay.model().transposeControlsVisible());
    EXPECT_FALSE (overlay.getOctaveLabel().isVisible());
    EXPECT_FALSE (overlay.getKeyShiftButton().isVisible());
    EXPECT_FALSE ((bool) overlay.onNavigate);
    EXPECT_FALSE ((bool) overlay.storeTransposeDelta);
    EXPECT_FALSE (overlay.model().transposition().soundDiffersFromPicture);
    // The 3 semitones must reach the drag's render spec, or a file dragged out of this roll would
    // not carry the override.
    EXPECT_EQ (overlay.currentDragSignature().spec.chain.semitones, 3) << "drags render through the override";
}

TEST_F (DetailRollWiringWindow, PlainFilesSnapToTheirAccessorAxis)
{
    ThumbLoopAccessor loop;
    std::vector<std::pair<double, double>> written;
    // Answers 0.25 to 0.5 on each call, whatever setLoop was given. That matters at the end of the
    // test, where the model must show a new start this function does not return.
    loop.getLoop = [] { return ThumbLoopAccessor::Region { 0.25, 0.5, true }; };
    loop.setLoop = [&written] (double s, double e, bool) { written.emplace_back (s, e); };
    loop.axisBeats = 16.0;
    auto& overlay = open (false, loop);
    EXPECT_TRUE (overlay.model().matchesByPath());
    EXPECT_TRUE (overlay.model().loop().active);
    EXPECT_EQ (overlay.model().loop().start, 0.25);
    // The grid is one beat of the 16-beat axis, or 0.0625. 0.52 is beat 8.32 and goes to 8, which
    // is 0.5; 0.53125 is beat 8.5 and the half goes up to 9, which is 0.5625. Values outside 0 to
    // 1 end at the nearer edge.
    EXPECT_DOUBLE_EQ (overlay.snapNorm (0.52), 0.5);
    EXPECT_DOUBLE_EQ (overlay.snapNorm (0.53125), 0.5625);
    EXPECT_DOUBLE_EQ (overlay.snapNorm (1.2), 1.0);
    EXPECT_DOUBLE_EQ (overlay.snapNorm (-0.1), 0.0);
    EXPECT_FALSE ((bool) overlay.storeTransposeDelta) << "a plain file's transposition is temporary";

    // One change gives exactly one write to the accessor, and the model takes the new start at
    // once, with no message pumped in between.
    overlay.onLoopChanged (0.5, 0.75);
    ASSERT_EQ (written.size(), 1u);
    EXPECT_EQ (written[0], (std::pair<double, double> (0.5, 0.75)));
    EXPECT_EQ (overlay.model().loop().start, 0.5);
}

// The roll of a file a tool plays by path (no library audition): its playhead and its
// transport button follow that clip, and go with it.
TEST_F (DetailRollWiringWindow, TheRollOfAFilePlayedByPathFollowsItsClip)
{
    processor->prepareToPlay (44100.0, 512);
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    quillo::test::ScriptedPlayHead head;
    processor->setPlayHead (&head);
    auto& overlay = open (false);
    ASSERT_TRUE (overlay.model().matchesByPath());
    // Starts the clip by path, not through the library audition, so the roll has no library id to
    // match and must recognise the file by its path.
    processor->auditionFile (files[0], TransformChain(), 0.25, nullptr, nullptr, false, AuditionLaunchMode::Immediate, 0.0, false, 0, nullptr);
    // The note found does not matter here. The blocks are run so that the processor takes up the
    // audition before its state is read.
    firstNoteOnWithin (head, 4);
    ASSERT_TRUE (processor->getAuditionState().active);
    // The audition is active while its playing flag is false, so a roll that went by that flag
    // alone would show no playhead here.
    ASSERT_FALSE (processor->getAuditionState().playing);
    // A negative norm means no playhead; zero is already a real position at the start of the clip.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay.model().playhead().norm >= 0.0f; }, 20s))
        << "the roll shows where the clip is";
    EXPECT_EQ (overlay.getPlayButton().getTooltip(), "Stop");

    processor->stopAudition();
    // The stop also needs blocks to run before the roll can see that the clip has gone.
    firstNoteOnWithin (head, 2);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay.model().playhead().norm < 0.0f; }, 20s));
    EXPECT_EQ (overlay.getPlayButton().getTooltip(), "Play");
    // The head is a local of this test, so the processor is detached from it before it goes out of
    // scope.
    processor->setPlayHead (nullptr);
}

TEST_F (DetailRollWiringWindow, AStepWaitsForItsPattern)
{
    auto& overlay = open (true);
    overlay.onNavigate (-1);
    EXPECT_EQ (overlay.model().libraryFileId(), 7) << "nothing before the first row";
    overlay.onNavigate (1);
    // The plain pattern is not cached yet: the overlay stays until it arrives.
    EXPECT_EQ (overlay.model().libraryFileId(), 7);
    // Model, title, table selection and live state are checked only after the id has changed,
    // since the step completes as a whole when the pattern arrives.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay.model().libraryFileId() == 8; }, 20s));
    EXPECT_EQ (overlay.model().file(), files[1]);
    EXPECT_EQ (overlay.model().pattern().lowestPitch, 61);
    EXPECT_EQ (editor->getBrowse().getFileTable().getSelectedRow(), 1);
    EXPECT_EQ (editor->getBrowse().getLiveState().selectedFileId, 8);
    // The table's selection hook must still be set after the step, or later row clicks would no
    // longer report a file.
    EXPECT_TRUE ((bool) editor->getBrowse().getLiveModel()->tableHooks().onFileSelected);
    EXPECT_FALSE (overlay.model().matchesByPath());
    EXPECT_EQ (overlay.getTitleLabel().getText(), "second");
}

TEST_F (DetailRollWiringWindow, PlayOnAStaleGridCellCloses)
{
    StackCellContext cell;
    cell.filePath = files[0].getFullPathName();
    cell.axisBeats = 8.0;
    auto& overlay = open (false, {}, cell);
    EXPECT_EQ (overlay.model().thumbAxisBeats(), 8.0);
    // A cell's roll has no neighbouring library row to step to, so the callback stays empty.
    EXPECT_FALSE ((bool) overlay.onNavigate);
    overlay.onPlayToggle(); // the grid's cell is empty: it no longer holds this file
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr; }, 20s));
}

TEST_F (DetailRollWiringWindow, TheRollOfAGridCellClosesOnTheTickAfterTheCellIsCleared)
{
    // Without the poll no timer tick comes in between; the two updatePlayhead calls below are the
    // ticks this test is about.
    editor->getSessionPoll().stop();
    processor->loadFileIntoGridCell (0, 0, files[0], -1, 120, "C", 0.0, 0.0);
    ASSERT_NE (editor->getToolDrawer().getMidiStackGrid(), nullptr);
    // The grid component shows the processor's cells as of its last refresh, so each change to a
    // cell is followed by one before the tick.
    editor->getToolDrawer().getMidiStackGrid()->refresh();
    StackCellContext cell;
    cell.filePath = files[0].getFullPathName();
    cell.axisBeats = 8.0;
    open (false, {}, cell);
    editor->getLibraryAudition().updatePlayhead();
    // Closing goes through the message queue. Draining it here gives a wrongly requested close the
    // chance to happen before the check that the roll is still open.
    quillo::test::drainQueuedMessages();
    EXPECT_NE (editor->getInspectorArea().getDetailRoll()->getDetailOverlay(), nullptr); // the cell still holds the file

    processor->clearStackCell (0, 0);
    editor->getToolDrawer().getMidiStackGrid()->refresh();
    editor->getLibraryAudition().updatePlayhead();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr; }, 20s));
}
TEST_F (DetailRollWiringWindow, ASeekInAGridCellsRollRestartsItsClipThere)
{
    // One note a beat, 60 62 64 65, looping over one 4/4 bar on the host track.
    const auto steps = dir.getChildFile ("steps.mid");
    // A beat is 480 ticks here, so the notes start on beats 0, 1, 2 and 3 and last half a beat
    // each.
    quillo::test::MidiFileBuilder().tempo (120).timeSignature (4, 4)
        .notes (0, { { 60, 0, 240 }, { 62, 480, 240 }, { 64, 960, 240 }, { 65, 1440, 240 } }).writeTo (steps);
    processor->prepareToPlay (44100.0, 512);
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    quillo::test::ScriptedPlayHead head;
    processor->setPlayHead (&head);
    head.playing = true;
    const auto firstNoteOver = [&] (int blocks) { return firstNoteOnWithin (head, blocks); };
    // Lets the host run a little past beat 0 before the cell is loaded. The first note's start is
    // then behind, and a row that follows the host sounds 62 first.
    firstNoteOver (4);
    ASSERT_EQ (processor->loadFileIntoGridCell (0, 0, steps, -1, 120, "C", 0.0, 0.0), QuilloMasterProcessor::CellLoadResult::Loaded);
    editor->getToolDrawer().getMidiStackGrid()->refresh();
    quillo::test::playCellAndWait (*processor, 0, 0);
    ASSERT_EQ (firstNoteOver (200), 62) << "the row follows the host's bar: its second beat comes first";
    ASSERT_TRUE (processor->getGridPlaybackInfo()[0].playing);

    StackCellContext cell;
    cell.filePath = steps.getFullPathName();
    // One 4/4 bar, the same length as the cell's loop, so a norm on the roll and a position in the
    // loop are the same fraction.
    cell.axisBeats = 4.0;
    auto& overlay = open (false, {}, cell);
    firstNoteOver (6); // a little way into the beat: the host snapshot is fresh
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay.model().playhead().norm >= 0.0f; }, 20s))
        << "the roll shows where the playing cell's loop is";
    EXPECT_DOUBLE_EQ (overlay.model().playhead().auditionAxisBeats, 4.0);
    overlay.onSeek (0.7);
    // Read with no block rendered and no message pumped since the seek, so the value comes from
    // the seek itself.
    EXPECT_NEAR (overlay.model().playhead().norm, 0.7, 0.01) << "the playhead moves to the seek at once";
    // At 120 BPM, 30 blocks are 15360 samples, about 0.7 beat. From beat 2.8 that reaches about
    // 3.5, so the note on beat 3 is the only one in range; without the seek 65 would be too far
    // off.
    EXPECT_EQ (firstNoteOver (30), 65) << "the loop goes on from beat 2.8 of 4: the fourth note comes next";
    const auto info = processor->getGridPlaybackInfo()[0];
    EXPECT_DOUBLE_EQ (info.playheadLoopLengthBeats, 4.0);

    processor->stopStack();
    // Gives the processor blocks in which to carry out the stop before the roll is watched for it.
    firstNoteOver (2);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay.model().playhead().norm < 0.0f; }, 20s))
        << "no playhead once the row stops";
}
// What a person does in the Standalone: the grid plays a 32-bar cell on the Doruvu's
// own clock (a play head that never plays), the roll is opened from the cell, and a
// click in its note area at a bar goes on from that bar.
TEST_F (DetailRollWiringWindow, AClickInAGridCellsRollOnTheInternalClockGoesOnFromTheClickedBar)
{
    // One note at the start of each bar: bar n (from 1) plays pitch 40 + n.
    const auto bars = dir.getChildFile ("bars.mid");
    std::vector<quillo::test::TestNote> notes;
    for (int bar = 0; bar < 32; ++bar)
        notes.push_back ({ 41 + bar, bar * 1920, 240 });
    quillo::test::MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (bars);
    processor->prepareToPlay (44100.0, 512);
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    quillo::test::ScriptedPlayHead head; // the Standalone's player: a position, never playing
    processor->setPlayHead (&head);
    const auto nextNoteOver = [&] (int blocks) { return firstNoteOnWithin (head, blocks); };
    nextNoteOver (2);
    ASSERT_EQ (processor->loadFileIntoGridCell (0, 0, bars, -1, 120, "C", 0.0, 0.0), QuilloMasterProcessor::CellLoadResult::Loaded);
    auto* grid = editor->getToolDrawer().getMidiStackGrid();
    ASSERT_NE (grid, nullptr);
    grid->refresh();
    grid->toggleCellPlayback (0, 0);
    quillo::test::waitForCellLaunches (*processor);
    ASSERT_EQ (nextNoteOver (200), 41) << "the cell starts from its first bar on the internal clock";

    // The magnifier asks for the cell's picture first; a person clicks it again once it is drawn.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil (
        [&]
        {
            // Asked again on each turn of the wait until the overlay exists, because a request
            // made before the picture is ready opens nothing.
            if (editor->getInspectorArea().getDetailRoll()->getDetailOverlay() == nullptr)
                grid->openCellInLargePreview (0, 0);
            return editor->getInspectorArea().getDetailRoll()->getDetailOverlay() != nullptr;
        },
        20s));
    auto& overlay = *editor->getInspectorArea().getDetailRoll()->getDetailOverlay();
    // 32 bars of 4 beats. The click positions below are fractions of this axis, so a wrong length
    // would shift them all.
    ASSERT_DOUBLE_EQ (overlay.overlayAxis(), 128.0);

    // A blocks' worth of time at 120 BPM, in beats.
    const double blockBeats = 512.0 / 44100.0 * 2.0;
    for (const int bar : { 5, 16, 25 })
    {
        nextNoteOver (3); // the poll's timeline is fresh
        editor->getLibraryAudition().updatePlayhead();
        const auto l = overlay.layout();
        // For bar 5 this is beat 18. Its own note at beat 16 is already past, so the next to sound
        // is bar 6 at beat 20, pitch 41 + 5 = 46.
        const double beat = (bar - 1) * 4.0 + 2.0; // the middle of the bar
        const int x = l.noteX() + (int) std::lround (l.NW * beat / overlay.overlayAxis());
        // The point is worked out in the overlay's coordinates, but the test window takes clicks
        // in the editor's, hence the conversion.
        const auto at = editor->getLocalPoint (&overlay, juce::Point<int> (x, l.T + l.RH + l.RRH / 2));
        window->click (at);
        // 200 blocks are about 4.6 beats, more than the 2 beats from the middle of the bar to the
        // next note. The search ends in the block that holds this note, which puts the row at the
        // start of the following bar for the checks below.
        EXPECT_EQ (nextNoteOver (200), 41 + bar) << "after a click in bar " << bar << " the next bar sounds next";

        // The row's position, as the window reads it, stays in the bar after the one clicked.
        const auto info = processor->getGridPlaybackInfo()[0];
        EXPECT_DOUBLE_EQ (info.playheadLoopLengthBeats, 128.0);
        for (int step = 0; step < 4; ++step)
        {
            editor->getLibraryAudition().updatePlayhead();
            const double shownBeats = overlay.model().playhead().norm * overlay.overlayAxis();
            // The shown position may lag by up to a block, so the lower bound gives way by that
            // much. The last of the four checks comes 12 blocks, about 0.28 beat, after the first,
            // well inside the one beat allowed above.
            EXPECT_GE (shownBeats, bar * 4.0 - blockBeats) << "bar " << bar << ", step " << step;
            EXPECT_LT (shownBeats, bar * 4.0 + 1.0) << "bar " << bar << ", step " << step;
            // Only moves time on by four blocks; the next note is almost a whole bar away, so the
            // result is not used.
            nextNoteOver (4);
        }
    }
    processor->stopStack();
}
} // namespace
