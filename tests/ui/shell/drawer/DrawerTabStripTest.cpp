/*
 * Checks the drawer's strip of ten tool tabs by calling its mouse handlers directly and reading
 * back its gesture, callbacks and pixels. The strip's size and collapsed state choose the layout,
 * and the layout decides whether a press selects at once, waits for the release or also opens the
 * drawer. Slots are positions on the strip and tools are ids; the order maps one to the other, so
 * the two numbers often differ.
 */
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/toolkit/ToolText.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using Strip = quillo::ui::DrawerTabStrip;
using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;

namespace
{
// A strip with the callbacks recorded: what was selected, reordered and toggled, in order.
struct Recorded
{
    std::vector<juce::String> calls;

    // The callbacks hold this object's address, so it must stay in place for as long as the strip
    // may call them.
    void attach (Strip& strip)
    {
        strip.onSelect = [this] (int tool) { calls.push_back ("select " + juce::String (tool)); };
        strip.onReorder = [this] (int from, int to) { calls.push_back ("reorder " + juce::String (from) + "," + juce::String (to)); };
        strip.onToggleCollapsed = [this] { calls.push_back ("toggle"); };
    }
};

// The point comes from the strip's current layout, so set its size and collapsed state first.
juce::Point<float> centreOf (const Strip& strip, int slot)
{
    return strip.tabBounds (slot).getCentre().toFloat();
}
} // namespace

// One row holds up to a height of 69 and two rows start at 70. A height of 0 counts as two rows,
// and collapsed gives the rail whatever the height.
TEST (DrawerTabStrip, TheHeightChoosesTheLayout)
{
    Strip strip;
    strip.setSize (434, 69);
    EXPECT_EQ (strip.layout(), Strip::Layout::row);
    strip.setSize (434, 70);
    EXPECT_EQ (strip.layout(), Strip::Layout::twoRows);
    strip.setSize (434, 0);
    EXPECT_EQ (strip.layout(), Strip::Layout::twoRows);
    strip.setCollapsed (true);
    EXPECT_EQ (strip.layout(), Strip::Layout::rail);
}

TEST (DrawerTabStrip, OneRowSelectsOnPressAndNeverDrags)
{
    Strip strip;
    strip.setSize (434, 69);
    Recorded r;
    r.attach (strip);
    // Slot 3 holds tool 8 in this order, so the expected "select 8" shows that the callback gets
    // the tool and not the slot.
    strip.getOrder = [] { return std::array<int, 10> { 5, 6, 7, 8, 9, 0, 1, 2, 3, 4 }; };
    const auto at = centreOf (strip, 3);
    strip.mouseDown (mouseEventAt (strip, at));
    EXPECT_EQ (r.calls, (std::vector<juce::String> { "select 8" }));
    // The 60 px are far beyond the 5 px that start a drag in two rows, so it is the layout that
    // prevents one here.
    strip.mouseDrag (mouseEventFrom (strip, at, at + juce::Point<float> (60, 0)));
    EXPECT_FALSE (strip.getGesture().dragging);
    strip.mouseUp (mouseEventFrom (strip, at, at + juce::Point<float> (60, 0)));
    EXPECT_EQ (r.calls.size(), 1u);
}

TEST (DrawerTabStrip, TwoRowsSelectOnReleaseAndDragToReorder)
{
    Strip strip;
    strip.setSize (434, 70);
    Recorded r;
    r.attach (strip);
    const auto start = centreOf (strip, 0);

    // Less than 5 px of movement is a click: the release selects the default order's tool.
    strip.mouseDown (mouseEventAt (strip, start));
    EXPECT_TRUE (r.calls.empty());
    // A move of (3, 3) is about 4.2 px in a straight line, just under the limit; (5, 0) further
    // down reaches it exactly and starts the drag.
    strip.mouseDrag (mouseEventFrom (strip, start, start + juce::Point<float> (3, 3)));
    EXPECT_FALSE (strip.getGesture().dragging);
    strip.mouseUp (mouseEventFrom (strip, start, start + juce::Point<float> (3, 3)));
    EXPECT_EQ (r.calls, (std::vector<juce::String> { "select 0" }));

    r.calls.clear();
    const auto target = centreOf (strip, 9);
    strip.mouseDown (mouseEventAt (strip, start));
    strip.mouseDrag (mouseEventFrom (strip, start, start + juce::Point<float> (5, 0)));
    EXPECT_TRUE (strip.getGesture().dragging);
    // While a tab is dragged no slot is shown as hovered.
    EXPECT_EQ (strip.getGesture().hoveredSlot, -1);
    strip.mouseDrag (mouseEventFrom (strip, start, target));
    EXPECT_EQ (strip.getGesture().dropSlot, 9);
    strip.mouseUp (mouseEventFrom (strip, start, target));
    // The reorder carries slots, not tools: slot 9 holds tool 5 in the default order. The release
    // after a drag selects nothing, and it clears the gesture back to -1 so the next press starts
    // fresh.
    EXPECT_EQ (r.calls, (std::vector<juce::String> { "reorder 0,9" }));
    EXPECT_FALSE (strip.getGesture().dragging);
    EXPECT_EQ (strip.getGesture().pressedSlot, -1);
    EXPECT_EQ (strip.getGesture().dropSlot, -1);
}

