/*
 * Checks what the file table shows and how it reads clicks, with no window open: cell texts, star
 * and seek clicks, row colours, painted icons and the restored sort order. The text, click and
 * colour tests compare plain return values. The painting tests draw into an off-screen image and
 * then read single pixels, or compare two whole images. One test paints through FileTableModel
 * instead, to show that drawing a row that is not loaded also asks for its page. Expected pixels
 * and star positions depend on the cell sizes passed in, so a change of margins or icon size has
 * to be followed here.
 */
#include "ui/browse/FileTableCells.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Cells = quillo::ui::FileTableCells;
using Row = LibraryBrowse::BrowseRow;

TEST (FileTableCells, TextOfPaintedCells)
{
    // Only the fields set here have a value to show, so tempo, key, last play and type come out as
    // "-". Half a second is a known duration and gives "0" bars rather than the placeholder. The
    // score 0.875 is 87.5 percent and rounds up to "88%".
    Row row;
    row.id = 5;
    row.fileName = "Deep Groove.mid";
    row.duration = 0.5;
    row.trackCount = 3;
    const std::map<juce::int64, float> scores { { 5, 0.875f }, { 6, 0.004f } };

    struct Case
    {
        int column;
        juce::String text;
    };
    for (const auto& c : { Case { Cells::name, "Deep Groove" }, Case { Cells::bars, "0" }, Case { Cells::tempo, "-" },
                           Case { Cells::key, "-" }, Case { Cells::tracks, "3" }, Case { Cells::similarity, "88%" },
                           Case { Cells::lastPlayed, "-" }, Case { Cells::type, "-" }, Case { Cells::octave, "" } })
        EXPECT_EQ (Cells::cellText (row, c.column, true, &scores), c.text) << c.column;

    // Now the opposite cases: a duration of zero has no bar count, and id 7 has no entry in
    // scores, so both cells fall back to "-".
    row.duration = 0.0;
    row.tempo = 121;
    row.id = 7;
    EXPECT_EQ (Cells::cellText (row, Cells::bars, true, &scores), "-");
    EXPECT_EQ (Cells::cellText (row, Cells::tempo, true, &scores), "121");
    EXPECT_EQ (Cells::cellText (row, Cells::similarity, true, &scores), "-");
    // Id 5 has a score again, but the flag passed as false hides it, so a leftover score map
    // cannot show through.
    row.id = 5;
    EXPECT_EQ (Cells::cellText (row, Cells::similarity, false, &scores), "-");

    // Texts shown as stored, the last play as local time to the minute.
    row.lastPlayed = juce::Time (2026, 2, 14, 9, 5, 30).toMilliseconds();
    row.createdAt = "2025-01-02 03:04:05";
    row.timeSignature = "7/8";
    row.genre = "House";
    row.filePath = "/music/Deep Groove.mid";
    row.description = "warm";
    // juce::Time counts months from zero, so the 2 given above prints as 03, and the 30 seconds
    // are cut off, not rounded.
    for (const auto& c : { Case { Cells::lastPlayed, "2026-03-14 09:05" }, Case { Cells::created, "2025-01-02 03:04:05" },
                           Case { Cells::timeSignature, "7/8" }, Case { Cells::genre, "House" },
                           Case { Cells::filePath, "/music/Deep Groove.mid" }, Case { Cells::comments, "warm" } })
        EXPECT_EQ (Cells::cellText (row, c.column, true, &scores), c.text) << c.column;

    // Auto-size measures no placeholder, except the Type cell's own.
    EXPECT_EQ (Cells::autoSizeText (row, Cells::key), "");
    EXPECT_EQ (Cells::autoSizeText (row, Cells::type), "-");
    EXPECT_EQ (Cells::autoSizeText (row, Cells::similarity), "");
}

