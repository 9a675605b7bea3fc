/*
 * Pins the pixel arithmetic of the inspector's expanded panel and its one-row collapsed summary.
 * The layout functions take sizes and texts and return rectangles and fit flags, so the cases need
 * no component: they pass a width, usually one pixel on either side of a switch, and compare what
 * comes back. An empty rectangle stands for a part that is not shown. The last test covers the
 * star row, where a mouse position is turned into a star or a new rating.
 */
#include "ui/inspector/InspectorLayout.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui::InspectorLayout;

Expanded layoutOf (int width, int height = 186, bool tempoField = false)
{
    return computeExpanded ({ width, height, tempoField, "Autoplay" });
}

TEST (InspectorLayout, TheThumbnailColumnFollowsTheWidth)
{
    struct Case { int width; int thumb; };
    // 329 and 330 straddle the width where the column appears. 396 and 526 mark the ends of its
    // growth: 130 px more panel gives 130 px more column, 160 to 290, and 900 shows that it stops
    // there.
    for (const auto& c : { Case { 329, 0 }, Case { 330, 160 }, Case { 396, 160 }, Case { 526, 290 }, Case { 900, 290 } })
        EXPECT_EQ (layoutOf (c.width).thumbnail.getWidth(), c.thumb) << c.width;
    EXPECT_TRUE (layoutOf (329).fit.narrow);
    EXPECT_EQ (layoutOf (329).title.getY(), 26) << "narrow: the right column starts under the header";

    const auto tall = layoutOf (400);
    // The bar takes the last 34 px of the height: 186 - 34 = 152.
    EXPECT_EQ (tall.bottomBar, Rect (0, 152, 400, 34));
    EXPECT_EQ (tall.content.getHeight(), 136);
    // A height of 20 is less than the bar's 34, so the bar shrinks to the whole panel and leaves
    // no content.
    const auto tiny = layoutOf (400, 20);
    EXPECT_EQ (tiny.bottomBar, Rect (0, 0, 400, 20));
    EXPECT_TRUE (tiny.content.isEmpty());
}

TEST (InspectorLayout, TheRightColumnSwitchesToAListAt214Pixels)
{
    // Thumbnail column 160 plus a gap of 6: the right column is W - 16 - 166 wide.
    const auto chips = layoutOf (213 + 182);
    ASSERT_FALSE (chips.fit.metaAsList);
    EXPECT_EQ (chips.folderRow.getHeight(), 20);
    EXPECT_EQ (chips.metaRow.getHeight(), 24);
    EXPECT_EQ (chips.stars.getY(), chips.folderRow.getY());
    EXPECT_EQ (chips.stars.getRight(), chips.title.getRight());

    // One pixel more than the chips case: 396 - 182 = 214, with the thumbnail column still at 160.
    const auto list = layoutOf (214 + 182);
    ASSERT_TRUE (list.fit.metaAsList);
    EXPECT_EQ (list.folderRow.getHeight(), 16);
    EXPECT_EQ (list.metaRow.getWidth(), 138);
    EXPECT_EQ (list.metaRow.getHeight(), 52);
    EXPECT_EQ (list.stars.getWidth(), 130);
    EXPECT_EQ (list.stars.getHeight(), 30);
    EXPECT_EQ (list.notes.getX(), list.title.getX() + 144);
    EXPECT_EQ (list.commentsLabel.getHeight(), 13);
}

TEST (InspectorLayout, TheBottomBarDropsItsControlsInOrder)
{
    // From wide to narrow, each step only ever gives something up, in the fixed order.
    int stage = 0;
    // Neighbouring widths are compared with each other, so the loop has to run downwards without
    // resetting the stage.
    for (int width = 1200; width >= 120; width -= 2)
    {
        // The tempo field is asked for, so an empty tempoBox means that it was given up for lack
        // of room.
        const auto e = layoutOf (width, 186, true);
        // Each of the seven terms adds 1 once its item is gone or shortened. The sum shows that
        // nothing comes back on the way down but not which item went, so the checks below tie the
        // items to their order.
        const int now = ! e.fit.labelsShown + (e.tempoBox.isEmpty() ? 1 : 0) + e.fit.autoPlayCompact + e.fit.iconPills + ! e.fit.midiLearnShown
                        + ! e.fit.autoPlayShown + ! e.fit.pillsShown;
        // Equal is allowed because many widths share a stage, and one step may give up several
        // things.
        EXPECT_GE (now, stage) << width;
        stage = now;
        if (! e.fit.labelsShown)
        {
            EXPECT_TRUE (e.transformLabel.isEmpty());
        }
        if (e.tempoBox.isEmpty())
        {
            EXPECT_FALSE (e.fit.labelsShown) << "the captions go before the tempo box, at " << width;
        }
        if (e.fit.iconPills)
        {
            EXPECT_TRUE (e.fit.autoPlayCompact) << width;
        }
        if (! e.fit.midiLearnShown)
        {
            EXPECT_TRUE (e.fit.iconPills) << width;
        }
        if (! e.fit.pillsShown)
        {
            EXPECT_FALSE (e.fit.autoPlayShown) << width;
        }
        if (e.fit.pillsShown && e.fit.iconPills)
        {
            EXPECT_EQ (e.pills[0].getWidth(), 24) << width;
        }
    }
    EXPECT_EQ (stage, 7) << "at the narrowest nothing is left";
    // The two escaped bytes are the UTF-8 form of the multiplication sign, hence the explicit
    // CharPointer_UTF8.
    EXPECT_EQ (speedChipLabels()[2], juce::String (juce::CharPointer_UTF8 ("1\xc3\x97")));
}

