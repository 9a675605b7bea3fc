/*
 * Paints table headers into transparent images and reads pixels back, which fixes where the title,
 * sort arrow, funnel and bottom line fall and in which colours. The tests set the look-and-feel's
 * public fields first and paint afterwards, mostly through paintColumn. An alpha of 0 means that
 * nothing was drawn at that pixel, so gaps can be checked as exactly as the marks themselves.
 */
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <gtest/gtest.h>

using quillo::ui::QuilloLookAndFeel;

namespace
{
// A header of one column, painted by the look-and-feel into an image.
juce::Image paintColumn (QuilloLookAndFeel& lnf, int columnId, int flags, int w, int h, bool hovered = false)
{
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&lnf);
    header.addColumn ("Key", columnId, w);
    header.setBounds (0, 0, w, h);
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        // The one hovered argument stands for both mouse-over and mouse-down.
        lnf.drawTableHeaderColumn (g, header, "Key", columnId, w, h, hovered, hovered, flags);
    }
    // Detached before the header is destroyed, so that no component still refers to the caller's
    // look-and-feel.
    header.setLookAndFeel (nullptr);
    return image;
}

// Walks the bounds of a, so both images are expected to have the same size; the first differing
// pixel ends the search.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (QuilloLookAndFeel, SetsTheThemeColours)
{
    QuilloLookAndFeel lnf;
    EXPECT_EQ (lnf.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff1a1a1a));
    EXPECT_EQ (lnf.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffff8c00));
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0x33ff8c00));
    EXPECT_EQ (lnf.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff1a1a1a));
    // No column counts as filtered until a caller fills the set.
    EXPECT_TRUE (lnf.filteredColumnIds.empty());
}

TEST (QuilloLookAndFeel, SortedFilterableColumnPlacesArrowAndFunnel)
{
    QuilloLookAndFeel lnf;
    const int w = 120, h = 24;
    const auto plain = paintColumn (lnf, 4, juce::TableHeaderComponent::sortedForwards, w, h);

    // The arrow spans w-34 .. w-22, the funnel w-18 .. w-6 (its stem at w-13 .. w-11).
    EXPECT_EQ (plain.getPixelAt (w - 28, h / 2 + 2), juce::Colour (0xffff8c00));
    EXPECT_EQ (plain.getPixelAt (w - 12, h / 2 + 4), juce::Colour (0xff8a8a8a));
    EXPECT_EQ (plain.getPixelAt (w - 20, h / 2).getAlpha(), 0); // the gap between them
    EXPECT_EQ (plain.getPixelAt (w - 3, h / 2).getAlpha(), 0);

    // Filtering the column turns its funnel from grey to orange; the arrow keeps its place and
    // colour.
    lnf.filteredColumnIds = { 4 };
    const auto filtered = paintColumn (lnf, 4, juce::TableHeaderComponent::sortedForwards, w, h);
    EXPECT_EQ (filtered.getPixelAt (w - 12, h / 2 + 4), juce::Colour (0xffff8c00));
    EXPECT_EQ (filtered.getPixelAt (w - 28, h / 2 + 2), juce::Colour (0xffff8c00));
}

TEST (QuilloLookAndFeel, FunnelsBelongToFilterableIdsOnly)
{
    QuilloLookAndFeel lnf;
    // Columns 3 and 9 are listed as filtered and still get no funnel: the set only colours a
    // funnel, it does not grant one.
    lnf.filteredColumnIds = { 3, 9 };
    for (int id : { 1, 2, 3, 9, 10, 13 })
    {
        // The pixel (108, 16) is the funnel's stem for a column 120 wide and 24 high.
        const auto image = paintColumn (lnf, id, 0, 120, 24);
        EXPECT_EQ (image.getPixelAt (120 - 12, 16).getAlpha(), 0) << id;
    }
    for (int id : { 4, 5, 6, 7, 8, 11, 12, 18 })
        EXPECT_EQ (paintColumn (lnf, id, 0, 120, 24).getPixelAt (120 - 12, 16), juce::Colour (0xff8a8a8a)) << id;
}

