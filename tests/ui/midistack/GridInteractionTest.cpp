// The grid under the pointer and the keyboard on fake ports: presses, hover, keys and
// undo, the row targets, the row menus, the follow and learn menus, the label editor and
// MIDI learn. The grid shows what the fakes answer and asks them for every change; what
// the session's ports make of those asks is shown in tests/ui/session.
#include "ui/midistack/MidiStackGridComponent.h"

#include "app/activity/QuilloActivity.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/MenuItems.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "tests/ui/midistack/GridWindowRig.h"
#include "ui/midistack/GridLearnOverlay.h"
#include "ui/midistack/GridMenus.h"
#include "ui/midistack/GridPalette.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/midistack/GridViewPainter.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;
using quillo::test::TestWindow;
using Choice = quillo::ui::GridPort::ReceiverChoice;
using Action = quillo::ui::ControllerInputPort::ActionType;
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };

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

// The look of a learn target: only the armed target listens; every other target, the
// armed row's other cells among them, shows whether it has a mapping by its badge.
TEST (GridLearnTargets, OnlyTheArmedTargetListensAndBadgesMarkTheMapped)
{
    using Look = GridLearnOverlay::LearnVisualState;
    const quillo::ui::ControllerInputPort::LearnState armedCell { true, true, 0, 1, 2 };
    const quillo::ui::ControllerInputPort::LearnState armedColumn { true, true, 1, -1, 2 };
    const quillo::ui::ControllerInputPort::LearnState idle { true, false, 0, 1, 2 };
    struct Case
    {
        const quillo::ui::ControllerInputPort::LearnState* learn;
        GridGeometry::LearnTarget target;
        const char* badge;
        Look look;
    };
    const Case cases[] = {
        { &armedCell, { 0, 1, 2 }, "", Look::Listening },
        { &armedCell, { 0, 1, 2 }, "C3", Look::Listening },
        { &armedCell, { 0, 1, 1 }, "D3", Look::Mapped },
        { &armedCell, { 0, 1, 3 }, "", Look::Unmapped },
        { &armedCell, { 0, 2, 2 }, "", Look::Unmapped },
        { &armedCell, { 1, -1, 2 }, "", Look::Unmapped }, // the same column's head is another type
        { &armedColumn, { 1, -1, 2 }, "CC 20", Look::Listening },
        { &armedColumn, { 1, -1, 1 }, "", Look::Unmapped },
        { &armedColumn, { 0, 1, 2 }, "C3", Look::Mapped },
        { &idle, { 0, 1, 2 }, "", Look::Unmapped }, // nothing armed: nothing listens
        { &idle, { 0, 1, 2 }, "C3", Look::Mapped },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.target.actionType) + " " + juce::String (c.target.row) + "," + juce::String (c.target.column)
                      + " " + c.badge);
        EXPECT_EQ (GridLearnOverlay::stateFor (*c.learn, c.target, c.badge), c.look);
    }

    // Cells, column heads, fill buttons, mutes and solos, then stop all; mute and solo never show a badge.
    const auto targets = GridLearnOverlay::targetAreas (GridGeometry (800, 400));
    ASSERT_EQ (targets.size(), 33u);
    EXPECT_EQ (targets[0].target, (GridGeometry::LearnTarget { 0, 0, 0 }));
    EXPECT_EQ (targets[16].target, (GridGeometry::LearnTarget { 1, -1, 0 }));
    EXPECT_EQ (targets[20].target, (GridGeometry::LearnTarget { 4, -1, 0 }));
    EXPECT_EQ (targets[24].target, (GridGeometry::LearnTarget { 2, 0, -1 }));
    EXPECT_EQ (targets[25].target, (GridGeometry::LearnTarget { 3, 0, -1 }));
    EXPECT_EQ (targets[32].target, (GridGeometry::LearnTarget { 5, -1, -1 }));
    for (const auto& t : targets)
        EXPECT_EQ (t.showBadge, t.target.actionType != 2 && t.target.actionType != 3);
    // Without fill buttons the heads take the whole column and there are no fill targets.
    EXPECT_EQ (GridLearnOverlay::targetAreas (GridGeometry (16 + 178 + 261, 400)).size(), 29u);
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

