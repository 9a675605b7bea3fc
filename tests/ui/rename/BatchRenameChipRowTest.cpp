/*
 * Checks the row of name-part chips: how slots wrap, when a press is a click or a drag, and what
 * order a drop gives. Each chip pairs an `InfoPart` with its toggle button and optionally an
 * editor that shares its slot. Most tests call the mouse handlers directly in the order press,
 * drag, release, since the row keeps the pressed chip between them; the last one sends the gesture
 * through a real window. A click reports a toggle, a drag reports the whole new order, and setting
 * the order from code reports nothing.
 */
#include "ui/rename/BatchRenameChipRow.h"

#include "tests/support/MouseEvents.h"
#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

using QuilloRename::InfoPart;
using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;
using quillo::ui::BatchRenameChipRow;

namespace
{
// The starting order of most tests, also given to `setOrder` to undo an earlier drop.
const std::vector<InfoPart> six { InfoPart::stem, InfoPart::oldName, InfoPart::type, InfoPart::bpm, InfoPart::key, InfoPart::bars };

// The label's width rounded up plus 24 of padding, so a text 40.2 wide makes a chip of 41 + 24 =
// 65.
int chipWidthOf (const juce::String& label)
{
    return (int) std::ceil (quillo::ui::uiFont (12.0f, 1).getStringWidthFloat (label)) + 24;
}

std::vector<InfoPart> orderOf (const BatchRenameChipRow& row)
{
    std::vector<InfoPart> order;
    for (auto& chip : row.chips)
        order.push_back (chip.part);
    return order;
}

// Plays a mouse gesture and remembers where it began. The row judges the distance from the press
// point, so drag and release events must both carry it; `press` has to come first.
struct Gesture
{
    BatchRenameChipRow& row;
    juce::Point<float> down;

    void press (juce::Point<float> at)
    {
        down = at;
        row.mouseDown (mouseEventAt (row, at));
    }
    void drag (juce::Point<float> to) { row.mouseDrag (mouseEventFrom (row, down, to)); }
    void release (juce::Point<float> at) { row.mouseUp (mouseEventFrom (row, down, at)); }
};

// The toggle is a child of the row, so its bounds are already in the coordinates the row's mouse
// handlers expect.
juce::Point<float> centreOf (const BatchRenameChipRow& row, size_t index)
{
    return row.chips[index].toggle->getBounds().getCentre().toFloat();
}
} // namespace

TEST (BatchRenameChipRow, SlotsWrapAt28AndAWideChipStartsItsLine)
{
    BatchRenameChipRow row ({});
    // The second chip ends at 56 + 50 = 106. A gap of 6 and the 300 wide chip don't fit in 120, so
    // it opens a line at y 28. Nothing fits behind it, and the last chip goes to y 56.
    const auto slots = row.slotsFor ({ 50, 50, 300, 10 }, 120);
    ASSERT_EQ (slots.size(), 4u);
    EXPECT_EQ (slots[0], juce::Rectangle<int> (0, 0, 50, 22));
    EXPECT_EQ (slots[1], juce::Rectangle<int> (56, 0, 50, 22));
    EXPECT_EQ (slots[2], juce::Rectangle<int> (0, 28, 300, 22)); // wider than the row: alone at x 0
    EXPECT_EQ (slots[3], juce::Rectangle<int> (0, 56, 10, 22));
    EXPECT_EQ (row.getIdealHeight (100), 22); // no chips
}

TEST (BatchRenameChipRow, LabelsWidthsAndIdealHeight)
{
    BatchRenameChipRow row (six);
    EXPECT_EQ (row.chips[0].toggle->getButtonText(), "Word stem");
    EXPECT_EQ (BatchRenameChipRow::labelFor (InfoPart::folder), "Folder");
    // A value outside the labelled parts gives an empty text.
    EXPECT_EQ (BatchRenameChipRow::labelFor (static_cast<InfoPart> (8)), "");
    EXPECT_EQ (row.getTooltip(), "Click to switch on or off, drag to change the order");

    // Starts at -6 because the loop adds a gap behind each of the six chips, while the last one
    // has none. `total` is thus the narrowest width that holds a single line.
    int total = -6;
    for (auto* label : { "Word stem", "Keep old name", "Type", "BPM", "Key", "Bars" })
        total += chipWidthOf (label) + 6;
    EXPECT_EQ (row.getIdealHeight (total), 22);
    // One pixel less wraps once: the second line starts at 28 and is 22 high, so 50.
    EXPECT_EQ (row.getIdealHeight (total - 1), 50);

    juce::TextEditor field;
    // Attached before `setSize`, whose layout then gives chip and field one common slot: the
    // label, a gap of 2 and the 130 wide field. The next chip starts 6 after that, which is where
    // 132 + 6 comes from.
    row.chips[0].editor = &field;
    row.addAndMakeVisible (field);
    row.setSize (1000, 60);
    EXPECT_EQ (row.chips[0].toggle->getBounds(), juce::Rectangle<int> (0, 0, chipWidthOf ("Word stem"), 22));
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (chipWidthOf ("Word stem") + 2, 0, 130, 22));
    EXPECT_EQ (row.chips[1].toggle->getX(), chipWidthOf ("Word stem") + 132 + 6);
}

