// The follow marks at pixels on an 800 x 400 grid: the random mode's progress bars and
// the countdown dots both modes draw in the last bar.
#include "ui/midistack/GridFollowMarks.h"

#include "ui/midistack/GridPalette.h"

#include <gtest/gtest.h>

namespace
{
// Opaque black as the ground makes a pixel without a mark compare equal to it exactly, and gives
// half-transparent marks a known colour to blend with.
const juce::Colour black (0xff000000);

juce::Image paint (const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, 800, 400, true);
    juce::Graphics g (image);
    g.fillAll (black);
    draw (g);
    return image;
}

// The values are set independently: nothing ties fraction to the bar index. Indices count from 0,
// so barIndex 3 is the last of 4 bars and the default beat 1 is the second beat.
StackFollow::Progress progress (float fraction, bool lastBar, int beats = 4, int beat = 1)
{
    StackFollow::Progress p;
    p.valid = true;
    p.fraction = fraction;
    p.periodBars = 4;
    p.barIndex = lastBar ? 3 : 1;
    p.beatsPerBar = beats;
    p.beatIndex = beat;
    p.lastBar = lastBar;
    return p;
}

// Only red is compared: 0xd9 * 0x8c / 255 is 217 * 140 / 255 = 119, so 116 to 122 pass. The
// tolerance takes up rounding in the blend, and the hot colour is ruled out first.
bool isDimAmber (juce::Colour c)
{
    // kFollowAmber at alpha 0x8c over black.
    return c != GridPalette::kFollowHot && std::abs (c.getRed() - 0xd9 * 0x8c / 255) <= 3;
}
} // namespace

TEST (GridFollowMarks, RandomModeBarsFollowThePlayingColumnsOnly)
{
    const GridGeometry geo (800, 400);
    const int tb = geo.toolbarH();
    const auto head = geo.columnHeadBounds (1);
    // The pixel positions below rest on this width: the bar is the head less 1 px on each side,
    // 126 - 2 = 124.
    ASSERT_EQ (head.getWidth(), 126) << "fill buttons shown";
    const int x = geo.colX (1) + 1; // 339; the bar is 124 px at fraction 1
    const std::array<bool, 4> playing { false, true, false, false };

    const auto half = paint ([&] (juce::Graphics& g) { GridFollowMarks::paintRandomProgress (g, geo, playing, progress (0.5f, false)); });
    EXPECT_EQ (half.getPixelAt (x + 1, tb + 30), GridPalette::kFollowAmber);
    EXPECT_EQ (half.getPixelAt (x + 60, tb + 31), GridPalette::kFollowAmber);
    // Half of 124 is 62, so offset 60 is still painted and offset 63 is not.
    EXPECT_EQ (half.getPixelAt (x + 63, tb + 30), black) << "half of 124 px";
    EXPECT_EQ (half.getPixelAt (x + 1, tb + 28), black);
    EXPECT_EQ (half.getPixelAt (x + 1, tb + 32), black) << "3 px high";
    EXPECT_EQ (half.getPixelAt (geo.colX (0) + 5, tb + 30), black) << "a column nobody plays";
    EXPECT_EQ (half.getPixelAt (x + 124 - 33 + 2, tb + 19), black) << "no dots before the last bar";

    // valid is left unset, which must suppress the bar even in the playing column.
    StackFollow::Progress invalid;
    const auto none = paint ([&] (juce::Graphics& g) { GridFollowMarks::paintRandomProgress (g, geo, playing, invalid); });
    EXPECT_EQ (none.getPixelAt (x + 1, tb + 30), black);
}

TEST (GridFollowMarks, TheLastBarCountsItsBeatsInDots)
{
    const GridGeometry geo (800, 400);
    const int tb = geo.toolbarH();
    const std::array<bool, 4> playing { false, true, false, false };
    // The bar's right end, 338 + 1 + 124 = 463. The 33 used below is three pitches of 8, one dot
    // of 5 and the inset of 4, so the first dot starts at 430.
    const int right = geo.colX (1) + 1 + 124;
    // Four dots of 5 px at an 8 px pitch end 4 px inside the bar: the first starts at right - 33.
    const auto dotCentre = [&] (int i) { return juce::Point<int> (right - 33 + 8 * i + 2, tb + 18); };

    const auto last = paint ([&] (juce::Graphics& g) { GridFollowMarks::paintRandomProgress (g, geo, playing, progress (0.9f, true, 4, 1)); });
    EXPECT_EQ (last.getPixelAt (geo.colX (1) + 2, tb + 30), GridPalette::kFollowHot) << "the bar turns hot";
    EXPECT_EQ (last.getPixelAt (dotCentre (0).x, dotCentre (0).y), GridPalette::kFollowHot);
    EXPECT_EQ (last.getPixelAt (dotCentre (1).x, dotCentre (1).y), GridPalette::kFollowHot) << "up to the current beat";
    EXPECT_TRUE (isDimAmber (last.getPixelAt (dotCentre (2).x, dotCentre (2).y)));
    EXPECT_TRUE (isDimAmber (last.getPixelAt (dotCentre (3).x, dotCentre (3).y)));
    // One position past each end of the row stays black, so there are exactly four dots.
    EXPECT_EQ (last.getPixelAt (dotCentre (4).x, dotCentre (4).y), black);
    EXPECT_EQ (last.getPixelAt (dotCentre (-1).x, dotCentre (-1).y), black);

    // Eight beats need 65 px: more than half the bar less 8.
    const auto crowded = paint ([&] (juce::Graphics& g) { GridFollowMarks::paintRandomProgress (g, geo, playing, progress (0.9f, true, 8, 7)); });
    // Eight dots take 7 * 8 + 5 + 4 = 65 px and the limit is 124 / 2 - 8 = 54, so none are drawn.
    // The row would start 32 px further left than four dots do, hence the loop from -4.
    for (int i = -4; i < 4; ++i)
        EXPECT_EQ (crowded.getPixelAt (dotCentre (i).x, dotCentre (i).y), black) << i;

    // The round-robin head draws the same dots, centred in the head.
    const auto head = geo.columnHeadBounds (2).toFloat();
    const auto roundRobin = paint ([&] (juce::Graphics& g) { GridFollowMarks::paintNextColumnHead (g, head, progress (0.9f, true, 3, 0)); });
    // Three dots of 5 px with two gaps of 3 px are 21 px wide and end 4 px inside the head; the
    // last 2 steps to the middle of the first dot. For this head that is 616 - 21 - 4 + 2 = 593.
    const int headDot0 = (int) head.getRight() - (5 * 3 + 3 * 2) - 4 + 2;
    const int headY = (int) (head.getY() + head.getHeight() / 2.0f) - 1;
    EXPECT_EQ (roundRobin.getPixelAt (headDot0, headY), GridPalette::kFollowHot);
    // beatIndex 0 lights the first dot only, so the second must not be hot.
    EXPECT_NE (roundRobin.getPixelAt (headDot0 + 8, headY), GridPalette::kFollowHot);
    const auto early = paint ([&] (juce::Graphics& g) { GridFollowMarks::paintNextColumnHead (g, head, progress (0.3f, false, 3, 0)); });
    EXPECT_NE (early.getPixelAt (headDot0, headY), GridPalette::kFollowHot) << "dots only in the last bar";
}
