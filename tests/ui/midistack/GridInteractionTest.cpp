// The grid under the pointer and the keyboard: presses, hover, keys and undo, row
// routing with Receivers on a real registry file, the row menus, the follow and
// learn menus, the label editor and MIDI learn.
#include "ui/midistack/MidiStackGridComponent.h"

#include "app/activity/QuilloActivity.h"
#include "core/midi/NotePatternExtractor.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/playback/GridRows.h"
#include "registry/SessionRegistry.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MenuItems.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/midistack/GridWindowRig.h"
#include "ui/midistack/GridMenus.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;
using quillo::test::TestWindow;
using Choice = QuilloMasterProcessor::ReceiverChoice;
using quillo::master::MidiInputAdapter;
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };

juce::File writePattern (const juce::String& name, int beats = 16)
{
    std::vector<quillo::test::TestNote> notes;
    for (int beat = 0; beat < beats; ++beat)
        notes.push_back ({ 60 + beat % 5, beat * 480, 240, 100 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes)
        .writeTo (quillo::test::TestHome::folder().getChildFile ("grid-input").getChildFile (name));
}

using quillo::test::menuItemsOf;
using quillo::test::childrenOf;

struct GridEvents : QuilloActivity::Sink
{
    GridEvents() { QuilloActivity::addSink (this); }
    ~GridEvents() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        const juce::ScopedLock hold (lock);
        events.push_back (event);
    }
    int count (const juce::String& name)
    {
        const juce::ScopedLock hold (lock);
        return (int) std::count_if (events.begin(), events.end(), [&] (const ActivityEvent& e) { return e.name == name; });
    }
    juce::CriticalSection lock;
    std::vector<ActivityEvent> events;
};

juce::Array<Choice> choicesOf (std::initializer_list<Choice> list)
{
    juce::Array<Choice> out;
    for (const auto& c : list)
        out.add (c);
    return out;
}

