/*
 * Drives the drum map panel and its piano key picker through a real test window, with fake ports
 * standing in for tool settings, MIDI output and audition. Most tests load rows into the panel's
 * model, commit them, refresh the table and pump messages, because cells have to exist on screen
 * before they can be clicked. The effects are then read back from the fakes: queued preview
 * messages, committed configuration, files written for dragging. Time matters in the one-shot
 * tests, where a note-on goes out at once and its note-off follows half a second later. The
 * fixture owns the panel and the window around it, and the window has to go first.
 */
#include "ui/drummap/DrumMapPanel.h"
#include "ui/drummap/PianoKeyboardSelectorPanel.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "tests/core/LogLines.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/TestWindow.h"
#include "ui/drummap/DrumMapCellWidgets.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/drummap/DrumMapFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace
{
using namespace quillo::ui;
using quillo::test::MidiFileBuilder;
using quillo::test::TestWindow;
using Row = DrumMapProcessor::DrumMapRow;

// Covers the picker without a window: first the static geometry, then picking, stepping between
// rows and the guard for a vanished owner.
TEST (PianoKeyboardSelectorPanel, CentresTheKeyAndStepsRows)
{
    // White keys are 32 pixels wide, so key 0 centres at 16 and the black key 1 sits on the edge
    // at 32.
    EXPECT_EQ (PianoKeyboardSelectorPanel::keyCentre (0), 16);
    EXPECT_EQ (PianoKeyboardSelectorPanel::keyCentre (1), 32); // a black key on its neighbours' boundary
    EXPECT_EQ (PianoKeyboardSelectorPanel::scrollFor (0), 0);
    // No selection falls back to note 36. It is the 22nd white key, so its centre is 21 * 32 + 16
    // = 688, and taking off half the view, 448, gives a scroll of 240.
    EXPECT_EQ (PianoKeyboardSelectorPanel::scrollFor (-1), PianoKeyboardSelectorPanel::keyCentre (36) - 448);
    // The upper limit: 75 white keys of 32 pixels make 2400, less a view of 2 * 448 leaves 1504.
    // Notes beyond 127 stop at the same place, and note 0 stops at 0 instead of going negative.
    EXPECT_EQ (PianoKeyboardSelectorPanel::scrollFor (127), 1504);
    EXPECT_EQ (PianoKeyboardSelectorPanel::scrollFor (500), 1504);

    // The picker gets a pointer to these rows, so they must outlive it. Row 1 has no target, which
    // is what stepping to it has to show.
    const std::vector<Row> rows { { 36, "", 35, "", "" }, { 38, "", -1, "", "" } };
    // Declared first: the picker's destructor sends the last note-off.
    std::vector<std::pair<int, int>> picked;
    // These too are captured by reference and must be declared before the picker.
    std::vector<int> pressed, released;
    PianoKeyboardSelectorPanel picker (0, 35, &rows, false);
    picker.onNotePressed = [&] (int n) { pressed.push_back (n); };
    picker.onNoteReleased = [&] (int n) { released.push_back (n); };
    picker.onNotePicked = [&] (int n, int r) { picked.push_back ({ n, r }); };
    // Each pick ends the note before it: 41 releases 40, and -1 releases 41 without pressing
    // anything. The pick of -1 is still reported, since it means clearing the target.
    picker.pick (40);
    picker.pick (41);
    picker.pick (-1);
    EXPECT_EQ (pressed, (std::vector<int> { 40, 41 }));
    EXPECT_EQ (released, (std::vector<int> { 40, 41 }));
    EXPECT_EQ (picked, (std::vector<std::pair<int, int>> { { 40, 0 }, { 41, 0 }, { -1, 0 } }));
    picker.navigateToRow (1);
    EXPECT_EQ (picker.rowIndex, 1);
    // The selection follows the row stepped to, whose target is -1.
    EXPECT_EQ (picker.selectedNote, -1);
    picker.navigateToRow (1); // no row past the end
    EXPECT_EQ (picker.rowIndex, 1);
    // Once the flag says the owner is gone, the rows pointer may dangle, so stepping must not
    // touch it. Row 0 exists, so only the flag can keep the index at 1.
    picker.ownerGone = std::make_shared<std::atomic<bool>> (true);
    picker.navigateToRow (-1);
    EXPECT_EQ (picker.rowIndex, 1);
}

// Builds a panel in a window over fresh settings and an empty mapping folder, so no test sees
// mappings or settings left by another.
class DrumMapRowToolsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (temp.createDirectory());
        // The mapping folder lies outside the temp folder and would otherwise carry files from one
        // test to the next.
        DrumMapFiles::mappingFolder().deleteRecursively();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        output.previewRingSize = 63; // as the processor's ring
        panel = std::make_unique<DrumMapPanel> (tools, output, audition, settings,
                                                std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, 1400, 560);
        TestWindow::pump();
    }

    // Runs even when SetUp stopped early, so the window and panel may still be null; resetting an
    // empty pointer does nothing.
    void TearDown() override
    {
        // A test's drag performer captures that test's locals by reference, and they are already
        // gone when this runs.
        ExternalFileDrag::setPerformer ({});
        // The window refers to the panel, so it is destroyed before it.
        window.reset();
        panel.reset();
        temp.deleteRecursively();
    }

    // Members are destroyed in reverse order. The settings and ports stand above the panel because
    // the panel still queues note-offs while it is being destroyed.
    juce::File temp = juce::File::createTempFile ("drummap-rowtools");
    QuilloSettings settings;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeAuditionPort audition;
    std::unique_ptr<DrumMapPanel> panel;
    std::unique_ptr<TestWindow> window;
};

