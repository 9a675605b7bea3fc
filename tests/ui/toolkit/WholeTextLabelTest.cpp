/*
 * Sizes a label around the width of its text and checks, by its own answer and by its painted
 * pixels, that it shows the text whole or not at all.
 */
#include "ui/toolkit/WholeTextLabel.h"

#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

namespace
{
// Counts pixels with an alpha above 64 of 255, so very faint glyph edges are left out.
int inkOf (juce::Label& label)
{
    const auto image = label.createComponentSnapshot (label.getLocalBounds());
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 0x40 ? 1 : 0;
    return ink;
}

// A status line narrower than its text shows nothing, not ".." or its first words; with
// room for it the whole text shows.
TEST (WholeTextLabel, DrawsItsTextWholeOrNothing)
{
    quillo::ui::WholeTextLabel label;
    label.setFont (quillo::ui::uiFont (11.0f));
    // A scale of 1 keeps the label from squeezing the text to make it fit.
    label.setMinimumHorizontalScale (1.0f);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setText ("Unknown \xc2\xb7 0 Receivers \xc2\xb7 No sync", juce::dontSendNotification);
    // The text width rounded up plus the label's side borders. The cases whole - 1 and whole test
    // both sides of this limit.
    const int whole = (int) std::ceil (quillo::ui::uiFont (11.0f).getStringWidthFloat (label.getText())) + label.getBorderSize().getLeftAndRight();
    struct Case { int width; bool shown; };
    for (const auto& c : { Case { 16, false }, Case { 72, false }, Case { whole - 1, false }, Case { whole, true }, Case { whole + 200, true } })
    {
        label.setSize (c.width, 16);
        EXPECT_EQ (label.textShowsWhole(), c.shown) << c.width;
        if (c.shown)
            EXPECT_GT (inkOf (label), 20) << c.width;
        else
            EXPECT_EQ (inkOf (label), 0) << c.width;
    }
}
} // namespace
