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

juce::File writeNotes (const juce::String& name, int count, std::vector<int> chord = { 60, 64, 67 })
{
    std::vector<quillo::test::TestNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back ({ chord[(size_t) i % chord.size()], (i / (int) chord.size()) * 480, 480, 100 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, notes)
        .writeTo (quillo::test::TestHome::folder().getChildFile ("tips").getChildFile (name));
}
} // namespace

class MidiStackGridTooltipsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<quillo::test::TestWindow> (*grid, 800, 400);
    }
    void TearDown() override { window.reset(); }
    void load (int row, int column, const juce::File& file, int totalNotes = 0)
    {
        rig.fill (row, column, file, totalNotes);
        grid->refresh();
    }

    quillo::test::GridFakeRig rig;
    quillo::test::FakeGridPort& port = rig.grid;
    std::unique_ptr<MidiStackGridComponent>& grid = rig.component;
    std::unique_ptr<quillo::test::TestWindow> window;
};

TEST_F (MidiStackGridTooltipsWindow, AnEmptyGridKeepsOnlyItsControlTexts)
{
    const auto geo = grid->geometry();
    const auto cellCentre = geo.cell (1, 1).getCentre();
    grid->getModel().hover().cell = { 1, 1 };
    grid->getModel().hover().part = MidiStackGridModel::remove;
    EXPECT_EQ (grid->tooltipAt (cellCentre), "");
    EXPECT_EQ (grid->tooltipAt (grid->getGridTrashButtonBounds().getCentre()), "");
    EXPECT_EQ (grid->tooltipAt (geo.autoAssignButtonBounds().getCentre()),
               "Auto-assign Receivers (all rows) - match each track to a Receiver plugin by name");
    EXPECT_EQ (grid->tooltipAt (geo.columnFillBounds (2).getCentre()), "Auto-fill empty cells with matching files");
    EXPECT_EQ (grid->tooltipAt (grid->getRowVariationsTileBounds (1).getCentre()), "Add a file first");

    // Through the pointer itself.
    juce::Desktop::setMousePosition (grid->localPointToGlobal (geo.followArrowBounds().getCentre()));
    quillo::test::TestWindow::pump();
    EXPECT_EQ (grid->getTooltip(), "Choose mode and bars");

    // An empty grid locks the follow (the session's grid port shows it); the text names the mode's need.
    port.follow.locked = true;
    EXPECT_EQ (grid->tooltipAt (geo.followToggleBounds().getCentre()), "Round robin needs cells in at least two columns");
    grid->followChosen (2);
    EXPECT_TRUE (port.calls.contains ("setStackFollowMode 1"));
    EXPECT_EQ (grid->tooltipAt (geo.followToggleBounds().getCentre()), "Random needs a row with at least two cells");
}

TEST_F (MidiStackGridTooltipsWindow, ChordFitPillsNoteLimitAndCellParts)
{
    // The grid picks the anchor row (its own test); the grid component detects its chords.
    load (1, 0, writeNotes ("bass.mid", 8, { 40, 43 }));
    load (2, 0, writeNotes ("chords.mid", 12));
    port.chordFitEnabled = true;
    port.anchor.found = true;
    port.anchor.row = 2;
    port.anchor.cell = port.snapshot.cells[2][0];
    grid->refresh();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return grid->isAnchorStateKnown(); }, quillo::test::failureDeadline));
    ASSERT_EQ (grid->getResolvedAnchorRow(), 2);
    EXPECT_EQ (grid->tooltipAt (grid->getChordFitPillBounds (2).getCentre()), "Anchor - this row's chord progression fits: Bass + Melody.");
    EXPECT_EQ (grid->tooltipAt (grid->getChordFitPillBounds (1).getCentre()),
               "Fitted - notes mapped to the nearest chord tone from the anchor progression.");
    EXPECT_EQ (grid->tooltipAt (grid->getChordFitPillBounds (0).getCentre()), "Drums bypass Chord Fit - percussion notes are never remapped.");

    load (3, 1, writeNotes ("many.mid", 5000), 5000); // the count the grid reads from the file
    grid->getModel().hover().cell = { 3, 1 };
    grid->getModel().hover().part = MidiStackGridModel::body;
    EXPECT_EQ (grid->tooltipAt ({ 5, 395 }), "This cell has more notes than Quillo can play: 5000 in the file, only the first 4096 are used.");
    grid->getModel().hover().part = MidiStackGridModel::similar;
    EXPECT_EQ (grid->tooltipAt ({ 5, 395 }), "Replace with a similar file");
    EXPECT_EQ (grid->tooltipAt (grid->getRowTrashButtonBounds (3).getCentre()), "Replace with a similar file") << "the hovered part comes first";
    grid->getModel().hover().cell = { -1, -1 };
    EXPECT_EQ (grid->tooltipAt (grid->getGridTrashButtonBounds().getCentre()), "Clear all cells (Cmd/Ctrl+Z to undo)");
}