//==== Pure parts ==============================================================
TEST (GridLearnTargets, PressesFindTheirTargetInOrder)
{
    const GridGeometry wide (800, 400);
    struct Case { int x, y, type, row, column; };
    const Case cases[] = {
        { 20, 50, 5, -1, -1 },   // stop
        { 200, 50, 1, -1, 0 },   // column A's play area
        { 320, 50, 4, -1, 0 },   // column A's fill button
        { 770, 50, 4, -1, 3 },
        { 140, 80, 2, 0, -1 },   // row 0 mute
        { 170, 160, 3, 1, -1 },  // row 1 solo
        { 200, 90, 0, 0, 0 },    // a cell, whatever its state
        { 100, 80, -1, -1, -1 }, // the label: nothing
        { 337, 100, -1, -1, -1 } // the gap between two cells
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        const auto t = wide.learnTargetAt ({ c.x, c.y });
        EXPECT_EQ (t.actionType, c.type);
        EXPECT_EQ (t.row, c.row);
        EXPECT_EQ (t.column, c.column);
    }
    // Under 262 px of columns there are no fill targets: the whole head plays.
    const GridGeometry narrow (16 + 178 + 261, 400);
    const auto head = narrow.columnPlayArea (0);
    EXPECT_EQ (narrow.learnTargetAt ({ head.getRight() - 2, 50 }).actionType, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE (narrow.columnFillArea (c).isEmpty());
}

TEST (GridRowRouting, ReceiversMatchRowsByWholeNames)
{
    const auto choices = choicesOf ({
        { "u-bass-1", "BASS", 0 }, { "u-pad", "Harmony Pad", 1 }, { "u-harm", " harmony ", 2 },
        { "u-bass-2", "bass", 3 }, { "u-keys", "Keys", 4 },      { "u-mel", "melody", 5 },
    });
    struct Case { int row; const char* label; const char* uuid; };
    const Case cases[] = {
        { 1, "Bass", "u-bass-1" },   // slot order between two "bass"
        { 2, "Harmony", "u-harm" },  // " harmony ", never "Harmony Pad"
        { 3, "Keys", "u-keys" },     // the label comes first
        { 3, "Lead", "u-mel" },      // then the type name
        { 0, "Drums", "" },
        { 4, "Keys", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GridRowRouting::matchReceiverForRow (choices, c.row, c.label), juce::String (c.uuid)) << c.row << " " << c.label;
    EXPECT_EQ (GridRowRouting::receiverChoiceLabel ({ "{ab-cd-ef12-3456-789}", "", 0 }), "Receiver abcdef12");
    EXPECT_EQ (GridRowRouting::offlineReceiverLabel ("12345678-9abc"), "Receiver 12345678 (offline)");
}

TEST (GridRowRouting, InstrumentTexts)
{
    EXPECT_EQ (GridRowRouting::instrumentItemText (0), "001 - Acoustic Grand Piano");
    EXPECT_EQ (GridRowRouting::instrumentItemText (127), "128 - Gunshot");
    EXPECT_EQ (GridRowRouting::instrumentBoxText (0), "001 - A.  Grand Pno");
    EXPECT_EQ (GridRowRouting::instrumentBoxText (38), "039 - S.  Bass 1");
    EXPECT_EQ (GridRowRouting::instrumentBoxText (-2), "Drum Kit");
    EXPECT_EQ (GridRowRouting::instrumentBoxText (128), "");
    EXPECT_EQ (GridRowRouting::instrumentBoxText (-1), "");
}

TEST (GridRowRouting, MenusCarryTheirNumbers)
{
    const auto channel = menuItemsOf (GridRowRouting::buildChannelMenu (3));
    ASSERT_EQ (channel.size(), 16u);
    for (int n = 1; n <= 16; ++n)
    {
        EXPECT_EQ (channel[(size_t) n - 1].id, n);
        EXPECT_EQ (channel[(size_t) n - 1].text, "Channel " + juce::String (n));
        EXPECT_EQ (channel[(size_t) n - 1].ticked, n == 3);
        EXPECT_EQ (channel[(size_t) n - 1].columnBreak, n == 8);
    }

    const auto drums = menuItemsOf (GridRowRouting::buildInstrumentMenu (0, -2));
    ASSERT_EQ (drums.size(), 1u);
    EXPECT_EQ (drums[0].id, 129);
    EXPECT_EQ (drums[0].text, "Drum Kit");
    EXPECT_TRUE (drums[0].ticked);

    const auto families = menuItemsOf (GridRowRouting::buildInstrumentMenu (2, 9), false);
    ASSERT_EQ (families.size(), 16u);
    EXPECT_EQ (families[0].text, "Piano");
    EXPECT_EQ (families[15].text, "Sound FX");
    EXPECT_TRUE (families[1].ticked);
    const auto programs = menuItemsOf (GridRowRouting::buildInstrumentMenu (2, 9));
    ASSERT_EQ (programs.size(), 16u + 128u);
    EXPECT_EQ (programs[1].id, 1);
    EXPECT_EQ (programs[1].text, "001 - Acoustic Grand Piano");

    const auto live = choicesOf ({ { "u-a", "Bass", 4 }, { "u-b", "", 7 } });
    const auto pick = menuItemsOf (GridRowRouting::buildReceiverPickMenu (live, "u-gone", false));
    ASSERT_EQ (pick.size(), 5u);
    EXPECT_EQ (pick[0].id, 2);
    EXPECT_TRUE (pick[0].enabled);
    EXPECT_TRUE (pick[1].header);
    EXPECT_EQ (pick[2].id, 1000);
    EXPECT_EQ (pick[3].id, 1001);
    EXPECT_EQ (pick[3].text, "Receiver ub");
    EXPECT_EQ (pick[4].id, 1);
    EXPECT_FALSE (pick[4].enabled);
    EXPECT_TRUE (pick[4].ticked);
    // On the synthesiser nothing is ticked and no offline line shows.
    const auto onSynth = menuItemsOf (GridRowRouting::buildReceiverPickMenu (live, "u-a", true));
    EXPECT_EQ (onSynth.size(), 4u);
    for (const auto& item : onSynth)
        EXPECT_FALSE (item.ticked);
    EXPECT_FALSE (menuItemsOf (GridRowRouting::buildReceiverPickMenu ({}, {}, false))[0].enabled);
}

TEST (GridMenus, FollowAndLearnMenus)
{
    const auto follow = menuItemsOf (GridMenus::buildFollowMenu (1, 8));
    std::vector<int> ids;
    for (const auto& item : follow)
        if (! item.header)
            ids.push_back (item.id);
    EXPECT_EQ (ids, (std::vector<int> { 1, 2, 100, 101, 102, 104, 108, 116 }));
    for (const auto& item : follow)
        EXPECT_EQ (item.ticked, item.id == 2 || item.id == 108) << item.id;
    EXPECT_EQ (follow.back().text, "every 16 bars");

    EXPECT_EQ (GridMenus::learnMenuTitle (5, "?", -1), "Grid Stop");
    EXPECT_EQ (GridMenus::learnMenuTitle (1, "?", 2), "Column C Play");
    EXPECT_EQ (GridMenus::learnMenuTitle (0, "Bass", 3), "Cell Bass / D");
    EXPECT_EQ (GridMenus::learnMenuTitle (2, "Drums", -1), "Drums Mute");

    const auto unmapped = menuItemsOf (GridMenus::buildLearnMenu ("Grid Stop", {}));
    ASSERT_EQ (unmapped.size(), 3u);
    EXPECT_EQ (unmapped[1].text, "Map this...");
    EXPECT_FALSE (unmapped[2].enabled);
    const auto mapped = menuItemsOf (GridMenus::buildLearnMenu ("Grid Stop", "C3"));
    ASSERT_EQ (mapped.size(), 4u);
    EXPECT_EQ (mapped[1].id, 3);
    EXPECT_EQ (mapped[1].text, "Currently: C3");
    EXPECT_FALSE (mapped[1].enabled);
    EXPECT_TRUE (mapped[3].enabled);
}

//==== The grid in a window ====================================================
class MidiStackGridInteractionWindow : public quillo::test::GridWindowFixture
{
protected:
    bool opensAtSetUp() const override { return false; }

    void load (int row, int column, const juce::String& name = "a.mid", double loopStart = 0.0, double loopLength = 0.0)
    {
        processor->loadFileIntoGridCell (row, column, writePattern (name), -1, 120, "C", loopStart, loopLength);
        if (grid != nullptr)
            grid->refresh();
    }

    juce::String addReceiver (const juce::String& name)
    {
        auto& registry = *processor->getSessionRegistry();
        const auto token = juce::Uuid().toString();
        const auto claim = registry.claimReceiverSlot ({}, token, name);
        registry.adoptReceiver (claim.slot, claim.uuid, token, processor->getSessionId(), -1);
        return claim.uuid;
    }

    juce::String dialogText()
    {
        TestWindow::pump();
        juce::String text;
        for (auto* d : dialogs())
            for (auto* label : childrenOf<juce::Label> (*d))
                text << label->getText() << "|";
        return text;
    }
    int panicBlock()
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);
        int silenced = 0;
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            silenced += m.isController() && m.getControllerNumber() == 123 ? 1 : 0;
        }
        return silenced;
    }
};