TEST (DrawerTabStrip, ACollapsedPressSelectsThenOpens)
{
    Strip strip;
    strip.setCollapsed (true);
    strip.setSize (18, 300);
    Recorded r;
    r.attach (strip);
    strip.mouseDown (mouseEventAt (strip, centreOf (strip, 2)));
    // Slot 2 holds tool 9 in the default order. The selection must come before the toggle, so the
    // calls are compared in sequence.
    EXPECT_EQ (r.calls, (std::vector<juce::String> { "select 9", "toggle" }));
    r.calls.clear();
    strip.mouseDown (mouseEventAt (strip, { 9.0f, 5.0f })); // above the first slot
    EXPECT_TRUE (r.calls.empty());
}

TEST (DrawerTabStrip, DropSlotIsTheSlotUnderThePointElseTheNearest)
{
    Strip strip;
    // Each slot is 76 wide with a 4 px gap, so slot 0 ends at x 104 and slot 1 starts at 108. The
    // rows are 85 high, the first ending at y 89.
    strip.setSize (452, 186); // columns of 80 from x 28 (right of the tool-header toggle), rows from y 4 and 97
    const struct
    {
        juce::Point<float> p;
        int slot;
    } cases[] = {
        { { 38, 20 }, 0 },    // inside slot 0
        { { 38, 150 }, 5 },   // inside slot 5
        { { 105, 20 }, 0 },   // the gap between slots 0 and 1, nearer to 0
        { { 107, 20 }, 1 },   // the same gap, nearer to 1
        { { -50, 300 }, 5 },  // far below the left edge
        { { 500, 10 }, 4 },   // right of the strip
        { { 106, 93 }, 0 },   // equally near slots 0, 1, 5 and 6: the lowest
    };
    // Every point gets a slot, even one outside the strip, so a drag released anywhere has a place
    // to drop.
    for (const auto& c : cases)
        EXPECT_EQ (strip.posForPoint (c.p), c.slot) << c.p.toString();

    // Exactly between the centres of slots 0 and 1 (66 and 146): the lower slot wins.
    EXPECT_EQ (strip.posForPoint ({ 106.0f, -200.0f }), 0);
}

TEST (DrawerTabStrip, StatusTexts)
{
    Strip strip;
    bool on = true;
    // The three queries share one flag by reference, so changing it later switches all three tools
    // together.
    strip.keyShiftEnabled = strip.chordFitEnabled = strip.grooveEnabled = [&] { return on; };
    strip.keyShiftStatus = [] { return juce::String ("+2"); };
    strip.grooveStatus = [] { return juce::String ("Swing 60%"); };
    strip.chordFitStatus = [] { return juce::String(); };

    // Tool 3 is the key shift, 4 the chord fit and 6 the groove; only the key shift's text gets an
    // arrow in front.
    EXPECT_EQ (strip.getStatusText (3), "-> +2");
    EXPECT_EQ (strip.getStatusText (6), "Swing 60%");
    EXPECT_EQ (strip.getStatusText (4), "");
    EXPECT_EQ (strip.getStatusText (5), "") << "no query and no provider";
    EXPECT_EQ (strip.getStatusText (0), "");
    EXPECT_EQ (strip.getStatusText (9), "");

    on = false;
    // "Off" needs a query that answers false and then replaces the status text, even the empty one
    // of tool 4. Tool 5 has no query, so it stays empty.
    for (const int tool : { 3, 4, 6 })
        EXPECT_EQ (strip.getStatusText (tool), "Off") << tool;
    EXPECT_EQ (strip.getStatusText (5), "");

    strip.keyShiftStatus = [] { return juce::String(); };
    on = true;
    EXPECT_EQ (strip.getStatusText (3), "") << "no arrow before an empty text";
}

