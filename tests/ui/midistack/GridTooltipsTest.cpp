// The grid's tooltips on fake ports, read through tooltipAt and once through the real pointer.
#include "ui/midistack/MidiStackGridComponent.h"

#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/midistack/GridFakeRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

// Goes round the chord's pitches: the index modulo the chord size picks the pitch, and the notes
// of one round share a start tick, with rounds 480 ticks apart. Twelve notes of the default triad
// give four chords at ticks 0, 480, 960 and 1440. The chord must not be empty, since its size is a
// divisor.
juce::File writeNotes (const juce::String& name, int count, std::vector<int> chord = { 60, 64, 67 })
{
    std::vector<quillo::test::TestNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back ({ chord[(size_t) i % chord.size()], (i / (int) chord.size()) * 480, 480, 100 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes)
        .writeTo (quillo::test::TestHome::folder().getChildFile ("tips").getChildFile (name));
}
} // namespace

// Puts the grid component of a fake rig into a real window, so the texts can be asked for by point
// or through the pointer. Tests change what the fake port answers or set the hover in the model,
// then compare the text; what the component keeps from its last reading needs a refresh first.
class MidiStackGridTooltipsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the window is made, which needs a display. TearDown's reset does no harm
        // when there is no window.
        QUILLO_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<quillo::test::TestWindow> (*grid, 800, 400);
    }
    // The window was given the rig's component, so it goes first; the rig itself is destroyed
    // later, with the fixture.
    void TearDown() override { window.reset(); }
    // Fills a cell of the fake grid and makes the component read it. The note count is handed over
    // separately and can stay 0 where no text depends on it.
    void load (int row, int column, const juce::File& file, int totalNotes = 0)
    {
        rig.fill (row, column, file, totalNotes);
        grid->refresh();
    }

    // Must stay the first member: the references below are bound to its parts when the fixture is
    // built.
    quillo::test::GridFakeRig rig;
    quillo::test::FakeGridPort& port = rig.grid;
    std::unique_ptr<MidiStackGridComponent>& grid = rig.component;
    std::unique_ptr<quillo::test::TestWindow> window;
};

TEST_F (MidiStackGridTooltipsWindow, AnEmptyGridKeepsOnlyItsControlTexts)
{
    const auto geo = grid->geometry();
    const auto cellCentre = geo.cell (1, 1).getCentre();
    // The hover is written straight into the model, without a pointer. Even with the remove part
    // hovered, an empty cell has nothing to remove and gives no text.
    grid->getModel().hover().cell = { 1, 1 };
    grid->getModel().hover().part = MidiStackGridModel::remove;
    EXPECT_EQ (grid->tooltipAt (cellCentre), "");
    // Clearing the grid has no text while there are no cells; the same button speaks once some are
    // loaded.
    EXPECT_EQ (grid->tooltipAt (grid->getGridTrashButtonBounds().getCentre()), "");
    EXPECT_EQ (grid->tooltipAt (geo.autoAssignButtonBounds().getCentre()),
               "Auto-assign Receivers (all rows) - match each track to a Receiver plugin by name");
    EXPECT_EQ (grid->tooltipAt (geo.columnFillBounds (2).getCentre()), "Auto-fill empty cells with matching files");
    EXPECT_EQ (grid->tooltipAt (grid->getRowVariationsTileBounds (1).getCentre()), "Add a file first");

    // Through the pointer itself.
    juce::Desktop::setMousePosition (grid->localPointToGlobal (geo.followArrowBounds().getCentre()));
    // The pointer's move reaches the component through the message loop, so the loop runs before
    // getTooltip is asked.
    quillo::test::TestWindow::pump();
    EXPECT_EQ (grid->getTooltip(), "Choose mode and bars");

    // An empty grid locks the follow (the session's grid port shows it); the text names the mode's need.
    port.follow.locked = true;
    EXPECT_EQ (grid->tooltipAt (geo.followToggleBounds().getCentre()), "Round robin needs cells in at least two columns");
    // Menu item 2 asks for mode 1, one less than the item. The lock stays on, so the next text
    // changes with the mode alone.
    grid->followChosen (2);
    EXPECT_TRUE (port.calls.contains ("setStackFollowMode 1"));
    EXPECT_EQ (grid->tooltipAt (geo.followToggleBounds().getCentre()), "Random needs a row with at least two cells");
}