TEST_F (MidiStackGridInteractionWindow, CornerBarColumnHeadsAndRowButtons)
{
    auto& g = open();
    // Corner gaps and the clear button of an empty grid stop and silence everything.
    for (auto x : { 44, 85, 60, 20 })
    {
        SCOPED_TRACE (x);
        quillo::test::LogMark mark;
        window->click ({ x, 50 });
        EXPECT_EQ (mark.count ("Grid click: STOP"), 1);
        EXPECT_EQ (panicBlock(), 16);
    }

    load (0, 0);
    load (1, 0);
    window->click ({ 200, 50 });
    EXPECT_TRUE (g.getSnapshot().rows[0].playing);
    EXPECT_EQ (g.getSnapshot().rows[0].liveColumn, 0);
    window->click ({ 200, 50 });
    EXPECT_FALSE (g.getSnapshot().rows[0].playing);

    window->click ({ 140, 80 });
    EXPECT_TRUE (g.getSnapshot().rows[0].muted);
    window->click ({ 170, 160 });
    EXPECT_TRUE (g.getSnapshot().rows[1].soloed);
    EXPECT_TRUE (g.getSnapshot().rows[0].effectivelyMuted);

    // The output switch: Synth, then Track; Receiver without one does nothing.
    GridEvents events;
    window->click ({ 40, 100 });
    EXPECT_TRUE (g.rowEffectiveGmTarget (0));
    EXPECT_EQ (g.getRowTargetLabel (0), "Internal Synth (GM)");
    window->click ({ 140, 100 });
    EXPECT_FALSE (g.rowEffectiveGmTarget (0));
    EXPECT_EQ (g.getRowTargetLabel (0), "Track");
    EXPECT_EQ (events.count ("output.row.target.set"), 2);
}