// The follow button's period: "1×" for one pass over the columns, else the bars.
TEST (GridFollowButton, PeriodText)
{
    EXPECT_EQ (GridViewPainter::followButtonPeriodText (0), juce::String (juce::CharPointer_UTF8 ("1\xc3\x97")));
    EXPECT_EQ (GridViewPainter::followButtonPeriodText (1), "1");
    EXPECT_EQ (GridViewPainter::followButtonPeriodText (8), "8");
    EXPECT_EQ (GridViewPainter::followButtonPeriodText (16), "16");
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

//==== The grid in a window, on fake ports =====================================
class MidiStackGridInteractionWindow : public quillo::test::GridWindowFixture
{
protected:
    bool opensAtSetUp() const override { return false; }

    // A pattern of sixteen beats in the cell, written under this name (the session's grid
    // port is shown to time a loop of four beats as 1920 snapped ticks).
    void load (int row, int column, const juce::String& name = "a.mid", double loopStart = 0.0, double loopLength = 0.0)
    {
        GridWindowFixture::load (row, column, quillo::test::writeGridFile (name, 16), loopStart, loopLength, 16);
    }

    // A live Receiver, listed in slot order as the registry lists them.
    juce::String addReceiver (const juce::String& name)
    {
        const auto uuid = juce::Uuid().toString();
        gridPort.receivers.add ({ uuid, name, gridPort.receivers.size() });
        return uuid;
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
};

// The session's grid port is shown to silence all 16 channels on the stop and panic, to
// play and stop a column's rows, to mute the rows a solo leaves out, and to put a row on
// the synthesiser and back on its track.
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
        EXPECT_EQ (asked(), juce::StringArray ("stopStackAndPanic"));
    }

    load (0, 0);
    load (1, 0);
    asked();
    window->click ({ 200, 50 });
    EXPECT_EQ (asked(), juce::StringArray ("playStackColumn 0"));
    for (auto& row : { &gridPort.snapshot.rows[0], &gridPort.snapshot.rows[1] })
    {
        row->playing = true;
        row->liveColumn = 0;
    }
    g.refresh();
    window->click ({ 200, 50 });
    EXPECT_EQ (asked(), juce::StringArray ("stopStackColumn 0"));

    window->click ({ 140, 80 });
    EXPECT_EQ (asked(), juce::StringArray ("setStackRowMuted 0 true"));
    gridPort.snapshot.rows[0].muted = true;
    g.refresh();
    window->click ({ 140, 80 });
    EXPECT_EQ (asked(), juce::StringArray ("setStackRowMuted 0 false")) << "the mute shown is the one switched";
    window->click ({ 170, 160 });
    EXPECT_EQ (asked(), juce::StringArray ("setStackRowSoloed 1 true"));

    // The output switch: Synth, then Track; Receiver without one does nothing.
    GridEvents events;
    window->click ({ 40, 100 });
    EXPECT_EQ (asked(), juce::StringArray ("setRowGmTarget 0"));
    EXPECT_TRUE (g.rowEffectiveGmTarget (0));
    EXPECT_EQ (g.getRowTargetLabel (0), "Internal Synth (GM)");
    window->click ({ 140, 100 });
    EXPECT_EQ (asked(), juce::StringArray ("setRowTarget 0 \"\""));
    EXPECT_FALSE (g.rowEffectiveGmTarget (0));
    EXPECT_EQ (g.getRowTargetLabel (0), "Track");
    EXPECT_EQ (events.count ("output.row.target.set"), 2);
}

// The follow toggle, its menu arrow, auto-assign, the fill buttons, the clear buttons and
// the row's channel and instrument menus, each pressed in the window.
TEST_F (MidiStackGridInteractionWindow, CornerFillClearAndRowMenuButtons)
{
    auto& g = open (800, 600);
    for (int r = 0; r < 4; ++r)
        load (r, 2, "full" + juce::String (r) + ".mid");
    load (1, 0);
    gridPort.rowGmTargets[3] = true;
    g.refresh();
    asked();
    const auto geo = g.geometry();
    const auto press = [&] (juce::Point<int> p)
    {
        window->click (p);
        return asked();
    };
    const auto menuOpened = []
    {
        TestWindow::pump();
        return juce::PopupMenu::dismissAllActiveMenus();
    };

    // The follow toggle switches only when the follow view is not locked.
    const auto toggle = geo.followToggleBounds().getCentre();
    EXPECT_EQ (press (toggle), juce::StringArray ("setStackFollowEnabled true"));
    EXPECT_EQ (press (toggle), juce::StringArray ("setStackFollowEnabled false"));
    gridPort.follow.locked = true;
    EXPECT_TRUE (press (toggle).isEmpty());
    gridPort.follow.locked = false;
    EXPECT_TRUE (press (geo.followArrowBounds().getCentre()).isEmpty());
    EXPECT_TRUE (menuOpened()) << "the follow menu";

    {
        quillo::test::LogMark mark;
        EXPECT_TRUE (press (geo.autoAssignButtonBounds().getCentre()).isEmpty());
        EXPECT_EQ (mark.count ("Grid click: auto-assign receivers"), 1);
        EXPECT_EQ (dialogs().size(), 1u) << "the count of rows assigned";
        answer ("OK");
    }

    // A column with an empty cell fills; a full one does nothing; shown suggestions clear.
    {
        quillo::test::LogMark mark;
        press (geo.columnFillArea (1).getCentre());
        EXPECT_EQ (mark.count ("Grid click: column-fill col=1"), 1);
        EXPECT_EQ (library.cellSuggestionQueries.size(), 4u);
        press (geo.columnFillArea (2).getCentre());
        EXPECT_EQ (mark.count ("Grid click: column-fill col=2"), 0) << "every cell of column C is loaded";
        g.getModel().suggestion (0, 1).active = true;
        EXPECT_EQ (press (geo.columnFillArea (1).getCentre()), juce::StringArray ("clearStackCell 0 1"));
        EXPECT_EQ (mark.count ("Grid click: column-fill-clear col=1"), 1);
        EXPECT_TRUE (press (geo.columnPlayArea (1).getTopLeft().translated (-1, 5)).isEmpty());
        EXPECT_EQ (mark.count ("Grid click: header ignored"), 1) << "the gap between two column heads";
    }

    // The row's channel pill and, on the synthesiser, its instrument line open their menus.
    EXPECT_TRUE (press (g.getRowChannelPillBounds (1).getCentre()).isEmpty());
    EXPECT_TRUE (menuOpened()) << "the channel menu";
    EXPECT_TRUE (press (g.getRowTargetDetailBounds (3).getCentre()).isEmpty());
    EXPECT_TRUE (menuOpened()) << "the instrument menu";

    // The clear buttons take the undo step first.
    EXPECT_EQ (press (g.getRowTrashButtonBounds (1).getCentre()), juce::StringArray ({ "pushUndoSnapshot", "clearStackRow 1" }));
    EXPECT_EQ (press (g.getGridTrashButtonBounds().getCentre()), juce::StringArray ({ "pushUndoSnapshot", "clearStackAll" }));
}