TEST (DrawerTabStrip, TooltipsNameTheToolAndItsStatusInTwoRowsOnly)
{
    Strip strip;
    strip.grooveEnabled = [] { return true; };
    strip.grooveStatus = [] { return juce::String ("1/32"); };
    // Tools 0 and 6 change places, which puts the groove in slot 0.
    strip.getOrder = [] { return std::array<int, 10> { 6, 1, 2, 3, 4, 5, 0, 7, 8, 9 }; };
    strip.setSize (434, 186);
    const auto groove = strip.tabBounds (0).getCentre();
    EXPECT_EQ (strip.tooltipAt (groove), "Groove - 1/32\nChanges playback\n" + quillo::ui::ToolText::description (6));
    EXPECT_EQ (strip.tooltipAt ({ 2, 2 }), "");

    // A height of 40 gives the single row, whose tooltip leaves out the status though the provider
    // still has one.
    strip.setSize (434, 40);
    EXPECT_EQ (strip.tooltipAt (strip.tabBounds (0).getCentre()), "Groove\nChanges playback\n" + quillo::ui::ToolText::description (6));
}

TEST (DrawerTabStrip, OrderIdsAreClampedAndAnEmptyOrderIsTheDefault)
{
    Strip strip;
    EXPECT_EQ (strip.order(), (std::array<int, 10> { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 }));
    // Ids are clamped to 0 to 9 one by one: -3 becomes 0 and 14 becomes 9, and the rest keep their
    // places.
    strip.getOrder = [] { return std::array<int, 10> { -3, 1, 2, 3, 4, 5, 6, 7, 8, 14 }; };
    EXPECT_EQ (strip.order(), (std::array<int, 10> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST (DrawerTabStrip, ToolTexts)
{
    using quillo::ui::ToolText;
    EXPECT_EQ (ToolText::name (5), "DrumMap");
    EXPECT_EQ (ToolText::name (9), "Rhythm Transform");
    EXPECT_EQ (ToolText::category (7), "Shows information");
    EXPECT_TRUE (ToolText::description (0).startsWith ("Cell grid: load patterns"));
    // Tool ids run from 0 to 9; one past either end gives an empty text.
    EXPECT_EQ (ToolText::description (10), "");
    EXPECT_EQ (ToolText::description (-1), "");
    EXPECT_EQ (ToolText::iconColour (3), 0xff678eadu);
    EXPECT_EQ (ToolText::tabTint (8), 0xff5fb37au);
}

TEST (DrawerTabStrip, PaintsTheActiveTabOrangeAndTheFloatingTabWhileDragging)
{
    Strip strip;
    strip.setVisible (true);
    strip.setSize (434, 186);
    strip.getActiveTool = [] { return 1; }; // slot 1 in the default order
    const auto shot = [&] { return strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f); };
    const auto active = strip.tabBounds (1), grid = strip.tabBounds (0);
    // Near the top-left corner: below the rounding, above the name.
    const juce::Point<int> inActive (active.getX() + 3, active.getY() + 3), inGrid (grid.getX() + 3, grid.getY() + 3);

    auto image = shot();
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff3a3a3a)) << "the outline";
    EXPECT_EQ (image.getPixelAt (5, 2), juce::Colour (0xff242424)) << "the background";
    const auto orange = image.getPixelAt (inActive.x, inActive.y);
    // The exact shade is left open: orange means red well above blue, grey means the two nearly
    // equal.
    EXPECT_GT (orange.getRed(), orange.getBlue() + 20) << orange.toString();
    const auto grey = image.getPixelAt (inGrid.x, inGrid.y);
    EXPECT_LT (std::abs (grey.getRed() - grey.getBlue()), 3) << grey.toString();

    // Drag slot 1 to the second row: a floating copy follows the mouse, the drop slot is outlined.
    const auto start = active.getCentre().toFloat(), target = strip.tabBounds (7).getCentre().toFloat();
    strip.mouseDown (mouseEventAt (strip, start));
    strip.mouseDrag (mouseEventFrom (strip, start, target));
    // The pixels below mean nothing unless the drag has begun, so the test stops here if it has
    // not.
    ASSERT_TRUE (strip.getGesture().dragging);
    image = shot();
    const auto floating = image.getPixelAt (strip.tabBounds (7).getX() + 3, strip.tabBounds (7).getY() + 3);
    EXPECT_GT (floating.getRed(), floating.getBlue() + 20) << "the active tab's copy over slot 7: " << floating.toString();
    const auto source = image.getPixelAt (inActive.x, inActive.y);
    // Dimming narrows the lead of red over blue, compared with the same pixel before the drag.
    EXPECT_LT (source.getRed() - source.getBlue(), orange.getRed() - orange.getBlue()) << "the source is dimmed";
}