TEST_F (MidiStackGridInteractionWindow, TheReceiverSegmentRestoresTheRememberedReceiver)
{
    const auto uuid = addReceiver ("Drums");
    auto& g = open();
    // Three segments now: Synth, Track, Receiver.
    ASSERT_EQ (g.getRowOutputSegments (0).size(), 3u);
    window->click ({ 150, 100 });
    TestWindow::pump();
    // No remembered Receiver: the pick menu opened; choosing the first live one routes it.
    juce::Array<Choice> shown;
    const auto items = menuItemsOf (g.buildReceiverPickMenu (0, shown));
    ASSERT_EQ (shown.size(), 1);
    juce::PopupMenu::dismissAllActiveMenus();
    g.receiverPickChosen (0, shown, 1000);
    EXPECT_EQ (g.getRowTargetLabel (0), "Drums");

    window->click ({ 40, 100 }); // to the synthesiser
    EXPECT_TRUE (g.rowEffectiveGmTarget (0));
    window->click ({ 150, 100 }); // back to the remembered Receiver, no menu
    EXPECT_FALSE (g.rowEffectiveGmTarget (0));
    EXPECT_EQ (GridRowRouting::routedReceiver (processor->getRoutingSnapshot(), 0), uuid);

    // Results after teardown are ignored by the shown menus; a stale index does nothing.
    g.receiverPickChosen (0, shown, 1005);
    g.receiverPickChosen (0, shown, 0);
    EXPECT_EQ (GridRowRouting::routedReceiver (processor->getRoutingSnapshot(), 0), uuid);
}

TEST_F (MidiStackGridInteractionWindow, ChordFitPillsAndTheOverwriteQuestion)
{
    auto& g = open();
    load (1, 0);
    processor->setStackChordFitEnabled (true);
    g.refresh();
    const auto pill = [&] (int row) { return g.getChordFitPillBounds (row).getCentre(); };
    window->click (pill (0));
    EXPECT_EQ (processor->getStackChordFitAnchorRow(), -1);
    window->click (pill (2)); // empty row: nothing
    EXPECT_EQ (processor->getStackChordFitAnchorRow(), -1);
    window->click (pill (1));
    EXPECT_EQ (processor->getStackChordFitAnchorRow(), 1);
    window->click (pill (1));
    EXPECT_EQ (processor->getStackChordFitAnchorRow(), -1);

    // "+Var" on a partly filled row starts at once; a full row asks first.
    const auto tile = g.getRowVariationsTileBounds (0).getCentre();
    load (0, 0);
    quillo::test::LogMark mark;
    window->click (tile);
    EXPECT_EQ (mark.count ("Grid: row variations requested row=0"), 1);
    EXPECT_TRUE (dialogs().empty());
    for (int c = 1; c < 4; ++c)
        load (0, c, "full" + juce::String (c) + ".mid");
    window->click (tile);
    EXPECT_TRUE (dialogText().contains ("Overwrite Row"));
    answer ("Cancel", true);
    EXPECT_EQ (mark.count ("Grid: row variations requested row=0"), 1);
    EXPECT_TRUE (g.isOverwriteRowConfirmSkipped());
    window->click (tile);
    EXPECT_TRUE (dialogs().empty());
    EXPECT_EQ (mark.count ("Grid: row variations requested row=0"), 2);
    g.clearTransientState();
    EXPECT_FALSE (g.isOverwriteRowConfirmSkipped());
}