// The session's grid port is shown to route a row to the Receiver chosen and to remember
// it while the row is on the synthesiser.
TEST_F (MidiStackGridInteractionWindow, TheReceiverSegmentRestoresTheRememberedReceiver)
{
    const auto uuid = addReceiver ("Drums");
    auto& g = open();
    // Three segments now: Synth, Track, Receiver.
    ASSERT_EQ (g.getRowOutputSegments (0).size(), 3u);
    window->click ({ 150, 100 });
    TestWindow::pump();
    EXPECT_TRUE (asked().isEmpty()) << "no remembered Receiver: the pick menu opens";
    // Choosing the first live one routes the row to it.
    juce::Array<Choice> shown;
    const auto items = menuItemsOf (g.buildReceiverPickMenu (0, shown));
    ASSERT_EQ (shown.size(), 1);
    juce::PopupMenu::dismissAllActiveMenus();
    g.receiverPickChosen (0, shown, 1000);
    EXPECT_EQ (asked(), juce::StringArray ("setRowTarget 0 " + uuid.quoted()));
    gridPort.routing[uuid] = 0;
    EXPECT_EQ (g.getRowTargetLabel (0), "Drums");

    window->click ({ 40, 100 }); // to the synthesiser
    EXPECT_EQ (asked(), juce::StringArray ("setRowGmTarget 0"));
    EXPECT_TRUE (g.rowEffectiveGmTarget (0));
    gridPort.rememberedRowTargets[0] = uuid;
    window->click ({ 150, 100 }); // back to the remembered Receiver, no menu
    EXPECT_EQ (asked(), juce::StringArray ("setRowTarget 0 " + uuid.quoted()));
    EXPECT_FALSE (g.rowEffectiveGmTarget (0));

    // A stale index and a dismissed menu ask nothing.
    g.receiverPickChosen (0, shown, 1005);
    g.receiverPickChosen (0, shown, 0);
    EXPECT_TRUE (asked().isEmpty());
}