TEST (FileTableCells, RatingAndSeekClicks)
{
    // Rating column 96 wide: the band is x 8 .. 87, 16 px a star.
    struct Case
    {
        int x, current, expected;
    };
    // Inside the band the star is (x - 8) / 16 + 1 in whole numbers: x 40 gives 32 / 16 + 1 = 3,
    // and x 87 gives 79 / 16 + 1 = 5. Pixels 7 and 88 lie just outside and give -1, which means no
    // change and differs from 0. Clicking the star that equals the current rating clears it, so x
    // 40 with rating 3 gives 0.
    for (const auto c : { Case { 7, 2, -1 }, Case { 88, 2, -1 }, Case { 8, 2, 1 }, Case { 40, 2, 3 }, Case { 40, 5, 3 },
                          Case { 87, 1, 5 }, Case { 40, 3, 0 } })
        EXPECT_EQ (Cells::ratingForClick (c.x, 96, c.current), c.expected) << c.x;
    // A 16 px cell is used up by its two 8 px margins, so no x can hit a star.
    EXPECT_EQ (Cells::ratingForClick (10, 16, 0), -1);

    // The fraction runs from 0 to 1 and is clamped, so x 500 in a 126 px cell still gives 1.0. A
    // cell too narrow to seek in gives a negative number, which callers can tell apart from a seek
    // to the start.
    EXPECT_DOUBLE_EQ (Cells::seekFractionForClick (0, 126), 0.0);
    EXPECT_DOUBLE_EQ (Cells::seekFractionForClick (63, 126), 0.5);
    EXPECT_DOUBLE_EQ (Cells::seekFractionForClick (500, 126), 1.0);
    EXPECT_LT (Cells::seekFractionForClick (5, 12), 0.0);
}

TEST (FileTableCells, RowBackgrounds)
{
    Row ref, plain;
    ref.id = 3;
    plain.id = 4;
    // Even and odd rows alternate between two greys. The first flag outranks everything else, even
    // on the reference row, whose id equals the last argument. With only the second flag on, a row
    // without data takes the darker grey although index 1 is odd, the reference row gets its own
    // tint, and another loaded row keeps its stripe.
    EXPECT_EQ (Cells::rowBackground (0, false, false, nullptr, 0), juce::Colour (0xff1a1a1a));
    EXPECT_EQ (Cells::rowBackground (1, false, false, nullptr, 0), juce::Colour (0xff242424));
    EXPECT_EQ (Cells::rowBackground (1, true, true, &ref, 3), juce::Colour (0x1fff8c00));
    EXPECT_EQ (Cells::rowBackground (1, false, true, nullptr, 3), juce::Colour (0xff1a1a1a));
    EXPECT_EQ (Cells::rowBackground (1, false, true, &ref, 3), juce::Colour (0xff2a2520));
    EXPECT_EQ (Cells::rowBackground (1, false, true, &plain, 3), juce::Colour (0xff242424));
}

TEST (FileTableCells, AnUnloadedRowPaintsAnEllipsisAndAsksForItsPage)
{
    quillo::ui::FileTableModel model;
    // With 500 rows to a page, 1200 rows make pages 0 to 2. Row 700 is on page 1, and its
    // neighbours are requested with it.
    model.rows().setTotal (1200, false);
    std::vector<int> requested;
    model.tableHooks().onPageRequest = [&] (int page) { requested.push_back (page); };

    // The image starts fully transparent, so any alpha above zero found later was put there by
    // paintCell.
    juce::Image image (juce::Image::ARGB, 60, 22, true);
    {
        juce::Graphics g (image);
        model.paintCell (g, 700, Cells::name, 60, 22, false);
    }
    EXPECT_EQ (requested, std::vector<int> ({ 0, 1, 2 }));
    int inked = 0;
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 22; ++y)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (inked, 0);
    EXPECT_EQ (image.getPixelAt (40, 11).getAlpha(), 0) << "the ellipsis sits at the text area's left";
}