TEST_F (MidiStackGridInteractionWindow, SelectionDeleteUndoAndEscape)
{
    auto& g = open();
    load (0, 0);
    load (0, 1);
    load (2, 3);
    const auto body = [&] (int r, int c) { return g.geometry().cell (r, c).getCentre().translated (0, -8); };

    window->click (body (0, 1));
    EXPECT_EQ (g.getModel().selection(), (std::set<std::pair<int, int>> { { 0, 1 } }));
    EXPECT_EQ (activeVariation (0), 1);
    // The framework takes the keys held from its current modifiers, the buttons from the event.
    const auto ctrlClick = [&] (juce::Point<int> p)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
        window->click (p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    };
    ctrlClick (body (2, 3));
    ctrlClick (body (0, 0));
    EXPECT_EQ (g.getModel().selection().size(), 3u);
    EXPECT_EQ (activeVariation (0), 1) << "a toggle calls no processor operation";
    ctrlClick (body (0, 0));
    EXPECT_EQ (g.getModel().selection().size(), 2u);

    const juce::KeyPress backspace (juce::KeyPress::backspaceKey);
    EXPECT_TRUE (window->press (backspace));
    EXPECT_EQ (g.getSnapshot().cells[0][1].state, 0);
    EXPECT_EQ (g.getSnapshot().cells[2][3].state, 0);
    EXPECT_EQ (g.getSnapshot().cells[0][0].state, 1);
    EXPECT_TRUE (g.getModel().selection().empty());

    window->click (body (3, 0)); // an empty cell
    g.getModel().setSelection ({ { 3, 0 } });
    EXPECT_FALSE (window->press (backspace));

    const juce::KeyPress undo ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress shiftUndo ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_FALSE (window->press (shiftUndo));
    EXPECT_EQ (g.getSnapshot().cells[0][1].state, 0);
    EXPECT_TRUE (window->press (undo));
    EXPECT_EQ (g.getSnapshot().cells[0][1].state, 1);
    EXPECT_EQ (g.getSnapshot().cells[2][3].state, 1);
    processor->clearStackCell (0, 0);
    EXPECT_TRUE (window->press (undo)) << "nothing to undo still counts";
    g.refresh();
    EXPECT_EQ (g.getSnapshot().cells[0][0].state, 0);

    g.getModel().setSelection ({ { 0, 1 } });
    panicBlock();
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (g.getModel().selection().empty());
    EXPECT_EQ (panicBlock(), 0);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panicBlock(), 16);
}

TEST_F (MidiStackGridInteractionWindow, PlayToggleStopsOnlyAfterTheLaunchPosition)
{
    auto& g = open();
    load (1, 2);
    const auto play = g.geometry().cellPlayButtonBounds (1, 2).getCentre();
    window->moveMouse (play);
    EXPECT_EQ (g.getModel().hover().part, MidiStackGridModel::play);
    window->click (play);
    quillo::test::waitForCellLaunches (*processor);
    ASSERT_TRUE (processor->getGridPlaybackInfo()[1].playing);
    const double launch = processor->getGridPlaybackInfo()[1].launchPpq;
    // While the transport is before the launch, a press launches again.
    processor->getBlockClock().clockPpq = launch - 1.0;
    window->click (play);
    quillo::test::waitForCellLaunches (*processor);
    EXPECT_TRUE (processor->getGridPlaybackInfo()[1].playing);
    processor->getBlockClock().clockPpq = launch;
    window->click (play);
    quillo::test::waitForCellLaunches (*processor);
    EXPECT_FALSE (processor->getGridPlaybackInfo()[1].playing);
}

TEST_F (MidiStackGridInteractionWindow, LargePreviewGetsTheLoopedPatternAndTheSnappedLength)
{
    auto& g = open();
    std::vector<std::pair<size_t, double>> opened;
    g.onOpenLargePreview = [&] (const NotePattern& pattern, juce::File, juce::String name, int row, int column, double length)
    {
        EXPECT_EQ (name, "loop");
        EXPECT_EQ (row, 2);
        EXPECT_EQ (column, 1);
        opened.push_back ({ pattern.notes.size(), length });
    };
    load (2, 1, "loop.mid", 8.0, 4.0);
    const auto& cell = g.getSnapshot().cells[2][1];
    ASSERT_GT (cell.snappedTicks, 0.0);
    const auto magnifier = g.geometry().cellMagnifierBounds (2, 1).getCentre();
    quillo::test::LogMark mark;
    cache->clear();
    window->click (magnifier);
    EXPECT_TRUE (opened.empty());
    EXPECT_EQ (mark.count ("Grid Lupe: pattern pending, requested thumb row=2 col=1"), 1);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return cache->getReady (cellPatternKey (cell)) != nullptr; }, quillo::test::failureDeadline));
    window->click (magnifier);
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].first, 4u);
    EXPECT_DOUBLE_EQ (opened[0].second, cell.snappedTicks / 480.0);
}