TEST_F (MidiStackGridInteractionWindow, ChordFitPillsAndTheOverwriteQuestion)
{
    auto& g = open();
    load (1, 0);
    gridPort.chordFitEnabled = true;
    g.refresh();
    asked();
    const auto pill = [&] (int row) { return g.getChordFitPillBounds (row).getCentre(); };
    window->click (pill (0));
    EXPECT_TRUE (asked().isEmpty());
    EXPECT_EQ (gridPort.chordFitAnchorRow, -1);
    window->click (pill (2)); // empty row: nothing
    EXPECT_TRUE (asked().isEmpty());
    window->click (pill (1));
    EXPECT_EQ (asked(), juce::StringArray ({ "pushUndoSnapshot", "setStackChordFitAnchorRow 1" }));
    EXPECT_EQ (gridPort.chordFitAnchorRow, 1);
    window->click (pill (1));
    EXPECT_EQ (asked(), juce::StringArray ({ "pushUndoSnapshot", "setStackChordFitAnchorRow -1" }));
    EXPECT_EQ (gridPort.chordFitAnchorRow, -1);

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

// The session's grid port is shown to make the selected cell its row's active variation,
// to give the cells cleared back in one undo, and to silence everything on the stop.
TEST_F (MidiStackGridInteractionWindow, SelectionDeleteUndoAndEscape)
{
    auto& g = open();
    load (0, 0);
    load (0, 1);
    load (2, 3);
    asked();
    const auto body = [&] (int r, int c) { return g.geometry().cell (r, c).getCentre().translated (0, -8); };

    window->click (body (0, 1));
    EXPECT_EQ (g.getModel().selection(), (std::set<std::pair<int, int>> { { 0, 1 } }));
    EXPECT_EQ (asked(), juce::StringArray ("selectStackRowActiveVariation 0 1"));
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
    EXPECT_TRUE (asked().isEmpty()) << "a toggle asks the grid nothing";
    ctrlClick (body (0, 0));
    EXPECT_EQ (g.getModel().selection().size(), 2u);

    const juce::KeyPress backspace (juce::KeyPress::backspaceKey);
    EXPECT_TRUE (window->press (backspace));
    EXPECT_EQ (asked(), juce::StringArray ({ "pushUndoSnapshot", "clearStackCell 0 1", "clearStackCell 2 3" }));
    EXPECT_TRUE (g.getModel().selection().empty());
    for (const auto& [r, c] : { std::pair (0, 1), std::pair (2, 3) })
        gridPort.snapshot.cells[(size_t) r][(size_t) c] = {};
    g.refresh();

    window->click (body (3, 0)); // an empty cell
    g.getModel().setSelection ({ { 3, 0 } });
    EXPECT_FALSE (window->press (backspace));
    EXPECT_TRUE (asked().isEmpty());

    const juce::KeyPress undo ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress shiftUndo ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_FALSE (window->press (shiftUndo));
    EXPECT_TRUE (asked().isEmpty());
    EXPECT_TRUE (window->press (undo));
    EXPECT_EQ (asked(), juce::StringArray ({ "applyUndoSnapshot", "republishActiveScene" }));
    EXPECT_TRUE (window->press (undo)) << "nothing to undo still counts";
    EXPECT_TRUE (asked().isEmpty());

    g.getModel().setSelection ({ { 0, 1 } });
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (g.getModel().selection().empty());
    EXPECT_TRUE (asked().isEmpty()) << "the first Escape only drops the selection";
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (asked(), juce::StringArray ("stopStackAndPanic"));
}

// The session's grid port is shown to answer a launched cell as playing from its launch
// position and to stop the row.
TEST_F (MidiStackGridInteractionWindow, PlayToggleStopsOnlyAfterTheLaunchPosition)
{
    auto& g = open();
    load (1, 2);
    asked();
    const auto play = g.geometry().cellPlayButtonBounds (1, 2).getCentre();
    window->moveMouse (play);
    EXPECT_EQ (g.getModel().hover().part, MidiStackGridModel::play);
    window->click (play);
    EXPECT_EQ (asked(), juce::StringArray ("playStackCell 1 2"));
    // The row plays the cell from a launch position.
    const double launch = 8.0;
    gridPort.playback[1].playing = true;
    gridPort.playback[1].launchPpq = launch;
    gridPort.snapshot.rows[1].playing = true;
    gridPort.snapshot.rows[1].liveColumn = 2;
    g.refresh();
    // While the transport is before the launch, a press launches again.
    gridPort.clockPpq = launch - 1.0;
    window->click (play);
    EXPECT_EQ (asked(), juce::StringArray ("playStackCell 1 2"));
    gridPort.clockPpq = launch;
    window->click (play);
    EXPECT_EQ (asked(), juce::StringArray ("stopRow 1"));
}

// Each control of a large loaded cell is the part the pointer names and does its one
// thing; the undoable ones take the undo step first.
TEST_F (MidiStackGridInteractionWindow, LoadedCellControlsActThroughTheirButtons)
{
    tools.keyShift.enabled = true;
    auto& g = open (800, 600);
    load (1, 0);
    asked();
    const auto geo = g.geometry();
    const auto cell = geo.cell (1, 0);
    ASSERT_GE (cell.getWidth(), 118);
    ASSERT_GE (cell.getHeight(), 56);
    struct Case { const char* what; juce::Point<int> at; int part; juce::StringArray asks; };
    const Case cases[] = {
        { "remove", geo.cellDeleteButtonBounds (1, 0).getCentre(), MidiStackGridModel::remove, { "pushUndoSnapshot", "clearStackCell 1 0" } },
        { "octave down", geo.cellOctaveDownBounds (1, 0).getCentre(), MidiStackGridModel::octaveDown, { "pushUndoSnapshot", "setStackCellOctave 1 0 -1" } },
        { "octave up", geo.cellOctaveUpBounds (1, 0).getCentre(), MidiStackGridModel::octaveUp, { "pushUndoSnapshot", "setStackCellOctave 1 0 1" } },
        { "key shift", g.getCellKeyShiftToggleBounds (1, 0).getCentre(), MidiStackGridModel::keyShift, { "pushUndoSnapshot", "setStackCellKeyShiftEnabled 1 0 false" } },
        { "drag handle", geo.cellDragHandleBounds (1, 0).getCentre(), MidiStackGridModel::dragHandle, {} },
        { "bottom bar", { cell.getX() + 10, cell.getBottom() - 9 }, MidiStackGridModel::body, {} },
        { "similar", geo.cellSimilarButtonBounds (1, 0).getCentre(), MidiStackGridModel::similar, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        window->moveMouse (c.at);
        EXPECT_EQ (g.getModel().hover().part, c.part);
        window->click (c.at);
        EXPECT_EQ (asked(), c.asks);
        EXPECT_TRUE (g.getModel().selection().empty()) << "a control selects nothing";
    }
    ASSERT_EQ (library.cellSuggestionQueries.size(), 1u) << "the similar button asks the library for the cell's neighbours";
    EXPECT_EQ (library.cellSuggestionQueries[0].classification, "bass");
}

// A suggestion cell offers its reject and cycle buttons; a press anywhere else accepts it.
// Where the two buttons overlap in a small cell, the reject button the pointer names wins.
TEST_F (MidiStackGridInteractionWindow, SuggestionCellPressesRejectCycleOrAccept)
{
    auto& g = open (424, 238);
    const auto file = quillo::test::writeGridFile ("suggested.mid");
    auto& shown = gridPort.snapshot.cells[1][0];
    shown.state = MidiStack::Cell::Suggestion;
    shown.filePath = file.getFullPathName();
    shown.dbId = 5;
    shown.tempo = 100;
    shown.key = "Am";
    g.refresh();
    asked();
    const auto geo = g.geometry();
    const auto reject = geo.suggestionDeleteBounds (1, 0), cycle = geo.suggestionCycleBounds (1, 0);
    ASSERT_FALSE (reject.isEmpty());
    const auto overlap = reject.getIntersection (cycle);
    ASSERT_FALSE (overlap.isEmpty()) << "a cell just roomy enough: the buttons overlap";

    LibraryBrowse::SuggestionRecord first, second;
    first.id = 5;
    second.id = 6;
    g.getModel().suggestion (1, 0) = { { first, second }, 0, true };
    window->moveMouse (cycle.getTopLeft().translated (2, 2));
    EXPECT_EQ (g.getModel().hover().part, MidiStackGridModel::similar);
    window->click (cycle.getTopLeft().translated (2, 2));
    EXPECT_EQ (asked(), juce::StringArray ("setStackSuggestionCell 1 0 6"));

    window->moveMouse (overlap.getCentre());
    EXPECT_EQ (g.getModel().hover().part, MidiStackGridModel::remove);
    window->click (overlap.getCentre());
    EXPECT_EQ (asked(), juce::StringArray ("clearStackCell 1 0"));
    EXPECT_FALSE (g.getModel().suggestion (1, 0).active);

    const juce::Point<int> elsewhere { geo.cell (1, 0).getX() + 3, geo.cell (1, 0).getBottom() - 3 };
    ASSERT_FALSE (reject.contains (elsewhere) || cycle.contains (elsewhere));
    window->click (elsewhere);
    EXPECT_EQ (asked(), juce::StringArray ("loadFileIntoGridCell 1 0 " + file.getFullPathName().quoted() + " 5 100 \"Am\" 0 0"));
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

// The session's grid port is shown to route each row to the Receiver it was asked for.
TEST_F (MidiStackGridInteractionWindow, AutoAssignByNamesAndItsReport)
{
    auto& g = open();
    GridEvents events;
    g.autoAssignAllRows();
    EXPECT_TRUE (dialogText().contains ("0 of 4 rows assigned to a matching Receiver.\nRows without"));
    answer ("OK");
    EXPECT_TRUE (asked().isEmpty());

    gridPort.snapshot.rows[3].label = "Keys";
    g.refresh();
    const auto drums = addReceiver ("drums");
    const auto bassA = addReceiver ("Bass");
    addReceiver ("BASS");
    addReceiver ("Harmony Pad");
    const auto harmony = addReceiver (" harmony ");
    addReceiver ("melody");
    const auto keys = addReceiver ("Keys");
    g.autoAssignAllRows();
    juce::StringArray routed;
    for (const auto& [row, uuid] : { std::pair (0, drums), std::pair (1, bassA), std::pair (2, harmony), std::pair (3, keys) })
        routed.add ("setRowTarget " + juce::String (row) + " " + uuid.quoted());
    EXPECT_EQ (asked(), routed);
    EXPECT_EQ (events.count ("output.row.target.set"), 4);
    const auto text = dialogText();
    EXPECT_TRUE (text.contains ("|4 of 4 rows assigned to a matching Receiver.|")) << text;
    answer ("OK");
}

// The count sits where the language puts it in the report's first sentence.
TEST_F (MidiStackGridInteractionWindow, TheAutoAssignReportCountsInsideItsTranslatedSentence)
{
    auto& g = open();
    const quillo::test::ScopedTranslation table (
        "language: Test\n\"{count} of 4 rows assigned to a matching Receiver.\" = \"Zugewiesen: {count} von 4 Reihen.\"\n");
    g.autoAssignAllRows();
    EXPECT_TRUE (dialogText().contains ("Zugewiesen: 0 von 4 Reihen.\nRows without")) << dialogText();
    answer ("OK");
}

// The session's grid port is shown to publish the row's playing cell again on the new
// channel and instrument, and to keep the drum row's kit.
TEST_F (MidiStackGridInteractionWindow, ChannelAndInstrumentChoicesRepublishTheRow)
{
    auto& g = open (800, 600);
    load (1, 0);
    asked();

    EXPECT_TRUE (menuItemsOf (g.buildChannelMenu (1))[(size_t) g.getSnapshot().rows[1].channel - 1].ticked);
    g.channelChosen (1, 0);
    EXPECT_TRUE (asked().isEmpty()) << "a dismissed menu asks nothing";
    g.channelChosen (1, 16);
    EXPECT_EQ (asked(), juce::StringArray ("setRowChannel 1 16"));
    EXPECT_EQ (g.getSnapshot().rows[1].channel, 16);
    juce::String pillText;
    EXPECT_FALSE (g.getRowChannelPillBounds (1, &pillText).isEmpty());
    EXPECT_EQ (pillText, "Channel 16");

    g.instrumentChosen (1, 34);
    EXPECT_EQ (asked(), juce::StringArray ("setRowSystemSynthInstrument 1 33"));
    g.instrumentChosen (0, 5);
    EXPECT_EQ (asked(), juce::StringArray ("setRowSystemSynthInstrument 0 4"));
    g.instrumentChosen (2, 129);
    EXPECT_EQ (asked(), juce::StringArray ("setRowSystemSynthInstrument 2 -2")) << "the kit's entry";
}

// The session's grid port is shown to answer whether a follow setting changed.
TEST_F (MidiStackGridInteractionWindow, FollowChoicesChangeOnlyWhatDiffers)
{
    auto& g = open();
    quillo::test::LogMark mark;
    const auto choose = [&] (int result, bool changes)
    {
        gridPort.followSettingChanges = changes;
        g.followChosen (result);
    };
    choose (1, false);
    EXPECT_EQ (asked(), juce::StringArray ("setStackFollowMode 0"));
    EXPECT_EQ (mark.count ("[StackFollow] mode="), 0);
    choose (2, true);
    EXPECT_EQ (asked(), juce::StringArray ("setStackFollowMode 1"));
    EXPECT_EQ (mark.count ("[StackFollow] mode="), 1);
    choose (108, true);
    EXPECT_EQ (asked(), juce::StringArray ("setStackFollowPeriodBars 8"));
    choose (103, false); // not a period
    choose (108, false);
    EXPECT_EQ (asked(), juce::StringArray ({ "setStackFollowPeriodBars 3", "setStackFollowPeriodBars 8" }));
    choose (0, true);
    EXPECT_TRUE (asked().isEmpty()) << "a dismissed menu asks nothing";
    EXPECT_EQ (mark.count ("[StackFollow] periodBars="), 1);
}

juce::MouseEvent doubleClickAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p.toFloat(), now, 2, false);
}

// A row under its default name shows that name in the chosen language (the label editor
// starts from it); confirming it unchanged keeps the stored name that routing matches.
TEST_F (MidiStackGridInteractionWindow, ADefaultRowNameShowsInTheChosenLanguage)
{
    const quillo::test::UiLanguageScope russian ("ru", true);
    auto& g = open();
    const auto label = g.geometry().rowLabelArea (0).getCentre();
    g.mouseDoubleClick (doubleClickAt (g, label, left));
    auto* editor = g.getRowLabelEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), juce::String::fromUTF8 ("\xD0\xA3\xD0\xB4\xD0\xB0\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB5")); // Ударные
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    TestWindow::pump();
    EXPECT_EQ (asked(), juce::StringArray ("setRowLabel 0 \"Drums\""));

    gridPort.snapshot.rows[0].label = "Kicks";
    g.refresh();
    g.mouseDoubleClick (doubleClickAt (g, label, left));
    ASSERT_NE (g.getRowLabelEditor(), nullptr);
    EXPECT_EQ (g.getRowLabelEditor()->getText(), "Kicks") << "a name the user gave stays as it is";
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    TestWindow::pump();
}