TEST (FileTableCells, PlayIconStates)
{
    // The returned image shares its pixels with the one drawn into, and g is gone by the time a
    // caller reads them.
    auto paint = [] (Cells::PlayState state)
    {
        juce::Image image (juce::Image::ARGB, 30, 26, true);
        juce::Graphics g (image);
        Cells::paintPlayIcon (g, 30, 26, state);
        return image;
    };
    // The circle spans x 6 .. 24, y 4 .. 22.
    const auto idle = paint ({});
    EXPECT_EQ (idle.getPixelAt (9, 13), juce::Colour (0xff141414));
    EXPECT_EQ (idle.getPixelAt (14, 13), juce::Colour (0xff8a8a8a)) << "the play triangle";

    // Pixel (14, 13) was inside the triangle when idle. While playing it falls in the gap between
    // the two bars, so only the faint active fill with alpha 0x24 is left there.
    Cells::PlayState playing;
    playing.active = playing.playing = true;
    const auto pause = paint (playing);
    EXPECT_EQ (pause.getPixelAt (12, 13), juce::Colour (0xffff8c00)) << "a pause bar";
    EXPECT_EQ (pause.getPixelAt (14, 13).getAlpha(), 0x24) << "no triangle, the active fill";

    Cells::PlayState armed;
    armed.active = armed.armed = true;
    armed.pulsePhase = 0.0f; // alpha 0.60
    const auto pulse = paint (armed);
    // Drawing with alpha 0.6 over the fill's 36 gives 36 + 219 * 0.6 = 167.4. The tolerance of 3
    // leaves room for rounding in the blend.
    EXPECT_NEAR (pulse.getPixelAt (14, 13).getAlpha(), 0x24 + (255 - 0x24) * 0.6, 3.0);
}

// Stars and play icons copied from a list's pictures look as drawn: on a row's background,
// at two places, each rating and state, from a fresh picture and a kept one, with more
// sizes than are kept. Within a level, where the icon's ring overlaps its fill.
TEST (FileTableCells, PicturedStarsAndPlayIconsLookAsDrawn)
{
    // Both images must have the same size, because only the bounds of a are checked; paint below
    // gives both 200 by 60. The channels are unsigned bytes, but subtracting them yields an int,
    // so a negative difference does not wrap.
    auto within = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                if (std::abs (p.getRed() - q.getRed()) > 1 || std::abs (p.getGreen() - q.getGreen()) > 1
                    || std::abs (p.getBlue() - q.getBlue()) > 1 || std::abs (p.getAlpha() - q.getAlpha()) > 1)
                    return false;
            }
        return true;
    };
    auto paint = [] (auto&& draw)
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        // An opaque ground makes the soft edges blend as they do on a row, so a picture with wrong
        // edge alpha shows up as a wrong colour.
        g.fillAll (juce::Colour (0xff242424));
        draw (g);
        return image;
    };
    // One set of pictures serves both rounds and the icons further down. The second round
    // therefore meets pictures that were kept as well as ones that have to be drawn again.
    Cells::CellPictures pictures;
    for (int round = 0; round < 2; ++round)
        for (const auto size : { juce::Point<int> (108, 26), juce::Point<int> (90, 22), juce::Point<int> (140, 30) })
            for (int rating = 0; rating <= 5; ++rating)
                for (const auto at : { juce::Point<int> (0, 0), juce::Point<int> (37, 21) })
                {
                    // The second point is the opposite corner, not a size. The largest case, 140
                    // by 30 at (37, 21), ends at (177, 51) and still fits the 200 by 60 image.
                    const juce::Rectangle<int> area (at, at + size);
                    // The inner function copies p because p is a parameter of stars, which has
                    // already returned when paint calls the inner function. Area and rating
                    // outlive the call, so references to them are fine. A null p draws directly
                    // and serves as the reference.
                    auto stars = [&] (Cells::CellPictures* p)
                    { return [&, p] (juce::Graphics& g) { Cells::paintRatingStars (g, area, rating, juce::Colours::darkgrey, 0.3f, -1, p); }; };
                    EXPECT_TRUE (within (paint (stars (&pictures)), paint (stars (nullptr))))
                        << "rating " << rating << " size " << size.toString() << " at " << at.toString() << " round " << round;
                }

    Cells::PlayState idle, playing, drums, armed;
    playing.active = playing.playing = true;
    // Same state as playing but with another accent, so a picture looked up without its accent
    // would come back in the wrong colour.
    drums = playing;
    drums.accent = juce::Colour (0xff3fa9f5);
    armed.active = armed.armed = true;
    for (int round = 0; round < 2; ++round)
        for (const auto& state : { idle, playing, drums, armed })
            for (const auto at : { juce::Point<int> (0, 0), juce::Point<int> (61, 17) })
            {
                auto icon = [&] (Cells::CellPictures* p)
                { return [&, p] (juce::Graphics& g) { Cells::paintPlayIcon (g, (float) at.x, (float) at.y, state, p); }; };
                EXPECT_TRUE (within (paint (icon (&pictures)), paint (icon (nullptr))))
                    << "playing " << state.playing << " armed " << state.armed << " at " << at.toString() << " round " << round;
            }
}

