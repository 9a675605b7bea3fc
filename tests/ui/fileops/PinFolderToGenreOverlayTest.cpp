// The pin card's geometry, its texts and its answers.
#include "tests/support/MessagePump.h"
#include "ui/fileops/PinFolderToGenreOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

using quillo::ui::PinFolderToGenreOverlay;

TEST (PinFolderToGenreOverlay, CardAndButtonGeometry)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> card;
    };
    // The expected cards are the window less 16 px on each side, held to 280 to 450 wide and 170
    // to 210 high, then centred. At 312 x 203 this gives 280 x 171. At 311 the width would be 279,
    // so 280 holds and the left edge is 31 / 2 = 15, rounded down.
    const Case cases[] = {
        { 300, 200, { 10, 15, 280, 170 } },
        { 1000, 800, { 275, 295, 450, 210 } },
        { 311, 202, { 15, 16, 280, 170 } },
        { 312, 203, { 16, 16, 280, 171 } },
        { 482, 242, { 16, 16, 450, 210 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PinFolderToGenreOverlay::cardBounds (c.w, c.h), c.card) << c.w << " x " << c.h;

    PinFolderToGenreOverlay overlay (PinFolderToGenreOverlay::messageFor (juce::File ("/music/Beats"), "House"));
    overlay.setBounds (0, 0, 300, 200);
    const auto card = PinFolderToGenreOverlay::cardBounds (300, 200);
    // For the 300 px window this is 10 + 22 + 280 - 44 = 268, which is 22 px inside the card's
    // right edge at 290.
    const int innerRight = card.getX() + 22 + card.getWidth() - 44;
    const auto later = overlay.laterButton.getBounds();
    const auto apply = overlay.applyNowButton.getBounds();
    EXPECT_EQ (later.getY(), card.getBottom() - 54);
    EXPECT_EQ (later.getHeight(), 32);
    EXPECT_EQ (later.getRight(), innerRight);
    // The text is measured with the font in use, so the check does not depend on which font that
    // is; a text narrower than 60 px still gives a button of 88.
    EXPECT_EQ (later.getWidth(), juce::jmax ((int) std::ceil (quillo::ui::uiFont (13.0f).getStringWidthFloat ("Later")), 60) + 28);
    EXPECT_GE (apply.getWidth(), 96);
    EXPECT_EQ (apply.getRight(), later.getX() - 8);
    EXPECT_EQ (apply.getY(), later.getY());

    EXPECT_EQ (overlay.message, "Pin folder '/music/Beats' to genre 'House'?\n\nApply Now reclassifies matching files immediately. "
                                "Later defers the change until the next scan or Genre save.");
    int applied = 0, later2 = 0;
    overlay.onApplyNow = [&] { ++applied; };
    overlay.onLater = [&] { ++later2; };
    overlay.applyNowButton.triggerClick();
    overlay.laterButton.triggerClick();
    // triggerClick only posts the click, so the counters stay at 0 until the queue has run.
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (later2, 1);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
}
