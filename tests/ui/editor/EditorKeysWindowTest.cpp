// The window's keys through the peer over a real library: Space, the rating digits,
// the search and settings shortcuts, Escape and the arrows.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/header/HeaderController.h"

#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseQueryEngine.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/drawer/LastClickArea.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/window/WindowKeys.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Fills the library's database with six short files before the window opens, then leaves each test
// with a settled list. The tests send keys and clicks and read the result from the table, the
// audition, the log or the activity events.
class EditorKeysWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as the processor and its database file are used below. If it
        // is not ready, the rest is skipped and no window is opened.
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        const auto folderId = addFolder (db, folder.getFullPathName());
        // Added in the order of their names, because the tests take table row 1 to be ids[1].
        for (const auto* name : { "a.mid", "b.mid", "c.mid", "d.mid", "e.mid", "f.mid" })
        {
            std::vector<TestNote> notes;
            // The pitches run 60, 61, 62, 60 and so on; the starts are 480 apart and each note
            // lasts 400, so no two overlap.
            for (int i = 0; i < 8; ++i)
                notes.push_back ({ 60 + i % 3, i * 480, 400, 100 });
            const auto file = MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (folder.getChildFile (name));
            ids.push_back (addFile (db, folderId, file.getFullPathName()));
        }
        // Opened only after the files are in the database, so that the first list already holds
        // them.
        openWindow();
        ASSERT_TRUE (settleList());
    }

    // 200 pixels in from the row's left edge, in the editor's coordinates that click() expects.
    juce::Point<int> rowPoint (int row) const
    {
        auto& table = editor->getBrowse().getFileTable();
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 200));
    }

};
} // namespace

TEST_F (EditorKeysWindow, SpaceAddressesWhatWasClickedLast)
{
    auto& e = *editor;
    auto* grid = e.getToolDrawer().getMidiStackGrid();
    ASSERT_NE (grid, nullptr);
    ASSERT_TRUE (grid->isShowing());

    // A click in the grid: Space plays or stops the stack, not a file.
    window->click (centreOf (*grid));
    EXPECT_TRUE (e.getKeys().getLastClickArea().lastClickInside);
    {
        // The capture lives only in this block, so it counts the lines of this one key press.
        ScopedLogCapture log;
        EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::spaceKey)));
        EXPECT_EQ (log.countStartingWith ("Space: MidiStack play/stop"), 1);
    }
    // -1 means that no library file is being auditioned.
    EXPECT_EQ (e.getLibraryAudition().getCurrentAuditionFileId(), -1);

    // A click in the table: Space starts or stops the selected row's audition.
    window->click (rowPoint (1));
    EXPECT_FALSE (e.getKeys().getLastClickArea().lastClickInside);
    ASSERT_TRUE (e.getBrowse().getFileTable().isRowSelected (1));
    // Space toggles, so the expected result depends on whether the click already started the row.
    // If ids[1] was playing, Space has to stop it and give -1; otherwise it has to start ids[1].
    const auto before = e.getLibraryAudition().getCurrentAuditionFileId();
    {
        ScopedLogCapture log;
        EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::spaceKey)));
        EXPECT_EQ (log.countStartingWith ("Space: MidiStack play/stop"), 0);
    }
    EXPECT_EQ (e.getLibraryAudition().getCurrentAuditionFileId(), before == ids[1] ? -1 : ids[1]);

    // In the search field Space types.
    ASSERT_TRUE (window->focus (e.getBrowse().getSearchRow().getSearchField()));
    const auto playing = e.getLibraryAudition().getCurrentAuditionFileId();
    // This press carries the character ' ' as well as the key code, since a text field inserts the
    // character. The presses above had none.
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' ')));
    EXPECT_EQ (e.getBrowse().getSearchRow().getSearchField().getText(), " ");
    EXPECT_EQ (e.getLibraryAudition().getCurrentAuditionFileId(), playing);
}