TEST (BatchRenameChipRow, UnderFourPixelsAClickToggles)
{
    BatchRenameChipRow row (six);
    row.setSize (800, 60);
    std::vector<std::pair<InfoPart, bool>> toggles;
    int orders = 0;
    row.onToggle = [&] (InfoPart p, bool on) { toggles.emplace_back (p, on); };
    row.onOrderChange = [&] (std::vector<InfoPart>) { ++orders; };

    Gesture g { row, {} };
    const auto c = centreOf (row, 2);
    g.press (c);
    g.drag (c + juce::Point<float> (3.4f, 0.0f)); // rounds to 3
    g.release (c + juce::Point<float> (3.4f, 0.0f));
    // The distance is rounded before it is compared with four, so 3.4 remains a click and toggles
    // on release.
    ASSERT_EQ (toggles.size(), 1u);
    EXPECT_EQ (toggles[0], std::make_pair (InfoPart::type, true));
    EXPECT_TRUE (row.chips[2].toggle->getToggleState());
    EXPECT_EQ (orders, 0);
    EXPECT_EQ (row.pressedIndex, -1);

    g.press (c);
    g.drag (c + juce::Point<float> (3.6f, 0.0f)); // rounds to 4: a drag
    g.release (c + juce::Point<float> (3.6f, 0.0f));
    // 3.6 rounds to 4, so the release ends a drag: no second toggle, but one report of the order.
    // Type keeps the state the first click gave it.
    EXPECT_EQ (toggles.size(), 1u);
    EXPECT_EQ (orders, 1);
    for (auto& chip : row.chips)
        EXPECT_EQ (chip.toggle->getToggleState(), chip.part == InfoPart::type);
}

TEST (BatchRenameChipRow, DropSlotsAboveFirstAndBelowLastLine)
{
    // The width wraps six chips onto several lines.
    BatchRenameChipRow row (six);
    // Room for the first two chips, the gap of 6 and 4 spare pixels, so the third chip has to
    // start a new line.
    row.setSize (chipWidthOf ("Word stem") + chipWidthOf ("Keep old name") + 10, 200);
    std::vector<std::vector<InfoPart>> reported;
    row.onOrderChange = [&] (std::vector<InfoPart> order) { reported.push_back (order); };

    struct Case
    {
        size_t chip;
        juce::Point<float> to;
        std::vector<InfoPart> expected;
    };
    // The x positions point the other way on purpose: above the first line the chip goes to the
    // very front even at x 200, and below the last line to the very end even at x 1. Six lines
    // would end at 5 * 28 + 22 = 162, so y 190 is below the last one however the chips wrap.
    const std::vector<Case> cases {
        { 3, { 200.0f, -20.0f }, { InfoPart::bpm, InfoPart::stem, InfoPart::oldName, InfoPart::type, InfoPart::key, InfoPart::bars } },
        { 0, { 1.0f, 190.0f }, { InfoPart::oldName, InfoPart::type, InfoPart::bpm, InfoPart::key, InfoPart::bars, InfoPart::stem } },
    };
    for (auto& c : cases)
    {
        // Each case starts from the same order, and since `setOrder` reports nothing, the last
        // entry in `reported` comes from the drag.
        row.setOrder (six);
        Gesture g { row, {} };
        g.press (centreOf (row, c.chip));
        g.drag (c.to);
        EXPECT_TRUE (row.dragging);
        g.release (c.to);
        ASSERT_FALSE (reported.empty());
        EXPECT_EQ (reported.back(), c.expected);
        EXPECT_EQ (orderOf (row), c.expected);
    }

    // Dropped in place: the unchanged order is still reported.
    row.setOrder (six);
    reported.clear();
    Gesture g { row, {} };
    const auto c = centreOf (row, 0);
    g.press (c);
    // Five pixels down are enough for a drag, but the chip is still nearest its own place.
    g.drag (c + juce::Point<float> (0.0f, 5.0f));
    g.release (c + juce::Point<float> (0.0f, 5.0f));
    ASSERT_EQ (reported.size(), 1u);
    EXPECT_EQ (reported[0], six);
}