TEST_F (MidiStackGridInteractionWindow, AutoAssignByNamesAndItsReport)
{
    auto& g = open();
    GridEvents events;
    g.autoAssignAllRows();
    EXPECT_TRUE (dialogText().contains ("0 of 4 rows assigned to a matching Receiver.\nRows without"));
    answer ("OK");

    processor->setStackRowLabel (3, "Keys");
    g.refresh();
    const auto drums = addReceiver ("drums");
    const auto bassA = addReceiver ("Bass");
    addReceiver ("BASS");
    addReceiver ("Harmony Pad");
    const auto harmony = addReceiver (" harmony ");
    addReceiver ("melody");
    const auto keys = addReceiver ("Keys");
    g.autoAssignAllRows();
    const auto routing = processor->getRoutingSnapshot();
    EXPECT_EQ (GridRowRouting::routedReceiver (routing, 0), drums);
    EXPECT_EQ (GridRowRouting::routedReceiver (routing, 1), bassA);
    EXPECT_EQ (GridRowRouting::routedReceiver (routing, 2), harmony);
    EXPECT_EQ (GridRowRouting::routedReceiver (routing, 3), keys);
    EXPECT_EQ (events.count ("output.row.target.set"), 4);
    const auto text = dialogText();
    EXPECT_TRUE (text.contains ("|4 of 4 rows assigned to a matching Receiver.|")) << text;
    answer ("OK");
}

TEST_F (MidiStackGridInteractionWindow, ChannelAndInstrumentChoicesRepublishTheRow)
{
    auto& g = open (800, 600);
    load (1, 0);
    quillo::test::playCellAndWait (*processor, 1, 0);
    g.refresh();
    ASSERT_GT (processor->getRowPublisher().lastPublished (1).noteCount, 0);
    const auto before = processor->getRowPublisher().lastPublished (1).snapshotId;

    EXPECT_TRUE (menuItemsOf (g.buildChannelMenu (1))[(size_t) g.getSnapshot().rows[1].channel - 1].ticked);
    g.channelChosen (1, 0);
    EXPECT_EQ (processor->getRowPublisher().lastPublished (1).snapshotId, before);
    g.channelChosen (1, 16);
    const auto& published = processor->getRowPublisher().lastPublished (1);
    EXPECT_GT (published.snapshotId, before);
    EXPECT_EQ (published.channel, 16);
    for (int n = 0; n < published.noteCount; ++n)
        EXPECT_EQ (published.notes[n].channel, 16);
    EXPECT_EQ (g.getSnapshot().rows[1].channel, 16);
    juce::String pillText;
    EXPECT_FALSE (g.getRowChannelPillBounds (1, &pillText).isEmpty());
    EXPECT_EQ (pillText, "Channel 16");

    g.instrumentChosen (1, 34);
    EXPECT_EQ (processor->getRowPublisher().lastPublished (1).program, 33);
    g.instrumentChosen (0, 5); // the drum row keeps the kit
    EXPECT_EQ (g.getSnapshot().rows[0].systemSynthInstrument, -2);
}

TEST_F (MidiStackGridInteractionWindow, FollowChoicesChangeOnlyWhatDiffers)
{
    auto& g = open();
    quillo::test::LogMark mark;
    const auto mode = processor->getStackFollowView().mode;
    g.followChosen (mode == 0 ? 1 : 2);
    EXPECT_EQ (mark.count ("[StackFollow] mode="), 0);
    g.followChosen (mode == 0 ? 2 : 1);
    EXPECT_EQ (mark.count ("[StackFollow] mode="), 1);
    g.followChosen (108);
    EXPECT_EQ (processor->getStackFollowView().periodBars, 8);
    g.followChosen (103); // not a period
    g.followChosen (108);
    g.followChosen (0);
    EXPECT_EQ (processor->getStackFollowView().periodBars, 8);
    EXPECT_EQ (mark.count ("[StackFollow] periodBars="), 1);
}

juce::MouseEvent doubleClickAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p.toFloat(), now, 2, false);
}