// Fills the ring to its exact limit, checks what a refused note-on leaves behind, then destroys
// the panel while two notes are still sounding.
TEST_F (DrumMapRowToolsWindow, OneShotsLogFillTheRingAndEndAtTeardown)
{
    // Only lines logged after this mark are searched, so earlier output cannot satisfy or break
    // the checks.
    const int mark = quillo::test::logLineCount();
    // The notes just outside 0 to 127 are turned away before anything is logged.
    panel->playOneShot (-1);
    panel->playOneShot (128);
    EXPECT_TRUE (quillo::test::logMessagesSince (mark, "one-shot").isEmpty());
    panel->playOneShot (36);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "one-shot"),
               juce::StringArray ("[DrumMapPreview] one-shot note=36 midiDeviceReady=0 builtInSynthAvailable=1"));
    EXPECT_EQ (panel->model().getSoundingNotes().count (36), 1u);

    // No audio runs: the ring fills (63 messages fit), and the rest is refused.
    for (int i = 0; i < 61; ++i)
        ASSERT_TRUE (output.queuePreviewMessage (0x99, 40, 100));
    EXPECT_TRUE (output.refusedPreviewMessages.empty());
    // One note-on for 36 plus 61 fillers makes 62, so this one takes the last free place.
    panel->playOneShot (38); // the 63rd message
    EXPECT_TRUE (output.refusedPreviewMessages.empty());
    panel->playOneShot (42);
    EXPECT_EQ (output.refusedPreviewMessages.size(), 1u);
    // A refused note-on must not count as sounding, or teardown would send a note-off for a note
    // that never started.
    EXPECT_EQ (panel->model().getSoundingNotes().count (42), 0u);

    // Teardown before the delayed note-offs: they are queued at once (and refused here).
    window.reset();
    panel.reset();
    // The refused note-on of 42 comes first, followed by the note-offs of 36 and 38. A fourth
    // entry would mean that 42 had been taken as sounding.
    ASSERT_EQ (output.refusedPreviewMessages.size(), 3u);
    // A set, because the order in which the notes are ended is not part of the rule.
    std::set<int> endedNotes;
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ (output.refusedPreviewMessages[i].status, 0x89);
        endedNotes.insert (output.refusedPreviewMessages[i].data1);
    }
    EXPECT_EQ (endedNotes, (std::set<int> { 36, 38 }));
    // The note-offs' own timers (500 ms) fire within this time.
    quillo::test::expectNothingHappensFor (std::chrono::milliseconds (700));
    EXPECT_EQ (output.refusedPreviewMessages.size(), 3u); // the late callbacks do nothing
    EXPECT_EQ (output.previewMessages.size(), 63u);
}