// The auto-fill text shows over the whole area a press fills from, not only the painted button.
TEST_F (MidiStackGridTooltipsWindow, AutoFillTextCoversThePressArea)
{
    const auto geo = grid->geometry();
    const auto area = geo.columnFillArea (2);
    ASSERT_FALSE (area.isEmpty());
    // A JUCE rectangle does not contain its right and bottom edges, so each corner is moved a
    // pixel or two inwards to lie within the area.
    for (const auto corner : { area.getTopLeft().translated (1, 1), area.getBottomLeft().translated (1, -2),
                               area.getTopRight().translated (-2, 1) })
    {
        juce::Desktop::setMousePosition (grid->localPointToGlobal (corner));
        // The system may move the pointer with a delay. Waiting until it reads back as exactly
        // this corner keeps getTooltip from answering for the previous one.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return grid->getLocalPoint (nullptr, juce::Desktop::getMousePosition()) == corner; }, 5000ms));
        EXPECT_EQ (grid->getTooltip(), "Auto-fill empty cells with matching files") << corner.toString();
    }
}

TEST_F (MidiStackGridTooltipsWindow, ChordFitPillsNoteLimitAndCellParts)
{
    // The grid picks the anchor row (its own test); the grid component detects its chords.
    load (1, 0, writeNotes ("bass.mid", 8, { 40, 43 }));
    load (2, 0, writeNotes ("chords.mid", 12));
    port.chordFitEnabled = true;
    port.anchor.found = true;
    port.anchor.row = 2;
    // Copied after load has filled the cell; an earlier copy would name no file and there would be
    // no chords to detect.
    port.anchor.cell = port.snapshot.cells[2][0];
    grid->refresh();
    // The chords arrive through the message loop, so it is pumped until the anchor's state is
    // known; before that the pills would say that chords are being detected.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return grid->isAnchorStateKnown(); }, quillo::test::failureDeadline));
    ASSERT_EQ (grid->getResolvedAnchorRow(), 2);
    // The text names the rows that can be fitted, loaded or not: row 3 is still empty here, yet
    // Melody is listed.
    EXPECT_EQ (grid->tooltipAt (grid->getChordFitPillBounds (2).getCentre()), "Anchor - this row's chord progression fits: Bass + Melody.");
    EXPECT_EQ (grid->tooltipAt (grid->getChordFitPillBounds (1).getCentre()),
               "Fitted - notes mapped to the nearest chord tone from the anchor progression.");
    EXPECT_EQ (grid->tooltipAt (grid->getChordFitPillBounds (0).getCentre()), "Drums bypass Chord Fit - percussion notes are never remapped.");

    load (3, 1, writeNotes ("many.mid", 5000), 5000); // the count the grid reads from the file
    grid->getModel().hover().cell = { 3, 1 };
    grid->getModel().hover().part = MidiStackGridModel::body;
    // The point is in the bottom left corner of the 800 x 400 grid; the text comes from the
    // hovered cell in the model, not from what lies there. Of the 5000 notes, 904 are beyond the
    // limit of 4096.
    EXPECT_EQ (grid->tooltipAt ({ 5, 395 }), "This cell has more notes than Quillo can play: 5000 in the file, only the first 4096 are used.");
    grid->getModel().hover().part = MidiStackGridModel::similar;
    EXPECT_EQ (grid->tooltipAt ({ 5, 395 }), "Replace with a similar file");
    EXPECT_EQ (grid->tooltipAt (grid->getRowTrashButtonBounds (3).getCentre()), "Replace with a similar file") << "the hovered part comes first";
    // A cell of -1, -1 means nothing is hovered, which lets the button under the point speak
    // again.
    grid->getModel().hover().cell = { -1, -1 };
    EXPECT_EQ (grid->tooltipAt (grid->getGridTrashButtonBounds().getCentre()), "Clear all cells (Cmd/Ctrl+Z to undo)");
}