// The session's grid port is shown to give a blank label back the row's name and to cut
// a label to 16 characters without its tabs.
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
        EXPECT_EQ (editor->getText(), g.getSnapshot().rows[1].label) << "the editor starts from the label shown";
        editor->setText (text);
        window->press (key);
        TestWindow::pump();
    };
    const juce::KeyPress enter (juce::KeyPress::returnKey), escape (juce::KeyPress::escapeKey);
    edit ("Low End", enter);
    EXPECT_EQ (asked(), juce::StringArray ("setRowLabel 1 \"Low End\""));
    EXPECT_EQ (g.getRowLabelEditor(), nullptr);
    gridPort.snapshot.rows[1].label = "Low End";
    g.refresh();
    edit ("Something else", escape);
    EXPECT_TRUE (asked().isEmpty());
    EXPECT_EQ (g.getSnapshot().rows[1].label, "Low End");
    edit ("   ", enter);
    EXPECT_EQ (asked(), juce::StringArray ("setRowLabel 1 \"   \""));

    // Twenty characters typed reach the grid through the editor's own limit.
    g.mouseDoubleClick (doubleClickAt (g, label, left));
    g.getRowLabelEditor()->insertTextAtCaret ("abcdefghijklmnopqrst");
    window->press (enter);
    EXPECT_EQ (asked(), juce::StringArray ("setRowLabel 1 \"abcdefghijklmnop\""));
}

