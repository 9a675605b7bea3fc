// Files and cells dropped on the grid, and cells dragged out of it.
#include "ui/midistack/GridDrops.h"
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "tests/ui/midistack/GridWindowRig.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::GridWindowFixture;
using quillo::test::TestWindow;
using quillo::test::writeGridFile;
using Source = juce::DragAndDropTarget::SourceDetails;

juce::var browserDescription (const juce::String& json) { return juce::JSON::parse (json); }

TEST (GridDrops, CellDragDescriptions)
{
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
    EXPECT_FALSE (GridDrops::isCellDragDescription (juce::var ("Midistack_cell:0,0")));
    EXPECT_FALSE (GridDrops::isCellDragDescription (browserDescription (R"({"paths":["/a.mid"]})")));
}

TEST (GridDrops, BrowserDescriptionsAndFileLists)
{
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
        EXPECT_EQ (GridDrops::descriptionHasPaths (d), c.hasPaths);
        const auto file = GridDrops::firstBrowserFile (d);
        EXPECT_EQ (file.path, juce::String (c.path));
        EXPECT_EQ (file.dbId, c.id);
    }

    for (auto* midi : { "a.mid", "B.MID", "c.Midi", "d.KAR" })
        EXPECT_TRUE (GridDrops::isMidiFilePath (juce::String ("/x/") + midi)) << midi;
    for (auto* other : { "a.txt", "mid", "a.mid.zip", "" })
        EXPECT_FALSE (GridDrops::isMidiFilePath (other)) << other;
    EXPECT_EQ (GridDrops::firstMidiPath ({ "/x/x.txt", "/x/B.MID", "/x/c.mid" }), "/x/B.MID");
    EXPECT_EQ (GridDrops::firstMidiPath ({ "/x/x.txt" }), "");
}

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
    processor->selectStackRowActiveVariation (1, 0);

    dropCell (1, 0, 1, 0); // onto itself
    EXPECT_EQ (cellAt (1, 0).filePath, a.getFullPathName());

    dropCell (1, 0, 1, 2); // onto an empty cell: a move, the active marker follows
    EXPECT_EQ (cellAt (1, 0).state, MidiStack::Cell::Empty);
    EXPECT_EQ (cellAt (1, 2).filePath, a.getFullPathName());
    EXPECT_EQ (activeVariation (1), 2);

    dropCell (1, 2, 1, 1); // onto a filled cell: a swap
    EXPECT_EQ (cellAt (1, 1).filePath, a.getFullPathName());
    EXPECT_EQ (cellAt (1, 2).filePath, b.getFullPathName());
    EXPECT_EQ (activeVariation (1), 1);

    dropCell (1, 1, 3, 0); // to another row: that row's channel
    EXPECT_EQ (cellAt (3, 0).filePath, a.getFullPathName());
    EXPECT_EQ (cellAt (3, 0).assignedChannel, processor->getStackModel().getChannelForRow (3));

    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    dropCell (1, 2, 3, 0); // Ctrl: a copy over the filled target, the source stays
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_EQ (cellAt (3, 0).filePath, b.getFullPathName());
    EXPECT_EQ (cellAt (1, 2).filePath, b.getFullPathName());
    EXPECT_TRUE (dialogs().empty());

    // Stale, malformed and out-of-range sources move nothing.
    for (auto* text : { "midistack_cell:0,3", "midistack_cell:4,0", "midistack_cell:1", "midistack_cell:-1,2" })
        grid->itemDropped (Source (juce::String (text), grid.get(), centreOf (2, 2)));
    EXPECT_EQ (cellAt (2, 2).state, MidiStack::Cell::Empty);
    EXPECT_EQ (grid->getSnapshot().cells[1][2].filePath, b.getFullPathName());
}

TEST_F (MidiStackGridDropWindow, BrowserAndDesktopDropsLoadTheFirstFile)
{
    const auto a = writeGridFile ("a.mid"), b = writeGridFile ("b.mid");
    std::vector<juce::int64> asked;
    grid->getLoopRegionBeats = [&] (juce::int64 id)
    {
        asked.push_back (id);
        return std::make_pair (1.0, 2.0);
    };
    auto description = [] (const juce::String& ids, const juce::File& x, const juce::File& y)
    {
        return juce::JSON::parse ("{\"paths\":[" + juce::JSON::toString (x.getFullPathName()) + ","
                                  + juce::JSON::toString (y.getFullPathName()) + "]" + ids + "}");
    };
    EXPECT_TRUE (grid->isInterestedInDragSource (Source (description ({}, a, b), nullptr, {})));
    EXPECT_FALSE (grid->isInterestedInDragSource (Source (juce::JSON::parse (R"({"paths":[]})"), nullptr, {})));

    grid->itemDropped (Source (description (",\"dbIds\":[5,6]", a, b), nullptr, centreOf (0, 0)));
    EXPECT_EQ (asked, (std::vector<juce::int64> { 5 }));
    EXPECT_EQ (cellAt (0, 0).filePath, a.getFullPathName());
    EXPECT_DOUBLE_EQ (cellAt (0, 0).loopStartBeats, 1.0);
    EXPECT_DOUBLE_EQ (cellAt (0, 0).loopLenBeats, 2.0);

    grid->itemDropped (Source (description ({}, b, a), nullptr, centreOf (0, 1)));
    EXPECT_EQ (asked.size(), 1u) << "no ids: no loop region asked for";
    EXPECT_EQ (cellAt (0, 1).filePath, b.getFullPathName());
    EXPECT_EQ (cellAt (0, 1).dbId, -1);
    EXPECT_DOUBLE_EQ (cellAt (0, 1).loopLenBeats, 0.0);

    // A file deleted before the drop leaves the cell alone.
    const auto gone = writeGridFile ("gone.mid");
    gone.deleteFile();
    grid->itemDropped (Source (description ({}, gone, a), nullptr, centreOf (2, 0)));
    EXPECT_EQ (cellAt (2, 0).state, MidiStack::Cell::Empty);

    const auto text = a.getSiblingFile ("x.txt");
    text.replaceWithText ("x");
    const auto upper = writeGridFile ("B.MID"), lower = writeGridFile ("c.mid");
    const juce::StringArray files { text.getFullPathName(), upper.getFullPathName(), lower.getFullPathName() };
    EXPECT_TRUE (grid->isInterestedInFileDrag (files));
    EXPECT_FALSE (grid->isInterestedInFileDrag ({ text.getFullPathName() }));
    const auto at = centreOf (2, 1);
    grid->fileDragEnter (files, at.x, at.y);
    EXPECT_EQ (grid->getModel().hover().cell, std::make_pair (2, 1));
    grid->filesDropped (files, at.x, at.y);
    EXPECT_EQ (grid->getModel().hover().cell, std::make_pair (-1, -1));
    EXPECT_EQ (cellAt (2, 1).filePath, upper.getFullPathName());
    grid->filesDropped ({ text.getFullPathName() }, centreOf (2, 2).x, centreOf (2, 2).y);
    EXPECT_EQ (cellAt (2, 2).state, MidiStack::Cell::Empty);
}

