/*
 * Renders SectionHeader and LeftCollapsedRail off screen and reads their pixels back to check
 * where text lands, and calls the header's mouse handler directly to check what a press does.
 * Layout follows from setSize, so each test sets the fields and the button's visibility first and
 * takes bounds or a snapshot afterwards.
 */
#include "ui/sidebar/SectionHeader.h"

#include <gtest/gtest.h>

using quillo::ui::LeftCollapsedRail;
using quillo::ui::SectionHeader;

namespace
{
// The rightmost column in the header's text band that differs from its background.
int rightmostInk (const juce::Image& image, int fromX)
{
    // Must equal the colour the header paints behind its text. With another value every pixel
    // would count as ink, and the scan would stop at the image's last column.
    const auto background = juce::Colour (0xff141414);
    for (int x = image.getWidth() - 1; x >= fromX; --x)
        for (int y = 4; y < image.getHeight() - 4; ++y)
            if (image.getPixelAt (x, y) != background)
                return x;
    // No ink from fromX rightwards. The caller's lower bound then fails, so a summary that was not
    // drawn cannot pass.
    return -1;
}
} // namespace

TEST (SectionHeader, SummaryEndsAtTheLeftOfTheReserve)
{
    for (const bool withButton : { false, true })
    {
        SectionHeader header;
        header.title = "Folders";
        header.rightReserve = 70;
        header.button->setButtonText ("Genres");
        header.button->setVisible (withButton);
        header.setSize (300, 28);
        header.setSummaryCount (12, false);
        const auto image = header.createComponentSnapshot (header.getLocalBounds(), false, 1.0f);
        // A visible button widens the reserve by its own width w: the summary ends at 300 - 6 - 70
        // - w = 224 - w, four pixels left of the button's left edge at 228 - w.
        const int P = withButton ? 70 + header.button->getWidth() : 70;
        const int summaryRight = 300 - 6 - P;
        // The button's own ink lies right of the summary, so only the text band left of it counts.
        juce::Image left = image.getClippedImage ({ 0, 0, summaryRight + 1, 28 });
        EXPECT_LE (rightmostInk (left, 100), summaryRight) << "button " << withButton;
        EXPECT_GE (rightmostInk (left, 100), summaryRight - 14) << "right-aligned against the reserve, button " << withButton;
        if (withButton)
        {
            EXPECT_EQ (header.button->getRight(), 300 - 70 - 2);
            EXPECT_EQ (header.button->getY(), 3);
            EXPECT_EQ (header.button->getHeight(), 22);
        }
    }

    SectionHeader narrow;
    narrow.button->setVisible (true);
    narrow.rightReserve = 70;
    // 130 - 70 - 2 puts the button's right edge at 58, too little room for it, so its bounds stay
    // empty.
    narrow.setSize (130, 28);
    EXPECT_TRUE (narrow.button->getBounds().isEmpty()) << "no room for the button";
}

TEST (SectionHeader, PressesToggleExceptOnTheButton)
{
    SectionHeader header;
    int toggles = 0;
    header.onClick = [&toggles] { ++toggles; };
    header.button->setVisible (true);
    header.setSize (300, 28);
    const auto press = [&header] (juce::Point<float> at)
    {
        // The event goes straight to mouseDown, so no hit test routes the second press to the
        // button. The header has to tell the two points apart by position.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::rightButtonModifier, 1.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, &header, &header, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
        header.mouseDown (e);
    };
    press ({ 20.0f, 14.0f });
    press (header.button->getBounds().getCentre().toFloat());
    EXPECT_EQ (toggles, 1);
}

TEST (SectionHeader, RailTextRunsBottomUpBelowItsInset)
{
    LeftCollapsedRail rail;
    rail.topInset = 60;
    rail.setSize (30, 400);
    const auto image = rail.createComponentSnapshot (rail.getLocalBounds(), false, 1.0f);
    int top = -1, bottom = -1;
    // Rows run from the top, so the first bright pixel sets top and the last one leaves bottom.
    // The outermost pixels are not scanned.
    for (int y = 1; y < 399; ++y)
        for (int x = 2; x < 28; ++x)
            if (image.getPixelAt (x, y).getRed() > 0x40)
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE (top, 0);
    EXPECT_GE (top, 60);
    EXPECT_LE (top, 70) << "the text ends just below the inset";
    EXPECT_GT (bottom - top, 100) << "one line along the rail";
}