// The session's controller input is shown to arm and disarm a target and to leave learn
// mode (ProcessorControllerInputPortTest).
TEST_F (MidiStackGridInteractionWindow, LearnModePressesArmDisarmAndExit)
{
    controllerInput.controllerInput = true;
    auto& g = open();
    load (0, 0);
    asked();
    controllerInput.setLearnMode (true);
    TestWindow::pump();
    EXPECT_FALSE (g.getSetMenuButton().isVisible());

    // A press on a cell's play button arms the cell; a second disarms it.
    const auto play = g.geometry().cellPlayButtonBounds (0, 0).getCentre();
    window->click (play);
    auto state = controllerInput.getLearnState();
    EXPECT_TRUE (state.learning);
    EXPECT_EQ (state.actionType, (int) Action::cell);
    EXPECT_EQ (state.row, 0);
    EXPECT_EQ (state.column, 0);
    EXPECT_TRUE (asked().isEmpty()) << "nothing plays";

    // The armed cell is orange inside with white brackets at its corner.
    g.repaint();
    TestWindow::pump();
    const auto cell = g.geometry().cell (0, 0);
    const auto corner = window->colourAt ({ cell.getX() + 4, cell.getY() });
    EXPECT_GT (corner.getRed(), 200);
    EXPECT_GT (corner.getBlue(), 200);
    window->click (play);
    EXPECT_FALSE (controllerInput.getLearnState().learning);
    EXPECT_EQ (controllerInput.learnCancels, 1);

    // A popup press opens the learn menu and changes nothing.
    window->click ({ 20, 50 }, juce::ModifierKeys::rightButtonModifier);
    TestWindow::pump();
    EXPECT_FALSE (controllerInput.getLearnState().learning);
    EXPECT_EQ (controllerInput.learnStarts.size(), 1u);
    juce::PopupMenu::dismissAllActiveMenus();
    TestWindow::pump();
    const auto stopMenu = menuItemsOf (g.buildLearnContextMenu (5, -1, -1));
    EXPECT_EQ (stopMenu[0].text, "Grid Stop");

    // Map this..., then Escape disarms, a second Escape leaves learn mode.
    g.learnMenuChosen (1, -1, 2, 1);
    EXPECT_TRUE (controllerInput.getLearnState().learning);
    EXPECT_EQ (controllerInput.getLearnState().actionType, (int) Action::column);
    EXPECT_EQ (controllerInput.getLearnState().column, 2);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (controllerInput.getLearnState().learning);
    EXPECT_TRUE (controllerInput.getLearnState().learnMode);

    // A double click on a row's name, which is no learn target, still opens its editor.
    const auto name = g.geometry().rowLabelArea (2).getTopLeft().translated (20, 4);
    window->click (name);
    EXPECT_FALSE (controllerInput.getLearnState().learning);
    g.mouseDoubleClick (doubleClickAt (g, name, left));
    ASSERT_NE (g.getRowLabelEditor(), nullptr);
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    TestWindow::pump();
    EXPECT_EQ (g.getRowLabelEditor(), nullptr);
    EXPECT_TRUE (controllerInput.getLearnState().learnMode) << "the editor took the Escape";

    // The Exit Learn pill leaves learn mode.
    window->click (g.getExitLearnPillBounds().getCentre());
    EXPECT_FALSE (controllerInput.getLearnState().learnMode);
    TestWindow::pump();
    EXPECT_TRUE (g.getSetMenuButton().isVisible());
    EXPECT_TRUE (asked().isEmpty());
}

