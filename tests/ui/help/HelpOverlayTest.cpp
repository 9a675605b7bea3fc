// The help overlay's card sizes, callouts, keys and pixels.
#include "ui/help/HelpOverlay.h"

#include "ui/controller/RoutingDiagram.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using quillo::ui::HelpOverlay;

// The 50 px height is the 50 in the sums 50 + 547 and 50 + 546 below, so a taller header here
// would move those limits.
const juce::Rectangle<int> header (0, 0, 1000, 50);
const juce::Colour orange (0xffff8c00);

// Paints synchronously and with no window. The bounds must be set before the call because they
// size the image, and the white base gives translucent parts a known colour to blend with. Child
// components are painted too, so the probes see the finished overlay.
juce::Image paintOf (HelpOverlay& overlay)
{
    juce::Image image (juce::Image::RGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    overlay.paintEntireComponent (g, false);
    return image;
}

TEST (HelpOverlayTest, TheLargeCardNeedsTheWholeSize)
{
    // The limits are the card plus its margins: 20 + 712 + 20 = 752 across and 162 + 401 + 34 =
    // 597 down. One pixel less in either direction selects the small card.
    EXPECT_TRUE (HelpOverlay::cardFor (752, 50 + 547, header).large);
    EXPECT_FALSE (HelpOverlay::cardFor (751, 50 + 547, header).large);
    EXPECT_FALSE (HelpOverlay::cardFor (752, 50 + 546, header).large);
    const auto large = HelpOverlay::cardFor (752, 597, header);
    EXPECT_EQ (large.bounds, juce::Rectangle<int> (20, 162, 712, 401));
    // The 600 px card is centred, (700 - 600) / 2 = 50, and keeps its top at 162 because 162 + 134
    // + 34 = 330 still fits into 400.
    const auto small = HelpOverlay::cardFor (700, 400, header);
    EXPECT_EQ (small.bounds, juce::Rectangle<int> (50, 162, 600, 134));
    // Short windows pull the card up to stay 34 px above the bottom.
    EXPECT_EQ (HelpOverlay::cardFor (700, 300, header).bounds.getY(), 300 - 134 - 34);
}

TEST (HelpOverlayTest, TheButtonSitsInTheCardAndTheDrawingOnlyInTheLargeOne)
{
    HelpOverlay overlay;
    overlay.headerArea = header;
    overlay.setBounds (0, 0, 752, 597);
    // Measured from the card's bottom edge: 42 px up with a height of 28 leaves 14 px below the
    // button.
    EXPECT_EQ (overlay.dawSetupButton.getY(), 162 + 401 - 42);
    EXPECT_EQ (overlay.dawSetupButton.getX(), 40);
    EXPECT_EQ (overlay.dawSetupButton.getHeight(), 28);

    // The drawing's Doruvu box sits 106 px into the 672 x 261 strip at (40, 250).
    const auto brainW = juce::jmax ((int) std::ceil (quillo::ui::diagramFont (14.0f, true).getStringWidthFloat ("Quillo Doruvu")) + 28,
                                    (int) std::ceil (quillo::ui::diagramFont (11.0f, false).getStringWidthFloat ("the brain")));
    auto shot = paintOf (overlay);
    // The probe's x follows the measured label width, so it stays on the middle of the box
    // whatever widths the fonts give. The second probe, 16 px lower and 3 px in from the left,
    // expects the dark fill.
    EXPECT_EQ (shot.getPixelAt (40 + brainW / 2, 250 + 106), orange);
    EXPECT_EQ (shot.getPixelAt (40 + 3, 250 + 122), juce::Colour (0xff141414));

    // The same overlay is resized rather than built anew, so this also checks that a resize moves
    // the button along with the smaller card.
    overlay.setBounds (0, 0, 752, 596);
    shot = paintOf (overlay);
    EXPECT_NE (shot.getPixelAt (40 + 3, 250 + 122), juce::Colour (0xff141414));
    EXPECT_EQ (overlay.dawSetupButton.getY(), HelpOverlay::cardFor (752, 596, header).bounds.getBottom() - 42);
}

TEST (HelpOverlayTest, NarrowToolColumnsGetACalloutUnlessTooFarLeft)
{
    const auto badgeAt = [] (juce::Rectangle<int> tools, juce::Point<int> p)
    {
        // A new overlay for each probe keeps one column's layout out of the next. The areas go in
        // before the bounds, so a layout done on resize already sees them.
        HelpOverlay overlay;
        overlay.headerArea = header;
        overlay.toolsArea = tools;
        overlay.setBounds (0, 0, 1000, 560);
        return paintOf (overlay).getPixelAt (p.x, p.y);
    };
    // Column at x 800, middle 150: the badge (800 - 352, 150 - 56, 24, 24), probed above its digit.
    EXPECT_EQ (badgeAt ({ 800, 50, 179, 200 }, { 460, 97 }), orange);
    // A wide column gets its badge inside instead.
    EXPECT_NE (badgeAt ({ 800, 50, 180, 200 }, { 460, 97 }), orange);
    // Widths 179 and 180 are the two sides of the limit. The inside badge is probed 20 px right
    // and 11 px below the column's corner.
    EXPECT_EQ (badgeAt ({ 800, 50, 180, 200 }, { 820, 61 }), orange);
    // A column left of x 120 keeps its outline only.
    EXPECT_NE (badgeAt ({ 119, 50, 100, 200 }, { 20, 97 }), orange);
    // The offset of 352 would put this badge at 120 - 352 = -232. Finding it around x 20 shows
    // that it is held inside the window's left edge.
    EXPECT_EQ (badgeAt ({ 120, 50, 100, 200 }, { 20, 97 }), orange);
}

TEST (HelpOverlayTest, EscapeOnlyWithoutModifiers)
{
    HelpOverlay overlay;
    // With onClose still empty the key is consumed all the same; calling an empty std::function
    // would throw.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    int closes = 0;
    overlay.onClose = [&closes] { ++closes; };
    // JUCE makes commandModifier the same as ctrlModifier except on Apple systems, where it is a
    // key of its own and needs its own entry.
    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier,
                             juce::ModifierKeys::commandModifier })
        EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (mods), 0)));
    EXPECT_EQ (closes, 0);
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);

    int opens = 0;
    overlay.onOpenDawSetup = [&opens] { ++opens; };
    // triggerClick only posts a message, so the callback cannot run until the dispatch loop below
    // has turned.
    overlay.dawSetupButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (opens, 1);
}