TEST_F (MidiStackGridDropWindow, ReplacingAFilledCellAsksUntilDismissed)
{
    const auto a = writeGridFile ("a.mid"), b = writeGridFile ("b.mid"), c = writeGridFile ("c.mid");
    load (1, 1, a);
    auto drop = [&] (const juce::File& file)
    {
        grid->filesDropped ({ file.getFullPathName() }, centreOf (1, 1).x, centreOf (1, 1).y);
        TestWindow::pump();
    };
    auto dismissed = [] { return QuilloSettings().loadObject()["stackReplaceConfirmDismissed"]; };

    drop (b);
    ASSERT_EQ (dialogs().size(), 1u);
    answer ("Cancel", true);
    EXPECT_EQ (cellAt (1, 1).filePath, a.getFullPathName());
    EXPECT_TRUE (dismissed().isVoid()) << "Cancel stores nothing, ticked or not";

    drop (b);
    answer ("Replace", false);
    EXPECT_EQ (cellAt (1, 1).filePath, b.getFullPathName());
    EXPECT_TRUE (dismissed().isVoid());

    drop (c);
    answer ("Replace", true);
    EXPECT_EQ (cellAt (1, 1).filePath, c.getFullPathName());
    EXPECT_TRUE ((bool) dismissed());

    drop (a);
    EXPECT_TRUE (dialogs().empty());
    EXPECT_EQ (cellAt (1, 1).filePath, a.getFullPathName());
}

TEST_F (MidiStackGridDropWindow, AMoveInAPlayingColumnRepublishesEveryRow)
{
    for (int row = 0; row < 4; ++row)
        load (row, 0, writeGridFile ("row" + juce::String (row) + ".mid"));
    load (1, 1, writeGridFile ("other.mid"));
    processor->playStackColumn (0);
    grid->refresh();
    std::array<uint64_t, 4> before {};
    for (int row = 0; row < 4; ++row)
        before[(size_t) row] = processor->getRowPublisher().lastPublished (row).snapshotId;
    ASSERT_NE (processor->getRowPublisher().lastPublished (1).playable, 0);

    dropCell (1, 1, 1, 0); // swaps into the playing cell of row 1
    for (int row = 0; row < 4; ++row)
        EXPECT_NE (processor->getRowPublisher().lastPublished (row).snapshotId, before[(size_t) row]) << row;
    EXPECT_EQ (cellAt (1, 0).filePath, writeGridFile ("other.mid").getFullPathName());
}
} // namespace

namespace
{
struct DragContainer : juce::Component, juce::DragAndDropContainer
{
};

class MidiStackGridBodyDragWindow : public GridWindowFixture
{
protected:
    bool opensAtSetUp() const override { return false; }
    void TearDown() override
    {
        window.reset();
        container.reset();
        GridWindowFixture::TearDown();
    }
    // A point of the cell's body, clear of every control.
    juce::Point<int> bodyPoint (int r, int c) const
    {
        const auto geo = grid->geometry();
        const auto area = geo.cell (r, c);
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
    grid = std::make_unique<MidiStackGridComponent> (session->grid(), session->toolSettings(), session->library(), session->output(), session->controllerInput(), *cache, session->workers(),
                                                     std::make_shared<std::atomic<bool>> (false));
    grid->setBounds (0, 0, 800, 400);
    container->addAndMakeVisible (*grid);
    window = std::make_unique<TestWindow> (*container, 800, 400);
    load (0, 0, writeGridFile ("a.mid"));

    const auto from = bodyPoint (0, 0);
    window->mouseDown (from);
    window->mouseDrag (from + juce::Point<int> (5, 0));
    EXPECT_FALSE (container->isDragAndDropActive());
    window->mouseDrag (from + juce::Point<int> (6, 0));
    ASSERT_TRUE (container->isDragAndDropActive());
    EXPECT_EQ (container->getCurrentDragDescription().toString(), "midistack_cell:0,0");
    const auto to = centreOf (0, 2);
    window->mouseDrag (to);
    TestWindow::pump();
    window->mouseUp (to);
    TestWindow::pump();
    EXPECT_EQ (cellAt (0, 2).filePath, writeGridFile ("a.mid").getFullPathName()) << "dropped on an empty cell: moved";
    EXPECT_EQ (cellAt (0, 0).state, MidiStack::Cell::Empty);
}
} // namespace
