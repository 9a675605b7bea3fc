/*
 * Paints patterns into off-screen images and reads single pixels back, so that the renderer's
 * layout rules are checked as columns, rows and colours. Small builders make the pattern, and one
 * helper paints it with a set of default arguments for a 100 x 30 tile. Most expected positions
 * start from an inset of 2 px on each side, which leaves 96 x 26 inside such a tile. The pitch
 * axis and the cropping are checked by their returned values, without an image.
 */
#include "ui/notes/NoteThumbnailRenderer.h"

#include <gtest/gtest.h>

namespace
{
using Renderer = NoteThumbnailRenderer;

// Velocity defaults to the MIDI maximum, so the brightness limits in the tests apply to the
// strongest note.
NotePattern::Note note (double start, double length, int pitch, int velocity = 127)
{
    NotePattern::Note n;
    n.startBeats = start;
    n.lengthBeats = length;
    n.pitch = pitch;
    n.velocity = velocity;
    return n;
}

NotePattern patternOf (std::vector<NotePattern::Note> notes)
{
    NotePattern pattern;
    // Narrowing with min and max works only because a fresh pattern starts with its lowest pitch
    // high and its highest pitch low. lastEventBeats is not touched.
    for (const auto& n : notes)
    {
        pattern.lowestPitch = std::min (pattern.lowestPitch, n.pitch);
        pattern.highestPitch = std::max (pattern.highestPitch, n.pitch);
        pattern.lastNoteEndBeats = std::max (pattern.lastNoteEndBeats, n.startBeats + n.lengthBeats);
    }
    pattern.notes = std::move (notes);
    return pattern;
}

struct Paint
{
    int width = 100;
    int height = 30;
    float playhead = -1.0f;
    double axis = 0.0;
    bool loop = false;
    float loopStart = 0.0f, loopEnd = 1.0f;
    bool compact = false;
};

juce::Image render (const NotePattern& pattern, const Renderer::Style& style, const Paint& p)
{
    // An image needs at least one pixel each way, so a 0 x 0 tile gets a 1 x 1 image while paint
    // is still given the empty area. The image starts cleared, so an untouched pixel reads as 0.
    juce::Image image (juce::Image::ARGB, std::max (1, p.width), std::max (1, p.height), true);
    juce::Graphics g (image);
    Renderer::paint (g, { 0, 0, p.width, p.height }, pattern, style, p.playhead, p.axis, p.loop, p.loopStart, p.loopEnd,
                     false, p.compact);
    return image;
}

juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// Takes the largest single channel, so a pure green counts as bright as white, and ignores alpha.
// The right and bottom edges of the area are not included.
int brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            best = std::max ({ best, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue() });
        }
    return best;
}

TEST (NoteThumbnailRenderer, FrameAndInteriorOfAnEmptyTile)
{
    const auto image = render (NotePattern {}, {}, { 40, 20 });
    EXPECT_EQ (argb (image, 0, 10), 0xff3a3a3au);
    EXPECT_EQ (argb (image, 20, 0), 0xff3a3a3au);
    EXPECT_EQ (argb (image, 20, 10), 0xff141414u);
    EXPECT_NEAR (image.getPixelAt (39, 10).getRed(), 0x3a, 1);
}

TEST (NoteThumbnailRenderer, TinyTilesShowOnlyTheFrameOrNothing)
{
    const auto pattern = patternOf ({ note (0, 4, 60) });
    // At 4 px the insets of 2 px use up the whole tile, so neither keys nor playhead may show.
    // Sizes 1 and 5 have no pixel check and only have to be painted without failing.
    for (const int size : { 0, 1, 4, 5 })
    {
        SCOPED_TRACE (size);
        Renderer::Style style;
        style.layout.showKeyboard = true;
        const auto image = render (pattern, style, { size, size, 0.5f });
        if (size == 0)
        {
            EXPECT_EQ (argb (image, 0, 0), 0u);
        }
        if (size == 4)
        {
            EXPECT_LE (brightestIn (image, { 0, 0, 4, 4 }), 0x3a); // no playhead, no keys
        }
    }
}

TEST (NoteThumbnailRenderer, PitchAxisPadsAndWidensToAnOctave)
{
    struct Case { int lowest, highest, low, high; };
    const Case cases[] = {
        { 60, 60, 54, 66 },
        { 0, 4, 0, 12 },      // widening goes upward
        { 123, 127, 115, 127 },
        { 40, 80, 36, 84 },   // pad 10 % of 40
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lowest);
        // 26 px suit the first case: 54 to 66 is 13 rows, as both ends count, and each is 2 px
        // high. The axis spans at least 12 semitones and stays within 0 to 127, so 123 to 127 can
        // only grow downwards, to 115.
        const auto axis = Renderer::pitchAxisFor (patternOf ({ note (0, 1, c.lowest), note (0, 1, c.highest) }), { 0, 0, 10, 26 });
        EXPECT_EQ (axis.lowPitch, c.low);
        EXPECT_EQ (axis.highPitch, c.high);
        EXPECT_DOUBLE_EQ (axis.rowHeight, 26.0 / (c.high - c.low + 1));
    }
    const auto empty = Renderer::pitchAxisFor ({}, { 0, 0, 10, 50 });
    EXPECT_EQ (empty.lowPitch, 48);
    EXPECT_EQ (empty.highPitch, 72);
    EXPECT_DOUBLE_EQ (empty.rowHeight, 2.0);
}

