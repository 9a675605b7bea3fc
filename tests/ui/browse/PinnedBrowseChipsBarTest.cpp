/*
 * Drives the bar of fixed and pinned chips directly, without a window or a running message loop.
 * Laying out the chips yields a list of hits, one per chip, divider and plus button, and the
 * tooltip checks and simulated clicks take their positions from it. Chips are set first, then laid
 * out or painted, then hit. Hover and flash animation are advanced by calling the timer callback
 * by hand.
 */
#include "ui/browse/PinnedBrowseChipsBar.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using quillo::ui::PinnedBrowseChipsBar;
using Chip = PinnedBrowseChipsBar::Chip;

namespace
{
// The key is built from the lowercased label, so "All" becomes "collection:static:all", the key
// the click test expects.
Chip fixedChip (const juce::String& label) { return { 0, "collection:static:" + label.toLowerCase(), label, 0, false, true, false, false }; }
Chip folderChip (const juce::String& key, const juce::String& label) { return { 1, key, label, 0, false, true, true, false }; }

// One event shape serves release, move and exit alike, because the tests call the handlers
// directly.
juce::MouseEvent releaseAt (PinnedBrowseChipsBar& bar, juce::Point<int> p) { return quillo::test::mouseEventAt (bar, p.toFloat()); }
} // namespace

TEST (PinnedBrowseChipsBar, EmptyBarHasOnlyThePlusButton)
{
    PinnedBrowseChipsBar bar;
    // 8 px above, the 22 px button and 8 px below make 38.
    EXPECT_EQ (bar.layoutChips (300, true), 38);
    ASSERT_EQ (bar.hits.size(), 1u);
    EXPECT_TRUE (bar.hits[0].isAdd);
    EXPECT_EQ (bar.hits[0].bounds, juce::Rectangle<int> (8, 8, 22, 22));
    EXPECT_EQ (bar.tooltipAt ({ 15, 15 }), "Pin folder or collection");
}

TEST (PinnedBrowseChipsBar, LayoutDividerAndWrapping)
{
    const auto font = PinnedBrowseChipsBar::chipFont();
    EXPECT_EQ (PinnedBrowseChipsBar::chipWidth (fixedChip ("A"), font), 34);
    // The label is 200 characters long, yet the chip stops at 190 px.
    EXPECT_EQ (PinnedBrowseChipsBar::chipWidth (fixedChip (juce::String::repeatedString ("Long ", 40)), font), 190);

    PinnedBrowseChipsBar bar;
    bar.setChips ({ fixedChip ("All") }, {});
    bar.layoutChips (300, true);
    ASSERT_EQ (bar.hits.size(), 2u) << "fixed chips only: no divider";

    bar.setChips ({}, { folderChip ("folder:/a", "Drums") });
    bar.layoutChips (300, true);
    // Divider, chip and plus button, in that order. The divider ends at x = 12, and the chip
    // follows 8 px later at 20.
    ASSERT_EQ (bar.hits.size(), 3u);
    EXPECT_EQ (bar.hits[0].index, -1);
    EXPECT_EQ (bar.hits[0].bounds, juce::Rectangle<int> (11, 11, 1, 16)) << "divider precedes the first pinned chip";
    const auto chip = bar.hits[1].bounds;
    EXPECT_EQ (chip.getX(), 20);
    EXPECT_EQ (bar.hits[1].closeBounds, juce::Rectangle<int> (chip.getRight() - 14, 8, 14, 22));

    // Below 17 px counts as 17: every item after the first wraps to a row of its own.
    bar.setChips ({ fixedChip ("All"), fixedChip ("Favorites") }, {});
    // Rows are 22 px high with 5 px between them, so their tops lie at 8, 35 and 62, and the total
    // is 92.
    EXPECT_EQ (bar.layoutChips (3, true), 8 + 27 * 2 + 22 + 8);
    EXPECT_EQ (bar.hits[1].bounds.getY(), 35);
    EXPECT_EQ (bar.hits[2].bounds.getPosition(), juce::Point<int> (8, 62));
}