TEST (BatchRenameChipRow, SetOrderPutsMissingPartsLastAndFiresNothing)
{
    BatchRenameChipRow row (six);
    int fired = 0;
    row.onOrderChange = [&] (std::vector<InfoPart>) { ++fired; };
    // The named parts come first in the order given. The four left out follow in the order they
    // had among themselves.
    row.setOrder ({ InfoPart::bars, InfoPart::type });
    EXPECT_EQ (orderOf (row), (std::vector<InfoPart> { InfoPart::bars, InfoPart::type, InfoPart::stem, InfoPart::oldName, InfoPart::bpm, InfoPart::key }));
    EXPECT_EQ (fired, 0);
}

TEST (BatchRenameChipRow, DisabledRowIgnoresPressesAndShowsNoHover)
{
    juce::Component parent;
    BatchRenameChipRow row (six);
    parent.setSize (800, 60);
    parent.addAndMakeVisible (row);
    row.setBounds (0, 0, 800, 60);
    const auto c = centreOf (row, 1);

    row.mouseMove (mouseEventAt (row, c));
    EXPECT_EQ (row.hoveredIndex, 1);
    // Taken while the chip is hovered, as the reference for the pictures made after the row was
    // disabled and enabled again.
    const auto lit = row.createComponentSnapshot (row.getLocalBounds());

    parent.setEnabled (false);
    // A move over a disabled row also clears the hover left from before, so no chip stays lit.
    row.mouseMove (mouseEventAt (row, c));
    EXPECT_EQ (row.hoveredIndex, -1);
    row.mouseDown (mouseEventAt (row, c));
    EXPECT_EQ (row.pressedIndex, -1);

    // The hover outline (8cffffff over the chip) shows only on the enabled row.
    parent.setEnabled (true);
    row.mouseMove (mouseEventAt (row, c));
    // The middle of the chip's top edge, where the outline runs and neither the label nor a corner
    // is in the way.
    const auto edge = row.chips[1].toggle->getBounds().getCentre().withY (row.chips[1].toggle->getY());
    const auto plain = row.createComponentSnapshot (row.getLocalBounds());
    row.mouseExit (mouseEventAt (row, c));
    const auto unlit = row.createComponentSnapshot (row.getLocalBounds());
    EXPECT_EQ (plain.getPixelAt (edge.x, edge.y), lit.getPixelAt (edge.x, edge.y));
    EXPECT_NE (lit.getPixelAt (edge.x, edge.y), unlit.getPixelAt (edge.x, edge.y));
}

TEST (BatchRenameChipRowWindow, ADragThroughThePeerMovesTheChip)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    BatchRenameChipRow row (six);
    std::vector<InfoPart> reported;
    row.onOrderChange = [&] (std::vector<InfoPart> order) { reported = order; };
    quillo::test::TestWindow window (row, 900, 60);
    const auto from = row.chips[0].toggle->getBounds().getCentre();
    // Just right of the centre of the second free slot once the chip is lifted.
    const juce::Point<int> to (row.chips[1].toggle->getWidth() + 6 + row.chips[2].toggle->getWidth() / 2 + 2, from.y);
    // The first drag of 6 pixels passes the threshold and lifts the chip; the second carries it to
    // the target. Past the centre of Type it lands behind that chip, so the word stem becomes
    // third.
    window.mouseDown (from);
    window.mouseDrag (from + juce::Point<int> (6, 0));
    window.mouseDrag (to);
    window.mouseUp (to);
    EXPECT_EQ (reported, (std::vector<InfoPart> { InfoPart::oldName, InfoPart::type, InfoPart::stem, InfoPart::bpm, InfoPart::key, InfoPart::bars }));
}