TEST_F (MidiStackGridInteractionWindow, RowLabelEditing)
{
    auto& g = open();
    const auto label = g.geometry().rowLabelArea (1).getCentre();
    g.mouseDoubleClick (doubleClickAt (g, g.geometry().cell (1, 0).getCentre(), left));
    EXPECT_EQ (g.getRowLabelEditor(), nullptr);
    g.mouseDoubleClick (doubleClickAt (g, label, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (g.getRowLabelEditor(), nullptr);

    const auto edit = [&] (const juce::String& text, const juce::KeyPress& key)
    {
        g.mouseDoubleClick (doubleClickAt (g, label, left));
        auto* editor = g.getRowLabelEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text);
        window->press (key);
        TestWindow::pump();
    };
    const juce::KeyPress enter (juce::KeyPress::returnKey), escape (juce::KeyPress::escapeKey);
    edit ("Low End", enter);
    EXPECT_EQ (g.getSnapshot().rows[1].label, "Low End");
    EXPECT_EQ (g.getRowLabelEditor(), nullptr);
    edit ("Something else", escape);
    EXPECT_EQ (g.getSnapshot().rows[1].label, "Low End");
    edit ("   ", enter);
    EXPECT_EQ (g.getSnapshot().rows[1].label, "Bass");

    // Twenty characters reach the model through the editor's own limit and the model's cut.
    g.mouseDoubleClick (doubleClickAt (g, label, left));
    g.getRowLabelEditor()->insertTextAtCaret ("abcdefghijklmnopqrst");
    processor->setStackRowLabel (2, "abcdefghij\tklmnopqrst");
    window->press (enter);
    g.refresh();
    EXPECT_EQ (g.getSnapshot().rows[1].label, "abcdefghijklmnop");
    EXPECT_EQ (g.getSnapshot().rows[2].label, "abcdefghijklmnop");
}

TEST_F (MidiStackGridInteractionWindow, LearnModePressesArmDisarmAndExit)
{
    auto* adapter = processor->getMidiInputAdapter();
    ASSERT_NE (adapter, nullptr);
    auto& g = open();
    load (0, 0);
    adapter->setLearnMode (true);
    TestWindow::pump();
    EXPECT_FALSE (g.getSetMenuButton().isVisible());

    // A press on a cell's play button arms the cell; a second disarms it.
    const auto play = g.geometry().cellPlayButtonBounds (0, 0).getCentre();
    window->click (play);
    auto state = adapter->getLearnState();
    EXPECT_TRUE (state.learningArmed);
    EXPECT_EQ (state.learnRow, 0);
    EXPECT_EQ (state.learnCol, 0);
    EXPECT_FALSE (g.getSnapshot().rows[0].playing);

    // The armed cell is orange inside with white brackets at its corner.
    g.repaint();
    TestWindow::pump();
    const auto cell = g.geometry().cell (0, 0);
    const auto corner = window->colourAt ({ cell.getX() + 4, cell.getY() });
    EXPECT_GT (corner.getRed(), 200);
    EXPECT_GT (corner.getBlue(), 200);
    window->click (play);
    EXPECT_FALSE (adapter->getLearnState().learningArmed);

    // A popup press opens the learn menu and changes nothing.
    window->click ({ 20, 50 }, juce::ModifierKeys::rightButtonModifier);
    TestWindow::pump();
    EXPECT_FALSE (adapter->getLearnState().learningArmed);
    juce::PopupMenu::dismissAllActiveMenus();
    TestWindow::pump();
    const auto stopMenu = menuItemsOf (g.buildLearnContextMenu (5, -1, -1));
    EXPECT_EQ (stopMenu[0].text, "Grid Stop");

    // Map this..., then Escape disarms, a second Escape leaves learn mode.
    g.learnMenuChosen (1, -1, 2, 1);
    EXPECT_TRUE (adapter->getLearnState().learningArmed);
    EXPECT_EQ ((int) adapter->getLearnState().learnType, 1);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (adapter->getLearnState().learningArmed);
    EXPECT_TRUE (adapter->learnMode.load());

    // The Exit Learn pill leaves learn mode.
    window->click (g.getExitLearnPillBounds().getCentre());
    EXPECT_FALSE (adapter->learnMode.load());
    TestWindow::pump();
    EXPECT_TRUE (g.getSetMenuButton().isVisible());
}

TEST_F (MidiStackGridInteractionWindow, RemovingAMappingRewritesTheMappingsFile)
{
    auto* adapter = processor->getMidiInputAdapter();
    ASSERT_NE (adapter, nullptr);
    auto& g = open();
    adapter->setLearnMode (true);
    adapter->startLearning (MidiInputAdapter::Mapping::ActionType::stop, -1, -1);
    adapter->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return adapter->getBadgeForTarget (MidiInputAdapter::Mapping::ActionType::stop, -1, -1).isNotEmpty(); }, quillo::test::failureDeadline));
    const auto mapped = menuItemsOf (g.buildLearnContextMenu (5, -1, -1));
    ASSERT_EQ (mapped.size(), 4u);
    EXPECT_TRUE (mapped[1].text.startsWith ("Currently: "));

    const auto file = adapter->getMappingsFile();
    file.deleteFile();
    g.learnMenuChosen (5, -1, -1, 2);
    EXPECT_TRUE (adapter->getBadgeForTarget (MidiInputAdapter::Mapping::ActionType::stop, -1, -1).isEmpty());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (file.loadFileAsString().contains ("\"stop\""));
}
} // namespace