TEST (NoteThumbnailRenderer, NoteSitsOnItsPitchRow)
{
    // Inner 96 x 26 over 54..66: two px per row, pitch 60 covers rows 14 and 15.
    const auto image = render (patternOf ({ note (0, 4, 60) }), {}, {});
    // Pitch 60 lies six rows below the top pitch 66, so it starts at 6 x 2 px plus the 2 px inset,
    // which is y 14.
    for (const int y : { 14, 15 })
        EXPECT_GT (brightestIn (image, { 50, y, 1, 1 }), 0xc0) << y;
    for (const int y : { 12, 13, 16, 17 })
        EXPECT_EQ (argb (image, 50, y), 0xff141414u) << y;
}

TEST (NoteThumbnailRenderer, IdenticalNotesPaintOneNotesPixels)
{
    Renderer::Style style;
    const auto one = render (patternOf ({ note (0, 2, 60, 90), note (1, 3, 64, 60) }), style, {});
    const auto twice = render (patternOf ({ note (0, 2, 60, 90), note (0, 2, 60, 90), note (1, 3, 64, 60) }), style, {});
    // ASSERT stops at the first differing pixel, where EXPECT could report up to 3000 of them.
    for (int y = 0; y < one.getHeight(); ++y)
        for (int x = 0; x < one.getWidth(); ++x)
            ASSERT_EQ (argb (one, x, y), argb (twice, x, y)) << x << "," << y;

    // With flags the first of the two decides the colour.
    const std::vector<uint8_t> firstFlagged { 1, 0 };
    // Flags go by note index, so entry 1 belongs to the repeated note, whose flag must have no
    // effect on the colour.
    const std::vector<uint8_t> secondFlagged { 0, 1 };
    style.marks.flaggedNoteColour = juce::Colour (0xff00ff00);
    // The style holds only a pointer, so the flag list has to stay alive until the tile is
    // painted.
    style.marks.flaggedNotes = &firstFlagged;
    const auto pattern = patternOf ({ note (0, 4, 60), note (0, 4, 60) });
    const auto green = render (pattern, style, {});
    style.marks.flaggedNotes = &secondFlagged;
    const auto grey = render (pattern, style, {});
    EXPECT_GT (green.getPixelAt (50, 14).getGreen(), 0xc0);
    EXPECT_LT (grey.getPixelAt (50, 14).getGreen(), 0x80);
}

TEST (NoteThumbnailRenderer, PlayheadPosition)
{
    // 0.5 gives 2 + 0.5 x 96 = 50. 1.0 would give 98, just outside, and is held at 97, the last
    // inner column; 1.5 ends there too.
    struct Case { float fraction; int column; };
    // Empty pattern, no keyboard: the overlay is the inner area x 2..97.
    const Case cases[] = { { 1.0f, 97 }, { 1.5f, 97 }, { 0.0f, 2 }, { 0.5f, 50 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fraction);
        Paint p;
        p.playhead = c.fraction;
        const auto image = render ({}, {}, p);
        EXPECT_EQ (argb (image, c.column, 15), 0xffffa040u);
    }

    Paint none;
    none.playhead = -1.0f;
    const auto image = render ({}, {}, none);
    for (int x = 0; x < 100; ++x)
        EXPECT_NE (argb (image, x, 15), 0xffffa040u) << x;
}

TEST (NoteThumbnailRenderer, VelocityLaneNeedsTwentyOnePixelsForNotes)
{
    Renderer::Style style;
    style.layout.showVelocityLane = true;
    // The lane is left out, not made smaller, when too little remains for the notes: 50 - 30 = 20
    // px is too few, 51 - 30 = 21 px is enough.
    style.layout.velocityLaneHeight = 30;
    // The notes leave beats 1 to 3 free. Column 60 is at about beat 2.4 of 4, inside that gap, so
    // the pixels read there belong to the lane or the background and not to a note.
    const auto pattern = patternOf ({ note (0, 1, 60), note (3, 1, 72) });
    // Tile height 54: inner 50, lane would start at 22; 55: inner 51, lane from 23.
    const auto without = render (pattern, style, { 100, 54 });
    const auto with = render (pattern, style, { 100, 55 });
    EXPECT_NE (argb (without, 60, 22), 0xff3a3a3au);
    // The lane's top row, 2 + 21 = 23, is its dividing line.
    EXPECT_EQ (argb (with, 60, 23), 0xff3a3a3au);
    EXPECT_EQ (argb (with, 60, 40), 0xff141414u);
}