// The preview messages queued since the last call (the session's port is shown to hand
// them to the audio thread in its own test).
std::vector<std::array<int, 3>> takeFromRing (quillo::test::FakeOutputPort& output)
{
    std::vector<std::array<int, 3>> messages;
    for (const auto& m : output.previewMessages)
        messages.push_back ({ m.status, m.data1, m.data2 });
    output.previewMessages.clear();
    return messages;
}

TEST_F (DrumMapRowToolsWindow, AOneShotQueuesItsNoteOnNowAndItsNoteOffHalfASecondLater)
{
    // Empties the ring of anything queued while the panel was being set up.
    takeFromRing (output);
    panel->playOneShot (-1);
    panel->playOneShot (128);
    // Read before the note is played, so the measured time can only be longer than the real delay,
    // never shorter.
    const auto start = juce::Time::getMillisecondCounter();
    panel->playOneShot (38);
    EXPECT_EQ (takeFromRing (output), (std::vector<std::array<int, 3>> { { 0x99, 38, 100 } }));
    std::vector<std::array<int, 3>> later;
    juce::uint32 at = 0;
    ASSERT_TRUE (quillo::test::pumpMessagesUntil (
        [&]
        {
            // Each look empties the ring, so the batch that ends the wait has to be kept here for
            // the checks below.
            later = takeFromRing (output);
            at = juce::Time::getMillisecondCounter();
            return ! later.empty();
        },
        std::chrono::milliseconds (3000)));
    // Notes -1 and 128 were played before 38, so note-offs of theirs would have been due no later;
    // exactly one message is expected.
    EXPECT_EQ (later, (std::vector<std::array<int, 3>> { { 0x89, 38, 0 } }));
    // Allows 20 ms below the nominal 500 for coarse timers. The unsigned subtraction stays right
    // even if the counter wraps between the two readings.
    EXPECT_GE (at - start, 480u);
    EXPECT_TRUE (panel->model().getSoundingNotes().empty());
    quillo::test::drainQueuedMessages();
    EXPECT_TRUE (takeFromRing (output).empty()) << "notes outside 0-127 queue nothing, then or later";
}

// A row's status dot plays its source note and its target button its target note, each
// once; the button of a row without target is grey, takes no hover and ignores clicks.
TEST_F (DrumMapRowToolsWindow, TheRowsPlayDotAndTargetButtonSoundTheirNotes)
{
    // Source and target differ in the first row, so the note heard tells which of its two controls
    // was clicked.
    panel->model().setRows ({ { 36, "Kick", 38, "Snare", "" }, { 42, "Hat", -1, "", "" } });
    panel->commit (false);
    // The cells are built from the row count and contents, so the table has to be refreshed before
    // they are looked up.
    panel->getTable().updateContent();
    TestWindow::pump();
    takeFromRing (output);
    // The note-ons queued since the last look (the half-second note-offs may come in between).
    const auto noteOns = [&]
    {
        std::vector<std::array<int, 3>> ons;
        for (const auto& m : takeFromRing (output))
            if (m[0] == 0x99)
                ons.push_back (m);
        return ons;
    };
    const auto centreOf = [&] (int column, int row)
    {
        auto* cell = panel->getTable().getCellComponent (column, row);
        // Not an ASSERT, because that returns without a value and cannot be used in a lambda that
        // returns a point. A missing cell gives the origin instead of a crash.
        EXPECT_NE (cell, nullptr) << column << " " << row;
        return cell == nullptr ? juce::Point<int>() : panel->getLocalPoint (cell, cell->getLocalBounds().getCentre());
    };

    // Column 6 holds the status dot and column 3 the target's play button.
    window->click (centreOf (6, 0));
    EXPECT_EQ (noteOns(), (std::vector<std::array<int, 3>> { { 0x99, 36, 100 } }));
    window->click (centreOf (3, 0));
    EXPECT_EQ (noteOns(), (std::vector<std::array<int, 3>> { { 0x99, 38, 100 } }));
    // One preparation of the synth for each of the two clicks that sounded.
    EXPECT_EQ (output.synthPreparations, 2);

    auto* target = dynamic_cast<DrumMapTargetPlayButton*> (panel->getTable().getCellComponent (3, 0));
    auto* none = dynamic_cast<DrumMapTargetPlayButton*> (panel->getTable().getCellComponent (3, 1));
    ASSERT_NE (target, nullptr);
    ASSERT_NE (none, nullptr);
    // Hovering the enabled button first proves that the mouse move reaches the cells, so the
    // missing hover below is the button's own doing.
    window->moveMouse (centreOf (3, 0));
    EXPECT_TRUE (target->hover);
    window->moveMouse (centreOf (3, 1));
    EXPECT_FALSE (none->hover);
    window->click (centreOf (3, 1));
    EXPECT_FALSE (none->pressed);
    EXPECT_TRUE (noteOns().empty());
    // The row without target still plays its source note from the dot.
    window->click (centreOf (6, 1));
    EXPECT_EQ (noteOns(), (std::vector<std::array<int, 3>> { { 0x99, 42, 100 } }));
}