namespace
{
bool orangeish (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 100 && c.getBlue() < 90; }

TEST_F (MidiStackGridInteractionWindow, RowHeadersAndHoverControlsAtPixels)
{
    auto& g = open (800, 600);
    load (1, 0);
    processor->setRowGmTarget (1);
    g.refresh();
    TestWindow::pump();

    // Row 1 plays on the synthesiser: its Synth segment is the orange one, Track is grey.
    const auto segments = g.getRowOutputSegments (1);
    ASSERT_EQ (segments.size(), 2u);
    EXPECT_TRUE (orangeish (window->colourAt (segments[0].bounds.getCentre().translated (-20, 0))));
    EXPECT_FALSE (orangeish (window->colourAt (segments[1].bounds.getCentre().translated (-20, 0))));
    // ... with its instrument box below, and the row clear button only on the row with a cell.
    EXPECT_FALSE (g.getRowTargetDetailBounds (1).isEmpty());
    const auto trash = g.getRowTrashButtonBounds (1);
    ASSERT_FALSE (trash.isEmpty());
    const auto emptyRowTrash = g.getRowTrashButtonBounds (2);
    const auto shot = window->snapshot();
    const auto painted = [&shot] (juce::Rectangle<int> r)
    {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += shot.getPixelAt (x, y) != juce::Colour (0xff1e1e1e) ? 1 : 0;
        return n;
    };
    EXPECT_GT (painted (trash), 10);
    EXPECT_EQ (painted (emptyRowTrash), 0);

    // Hovering the cell brings up its play button.
    const auto play = g.geometry().cellPlayButtonBounds (1, 0);
    const auto before = window->colourAt (play.getCentre().translated (-2, 0));
    g.mouseMove (doubleClickAt (g, g.geometry().cell (1, 0).getCentre(), {}));
    ASSERT_EQ (g.getModel().hover().cell, std::make_pair (1, 0));
    EXPECT_NE (window->colourAt (play.getCentre().translated (-2, 0)), before);
    g.mouseExit (doubleClickAt (g, { 790, 10 }, {}));
    EXPECT_EQ (g.getModel().hover().cell, std::make_pair (-1, -1));
}
} // namespace

namespace
{
TEST_F (MidiStackGridInteractionWindow, AnswersAfterTheGridIsGoneDoNothing)
{
    addReceiver ("Bass");
    auto& g = open();
    for (int c = 0; c < 4; ++c)
        load (0, c, "gone" + juce::String (c) + ".mid");
    window->click (g.getRowVariationsTileBounds (0).getCentre());
    auto open = dialogs();
    ASSERT_EQ (open.size(), 1u);
    auto* dialog = open.front();
    g.showReceiverPickMenu (1);
    g.showFollowMenu();
    TestWindow::pump();

    quillo::test::LogMark mark;
    window.reset();
    grid.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    for (auto* b : childrenOf<quillo::ui::StyledButton> (*dialog))
        if (b->getButtonText() == "Generate")
            b->triggerClick();
    TestWindow::pump();
    EXPECT_EQ (mark.count ("Grid: row variations requested"), 0);
    EXPECT_TRUE (GridRowRouting::routedReceiver (processor->getRoutingSnapshot(), 1).isEmpty());
}
} // namespace