TEST (NoteThumbnailRenderer, KeyboardAloneBelowTwentyNinePixels)
{
    Renderer::Style style;
    style.layout.showKeyboard = true;
    const auto pattern = patternOf ({ note (0, 4, 60) });
    // The keys take 24 px. A tile 28 px wide has just 24 inside and shows nothing else; at 29 px a
    // single column is left for notes, x 26, which is the one read below.
    const auto narrow = render (pattern, style, { 28, 30 });
    const auto wide = render (pattern, style, { 29, 30 });
    EXPECT_LE (brightestIn (narrow, { 2, 2, 24, 26 }), 0x8a); // keys only, no white note
    EXPECT_GT (brightestIn (wide, { 26, 2, 1, 26 }), 0xc0);
    EXPECT_EQ (argb (narrow, 20, 3), 0xff8a8a8au);
}

TEST (NoteThumbnailRenderer, FullLoopShadesOutsideTheRegion)
{
    Paint p { 104, 20 };
    p.loop = true;
    p.loopStart = 0.25f;
    p.loopEnd = 0.75f;
    const auto image = render ({}, {}, p);
    // Inner area 2..101: the loop spans x 27..77.
    const auto shaded = juce::Colour (0xff141414).overlaidWith (juce::Colour (0x8c000000));
    // The shade has alpha 140 of 255, so the interior's level of 20 drops to about 9. One level of
    // difference is allowed for rounding.
    for (const int x : { 5, 20, 26, 80, 100 })
        EXPECT_NEAR (image.getPixelAt (x, 12).getRed(), shaded.getRed(), 1) << x;
    // Inside the loop a lower bound is enough: the region may be tinted, but not darker than the
    // bare interior.
    for (const int x : { 40, 52, 65 })
        EXPECT_GE (image.getPixelAt (x, 12).getRed(), 0x14) << x;
    EXPECT_GT (image.getPixelAt (27, 12).getRed(), 0x80); // the edge line
}

TEST (NoteThumbnailRenderer, MissingBadgeNeedsTwentyPixels)
{
    // The height of 40 would be enough, so this shows that a width of 19 alone keeps the badge
    // away.
    juce::Image small (juce::Image::ARGB, 19, 40, true);
    {
        juce::Graphics g (small);
        Renderer::paintMissingBadge (g, { 0, 0, 19, 40 });
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 19; ++x)
            ASSERT_EQ (argb (small, x, y), 0u);

    juce::Image badge (juce::Image::ARGB, 60, 40, true);
    {
        // The inner block ends the Graphics before the pixels are read, so that all drawing has
        // reached the image.
        juce::Graphics g (badge);
        Renderer::paintMissingBadge (g, { 0, 0, 60, 40 });
    }
    EXPECT_EQ (argb (badge, 8, 15), 0xffff8c00u); // the triangle, 15 px at a 4-px margin
    EXPECT_EQ (argb (badge, 30, 30), 0u);
}

TEST (NoteThumbnailRenderer, CropToRegion)
{
    const auto pattern = patternOf ({ note (0, 1, 50), note (3, 2, 64), note (8, 1, 70) });
    // Equal bounds are no region, and the pattern comes back with all its notes.
    const auto same = cropPatternToRegion (pattern, 4.0, 4.0);
    EXPECT_EQ (same.notes.size(), 3u);

    // The note from 3 to 5 is cut at 4 and moved to the new start, which leaves 0 to 1. The first
    // note ends too early, and the one at 8 starts on the end, which no longer belongs to the
    // region. The pitch range is taken again from what is left, but the length is the region's 4
    // beats and not the note's end at 1, so the rest at the end is kept.
    const auto cropped = cropPatternToRegion (pattern, 4.0, 8.0);
    ASSERT_EQ (cropped.notes.size(), 1u);
    EXPECT_DOUBLE_EQ (cropped.notes[0].startBeats, 0.0);
    EXPECT_DOUBLE_EQ (cropped.notes[0].lengthBeats, 1.0);
    EXPECT_EQ (cropped.lowestPitch, 64);
    EXPECT_EQ (cropped.highestPitch, 64);
    EXPECT_DOUBLE_EQ (cropped.lastNoteEndBeats, 4.0);
    EXPECT_DOUBLE_EQ (cropped.lastEventBeats, 4.0);

    // Past the last note nothing is left, and the pitch range comes back inverted, 127 to 0, for a
    // pattern without notes.
    const auto nothing = cropPatternToRegion (pattern, 20.0, 30.0);
    EXPECT_TRUE (nothing.notes.empty());
    EXPECT_EQ (nothing.lowestPitch, 127);
    EXPECT_EQ (nothing.highestPitch, 0);
}
} // namespace