// Reads a written file back. EXPECT is used since the function returns a value, so a failed read
// is reported and the caller still gets the MidiFile object.
juce::MidiFile readMidi (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    EXPECT_TRUE (midi.readFrom (in));
    return midi;
}

// Writes drag files from a two-track and a one-track source, then tries a row and a source that do
// not exist, and follows when the files are deleted.
TEST_F (DrumMapRowToolsWindow, PerNoteDragsKeepOnlyTheRowsHits)
{
    panel->model().setRows ({ { 36, "Kick", 35, "Kick 2", "" }, { 38, "Snare", -1, "", "" } });
    panel->commit (false);
    // For row 0 (36 to 35), 36 and 48 match, as both leave 0 when divided by 12; 38 leaves 2 and
    // 42 leaves 6, so they drop out.
    const std::vector<quillo::test::TestNote> hits { { 36, 0, 60, 90 }, { 38, 480, 60, 80 }, { 48, 960, 60, 70 }, { 42, 1440, 60, 60 } };
    const auto type1 = MidiFileBuilder().tempo (100.0).track ({ "Tempo", 0, -1, {}, {} }).track ({ "Drums", 9, -1, hits, {} }).writeTo (temp.getChildFile ("groove.mid"));
    const auto type0 = MidiFileBuilder().format (0).notes (9, hits).writeTo (temp.getChildFile ("flat.mid"));

    {
        // The inspected file is copied, changed and set back as a whole, and the preview is
        // refreshed afterwards so that it follows the new path.
        auto inspected = panel->model().getInspectedFile();
        inspected.found = true;
        inspected.filePath = type1.getFullPathName();
        panel->model().setInspectedFile (inspected);
    }
    panel->refreshPreview();
    const auto kick = panel->model().writeNoteDragFile (0);
    ASSERT_TRUE (kick.existsAsFile());
    // The name carries the target note when there is one. Row 1 has none, so its file below is
    // named after source note 38.
    EXPECT_TRUE (kick.getFileName().startsWith ("Quillo_Note35_groove_"));
    EXPECT_EQ (kick.getParentDirectory(), PathProvider::getDragCacheFolder());
    auto midi = readMidi (kick);
    // The layout of the source is kept: two tracks here, one for the flat file.
    ASSERT_EQ (midi.getNumTracks(), 2);
    std::vector<int> notes;
    int tempos = 0;
    for (int t = 0; t < 2; ++t)
    {
        const auto& track = *midi.getTrack (t);
        // Guards the read of event 0, which has to be the track name.
        ASSERT_GE (track.getNumEvents(), 2);
        EXPECT_EQ (track.getEventPointer (0)->message.getTextFromTextMetaEvent(), "groove_Note35");
        for (const auto* e : track)
        {
            tempos += e->message.isTempoMetaEvent() ? 1 : 0;
            // JUCE does not count a note-on with velocity 0 as a note-on but as a note-off, so
            // either way of ending a note is sorted correctly here.
            if (e->message.isNoteOn())
                notes.push_back (e->message.getNoteNumber());
            if (e->message.isNoteOff())
            {
                EXPECT_EQ (e->message.getVelocity(), 0);
            }
        }
    }
    // The tempo must survive once, neither lost with the track that has no notes nor copied into
    // both.
    EXPECT_EQ (tempos, 1);
    // 36 itself and 48 (its pitch class under octave equivalence) become the target 35.
    EXPECT_EQ (notes, (std::vector<int> { 35, 35 }));

    {
        auto inspected = panel->model().getInspectedFile();
        inspected.filePath = type0.getFullPathName();
        panel->model().setInspectedFile (inspected);
    }
    panel->refreshPreview();
    const auto snare = panel->model().writeNoteDragFile (1);
    ASSERT_TRUE (snare.existsAsFile());
    // A juce::File is only a path, so this asks the disk again.
    EXPECT_FALSE (kick.exists()); // the last drag file goes
    midi = readMidi (snare);
    ASSERT_EQ (midi.getNumTracks(), 1);
    notes.clear();
    for (const auto* e : *midi.getTrack (0))
        if (e->message.isNoteOn())
            notes.push_back (e->message.getNoteNumber());
    EXPECT_EQ (notes, (std::vector<int> { 38 })); // no target: unchanged
    EXPECT_TRUE (snare.getFileName().startsWith ("Quillo_Note38_flat_"));

    // A row index past the end gives a file that does not exist, and so does a source that has
    // disappeared.
    EXPECT_FALSE (panel->model().writeNoteDragFile (5).exists());
    {
        auto inspected = panel->model().getInspectedFile();
        inspected.filePath = temp.getChildFile ("gone.mid").getFullPathName();
        panel->model().setInspectedFile (inspected);
    }
    panel->refreshPreview();
    EXPECT_FALSE (panel->model().writeNoteDragFile (0).exists());

    // Closing the panel removes the last drag file, so none stays behind in the cache folder.
    window.reset();
    panel.reset();
    EXPECT_FALSE (snare.exists());
}

