// The file table's rows, header, background and outline as a real window paints them.
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class FileTableLookWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        addMidiFolder ({ "a.mid", "b.mid" });
    }
};
} // namespace

TEST_F (FileTableLookWindow, RowsOf28UnderA22PixelHeaderOnTheDarkBackgroundInAThinOutline)
{
    auto& e = openWindow();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settleList());
    auto& table = e.getBrowse().getFileTable();
    ASSERT_EQ (table.getNumRows(), 2);

    const auto first = e.getLocalArea (&table, table.getRowPosition (0, true));
    const auto second = e.getLocalArea (&table, table.getRowPosition (1, true));
    EXPECT_EQ (first.getHeight(), 28);
    EXPECT_EQ (second.getY() - first.getY(), 28);
    const auto header = e.getLocalArea (&table.getHeader(), table.getHeader().getLocalBounds());
    EXPECT_EQ (header.getHeight(), 22);

    const auto box = e.getLocalArea (&table, table.getLocalBounds());
    ASSERT_TRUE (e.getLocalBounds().contains (box));
    // The outline on the box's left edge; the background just below the last row.
    const int belowRows = second.getBottom() + 6;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->colourAt ({ box.getX(), belowRows }) == juce::Colour (0xff3a3a3a); }, quillo::test::failureDeadline))
        << window->colourAt ({ box.getX(), belowRows }).toDisplayString (true);
    EXPECT_EQ (window->colourAt ({ box.getX() + 20, belowRows }), juce::Colour (0xff1a1a1a));
}

TEST_F (FileTableLookWindow, TheTablesScrollBarIsGreyLikeTheRestOfTheWindow)
{
    auto& e = openWindow();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settleList());
    auto& bar = e.getBrowse().getFileTable().getHorizontalScrollBar();
    ASSERT_TRUE (bar.isShowing()); // the columns are wider than the middle column
    const auto area = e.getLocalArea (&bar, bar.getLocalBounds());
    // The thumb starts at the bar's left end.
    const juce::Point<int> thumb { area.getX() + 12, area.getCentreY() };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->colourAt (thumb) != juce::Colour(); }, quillo::test::failureDeadline));
    const auto c = window->colourAt (thumb);
    EXPECT_LE (juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) - juce::jmin (c.getRed(), c.getGreen(), c.getBlue()), 8)
        << "a coloured thumb: " << c.toDisplayString (true);
    EXPECT_GT (c.getBrightness(), 0.2f) << "no thumb drawn";
}

// A new table shows a rating as five stars a person can count.
TEST_F (FileTableLookWindow, TheRatingColumnShowsFiveStarsLargeEnoughToCount)
{
    auto& e = openWindow();
    e.getBrowse().refreshFiles();
    ASSERT_TRUE (settleList());
    // The first row as the library reports it rated five.
    auto* first = e.getBrowse().getLiveModel()->rows().mutableRowAt (0);
    ASSERT_NE (first, nullptr);
    first->rating = 5;
    const int row = 0;
    const int rating = 8;
    const int width = e.getBrowse().getFileTable().getHeader().getColumnWidth (rating);

    juce::Image cell (juce::Image::ARGB, width, 28, true);
    {
        juce::Graphics g (cell);
        e.getBrowse().getLiveModel()->paintCell (g, row, rating, width, 28, false);
    }
    const auto gold = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 160 && c.getBlue() < 90 && c.getAlpha() > 128; };
    // Each fifth of the band between the 8-pixel margins holds a filled star.
    const int band = width - 16;
    for (int star = 0; star < 5; ++star)
    {
        int pixels = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 8 + star * band / 5; x < 8 + (star + 1) * band / 5; ++x)
                pixels += gold (cell.getPixelAt (x, y)) ? 1 : 0;
        EXPECT_GE (pixels, 12) << "star " << star << " in a " << width << "-pixel column";
    }
}

TEST_F (FileTableLookWindow, AColumnTitleKeepsItsDistanceFromTheFunnelAndTheSortArrow)
{
    auto& e = openWindow();
    auto& header = e.getBrowse().getFileTable().getHeader();
    // Sorted by name, then by "Time Sig": each title beside a funnel, and one beside the arrow too.
    for (const int sortId : { 2, 18 })
    {
        header.setSortColumnId (sortId, true);
        const auto shot = header.createComponentSnapshot (header.getLocalBounds(), true, 1.0f);
        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const int id = header.getColumnIdOfIndex (i, true);
            if (! quillo::ui::QuilloLookAndFeel::showsFilterFunnel (id))
                continue;
            SCOPED_TRACE (header.getColumnName (id) + (sortId == id ? " sorted" : ""));
            const auto column = header.getColumnPosition (i);
            // The marks start at the arrow (sorted) or at the funnel; the title's letters are the bright pixels.
            const int marks = column.getRight() - (sortId == id ? 34 : 18);
            int lastLetter = -1;
            for (int x = column.getX(); x < marks; ++x)
                for (int y = 2; y < header.getHeight() - 4; ++y)
                    if (shot.getPixelAt (x, y).getBrightness() > 0.7f)
                        lastLetter = x;
            ASSERT_GE (lastLetter, column.getX()) << "no title drawn";
            EXPECT_GE (marks - 1 - lastLetter, 5) << "the title touches its marks in a column of " << column.getWidth() << " px";
        }
    }
}
