/*
 * Checks the tab strip's count badges, layout, mouse handling and painting without opening a
 * window. A fixture feeds the strip its titles and active index through callbacks and records the
 * selections and reorders it reports. Mouse events are built by hand and passed straight to the
 * handlers, always as a press, a drag and a release, since the release decides between selecting
 * and moving.
 */
#include "ui/browse/BrowseTabStrip.h"

#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

using quillo::ui::BrowseTabStrip;

TEST (BrowseTabStrip, CountBadges)
{
    struct Case { std::int64_t count; bool provisional; const char* text; };
    // Counts are cut to three significant digits and trailing zeros dropped, so 1500 gives "1.5
    // K". The unit is chosen before rounding: 999999 stays in thousands and reads "1000 K", and
    // 9999 rounds up to "10 K". Negative counts show as 0, and a provisional count gains a "+".
    for (const auto c : { Case { 0, false, "0" }, Case { -5, false, "0" }, Case { 999, false, "999" }, Case { 1000, false, "1 K" },
                          Case { 1234, false, "1.23 K" }, Case { 1500, false, "1.5 K" }, Case { 12345, false, "12.3 K" },
                          Case { 9999, false, "10 K" }, Case { 999999, false, "1000 K" }, Case { 1000000, false, "1 M" },
                          Case { 2345678, false, "2.35 M" }, Case { 500, true, "500+" }, Case { 1500, true, "1.5 K+" } })
        EXPECT_EQ (quillo::ui::formatBrowseTabCountBadge (c.count, c.provisional), c.text) << c.count;

    // The language holds until the scope ends, so it is set only after the table with decimal
    // points has been checked.
    const quillo::test::UiLanguageScope german ("de");
    EXPECT_EQ (quillo::ui::formatBrowseTabCountBadge (1500, false), "1,5 K");
}

namespace
{
// The callbacks capture this, so a fixture must stay where it was built. They read titles and
// active at call time, which lets a test change active after construction.
struct Strip
{
    BrowseTabStrip strip;
    juce::StringArray titles;
    int active = 0;
    std::vector<std::pair<int, int>> reorders;
    std::vector<int> selected;

    explicit Strip (juce::StringArray t, int width = 800) : titles (std::move (t))
    {
        strip.getTabCount = [this] { return titles.size(); };
        strip.getActiveIndex = [this] { return active; };
        strip.getTitle = [this] (int i) { return titles[i]; };
        strip.onReorder = [this] (int from, int to) { reorders.emplace_back (from, to); };
        strip.onSelectTab = [this] (int i) { selected.push_back (i); };
        // Sizing comes last because it can trigger a layout, which needs the callbacks in place.
        strip.setBounds (0, 0, width, 26);
    }

    // The dragged flag is false even for a drag, so the strip has to tell a drag from a click by
    // the distance between p and down.
    juce::MouseEvent event (juce::Point<int> p, juce::Point<int> down)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, p.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &strip, &strip, juce::Time::getCurrentTime(),
                                 down.toFloat(), juce::Time::getCurrentTime(), 1, false);
    }
};
} // namespace

TEST (BrowseTabStrip, TabWidthsAndOverflow)
{
    Strip s ({ "A", juce::String::repeatedString ("Long title ", 10), juce::String::repeatedString ("Other long ", 10) });
    s.active = 1;
    const auto& tabs = s.strip.tabLayout();
    ASSERT_EQ (tabs.size(), 3u);
    // A short title still gets the 64-pixel minimum. Of the two long ones the active tab is
    // allowed 230 pixels and the other 170. All three need 464 pixels, well within 800, so nothing
    // is squeezed here.
    EXPECT_EQ (tabs[0], juce::Rectangle<int> (2, 3, 64, 23));
    EXPECT_EQ (tabs[1].getWidth(), 230);
    EXPECT_EQ (tabs[2].getWidth(), 170);
    EXPECT_EQ (s.strip.getCloseBounds (0), juce::Rectangle<int> (42, 3, 14, 23));

    // Ten wide tabs that do not fit all take avail / n.
    juce::StringArray ten;
    for (int i = 0; i < 10; ++i)
        ten.add (juce::String::repeatedString ("w", 20));
    Strip crowded (ten, 500);
    // This leaves 470 pixels, and a tenth of that is 47, so the 64-pixel minimum decides the
    // width. Ten such tabs would need 640, yet no rectangle may end beyond 472.
    const int avail = 500 - 26 - 4;
    for (const auto& r : crowded.strip.tabLayout())
        EXPECT_LE (r.getRight(), avail + 2);
    EXPECT_EQ (crowded.strip.tabLayout()[0].getWidth(), juce::jmax (64, avail / 10));

    // A lone tab has no close area, so it cannot be closed from the strip.
    Strip one ({ "Only" });
    EXPECT_TRUE (one.strip.getCloseBounds (0).isEmpty());
}