TEST (QuilloLookAndFeel, HoverAndPressChangeNothing)
{
    QuilloLookAndFeel lnf;
    // A filtered and sorted column shows both markers, so the comparison covers the title, arrow
    // and funnel at once.
    lnf.filteredColumnIds = { 5 };
    const auto idle = paintColumn (lnf, 5, juce::TableHeaderComponent::sortedBackwards, 140, 24, false);
    const auto hovered = paintColumn (lnf, 5, juce::TableHeaderComponent::sortedBackwards, 140, 24, true);
    EXPECT_TRUE (sameImage (idle, hovered));
}

TEST (QuilloLookAndFeel, LongTitleNeverRunsIntoTheArrow)
{
    QuilloLookAndFeel lnf;
    // At w = 90 the title area ends at 54 and the arrow starts at 56, so the loop below checks the
    // single pixel column x = 55 over the full height.
    const int w = 90, h = 24;
    juce::TableHeaderComponent header;
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        lnf.drawTableHeaderColumn (g, header, "A very long column title indeed", 4, w, h, false, false,
                                   juce::TableHeaderComponent::sortedForwards);
    }
    // Between the title area (ends at w-40+4) and the arrow (starts at w-34) nothing is drawn.
    for (int y = 0; y < h; ++y)
        for (int x = w - 35; x < w - 34; ++x)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST (QuilloLookAndFeel, EmptyHeaderPaintsFillAndBottomLine)
{
    QuilloLookAndFeel lnf;
    // There are no columns, so the background has to cover the full width by itself; x = 49 is the
    // last pixel column and y = 19 the last row.
    juce::TableHeaderComponent header;
    header.setBounds (0, 0, 50, 20);
    juce::Image image (juce::Image::ARGB, 50, 20, true);
    {
        juce::Graphics g (image);
        lnf.drawTableHeaderBackground (g, header);
    }
    EXPECT_EQ (image.getPixelAt (10, 5), juce::Colour (0xff242424));
    EXPECT_EQ (image.getPixelAt (49, 5), juce::Colour (0xff242424));
    EXPECT_EQ (image.getPixelAt (10, 19), juce::Colour (0xff3a3a3a));
}

TEST (QuilloLookAndFeel, HeaderOptionsDropMarkersKeepTheBottomBandAndCentreTitles)
{
    QuilloLookAndFeel lnf;
    lnf.showColumnMarkers = false;
    // Of the 34 px height the inset leaves a title band of 34 - 12 = 22 rows, which is the limit
    // checked for the ink below.
    lnf.headerBottomInset = 12;
    lnf.centredTitleColumnIds = { 10 };
    const int w = 120, h = 34;
    // The ink's extent: rows and columns holding any drawn pixel.
    auto inked = [] (const juce::Image& image)
    {
        // Stays empty if nothing was drawn; otherwise it grows to enclose each inked pixel. Its
        // bottom is exclusive, so a bottom of 22 means the last inked row is 21.
        juce::Rectangle<int> area;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
        return area;
    };

    EXPECT_EQ (paintColumn (lnf, 4, 0, w, h).getPixelAt (w - 12, 16).getAlpha(), 0) << "no filter marker";
    const auto sorted = paintColumn (lnf, 4, juce::TableHeaderComponent::sortedForwards, w, h);
    const auto sortedInk = inked (sorted);
    EXPECT_GE (sortedInk.getY(), 2);
    EXPECT_LE (sortedInk.getBottom(), 22) << "title and arrow stay above the band";
    // With the funnel gone the arrow moves to the right end, from around w - 28 to around w - 8.
    // The row is 22 / 2 + 2 = 13, the same offset from the middle as in a plain header.
    EXPECT_EQ (sorted.getPixelAt (w - 8, 13), juce::Colour (0xffff8c00)) << "the arrow is centred in the title band";

    // Neither column 9 nor column 10 is sorted and markers are off, so the ink is the title alone.
    const auto left = inked (paintColumn (lnf, 9, 0, w, h));
    const auto centred = inked (paintColumn (lnf, 10, 0, w, h));
    EXPECT_LE (left.getX(), 6);
    // The centre of the title area is 4 + 116 / 2 = 62; 3 px of play allow for the shapes of the
    // letters.
    EXPECT_NEAR (centred.getCentreX(), 4 + (w - 4) / 2, 3);

    // Defaults: the browse table keeps its markers.
    QuilloLookAndFeel browse;
    EXPECT_EQ (paintColumn (browse, 4, 0, w, 24).getPixelAt (w - 12, 16), juce::Colour (0xff8a8a8a));
}
