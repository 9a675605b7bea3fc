// Files and cells dropped on the grid, and cells dragged out of it, on fake ports: the
// grid asks its port to move, copy or load; what the session's port makes of those asks
// (moves, swaps, copies, the row's channel, a gone file, the republished rows) is shown
// in tests/ui/session/ProcessorGridPortTest.cpp.
#include "ui/midistack/GridDrops.h"

#include "app/settings/QuilloSettings.h"
#include "tests/ui/midistack/GridWindowRig.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::GridWindowFixture;
using quillo::test::TestWindow;
using quillo::test::writeGridFile;
using Source = juce::DragAndDropTarget::SourceDetails;

// A browser drag is described by a parsed JSON value and a cell drag by a plain string, so the
// description alone tells them apart.
juce::var browserDescription (const juce::String& json) { return juce::JSON::parse (json); }

TEST (GridDrops, CellDragDescriptions)
{
    // The comma is required, while each number is read leniently. The parser does no range check:
    // -1 and the int limits come out as they are, so a caller must check row and column against
    // the grid before using them as indices.
    struct Case { const char* text; int row, column; };
    const Case cases[] = {
        { "midistack_cell:0,1", 0, 1 },
        { "midistack_cell:3,2", 3, 2 },
        { "midistack_cell:2", -1, -1 },        // no comma
        { "midistack_cell: -1,2", -1, 2 },     // blanks and a sign
        { "midistack_cell:1x,2y", 1, 2 },      // digits up to the first other character
        { "midistack_cell:,", 0, 0 },          // no digits read as 0
        { "midistack_cell:99999999999,1", std::numeric_limits<int>::max(), 1 }, // never wraps into range
        { "midistack_cell:-99999999999,1", std::numeric_limits<int>::min(), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (GridDrops::parseCellDrag (c.text), std::make_pair (c.row, c.column));
    }
    EXPECT_EQ (GridDrops::cellDragDescription (2, 3), "midistack_cell:2,3");
    EXPECT_TRUE (GridDrops::isCellDragDescription (juce::var ("midistack_cell:0,0")));
    // The prefix is matched with its case.
    EXPECT_FALSE (GridDrops::isCellDragDescription (juce::var ("Midistack_cell:0,0")));
    EXPECT_FALSE (GridDrops::isCellDragDescription (browserDescription (R"({"paths":["/a.mid"]})")));
}

TEST (GridDrops, BrowserDescriptionsAndFileLists)
{
    // The path and the id are read independently: a description with only dbIds still yields id 5
    // beside an empty path. The id is -1 when dbIds is absent, not an array or empty. 8589934593
    // is 2^33 + 1 and would turn into 1 if it were cut to 32 bits.
    struct Case { const char* json; const char* path; juce::int64 id; bool hasPaths; };
    const Case cases[] = {
        { R"({"paths":["/m/a.mid","/m/b.mid"],"dbIds":[5,6]})", "/m/a.mid", 5, true },
        { R"({"paths":["/m/a.mid"]})", "/m/a.mid", -1, true },
        { R"({"paths":["/m/a.mid"],"dbIds":"5"})", "/m/a.mid", -1, true },
        { R"({"paths":["/m/a.mid"],"dbIds":[]})", "/m/a.mid", -1, true },
        { R"({"paths":["/m/a.mid"],"dbIds":[8589934593]})", "/m/a.mid", 8589934593LL, true },
        { R"({"paths":[]})", "", -1, false },
        { R"({"paths":"/m/a.mid"})", "", -1, false },
        { R"({"dbIds":[5]})", "", 5, false },
        { R"([1,2])", "", -1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto d = browserDescription (c.json);
        // True only for a paths array with at least one entry; a bare string under paths does not
        // count.
        EXPECT_EQ (GridDrops::descriptionHasPaths (d), c.hasPaths);
        const auto file = GridDrops::firstBrowserFile (d);
        EXPECT_EQ (file.path, juce::String (c.path));
        EXPECT_EQ (file.dbId, c.id);
    }

    for (auto* midi : { "a.mid", "B.MID", "c.Midi", "d.KAR" })
        EXPECT_TRUE (GridDrops::isMidiFilePath (juce::String ("/x/") + midi)) << midi;
    // Only the last extension counts, so "a.mid.zip" is refused, and "mid" without a dot has no
    // extension at all.
    for (auto* other : { "a.txt", "mid", "a.mid.zip", "" })
        EXPECT_FALSE (GridDrops::isMidiFilePath (other)) << other;
    // The first match in list order wins, with its spelling kept; the text file before it is
    // skipped.
    EXPECT_EQ (GridDrops::firstMidiPath ({ "/x/x.txt", "/x/B.MID", "/x/c.mid" }), "/x/B.MID");
    EXPECT_EQ (GridDrops::firstMidiPath ({ "/x/x.txt" }), "");
}

// A file as the grid port's record of a call names it.
juce::String askedPath (const juce::File& file) { return file.getFullPathName().quoted(); }

// Hands drops straight to itemDropped, with no mouse movement. Whether a drop is a copy then
// depends on the global modifier state at that moment.
class MidiStackGridDropWindow : public GridWindowFixture
{
protected:
    void dropCell (int sourceRow, int sourceColumn, int row, int column)
    {
        grid->itemDropped (Source (GridDrops::cellDragDescription (sourceRow, sourceColumn), grid.get(), centreOf (row, column)));
    }
};

TEST_F (MidiStackGridDropWindow, CellDropsMoveSwapOrCopy)
{
    const auto a = writeGridFile ("a.mid"), b = writeGridFile ("b.mid");
    load (1, 0, a);
    load (1, 1, b);
    // Called for its side effect: it empties the record of port calls, so the next check sees only
    // what the drop asked.
    asked();

    dropCell (1, 0, 1, 0); // onto itself
    EXPECT_TRUE (asked().isEmpty());

    // Onto an empty cell: a move; the grid then shows what the port answers.
    auto& cells = gridPort.snapshot.cells;
    // The fake port moves nothing itself, so the test writes the result of the move into the
    // port's snapshot first. The grid still holds the old layout when the drop comes and must read
    // the port again afterwards for the checks below to pass. The cell is copied before its source
    // is cleared.
    cells[1][2] = cells[1][0];
    cells[1][0] = {};
    gridPort.snapshot.rows[1].activeVariation = 2;
    dropCell (1, 0, 1, 2);
    EXPECT_EQ (asked(), juce::StringArray { "moveStackCell 1 0 1 2 false" });
    EXPECT_EQ (grid->getSnapshot().cells[1][0].state, MidiStack::Cell::Empty);
    EXPECT_EQ (grid->getSnapshot().cells[1][2].filePath, a.getFullPathName());
    EXPECT_EQ (grid->getSnapshot().rows[1].activeVariation, 2);

    // The fake only records this ask: (1, 2) still holds a and (1, 1) still holds b for the drops
    // that follow.
    dropCell (1, 2, 1, 1); // onto a filled cell: the port swaps
    EXPECT_EQ (asked(), juce::StringArray { "moveStackCell 1 2 1 1 false" });
    dropCell (1, 1, 3, 0); // to another row: the port gives it that row's channel
    EXPECT_EQ (asked(), juce::StringArray { "moveStackCell 1 1 3 0 false" });

    // currentModifiers is a static shared by the whole process. It is put back right after the
    // drop, or later drops in this run would be taken for copies. commandModifier is Ctrl on
    // Windows and Linux and Cmd on macOS.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    dropCell (1, 2, 3, 0); // Ctrl: a copy over the filled target, the source stays
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_EQ (asked(), juce::StringArray { "moveStackCell 1 2 3 0 true" });
    // A cell dropped on a filled cell raises no replace question, unlike a file dropped on one.
    EXPECT_TRUE (dialogs().empty());

    // Malformed and out-of-range sources ask nothing; a stale (empty) source is the
    // port's to ignore.
    for (auto* text : { "midistack_cell:0,3", "midistack_cell:4,0", "midistack_cell:1", "midistack_cell:-1,2" })
        grid->itemDropped (Source (juce::String (text), grid.get(), centreOf (2, 2)));
    // Of the four texts only "0,3" names a cell of the 4 x 4 grid. Row 4 and row -1 are out of
    // range and "1" has no comma. The cell at (0, 3) is empty and is asked for all the same, since
    // the grid checks the range and not the content.
    EXPECT_EQ (asked(), juce::StringArray { "moveStackCell 0 3 2 2 false" });
    EXPECT_EQ (grid->getSnapshot().cells[1][2].filePath, a.getFullPathName());
}

TEST_F (MidiStackGridDropWindow, BrowserAndDesktopDropsLoadTheFirstFile)
{
    const auto a = writeGridFile ("a.mid"), b = writeGridFile ("b.mid");
    std::vector<juce::int64> asks;
    // Logs the id it is asked for and returns a region, so the test can see both whether the grid
    // asked and that 1 and 2 reach the port.
    grid->getLoopRegionBeats = [&] (juce::int64 id)
    {
        asks.push_back (id);
        return std::make_pair (1.0, 2.0);
    };
    auto description = [] (const juce::String& ids, const juce::File& x, const juce::File& y)
    {
        // JSON::toString quotes and escapes the paths, which Windows backslashes need. ids is
        // pasted in before the closing brace, so it has to bring its own leading comma.
        return juce::JSON::parse ("{\"paths\":[" + juce::JSON::toString (x.getFullPathName()) + ","
                                  + juce::JSON::toString (y.getFullPathName()) + "]" + ids + "}");
    };
    // Interest is decided from the description alone: there is no source component and no position
    // here.
    EXPECT_TRUE (grid->isInterestedInDragSource (Source (description ({}, a, b), nullptr, {})));
    EXPECT_FALSE (grid->isInterestedInDragSource (Source (juce::JSON::parse (R"({"paths":[]})"), nullptr, {})));

    // Two files and two ids are dropped, and only the first of each is used: a with id 5.
    grid->itemDropped (Source (description (",\"dbIds\":[5,6]", a, b), nullptr, centreOf (0, 0)));
    EXPECT_EQ (asks, (std::vector<juce::int64> { 5 }));
    EXPECT_EQ (asked(), juce::StringArray { "loadDroppedFileIntoCell 0 0 " + askedPath (a) + " 5 1 2" });

    // Without ids the port gets id -1 and an empty loop region, 0 to 0.
    grid->itemDropped (Source (description ({}, b, a), nullptr, centreOf (0, 1)));
    EXPECT_EQ (asks.size(), 1u) << "no ids: no loop region asked for";
    EXPECT_EQ (asked(), juce::StringArray { "loadDroppedFileIntoCell 0 1 " + askedPath (b) + " -1 0 0" });

    // A file deleted before the drop is the port's to refuse.
    const auto gone = writeGridFile ("gone.mid");
    gone.deleteFile();
    grid->itemDropped (Source (description ({}, gone, a), nullptr, centreOf (2, 0)));
    EXPECT_EQ (asked(), juce::StringArray { "loadDroppedFileIntoCell 2 0 " + askedPath (gone) + " -1 0 0" });

    const auto text = a.getSiblingFile ("x.txt");
    text.replaceWithText ("x");
    const auto upper = writeGridFile ("B.MID"), lower = writeGridFile ("c.mid");
    // The text file comes first on purpose: one MIDI file anywhere in the list is enough for
    // interest, and the drop must then pass over the text file to reach B.MID.
    const juce::StringArray files { text.getFullPathName(), upper.getFullPathName(), lower.getFullPathName() };
    EXPECT_TRUE (grid->isInterestedInFileDrag (files));
    EXPECT_FALSE (grid->isInterestedInFileDrag ({ text.getFullPathName() }));
    const auto at = centreOf (2, 1);
    // Entering marks the target cell as hovered. No fileDragExit is sent afterwards, so the drop
    // itself has to clear the hover back to (-1, -1).
    grid->fileDragEnter (files, at.x, at.y);
    EXPECT_EQ (grid->getModel().hover().cell, std::make_pair (2, 1));
    grid->filesDropped (files, at.x, at.y);
    EXPECT_EQ (grid->getModel().hover().cell, std::make_pair (-1, -1));
    EXPECT_EQ (asked(), juce::StringArray { "loadDroppedFileIntoCell 2 1 " + askedPath (upper) + " -1 0 0" });
    grid->filesDropped ({ text.getFullPathName() }, centreOf (2, 2).x, centreOf (2, 2).y);
    EXPECT_TRUE (asked().isEmpty());
}

TEST_F (MidiStackGridDropWindow, ReplacingAFilledCellAsksUntilDismissed)
{
    const auto a = writeGridFile ("a.mid"), b = writeGridFile ("b.mid"), c = writeGridFile ("c.mid");
    load (1, 1, a);
    asked();
    auto drop = [&] (const juce::File& file)
    {
        // The message loop is run after the drop, so that a question opened by it is there before
        // dialogs() is read.
        grid->filesDropped ({ file.getFullPathName() }, centreOf (1, 1).x, centreOf (1, 1).y);
        TestWindow::pump();
    };
    auto loadOf = [] (const juce::File& file) { return juce::StringArray { "loadDroppedFileIntoCell 1 1 " + askedPath (file) + " -1 0 0" }; };
    // Loads the settings anew at each call, so it sees what was stored, not a value read earlier.
    // A void result means that the key was never written.
    auto dismissed = [] { return QuilloSettings().loadObject()["stackReplaceConfirmDismissed"]; };

    drop (b);
    ASSERT_EQ (dialogs().size(), 1u);
    EXPECT_TRUE (asked().isEmpty()) << "nothing loads while the question is open";
    answer ("Cancel", true);
    EXPECT_TRUE (asked().isEmpty());
    EXPECT_TRUE (dismissed().isVoid()) << "Cancel stores nothing, ticked or not";

    drop (b);
    // Replace without the tick loads this once and stores nothing, which is why the next drop has
    // to ask again before the tick is tried.
    answer ("Replace", false);
    EXPECT_EQ (asked(), loadOf (b));
    EXPECT_TRUE (dismissed().isVoid());

    drop (c);
    answer ("Replace", true);
    EXPECT_EQ (asked(), loadOf (c));
    EXPECT_TRUE ((bool) dismissed());

    // The stored tick now skips the question, and the load is asked at once.
    drop (a);
    EXPECT_TRUE (dialogs().empty());
    EXPECT_EQ (asked(), loadOf (a));
}

// The session's port is shown to republish every row when a move lands in a playing column.
TEST_F (MidiStackGridDropWindow, AMoveInAPlayingColumnAsksTheMove)
{
    for (int row = 0; row < 4; ++row)
        load (row, 0, writeGridFile ("row" + juce::String (row) + ".mid"));
    load (1, 1, writeGridFile ("other.mid"));
    for (int row = 0; row < 4; ++row)
    {
        // Every row plays column 0 in the port's snapshot. The grid takes this over with
        // refresh(), and the record is emptied after that so only the drop is left in it.
        gridPort.snapshot.rows[(size_t) row].playing = true;
        gridPort.snapshot.rows[(size_t) row].liveColumn = 0;
    }
    grid->refresh();
    asked();

    // A live target changes nothing in what the grid asks: one plain move, with no stop or launch
    // of its own added.
    dropCell (1, 1, 1, 0); // swaps into the playing cell of row 1
    EXPECT_EQ (asked(), juce::StringArray { "moveStackCell 1 1 1 0 false" });
}
} // namespace

namespace
{
// JUCE looks for the DragAndDropContainer among the parents of the component where a drag starts,
// so a real drag needs a parent that is both.
struct DragContainer : juce::Component, juce::DragAndDropContainer
{
};

// Runs a drag through real mouse events instead of calling itemDropped, from the press to the drop
// on another cell.
class MidiStackGridBodyDragWindow : public GridWindowFixture
{
protected:
    // The test opens the window itself, because the grid must sit inside the DragContainer before
    // the window is built on that.
    bool opensAtSetUp() const override { return false; }
    void TearDown() override
    {
        // The window was built on the container, so it goes first. The container holds the grid
        // only as a child and does not own it, and the base class cleans up last.
        window.reset();
        container.reset();
        GridWindowFixture::TearDown();
    }
    // A point of the cell's body, clear of every control.
    juce::Point<int> bodyPoint (int r, int c) const
    {
        const auto geo = grid->geometry();
        const auto area = geo.cell (r, c);
        // Scans row by row from the top left, 2 px inside the cell, and takes the first point on
        // no control. Controls hidden at this size have empty bounds, which contain no point. If
        // nothing is free the centre is returned, which may lie on a control.
        for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
            for (int x = area.getX() + 2; x < area.getRight() - 2; ++x)
            {
                const juce::Point<int> p { x, y };
                bool onControl = false;
                for (const auto& control : { geo.cellPlayButtonBounds (r, c), geo.cellDragHandleBounds (r, c),
                                             geo.cellDeleteButtonBounds (r, c), geo.cellMagnifierBounds (r, c),
                                             geo.cellBottomBarBounds (r, c), geo.cellOctaveDownBounds (r, c),
                                             geo.cellOctaveUpBounds (r, c), geo.cellSimilarButtonBounds (r, c),
                                             grid->getCellKeyShiftToggleBounds (r, c) })
                    onControl = onControl || control.contains (p);
                if (! onControl)
                    return p;
            }
        return area.getCentre();
    }
    std::unique_ptr<DragContainer> container;
};

TEST_F (MidiStackGridBodyDragWindow, ABodyDragCarriesTheCellInsideTheWindow)
{
    container = std::make_unique<DragContainer>();
    grid = makeGrid();
    grid->setBounds (0, 0, 800, 400);
    container->addAndMakeVisible (*grid);
    window = std::make_unique<TestWindow> (*container, 800, 400);
    load (0, 0, writeGridFile ("a.mid"));
    asked();

    const auto from = bodyPoint (0, 0);
    window->mouseDown (from);
    // The threshold lies between these two moves: 5 px from the press is still a click, 6 px
    // starts the drag.
    window->mouseDrag (from + juce::Point<int> (5, 0));
    EXPECT_FALSE (container->isDragAndDropActive());
    window->mouseDrag (from + juce::Point<int> (6, 0));
    // Asserted, since the description and the drop below mean nothing without a running drag.
    ASSERT_TRUE (container->isDragAndDropActive());
    EXPECT_EQ (container->getCurrentDragDescription().toString(), "midistack_cell:0,0");
    const auto to = centreOf (0, 2);
    window->mouseDrag (to);
    TestWindow::pump();
    window->mouseUp (to);
    TestWindow::pump();
    EXPECT_EQ (asked(), (juce::StringArray { "selectStackRowActiveVariation 0 0", "moveStackCell 0 0 0 2 false" }))
        << "the press picks the cell; dropped on an empty cell: moved";
}
} // namespace
