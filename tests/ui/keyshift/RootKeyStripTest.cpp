/*
 * Checks the root key strip's geometry, hit testing and painting, which are static functions
 * sharing one layout value. Roots run from 0 for C to 11 for B, and -1 stands for no key. The same
 * fixed layout serves the geometry and hit tests and the painted view, so sample points can be
 * worked out from its numbers.
 */
#include "ui/keyshift/RootKeyStrip.h"

#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::TestWindow;

// The galaxy legend's strip: 266 wide (white keys 38), 38 high (black keys 24).
const auto legend = RootKeyStrip::makeLayout (0, 0, 266, 38);

// White keys are 266 / 7 = 38 wide, so B, the seventh, starts at 6 * 38 = 228. A black key is 26
// wide and centred on the border between two white ones: key 1 starts at 38 - 13 = 25 and key 6 at
// 4 * 38 - 13 = 139.
TEST (RootKeyStrip, LayoutFollowsTheSevenWhiteKeys)
{
    EXPECT_EQ (legend.keys[0], juce::Rectangle<int> (0, 0, 38, 38));
    EXPECT_EQ (legend.keys[11], juce::Rectangle<int> (228, 0, 38, 38));
    EXPECT_EQ (legend.keys[1], juce::Rectangle<int> (25, 0, 26, 24));
    EXPECT_EQ (legend.keys[6], juce::Rectangle<int> (139, 0, 26, 24));
    EXPECT_EQ (legend.keys[10], juce::Rectangle<int> (215, 0, 26, 24));
}

TEST (RootKeyStrip, HitTestPrefersBlackKeysAndKeepsTheGapWithItsWhiteKey)
{
    struct Case { juce::Point<int> point; int root; };
    const Case cases[] = {
        { { 30, 5 }, 1 },    // black over white C
        { { 30, 30 }, 0 },   // below the black key
        { { 37, 30 }, 0 },   // the 1 px gap right of C's fill
        { { 38, 30 }, 2 },
        { { 0, 0 }, 0 },     // left/top edges inside
        { { 265, 37 }, 11 },
        { { 266, 10 }, -1 }, // right edge outside
        { { 10, 38 }, -1 },  // bottom edge outside
        { { -1, 10 }, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RootKeyStrip::hitTest (legend, c.point), c.root) << c.point.toString();

    // The key rectangles are untouched here, so the empty bounds alone must reject the point.
    auto flat = legend;
    flat.bounds.setWidth (0);
    EXPECT_EQ (RootKeyStrip::hitTest (flat, { 30, 30 }), -1);

    // A black key without width cannot be hit, and the point falls through to the white key
    // beneath it.
    auto noBlack = legend;
    noBlack.keys[1].setWidth (0);
    EXPECT_EQ (RootKeyStrip::hitTest (noBlack, { 30, 5 }), 0);
}

// Hands its fields to the static paint function, so a test changes a field, repaints and pumps
// before it samples again.
struct StripView : juce::Component
{
    RootKeyStrip::Layout layout = legend;
    int selected = -1, hovered = -1;
    bool dimmed = false, shaded = true;
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff242424));
        RootKeyStrip::paint (g, layout, selected, hovered, juce::Colour (0xffff8c00), dimmed, 12.0f, shaded);
    }
};

TEST (RootKeyStripWindow, PaintsSelectionHoverGapAndShading)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    StripView view;
    view.selected = 0;
    view.hovered = 2;
    TestWindow window (view, 266, 38);

    EXPECT_EQ (window.colourAt ({ 5, 30 }), juce::Colour (0xffff8c00));
    // x 41 lies in D, which covers 38 to 75, and y 30 is below the 24 px black keys.
    EXPECT_EQ (window.colourAt ({ 41, 30 }), juce::Colour (0xff5a5a6a));
    EXPECT_EQ (window.colourAt ({ 120, 30 }), juce::Colour (0xff505050)); // F
    EXPECT_EQ (window.colourAt ({ 37, 30 }), juce::Colour (0xff2a2a2a));  // gap shows the outline, not the fill
    EXPECT_EQ (window.colourAt ({ 30, 2 }), juce::Colour (0xff000000));   // black key cap
    // Both points are on black key 1, 2 px in from its left edge. Shading makes the upper one
    // brighter; the flat style below gives both the same colour.
    EXPECT_GT (window.colourAt ({ 27, 6 }).getBrightness(), window.colourAt ({ 27, 20 }).getBrightness());

    view.selected = 2;
    view.hovered = 2;
    view.shaded = false;
    view.repaint();
    TestWindow::pump();
    EXPECT_EQ (window.colourAt ({ 41, 30 }), juce::Colour (0xffff8c00)); // selection wins over hover
    EXPECT_EQ (window.colourAt ({ 27, 20 }), juce::Colour (0xff1a1a1a)); // flat black key
    EXPECT_EQ (window.colourAt ({ 27, 6 }), juce::Colour (0xff1a1a1a));

    view.dimmed = true;
    view.repaint();
    TestWindow::pump();
    // F is neither selected nor hovered, so its plain fill is what gets dimmed: 55% of the way
    // from 0x50 to the background's 0x24, roughly 56 in each channel.
    const auto dimWhite = juce::Colour (0xff505050).interpolatedWith (juce::Colour (0xff242424), 0.55f);
    EXPECT_EQ (window.colourAt ({ 120, 30 }), dimWhite);
}
} // namespace
