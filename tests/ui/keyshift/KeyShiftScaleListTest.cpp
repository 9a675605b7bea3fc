/*
 * Checks how the scale list arranges its cells for a given width, and how it paints and answers
 * clicks in a window. The list holds no selection of its own: it asks callbacks for the selected
 * id and the dimmed state, and reports a click through another.
 */
#include "ui/keyshift/KeyShiftScaleList.h"

#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::TestWindow;

TEST (KeyShiftScaleList, ColumnsFollowTheWidth)
{
    struct Case { int width, height, secondX; };
    // Cells are 150 wide with 6 px between them, so two columns need 2 * 150 + 6 = 306 and three
    // need 3 * 150 + 2 * 6 = 462. One pixel less drops a column, and at 305 the second cell wraps
    // back to x 0.
    const Case cases[] = { { 305, 560, 0 }, { 306, 368, 156 }, { 461, 368, 156 }, { 462, 304, 156 } };
    for (const auto& c : cases)
    {
        KeyShiftScaleList list;
        list.layoutForWidth (c.width);
        EXPECT_EQ (list.getHeight(), c.height) << c.width;
        EXPECT_EQ (list.getWidth(), c.width);
        EXPECT_EQ (list.rows[1].getX(), c.secondX) << c.width;
        EXPECT_EQ (list.rows[0].getWidth(), 150);
    }
    KeyShiftScaleList list;
    list.layoutForWidth (462);
    EXPECT_EQ (list.rows[2], juce::Rectangle<int> (312, 20, 150, 26));
    EXPECT_EQ (list.rows[3], juce::Rectangle<int> (0, 52, 150, 26));
    // Rows advance by 26 + 6 = 32, the last one included: 20 + 3 * 32 + 8 = 124.
    EXPECT_EQ (list.headers[1], juce::Rectangle<int> (0, 124, 462, 16)); // after three rows of modes and the 8 px gap
}

// A rectangle of width 0 contains no point, so zero widths are enough to rule out a hit.
TEST (KeyShiftScaleList, AZeroWidthListNeverHits)
{
    KeyShiftScaleList list;
    list.layoutForWidth (0);
    for (const auto& r : list.rows)
        EXPECT_EQ (r.getWidth(), 0);
}

// Passes its width to the list, which sets its own height, and gives the colour checks a known
// dark background.
struct Host : juce::Component
{
    KeyShiftScaleList list;
    Host() { addAndMakeVisible (list); }
    void resized() override { list.layoutForWidth (getWidth()); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff242424)); }
};

TEST (KeyShiftScaleListWindow, PaintsTheSelectionAndChoosesWhileDimmed)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    Host host;
    juce::String selected = "dorian";
    bool dimmed = true;
    juce::StringArray chosen;
    host.list.getSelectedScale = [&] { return selected; };
    host.list.isDimmed = [&] { return dimmed; };
    host.list.onScaleChosen = [&] (const juce::String& id) { chosen.add (id); };
    // Created after the callbacks are set, so the first paint can already use them. The size is
    // the two-column one, which shows the whole list.
    TestWindow window (host, 306, 368);

    const auto cellEdge = [&] (int i) { return host.list.rows[(size_t) i].getCentre().translated (-50, 0); };
    const auto dimSelected = window.colourAt (cellEdge (2));
    // Dimming does not block the choice. The callback only records the id, so "dorian" in row 2
    // stays selected for the checks below.
    window.click (cellEdge (11));
    EXPECT_EQ (chosen, juce::StringArray ("blues"));

    dimmed = false;
    host.list.repaint();
    TestWindow::pump();
    const auto lit = window.colourAt (cellEdge (2));
    EXPECT_GT (lit.getRed(), 0xf0);
    EXPECT_GT (lit.getRed(), dimSelected.getRed());
    EXPECT_LT (window.colourAt (cellEdge (0)).getRed(), 0x40) << "an unselected cell stays dark";

    selected = "unknown";
    host.list.repaint();
    TestWindow::pump();
    EXPECT_LT (window.colourAt (cellEdge (2)).getRed(), 0x40) << "an unknown id selects nothing";
}
} // namespace