TEST (PinnedBrowseChipsBar, ClicksAndMissingChips)
{
    PinnedBrowseChipsBar bar;
    bar.setSize (400, 60);
    Chip missing = folderChip ("folder:/gone", "Gone");
    missing.missing = true;
    missing.available = false;
    bar.setChips ({ fixedChip ("All") }, { folderChip ("folder:/a", "Drums"), missing });

    juce::StringArray events;
    bar.onChipClicked = [&] (const Chip& c) { events.add ("click " + c.key); };
    bar.onChipRemoved = [&] (const Chip& c)
    {
        // Reads the key before setChips, since c may refer to an element of the list that the next
        // line replaces.
        events.add ("unpin " + c.key);
        bar.setChips (bar.fixedChips, {}); // the owner refreshes from inside the click
    };
    bar.onAddClicked = [&] { events.add ("add"); };

    juce::Image image (juce::Image::ARGB, 400, 60, true);
    {
        juce::Graphics g (image);
        bar.paint (g);
    }
    // In order: the fixed chip, the divider, Drums, Gone and the plus button.
    ASSERT_EQ (bar.hits.size(), 5u);
    // Copies, because the unpin below replaces the chips and the hit list may be rebuilt under a
    // reference.
    const auto drums = bar.hits[2], gone = bar.hits[3];
    EXPECT_EQ (bar.tooltipAt (gone.bounds.getCentre().withX (gone.bounds.getX() + 4)), "Pinned item is missing. Click x to unpin.");
    EXPECT_EQ (bar.tooltipAt (drums.closeBounds.getCentre()), "Unpin");
    EXPECT_EQ (bar.tooltipAt (bar.hits[1].bounds.getCentre()), "");

    bar.mouseUp (releaseAt (bar, bar.hits[0].bounds.getCentre()));
    bar.mouseUp (releaseAt (bar, drums.bounds.getTopLeft() + juce::Point<int> (3, 3)));
    // The same spot that clicks Drums unpins Gone: a missing chip need not be hit on its x.
    bar.mouseUp (releaseAt (bar, gone.bounds.getTopLeft() + juce::Point<int> (3, 3)));
    EXPECT_EQ (events.joinIntoString ("|"), "click collection:static:all|click folder:/a|unpin folder:/gone");
    EXPECT_TRUE (bar.pinnedChips.empty());
    bar.mouseUp (releaseAt (bar, bar.hits.back().bounds.getCentre()));
    EXPECT_EQ (events[3], "add");
}

TEST (PinnedBrowseChipsBar, PlusTurnsAndPopInsAreForgotten)
{
    PinnedBrowseChipsBar bar;
    bar.setSize (300, 40);
    bar.setChips ({}, { folderChip ("folder:/a", "A") });
    EXPECT_EQ (bar.flashStarts.count ("folder:/a"), 1u) << "the first fill pops every pinned chip in";
    bar.setChips ({}, { folderChip ("folder:/a", "A") });
    bar.layoutChips (300, true);

    bar.mouseMove (releaseAt (bar, bar.hits.back().bounds.getCentre()));
    // -2 stands for the hovered plus button, and -1 below for no hover.
    EXPECT_EQ (bar.hoveredIndex, -2);
    // Sixty ticks are enough for the angle to settle on its target with no real time passing.
    for (int i = 0; i < 60; ++i)
        bar.timerCallback();
    EXPECT_FLOAT_EQ (bar.plusAngle, juce::MathConstants<float>::pi / 4.0f);

    // Backdates the flash by 300 ms, as the loop of ticks takes too little time for it to run out
    // by itself.
    bar.flashStarts["folder:/a"] = juce::Time::getMillisecondCounter() - 300;
    bar.mouseExit (releaseAt (bar, { -5, -5 }));
    EXPECT_EQ (bar.hoveredIndex, -1);
    for (int i = 0; i < 60; ++i)
        bar.timerCallback();
    EXPECT_FLOAT_EQ (bar.plusAngle, 0.0f);
    EXPECT_TRUE (bar.flashStarts.empty());
}