TEST (BrowseTabStrip, PressDragAndReleaseSelectOrReorder)
{
    Strip s ({ "One", "Two", "Three" });
    const auto& tabs = s.strip.tabLayout();
    // Eight pixels from the left edge keeps the press clear of the close area, which lies near the
    // right edge.
    const auto press = tabs[1].getCentre().withX (tabs[1].getX() + 8);

    // 4 px is a click: the tab is selected on release.
    s.strip.mouseDown (s.event (press, press));
    s.strip.mouseDrag (s.event (press.translated (4, 0), press));
    s.strip.mouseUp (s.event (press.translated (4, 0), press));
    EXPECT_EQ (s.selected, std::vector<int> ({ 1 }));
    EXPECT_TRUE (s.reorders.empty());

    // Dropped on its own right half (before tab 2's centre): no move, a selection.
    const auto ownRight = juce::Point<int> (tabs[1].getRight() - 3, 10);
    s.strip.mouseDown (s.event (press, press));
    s.strip.mouseDrag (s.event (ownRight, press));
    // A drop index names a gap between tabs, not a tab. Gap 2 lies directly after tab 1, so
    // dropping tab 1 there leaves the order as it was.
    EXPECT_EQ (s.strip.dropIndex, 2);
    s.strip.mouseUp (s.event (ownRight, press));
    EXPECT_EQ (s.selected, std::vector<int> ({ 1, 1 }));
    EXPECT_TRUE (s.reorders.empty());

    // Past every centre: to the end.
    const auto end = juce::Point<int> (tabs[2].getRight() + 10, 10);
    s.strip.mouseDown (s.event (press, press));
    s.strip.mouseDrag (s.event (end, press));
    s.strip.mouseUp (s.event (end, press));
    // The target is counted before the tab is taken out: with three tabs, 3 is the gap after the
    // last one.
    EXPECT_EQ (s.reorders, (std::vector<std::pair<int, int>> { { 1, 3 } }));
    EXPECT_EQ (s.strip.pressedIndex, -1);
    EXPECT_EQ (s.strip.dropIndex, -1);
}

TEST (BrowseTabStrip, TheActiveTabCarriesTheAccentBar)
{
    Strip s ({ "One", "Two" });
    s.active = 1;
    s.strip.getBadge = [] (int i) { return i == 1 ? juce::String ("1.2 K") : juce::String(); };
    juce::Image image (juce::Image::ARGB, 800, 26, true);
    {
        // The block ends the Graphics before any pixel is read, so that pending drawing has
        // reached the image.
        juce::Graphics g (image);
        s.strip.paint (g);
    }
    const auto& tabs = s.strip.tabLayout();
    // Row 4 lies just inside the tabs, which start at row 3, and row 25 is the last row of the
    // strip.
    EXPECT_EQ (image.getPixelAt (tabs[1].getX() + 5, 4), juce::Colour (0xffff8c00));
    EXPECT_EQ (image.getPixelAt (tabs[0].getX() + 5, 4), juce::Colour (0xff141414));
    EXPECT_EQ (image.getPixelAt (tabs[0].getX() + 5, 25), juce::Colour (0xff3a3a3a)) << "the bottom rule";
    EXPECT_EQ (image.getPixelAt (tabs[1].getX() + 5, 25), juce::Colour (0xff1a1a1a)) << "open towards the list";
    EXPECT_GT (tabs[1].getWidth(), tabs[0].getWidth()) << "room for the badge";
}