TEST_F (EditorKeysWindow, ARatingDigitRatesEverySelectedRowOnce)
{
    auto& e = *editor;
    auto& table = e.getBrowse().getFileTable();
    // Both ends are included: rows 0 to 4 are five rows.
    table.selectRangeOfRows (0, 4, true);
    ASSERT_TRUE (window->focus (table));
    EventLog events;
    EXPECT_TRUE (window->press (juce::KeyPress ('3', 0, '3')));
    // One event for the whole selection, not one per row; the number of rows is in its details.
    EXPECT_EQ (events.count ("rating.set"), 1);
    {
        // Held while the list is walked, so an event logged from another thread cannot change it
        // meanwhile.
        const juce::ScopedLock hold (events.lock);
        for (const auto& event : events.events)
            if (event.name == "rating.set")
            {
                EXPECT_EQ (event.details["count"], "5");
                EXPECT_EQ (event.details["stars"], "3");
            }
    }
    // Rating must not disturb the selection, so that a second digit would reach the same rows.
    EXPECT_EQ (table.getNumSelectedRows(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (row)->rating, 3) << row;

    // Shift and Cmd (Ctrl here) with a digit are not the table's: the earlier row of its key map holds.
    for (const auto& key : { juce::KeyPress ('3', juce::ModifierKeys::shiftModifier, '#'), juce::KeyPress ('3', juce::ModifierKeys::ctrlModifier, 0) })
        EXPECT_FALSE (window->press (key)) << key.getTextDescription();
    // Still the one event from the plain digit: the declined keys rated nothing.
    EXPECT_EQ (events.count ("rating.set"), 1);

    // Escape with no MIDI learn is nobody's.
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (EditorKeysWindow, SearchAndSettingsShortcuts)
{
    auto& e = *editor;
    for (const int mods : { (int) juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier })
    {
        // Each pass starts from the table again, because the pass before it left the focus in the
        // search field and would make the check meaningless.
        ASSERT_TRUE (window->focus (e.getBrowse().getFileTable())) << mods;
        // Read at once: a focus event of the display still queued may move the focus later.
        EXPECT_TRUE (window->peer().handleKeyPress (juce::KeyPress ('f', mods, 0)));
        // The argument false leaves child components out: the field itself must hold the focus.
        EXPECT_TRUE (e.getBrowse().getSearchRow().getSearchField().hasKeyboardFocus (false)) << mods;
    }

    // Cmd+comma is declined while a modal component runs, then opens the settings.
    ASSERT_TRUE (window->focus (e.getBrowse().getFileTable()));
    juce::Component modal;
    modal.setSize (10, 10);
    e.getContent().addAndMakeVisible (modal);
    modal.enterModalState (false);
    // The editor's keyPressed is called directly, because JUCE hands a peer's keys to the modal
    // component while one is running.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (',', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (e.getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings), nullptr);
    modal.exitModalState (0);
    // The modal is a local, so it is taken out of the editor's content here; the queued messages
    // are then run so that the end of its modal state is complete before the next key.
    e.getContent().removeChildComponent (&modal);
    drainQueuedMessages();
    // The modifiers must match exactly. This is tried while the settings are still closed, ahead
    // of the press that opens them.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (',', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (',', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_NE (e.getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (OverlayTag::settings), nullptr);
}

TEST_F (EditorKeysWindow, ArrowsMoveTheSelectionWhileAButtonHasTheFocus)
{
    auto& e = *editor;
    auto& table = e.getBrowse().getFileTable();
    table.selectRow (1);
    auto& button = e.getHeader().getSettingsButton();
    // The button must accept the keyboard focus, or the focus call below could not put it there.
    button.setWantsKeyboardFocus (true);
    ASSERT_TRUE (window->focus (button));
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (table.getSelectedRow(), 2);
    // From row 2, two presses lead over row 1 to row 0.
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (table.getSelectedRow(), 0);
}

// The same window over the same library: a running preview follows a new output.
using OutputRepublishWindow = EditorKeysWindow;

TEST_F (OutputRepublishWindow, AnAutomaticInstrumentRestartsTheRunningPreviewOnTheNewOutput)
{
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    auto& e = *editor;
    processor->prepareToPlay (44100.0, 512);
    processor->applyUnifiedOutputMode (Mode::direct, false);
    e.getLibraryAudition().startOrStopAudition (ids[0]);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // 20 blocks of 512 samples are about 0.23 seconds at 44100 Hz, time for the audio side to pick
    // up the start before its state is read.
    for (int i = 0; i < 20; ++i)
    {
        midi.clear();
        processor->processBlock (audio, midi);
    }
    const auto state = processor->getAuditionState();
    ASSERT_TRUE (state.playing || state.active);
    ASSERT_EQ (state.dbId, ids[0]);

    // Created after the preview was started, so that the start itself is not among the counted
    // events.
    EventLog events;
    auto& picker = e.getHeader().getOutputBar().picker;
    // A fixed instrument for a melodic clip: the clip sounds the same, nothing restarts.
    picker.onInstrumentChosen (40, false);
    EXPECT_EQ (events.count ("file.play.gm"), 0);
    // "Auto (File)": the instrument follows the file, so the preview is published again there.
    picker.onInstrumentChosen (-1, false);
    EXPECT_EQ (events.count ("file.play.gm"), 1);
    EXPECT_EQ (e.getLibraryAudition().getCurrentAuditionFileId(), ids[0]);

    // Nothing plays: an output change publishes nothing.
    processor->stopAudition();
    // The stop is given a few blocks to take effect before the output changes again.
    for (int i = 0; i < 4; ++i)
        processor->processBlock (audio, midi);
    // The same choice that published a moment ago; with nothing playing the count has to stay at
    // 1.
    picker.onInstrumentChosen (-1, false);
    EXPECT_EQ (events.count ("file.play.gm"), 1);
}