// Every row-header, column and cell-part text, each where the grid's state asks for it.
TEST_F (MidiStackGridTooltipsWindow, RowHeaderAndCellPartTexts)
{
    grid->setSize (800, 600); // tall rows: the synthesiser's instrument line shows
    // Taken after the resize: a geometry from before it would give points of the 400 pixel high
    // layout.
    const auto geo = grid->geometry();
    load (0, 0, writeNotes ("drums.mid", 4));
    load (1, 0, writeNotes ("bass.mid", 4));
    load (2, 1, writeNotes ("keys.mid", 4));
    // Row 1 gets the synthesiser as its target, so that it has an instrument line to point at.
    port.rowGmTargets[1] = true;
    // Finds the middle of a row's output segment by its kind: 0 is the host, 1 the internal
    // synthesiser, 2 the Receiver.
    const auto segment = [&] (int row, int kind)
    {
        for (const auto& s : grid->getRowOutputSegments (row))
            if (s.kind == kind)
                return s.bounds.getCentre();
        // A missing segment gives a point outside the component, so the expected text is not
        // found, rather than a neighbour's being read by mistake.
        return juce::Point<int> (-100, -100);
    };
    struct Case { const char* where; juce::Point<int> at; const char* text; };
    // The points are worked out while this array is built, so the size, the loaded cells and the
    // row targets must be in place before it.
    const Case header[] = {
        { "instrument line", grid->getRowTargetDetailBounds (1).getCentre(), "GM Instrument" },
        { "mute", grid->getRowMuteBounds (2).getCentre(), "Mute this row" },
        { "solo", geo.rowSoloBounds (2).getCentre(), "Solo this row" },
        { "channel pill", grid->getRowChannelPillBounds (2).getCentre(), "Choose the MIDI channel for this row - filter for it in your DAW" },
        { "host segment", segment (2, 0), "Send notes out of this plugin, into the DAW track it sits on" },
        { "synth segment", segment (2, 1), "Internal Synth (GM) - silent if an instrument follows Quillo in the chain" },
        { "drum variations", grid->getRowVariationsTileBounds (0).getCentre(),
          "Generate variations for this row. Drum variations are only meaningful for drum MIDI files; non-drum content may produce unexpected results." },
        { "variations", grid->getRowVariationsTileBounds (2).getCentre(), "Generate variations for this row" },
        { "row clear", grid->getRowTrashButtonBounds (2).getCentre(), "Clear row (Cmd/Ctrl+Z to undo)" },
    };
    for (const auto& c : header)
        EXPECT_EQ (grid->tooltipAt (c.at), c.text) << c.where;

    // The Receiver segment, without and with a live Receiver.
    port.receivers.add ({ "{a1b2c3d4-0000-0000-0000-000000000000}", "Keys", 0 });
    grid->refresh(); // the grid counts the live Receivers when it reads the grid
    EXPECT_EQ (grid->tooltipAt (segment (2, 2)), "Route to a Receiver plugin: Track");
    // Maps a Receiver's id to the row routed to it. Unlike the list of live Receivers, the route
    // shows without a refresh.
    port.routing["{a1b2c3d4-0000-0000-0000-000000000000}"] = 2;
    EXPECT_EQ (grid->tooltipAt (segment (2, 2)), "Route to a Receiver plugin: Keys");
    // The route to row 2 stays in place: with no live Receiver the text ignores it and says that
    // none is connected.
    port.receivers.clear();
    grid->refresh();
    EXPECT_EQ (grid->tooltipAt (segment (2, 2)), "No Receiver plugins connected");

    // The follow button names its mode, its state and its period.
    struct Follow { int mode; bool on; int bars; const char* text; };
    // A period of 0 bars means one pass, and 1 bar drops the number: "every bar", not "every 1
    // bars". The values are read from the port at the moment of asking, so no refresh is needed.
    for (const auto& f : { Follow { 0, true, 0, "Round robin: on, after one pass" }, Follow { 0, false, 1, "Round robin: off, every bar" },
                           Follow { 1, true, 4, "Random cells: on, every 4 bars" }, Follow { 1, false, 16, "Random cells: off, every 16 bars" } })
    {
        port.follow.mode = f.mode;
        port.follow.enabled = f.on;
        port.follow.periodBars = f.bars;
        EXPECT_EQ (grid->tooltipAt (geo.followToggleBounds().getCentre()), f.text);
    }

    // The chord-fit pills while the anchor is unknown, searched, chordless or found.
    port.chordFitEnabled = true;
    // The anchor state holds the row, whether it has chords and whether that is known yet. So { 2,
    // false, false } is still detecting, while { 2, false, true } has finished and found none.
    struct Pill { int row; MidiStackGridModel::AnchorState anchor; const char* text; };
    const Pill pills[] = {
        { 1, { -1, false, true }, "No anchor found - Chord Fit bypassed for this row." },
        { 1, { 2, false, false }, "Detecting chords..." },
        { 3, { 2, false, true }, "No chords detected in Harmony - Chord Fit is bypassed." },
        { 2, { 3, true, true }, "Harmony always bypasses Chord Fit - it can only act as anchor, never as a fitted row." },
        { 3, { 3, true, true }, "Anchor - this row's chord progression fits: Bass." },
    };
    for (const auto& p : pills)
    {
        // Written into the model directly, so no file has to be read and no worker awaited for
        // each state.
        grid->getModel().setAnchor (p.anchor);
        EXPECT_EQ (grid->tooltipAt (grid->getChordFitPillBounds (p.row).getCentre()), p.text) << p.row;
    }
    port.chordFitEnabled = false;

    // A suggestion pending in a column names the fill button's other job.
    grid->getModel().suggestion (0, 3).active = true;
    EXPECT_EQ (grid->tooltipAt (geo.columnFillBounds (3).getCentre()), "Clear suggestions");

    // The hovered part of a cell, loaded or a suggestion.
    using M = MidiStackGridModel;
    struct Part { int part; bool suggestion; const char* text; };
    const Part parts[] = {
        { M::remove, false, "Remove cell (Cmd/Ctrl+Z to undo)" }, { M::remove, true, "Dismiss suggestion" },
        { M::similar, true, "Next suggestion.\nClick the cell to accept it." }, { M::magnifier, false, "Open in large preview" },
        { M::octaveUp, false, "Octave up" }, { M::octaveDown, false, "Octave down" },
        { M::keyShift, false, "Key Shift for this cell\nIn a running column this takes effect when the cell next starts." },
        { M::play, false, "Clear row (Cmd/Ctrl+Z to undo)" }, // the play button has none: the row clear under the point speaks
    };
    // Lies on row 2's clear button on purpose: a hovered part without a text of its own falls
    // through to the button's text, and a part that has one is seen to win over it.
    const auto rowClear = grid->getRowTrashButtonBounds (2).getCentre();
    for (const auto& p : parts)
    {
        // The same part can read differently by the cell's state: remove clears a filled cell but
        // dismisses a suggestion.
        port.snapshot.cells[2][1].state = p.suggestion ? MidiStack::Cell::Suggestion : MidiStack::Cell::Filled;
        grid->refresh();
        grid->getModel().hover().cell = { 2, 1 };
        grid->getModel().hover().part = p.part;
        EXPECT_EQ (grid->tooltipAt (rowClear), p.text) << p.part;
    }

    // With key shift on, a loaded cell's body tells what key shift does to it.
    rig.tools.keyShift.enabled = true;
    using Display = quillo::master::StackKeyShiftCellDisplay;
    // The hovered cell is still { 2, 1 }, and still Filled because the last entry of the parts
    // above is no suggestion. An entry added at the end with suggestion set to true would change
    // what is examined here.
    struct Shift { int status; const char* text; };
    for (const auto& s : { Shift { Display::drumsBypass, "Drums bypass Key Shift - percussion notes are never transposed." },
                           Shift { Display::none, "" },
                           Shift { Display::shifting, "Key Shift: Am -> C maj" },
                           Shift { Display::alreadyInKey, "Already in the target key - nothing to transpose." },
                           Shift { Display::snappedToScale, "Source key could not be read - snapped to the target scale." },
                           Shift { Display::skippedNoKey, "Key Shift skipped - no key could be read from this file." },
                           Shift { Display::cellOff, "Key Shift off for this cell - it plays in its own key." } })
    {
        // Both key names are given for each status, but they appear in the text of the shifting
        // status alone.
        port.keyShiftDisplays[2][1] = { s.status, "Am", "C maj" };
        grid->getModel().hover().part = M::body;
        EXPECT_EQ (grid->tooltipAt (rowClear), s.text) << s.status; // state 1 silences even the row clear under it
    }
}