// A row's drag handle pressed and moved: 5 pixels start nothing, 6 start one drag of the
// row's file, and moving on within the same press starts no second one.
TEST_F (DrumMapRowToolsWindow, ARowsDragStartsAtSixPixelsOncePerPress)
{
    // Both the inspected file and the row have to be in place first, because the dragged file is
    // written from them.
    const auto source = MidiFileBuilder().notes (9, { { 36, 0, 60, 100 }, { 38, 480, 60, 90 } }).writeTo (temp.getChildFile ("beat.mid"));
    {
        auto inspected = panel->model().getInspectedFile();
        inspected.found = true;
        inspected.filePath = source.getFullPathName();
        panel->model().setInspectedFile (inspected);
    }
    panel->model().setRows ({ { 36, "Kick", 35, "Kick 2", "" } });
    panel->commit (false);
    panel->refreshPreview();
    panel->getTable().updateContent();
    TestWindow::pump();
    std::vector<juce::StringArray> drags;
    // Takes the place of the system's drag and records the files it was given.
    ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
    {
        drags.push_back (files);
        return true;
    });
    auto* grip = dynamic_cast<DrumMapPanel::DragIconButton*> (panel->getTable().getCellComponent (9, 0));
    ASSERT_NE (grip, nullptr);
    // Both distances are measured from the press, so the second move stands 6 pixels from it, not
    // 11.
    const auto at = panel->getLocalPoint (grip, grip->getLocalBounds().getCentre());
    window->mouseDown (at);
    window->mouseDrag (at + juce::Point<int> (5, 0));
    EXPECT_TRUE (drags.empty());
    window->mouseDrag (at + juce::Point<int> (6, 0));
    ASSERT_EQ (drags.size(), 1u);
    ASSERT_EQ (drags[0].size(), 1);
    EXPECT_TRUE (juce::File (drags[0][0]).getFileName().startsWith ("Quillo_Note35_beat_"));
    // Well past the threshold, but the button is still down, so the count has to stay at 1.
    window->mouseDrag (at + juce::Point<int> (30, 0));
    window->mouseUp (at + juce::Point<int> (30, 0));
    EXPECT_EQ (drags.size(), 1u);
}
} // namespace

namespace
{
// The note picker a click opened, once its call-out box is on the desktop; null when none comes.
PianoKeyboardSelectorPanel* openedPicker()
{
    PianoKeyboardSelectorPanel* picker = nullptr;
    // The call-out box is a desktop window of its own and not a child of the panel, so every
    // top-level component is searched after each round of messages. The wait's result is ignored:
    // a timeout simply leaves null, which callers must check.
    quillo::test::pumpMessagesUntil ([&]
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && picker == nullptr; ++i)
            if (auto* top = juce::Desktop::getInstance().getComponent (i))
                if (auto found = quillo::test::childrenOf<PianoKeyboardSelectorPanel> (*top); ! found.empty())
                    picker = found.front();
        return picker != nullptr;
    }, quillo::test::failureDeadline);
    return picker;
}