// The hint is the translated sentence with " (Esc)" after it, drawn centred on the bottom strip.
TEST (HelpOverlayTest, TheClosingHintAddsTheKeyToTheTranslatedSentence)
{
    EXPECT_EQ (HelpOverlay::closingHint(), "Click anywhere to close (Esc)");
    {
        // The scope ends with these braces, so the drawing further down is measured after the
        // Japanese text is gone.
        const quillo::test::UiLanguageScope japanese ("ja", true);
        EXPECT_EQ (HelpOverlay::closingHint(), juce::String (juce::CharPointer_UTF8 ("\xe3\x81\xa9\xe3\x81\x93\xe3\x81\x8b\xe3\x82\x92\xe3\x82\xaf\xe3\x83\xaa\xe3\x83\x83\xe3\x82\xaf\xe3\x81\x99\xe3\x82\x8b\xe3\x81\xa8\xe9\x96\x89\xe3\x81\x98\xe3\x81\xbe\xe3\x81\x99")) + " (Esc)");
    }

    HelpOverlay overlay;
    overlay.headerArea = header;
    overlay.setBounds (0, 0, 700, 400);
    const auto shot = paintOf (overlay);
    // The corner pixel lies clear of the centred text, so any pixel in the strip that differs from
    // it counts as text.
    const auto background = shot.getPixelAt (2, 400 - 2);
    // These start values make an undrawn hint fail: the width would come out as -1 + 1 - 700 =
    // -700, although the centre would still read 350.
    int left = 700, right = -1;
    // The small card ends at 162 + 134 = 296, well above the scan's first row at 376.
    for (int y = 400 - 24; y < 400; ++y)
        for (int x = 0; x < 700; ++x)
            if (shot.getPixelAt (x, y) != background)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    const float width = quillo::ui::diagramFont (11.0f, false).getStringWidthFloat (HelpOverlay::closingHint());
    // Both edges are inclusive, hence the + 1. The tolerance allows for antialiasing and for the
    // gap between a text's advance width and its visible ink.
    EXPECT_NEAR ((float) (right + 1 - left), width, 3.0f);
    EXPECT_NEAR ((float) (left + right + 1) / 2.0f, 350.0f, 2.0f);
}
} // namespace