// The Exit Learn pill is painted over the grid's children, but not over its help card.
TEST_F (MidiStackGridInteractionWindow, TheExitLearnPillGivesWayToTheHelpCard)
{
    controllerInput.controllerInput = true;
    auto& g = open();
    controllerInput.setLearnMode (true);
    g.repaint();
    TestWindow::pump();
    const auto pill = g.getExitLearnPillBounds();
    ASSERT_FALSE (pill.isEmpty());
    const juce::Point<int> body (pill.getRight() - 12, pill.getCentreY());
    const auto shown = window->colourAt (body);
    EXPECT_GT (shown.getRed(), 200);
    EXPECT_LT (shown.getBlue(), 90);

    window->click (g.getHelpButton().getBounds().getCentre());
    ASSERT_TRUE (g.getHelpCard().isVisible());
    g.repaint();
    TestWindow::pump();
    const auto covered = window->colourAt (body);
    EXPECT_FALSE (covered.getRed() > 200 && covered.getBlue() < 90) << covered.toDisplayString (true);
}

// The session's controller input is shown to rewrite the mappings file without the
// removed mapping.
TEST_F (MidiStackGridInteractionWindow, RemovingAMappingRewritesTheMappingsFile)
{
    controllerInput.controllerInput = true;
    auto& g = open();
    controllerInput.setLearnMode (true);
    controllerInput.badges[{ Action::stop, -1, -1 }] = "E1";
    const auto mapped = menuItemsOf (g.buildLearnContextMenu (5, -1, -1));
    ASSERT_EQ (mapped.size(), 4u);
    EXPECT_EQ (mapped[1].text, "Currently: E1");

    g.learnMenuChosen (5, -1, -1, 2);
    ASSERT_EQ (controllerInput.removedTargets.size(), 1u);
    EXPECT_EQ (controllerInput.removedTargets[0], (quillo::test::FakeControllerInputPort::Target { Action::stop, -1, -1 }));
    EXPECT_EQ (menuItemsOf (g.buildLearnContextMenu (5, -1, -1)).size(), 3u) << "the menu offers no removal any more";
}
} // namespace