TEST (InspectorLayout, TheSummaryShowsPillsAndFactsOnlyWithRoomToSpare)
{
    const Inputs wide { 900, 30, false, "Autoplay" };
    const auto roomy = computeCollapsed (wide, true, "C   4 bar", "groove");
    EXPECT_EQ (roomy.chevronSlot, Rect (6, 4, 20, 22));
    EXPECT_EQ (roomy.playDisc, Rect (30, 4, 20, 22));
    EXPECT_FALSE (roomy.pills[3].isEmpty());
    EXPECT_LT (roomy.pills[0].getRight(), roomy.pills[1].getX());
    EXPECT_FALSE (roomy.metaText.isEmpty());
    EXPECT_GT (roomy.metaText.getX(), roomy.title.getRight());
    EXPECT_LE (roomy.metaText.getRight(), roomy.pills[0].getX());

    const auto tight = computeCollapsed ({ 300, 30, false, "Autoplay" }, true, "C   4 bar", "groove");
    EXPECT_TRUE (tight.pills[0].isEmpty()) << "the pills need 65 px beside them";
    // With the flag false only the summary parts go; the play disc keeps its place in the header.
    const auto open = computeCollapsed (wide, false, "C", "groove");
    EXPECT_TRUE (open.title.isEmpty()) << "expanded: no summary row";
    EXPECT_FALSE (open.playDisc.isEmpty());
}

// At the first width that shows them, the facts leave the bare title row exactly 66 px
// besides their own width, and the pills leave exactly 65 px (60 after their 5 px gap).
TEST (InspectorLayout, TheSummaryGivesUpItsFactsAndPillsAtTheirExactMargins)
{
    // With an empty meta text this gives the bare title row, against which the margins are
    // measured.
    auto summaryAt = [] (int width, const juce::String& meta)
    { return computeCollapsed ({ width, 30, false, "Autoplay" }, true, meta, "groove"); };
    const juce::String meta ("A minor   4 bar   120 bpm");
    // Taken from a roomy layout instead of written as a number, because it depends on the font.
    const int metaWidth = summaryAt (900, meta).metaText.getWidth();
    ASSERT_GT (metaWidth, 0);

    int firstFacts = 0, firstPills = 0;
    // Going up one pixel at a time makes each first width exact; the loop ends once both are
    // found.
    for (int width = 120; width <= 1200 && (firstFacts == 0 || firstPills == 0); ++width)
    {
        const auto s = summaryAt (width, meta);
        if (firstFacts == 0 && ! s.metaText.isEmpty())
            firstFacts = width;
        if (firstPills == 0 && ! s.pills[0].isEmpty())
            firstPills = width;
    }
    ASSERT_GT (firstFacts, 0);
    ASSERT_GT (firstPills, firstFacts);
    EXPECT_EQ (summaryAt (firstFacts, {}).title.getWidth(), metaWidth + 66);
    // One pixel less panel is one pixel less title, which is already too little for the facts.
    EXPECT_EQ (summaryAt (firstFacts - 1, {}).title.getWidth(), metaWidth + 65);
    // The threshold was found with facts in the row and is checked here without them, so the facts
    // must not shift it.
    EXPECT_TRUE (summaryAt (firstPills - 1, {}).pills[3].isEmpty());
    const auto pills = summaryAt (firstPills, {});
    EXPECT_EQ (pills.title.getWidth(), 60);
    EXPECT_EQ (pills.pills[0].getX() - pills.title.getRight(), 5);
}
} // namespace

namespace
{
TEST (InspectorLayout, AStarIsHoveredAndClickedByItsFifthOfTheInnerWidth)
{
    const Rect hoverRow { 10, 4, 130, 16 };
    struct Hover { int offset; int star; };
    // The inner width is 130 - 4 = 126, starting at offset 2. Offset 27 gives 25 * 5 / 126 = 0 and
    // offset 28 gives 26 * 5 / 126 = 1. The 2 px at either end hit no star.
    for (const auto& c : { Hover { 0, -1 }, Hover { 1, -1 }, Hover { 2, 0 }, Hover { 27, 0 }, Hover { 28, 1 }, Hover { 52, 1 },
                           Hover { 53, 2 }, Hover { 77, 2 }, Hover { 78, 3 }, Hover { 102, 3 }, Hover { 103, 4 },
                           Hover { 127, 4 }, Hover { 128, -1 }, Hover { 129, -1 } })
        EXPECT_EQ (starIndexAt (hoverRow, { 10 + c.offset, 8 }), c.star) << c.offset;
    EXPECT_EQ (starIndexAt (hoverRow, { 50, 20 }), -1) << "below the row";
    // A width of 4 leaves no inner width to divide into fifths.
    EXPECT_EQ (starIndexAt ({ 0, 0, 4, 16 }, { 2, 2 }), -1) << "too narrow";

    const Rect clickRow { 20, 0, 104, 16 };
    struct Click { int offset; int current; int rating; };
    // The inner width is 100, so a star takes 20 px, and the result counts from 1, unlike the
    // hover index. Offset 50 is (50 - 2) / 20 = 2, the third star: from a rating of 3 it clears to
    // 0, from 4 it sets 3. A miss is -1, which must stay distinct from 0.
    for (const auto& c : { Click { 2, 0, 1 }, Click { 21, 0, 1 }, Click { 22, 0, 2 }, Click { 41, 0, 2 }, Click { 82, 0, 5 },
                           Click { 101, 0, 5 }, Click { 1, 0, -1 }, Click { 102, 0, -1 }, Click { 50, 3, 0 },
                           Click { 50, 4, 3 } })
        EXPECT_EQ (ratingForStarClick (clickRow, 20 + c.offset, c.current), c.rating) << c.offset << " from " << c.current;
    EXPECT_EQ (ratingForStarClick ({ 0, 0, 4, 16 }, 2, 0), -1);
}
} // namespace