// Key and Genre texts too wide for their cell read whole in a shorter form or on two lines;
// texts that fit, and other columns, stay as they are.
TEST (FileTableCells, KeyAndGenreCellsShowTheirTextWhole)
{
    // Widths are measured with the cell's own font, since glyph widths differ between systems.
    // Rounding up and adding one pixel lets the named form just fit while longer forms do not.
    const auto font = Cells::cellFont (Cells::key);
    const int wide = 400, keyWidth = (int) std::ceil (font.getStringWidthFloat ("C# min")) + 1;
    const int rootWidth = (int) std::ceil (font.getStringWidthFloat ("F#m (A)")) + 1;
    // The wider of the two words is taken, so both two-line genres below can use the same width.
    const int genreWidth = (int) std::ceil (juce::jmax (font.getStringWidthFloat ("Lieder"), font.getStringWidthFloat ("Country/"))) + 1;
    struct Case
    {
        int column;
        juce::String text;
        int width;
        juce::StringArray shown;
    };
    // A key steps down only as far as it must: "C# minor", then "C# min", then "C#m", and a major
    // key ends as its bare root "E". A genre breaks at a space, which is dropped, or after a
    // slash, which stays on the first line.
    const Case cases[] = {
        { Cells::key, "C# minor", wide, { "C# minor" } },
        { Cells::key, "C# minor", keyWidth, { "C# min" } },
        { Cells::key, "C# minor", (int) std::ceil (font.getStringWidthFloat ("C#m")) + 1, { "C#m" } },
        { Cells::key, "F# min (A maj)", rootWidth, { "F#m (A)" } },
        { Cells::key, "E major", (int) std::ceil (font.getStringWidthFloat ("E")) + 1, { "E" } },
        { Cells::genre, "Folk Lieder", genreWidth, { "Folk", "Lieder" } },
        { Cells::genre, "Country/Folk", genreWidth, { "Country/", "Folk" } },
        // A word alone wider than the cell keeps the column's own ellipsis rule.
        { Cells::genre, "Soundtrackish", 20, { "Soundtrackish" } },
        { Cells::name, "A Long Name", 10, { "A Long Name" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Cells::shownCellLines (c.column, c.text, c.width, 28), c.shown) << c.text << " in " << c.width;
    // One line of height is one line of text.
    EXPECT_EQ (Cells::shownCellLines (Cells::genre, "Folk Lieder", genreWidth, 12), juce::StringArray { "Folk Lieder" });
}

TEST (FileTableCells, ARestoredSortIsKeptOnlyOnASortableColumn)
{
    struct Case
    {
        int column;
        bool forwards, similarityOn;
        int keptColumn;
        bool keptForwards;
    };
    // Similarity can be sorted only while its flag is on. A refused column falls back to name and
    // also loses its direction, so genre backwards becomes name forwards.
    for (const auto& c : { Case { Cells::tempo, false, false, Cells::tempo, false }, Case { Cells::rating, false, false, Cells::rating, false },
                           Case { Cells::key, true, false, Cells::key, true }, Case { Cells::bars, false, false, Cells::bars, false },
                           Case { Cells::similarity, false, true, Cells::similarity, false },
                           Case { Cells::similarity, false, false, Cells::name, true }, Case { Cells::genre, false, false, Cells::name, true },
                           Case { Cells::filePath, true, true, Cells::name, true } })
    {
        juce::TableHeaderComponent header;
        // The columns have to exist before the sort is set, because the header stores the sort as
        // a mark on the column itself.
        quillo::ui::FileTableColumns::addColumns (header);
        header.setSortColumnId (c.column, c.forwards);
        const auto [column, forwards] = quillo::ui::FileTableColumns::validatedSort (header, c.similarityOn);
        EXPECT_EQ (column, c.keptColumn) << c.column;
        EXPECT_EQ (forwards, c.keptForwards) << c.column;
        // The fallback is also written back to the header, so its arrow and the returned pair
        // agree.
        EXPECT_EQ (header.getSortColumnId(), c.keptColumn) << c.column;
    }
}