namespace
{
bool orangeish (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 100 && c.getBlue() < 90; }

TEST_F (MidiStackGridInteractionWindow, RowHeadersAndHoverControlsAtPixels)
{
    auto& g = open (800, 600);
    load (1, 0);
    gridPort.rowGmTargets[1] = true;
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

// The follow button under the pointer: the hovered half lightens and a switched-off
// follow's marks turn bright; a locked follow does not react.
TEST_F (MidiStackGridInteractionWindow, TheFollowButtonAnswersThePointerUnlessLocked)
{
    auto& g = open (800, 600);
    const auto arrowArea = g.geometry().followArrowBounds();
    const int yc = arrowArea.getY() + arrowArea.getHeight() / 2;
    const juce::Point<int> arrow (170, yc - 1), arrowGround (175, arrowArea.getY() + 3), away (790, 590);
    const auto look = [&] (juce::Point<int> pointer)
    {
        window->moveMouse (pointer);
        g.repaint();
        TestWindow::pump();
        return std::make_pair (window->colourAt (arrow), window->colourAt (arrowGround));
    };

    const auto resting = look (away);
    EXPECT_EQ (resting.first, GridPalette::kStopNeutral);
    const auto hovered = look (arrowArea.getCentre());
    EXPECT_EQ (hovered.first, GridPalette::kText);
    EXPECT_GT (hovered.second.getBrightness(), resting.second.getBrightness());

    gridPort.follow.locked = true;
    const auto lockedResting = look (away);
    const auto lockedHovered = look (arrowArea.getCentre());
    EXPECT_EQ (lockedHovered.first, lockedResting.first);
    EXPECT_EQ (lockedHovered.second, lockedResting.second);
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
    asked();
    window.reset();
    grid.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    for (auto* b : childrenOf<quillo::ui::StyledButton> (*dialog))
        if (b->getButtonText() == "Generate")
            b->triggerClick();
    TestWindow::pump();
    EXPECT_EQ (mark.count ("Grid: row variations requested"), 0);
    EXPECT_TRUE (asked().isEmpty()) << "neither the menus nor the card asked the grid anything";
}
} // namespace
