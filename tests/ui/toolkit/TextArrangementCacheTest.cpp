/*
 * Draws the same text through the cache and through the framework's own drawText and requires
 * identical pixels. A Case holds the inputs of one draw, and picture renders it onto a fresh
 * image, with the draw call passed in so that both ways share the same set-up. Repeated draws with
 * one cache reach its stored layouts and pictures, whose count and bytes are checked as well.
 */
#include "ui/toolkit/TextArrangementCache.h"

#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

using quillo::ui::TextArrangementCache;

namespace
{
struct Case
{
    juce::String text;
    float height;
    int style;
    juce::Rectangle<float> area;
    juce::Justification justification;
    bool ellipses;
};

// The loops follow the size of the first image, so both are expected to be equally large, as those
// from picture are.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The scale is applied before the origin, so the origin is scaled too: (17, 23) at scale 2 lands
// on pixel (34, 46). The background is opaque, which makes blended glyph edges part of the
// comparison.
template <typename Draw>
juce::Image picture (const Case& c, juce::Point<int> origin, Draw&& draw, juce::Colour colour = juce::Colour (0xffe8e8e8),
                     float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, 240, 60, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202020));
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setOrigin (origin);
    g.setFont (quillo::ui::uiFont (c.height, c.style));
    g.setColour (colour);
    draw (g, c);
    return image;
}

// The second and third entries differ only in the ellipses flag. The fifth starts at a fractional
// position, and the last is a text made of a single ellipsis character.
const Case cases[] {
    { "Bass groove 07", 13.0f, juce::Font::plain, { 6.0f, 0.0f, 180.0f, 26.0f }, juce::Justification::centredLeft, true },
    { "A name far too long for the cell it is shown in", 11.0f, juce::Font::plain, { 6.0f, 0.0f, 90.0f, 26.0f },
      juce::Justification::centredLeft, true },
    { "A name far too long for the cell it is shown in", 11.0f, juce::Font::plain, { 6.0f, 0.0f, 90.0f, 26.0f },
      juce::Justification::centredLeft, false },
    { "Send to MidiStack", 13.0f, juce::Font::bold, { 13.0f, 3.0f, 70.0f, 26.0f }, juce::Justification::centred, false },
    { "120", 11.0f, juce::Font::plain, { 6.5f, 0.25f, 40.0f, 20.0f }, juce::Justification::centredRight, true },
    { juce::String::fromUTF8 ("\xe2\x80\xa6"), 11.0f, juce::Font::plain, { 6.0f, 0.0f, 30.0f, 26.0f }, juce::Justification::centredLeft, false },
};
} // namespace

// A text laid out once and drawn again from the cache lands on the framework's pixels,
// wherever the graphics' origin is.
TEST (TextArrangementCache, DrawsWhatTheFrameworkDrawsFirstAndAgain)
{
    TextArrangementCache cache;
    for (const auto& c : cases)
        for (const auto origin : { juce::Point<int> (0, 0), juce::Point<int> (17, 23) })
        {
            const auto expected = picture (c, origin, [] (juce::Graphics& g, const Case& k)
                                           { g.drawText (k.text, k.area, k.justification, k.ellipses); });
            // The first round fills the cache for a new text, the second draws the same text from
            // it.
            for (int round = 0; round < 2; ++round)
            {
                const auto drawn = picture (c, origin, [&cache] (juce::Graphics& g, const Case& k)
                                            { cache.drawText (g, k.text, k.area, k.justification, k.ellipses); });
                EXPECT_TRUE (samePixels (drawn, expected)) << c.text << " round " << round << " origin " << origin.toString();
            }
        }
    // Six cases drawn at two origins for two rounds make 24 draws but six entries, so neither a
    // repeat nor another origin may add one.
    EXPECT_EQ (cache.size(), std::size (cases));
}

// Each input of the layout is part of its key: changing one changes the picture.
TEST (TextArrangementCache, ThePictureFollowsTextFontAreaAndShortening)
{
    TextArrangementCache cache (3); // small, so it also empties itself while drawing
    const Case base = cases[1];
    // Takes the case by value, so an edit changes a copy and base stays as it is for the next
    // variant.
    auto changed = [] (Case c, auto&& edit)
    {
        edit (c);
        return c;
    };
    // Each variant after the first changes one input of base. If that input were left out of the
    // key, the variant could be given the layout of another.
    const Case variants[] {
        base,
        changed (base, [] (Case& c) { c.text = "One name far too long for the cell it is shown in"; }),
        changed (base, [] (Case& c) { c.height = 12.0f; }),
        changed (base, [] (Case& c) { c.style = juce::Font::bold; }),
        changed (base, [] (Case& c) { c.area = c.area.withWidth (120.0f); }),
        changed (base, [] (Case& c) { c.ellipses = false; }),
        changed (base, [] (Case& c) { c.justification = juce::Justification::centredRight; }),
    };
    auto viaCache = [&cache] (juce::Graphics& g, const Case& k) { cache.drawText (g, k.text, k.area, k.justification, k.ellipses); };
    const auto first = picture (variants[0], {}, viaCache);
    for (int round = 0; round < 2; ++round)
        for (size_t i = 1; i < std::size (variants); ++i)
        {
            const auto& v = variants[i];
            const auto drawn = picture (v, {}, viaCache);
            // Differing from the first picture shows that the input counts; matching the framework
            // below shows that the new picture is also the right one.
            EXPECT_FALSE (samePixels (drawn, first)) << i;
            EXPECT_TRUE (samePixels (drawn, picture (v, {}, [] (juce::Graphics& g, const Case& k)
                                                     { g.drawText (k.text, k.area, k.justification, k.ellipses); })))
                << i;
        }
    EXPECT_LE (cache.size(), 3u);
}