// The picker must not be used after this call. CallOutBox only posts its dismissal, so messages
// are pumped to let it close before the panel is destroyed.
void dismiss (PianoKeyboardSelectorPanel* picker)
{
    if (auto* box = picker->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    TestWindow::pump();
}

// A click on a row's target note button opens the note picker on that row (a row without
// target centred on note 36); each key picked is written into the row and committed.
TEST_F (DrumMapRowToolsWindow, TheNoteButtonOpensThePickerAndAPickCommits)
{
    panel->model().setRows ({ { 36, "Kick", -1, "", "" } });
    panel->commit (false);
    panel->getTable().updateContent();
    TestWindow::pump();
    int commits = 0;
    // Set after the first commit, so only the picks are counted.
    panel->onMappingCommitted = [&] { ++commits; };
    auto* target = dynamic_cast<juce::TextButton*> (panel->getTable().getCellComponent (4, 0));
    ASSERT_NE (target, nullptr);
    // A real click on column 4, the target note button.
    window->click (panel->getLocalPoint (target, target->getLocalBounds().getCentre()));

    auto* picker = openedPicker();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->rowIndex, 0);
    EXPECT_EQ (picker->selectedNote, -1);
    EXPECT_FLOAT_EQ (picker->scrollX, (float) PianoKeyboardSelectorPanel::scrollFor (-1)) << "note 36 in the middle";

    // The picker stays open between picks. The last one, -1, clears the target again and has to be
    // committed like the others.
    for (const int note : { 40, 42, -1 })
    {
        picker->pick (note);
        TestWindow::pump();
        EXPECT_EQ (panel->model().getRows()[0].targetNote, note);
        EXPECT_EQ (tools.getDrumMapConfig().data->rows[0].targetNote, note) << "committed";
    }
    EXPECT_EQ (commits, 3);
    dismiss (picker);
}

// With unused rows hidden, a shown row's note button edits the row it stands for.
TEST_F (DrumMapRowToolsWindow, WithUnusedRowsHiddenTheNoteButtonEditsTheRowItShows)
{
    // The file plays only 38, so hiding unused rows leaves just the second row in the table.
    const auto source = MidiFileBuilder().notes (9, { { 38, 0, 60, 100 } }).writeTo (temp.getChildFile ("snare.mid"));
    {
        auto inspected = panel->model().getInspectedFile();
        inspected.found = true;
        inspected.filePath = source.getFullPathName();
        panel->model().setInspectedFile (inspected);
    }
    panel->model().setRows ({ { 36, "Kick", -1, "", "" }, { 38, "Snare", -1, "", "" } });
    panel->commit (false);
    // Which rows are in use depends on the inspected file, so the preview is brought up to date
    // before the toggle is clicked.
    panel->refreshPreview();
    window->click (panel->getLocalPoint (&panel->getHideUnusedToggle(), panel->getHideUnusedToggle().getLocalBounds().getCentre()));
    ASSERT_TRUE (panel->getHideUnusedToggle().getToggleState());
    ASSERT_EQ (panel->getNumRows(), 1);

    auto* target = dynamic_cast<juce::TextButton*> (panel->getTable().getCellComponent (4, 0));
    ASSERT_NE (target, nullptr);
    window->click (panel->getLocalPoint (target, target->getLocalBounds().getCentre()));
    auto* picker = openedPicker();
    ASSERT_NE (picker, nullptr);
    // Table row 0 now stands for model row 1. Passing the table's row number on unchanged would
    // edit the hidden kick row, which the last check shows still at -1.
    EXPECT_EQ (picker->rowIndex, 1);
    picker->pick (40);
    TestWindow::pump();
    EXPECT_EQ (panel->model().getRows()[1].targetNote, 40);
    EXPECT_EQ (panel->model().getRows()[0].targetNote, -1);
    dismiss (picker);
}
} // namespace