// Drawn in a colour, a text is pictured when it is drawn in that colour again and copied
// after that: every draw lands on the framework's pixels in the colour it asks for, the
// first, the pictured and one in a colour the picture was not made in. Where the target
// is scaled the glyphs are drawn instead.
TEST (TextArrangementCache, ATextDrawnInAColourAgainIsCopiedOntoTheFrameworksPixels)
{
    // The runs of equal colours take a text through its first draw, the draw that pictures it and
    // the copy. The changes between them ask for a colour the picture does not have, one colour is
    // translucent, and the last entry returns to the first colour after others were used.
    const juce::Colour colours[] { juce::Colour (0xffe8e8e8), juce::Colour (0xffe8e8e8), juce::Colour (0xffe8e8e8), juce::Colour (0xffff8c00),
                                   juce::Colour (0xffff8c00), juce::Colour (0xa68a8a8a), juce::Colour (0xa68a8a8a), juce::Colour (0xffe8e8e8) };
    for (const float scale : { 1.0f, 2.0f })
    {
        TextArrangementCache cache;
        for (const auto& c : cases)
        {
            // The overload with a colour is given a whole-pixel area. A case whose area changes
            // when rounded, such as the one at x = 6.5, would be laid out elsewhere and is left
            // out.
            const auto area = c.area.toNearestInt();
            if (area.toFloat() != c.area)
                continue;
            for (const auto origin : { juce::Point<int> (0, 0), juce::Point<int> (17, 23) })
                for (size_t round = 0; round < std::size (colours); ++round)
                {
                    const auto colour = colours[round];
                    const auto expected = picture (
                        c, origin, [] (juce::Graphics& g, const Case& k) { g.drawText (k.text, k.area, k.justification, k.ellipses); },
                        colour, scale);
                    // The graphics' own colour is transparent here, so a draw that used it instead
                    // of the colour passed in would leave no text and fail the comparison.
                    const auto drawn = picture (
                        c, origin, [&] (juce::Graphics& g, const Case& k)
                        { cache.drawText (g, colour, k.text, area, k.justification, k.ellipses); }, juce::Colours::transparentBlack,
                        scale);
                    EXPECT_TRUE (samePixels (drawn, expected))
                        << c.text << " round " << round << " origin " << origin.toString() << " scale " << scale;
                }
        }
        // Pictures are kept at scale 1 and not at scale 2, where the right pixels must come from
        // drawing the glyphs.
        if (scale == 1.0f)
            EXPECT_GT (cache.pictureBytes(), 0u);
        else
            EXPECT_EQ (cache.pictureBytes(), 0u);
    }
}

// Pictures past the cache's budget are let go, and a text pictured again after that still
// lands on the framework's pixels.
TEST (TextArrangementCache, PicturesPastTheBudgetAreLetGo)
{
    TextArrangementCache cache;
    // At four bytes a pixel an image of this area takes 1900 * 60 * 4 = 456,000 bytes, so forty of
    // them would come to about 18 MB, well over the 8 MB checked below.
    const juce::Rectangle<int> area (0, 0, 1900, 60);
    auto draw = [&] (const juce::String& text, bool viaCache)
    {
        juce::Image image (juce::Image::ARGB, 1900, 60, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202020));
        g.setFont (quillo::ui::uiFont (40.0f));
        g.setColour (juce::Colour (0xffe8e8e8));
        if (viaCache)
            cache.drawText (g, juce::Colour (0xffe8e8e8), text, area, juce::Justification::centredLeft, false);
        else
            g.drawText (text, area.toFloat(), juce::Justification::centredLeft, false);
        return image;
    };
    const juce::String wide ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    std::size_t most = 0;
    for (int i = 0; i < 40; ++i)
        for (int round = 0; round < 2; ++round)
        {
            draw (wide + juce::String (i), true);
            // The peak is taken after each draw, since the total can fall again when pictures are
            // let go.
            most = std::max (most, cache.pictureBytes());
        }
    EXPECT_GT (most, 4u << 20) << "the texts were pictured";
    EXPECT_LE (most, 8u << 20);
    // Three draws take the earliest text through first draw, picture and copy again, even if
    // nothing of it was left in the cache.
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE (samePixels (draw (wide + "0", true), draw (wide + "0", false))) << round;
}
