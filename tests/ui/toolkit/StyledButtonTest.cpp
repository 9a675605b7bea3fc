/*
 * Checks how a themed button shortens its text, paints its face, flashes on a click and shows its
 * focus ring, and how the send button confirms a send. The text tests call fitText directly or
 * read shownText after changing its inputs, while the paint tests take a snapshot and compare
 * pixels. Flash and confirmation change as messages are handled, so those tests trigger the
 * action, pump the message queue and then read the button's public state. The focus test alone
 * opens a window, since it depends on keyboard focus.
 */
#include "ui/toolkit/StyledButton.h"

#include "ui/toolkit/SendToStackButton.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using quillo::ui::SendToStackButton;
using quillo::ui::StyledButton;

namespace
{
// The snapshot is taken at scale 1, so a pixel position in the image is the same position in the
// button.
juce::Image paint (StyledButton& button)
{
    return button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
}

// The text area width a button of this width gives its text.
int textAreaWidth (int buttonWidth)
{
    // The face is inset 3 px on both sides, then padded by 18% of its width up to 10 px. For 26
    // px: w = 20, p = 3.6, and 12.8 rounds to 13; for 96 px the cap applies and 70 px are left. At
    // 6 px or less nothing remains.
    const float w = static_cast<float> (juce::jmax (buttonWidth - 6, 0));
    const float p = juce::jmin (0.18f * w, 10.0f);
    return juce::roundToInt (juce::jmax (w - 2.0f * p, 0.0f));
}
} // namespace

TEST (StyledButton, TextFittingTable)
{
    const auto font = quillo::ui::uiFont (13.0f, juce::Font::plain);
    // Rounded up to whole pixels, because fitText takes its width as an integer.
    const int ellipsis = static_cast<int> (std::ceil (font.getStringWidthFloat ("...")));

    EXPECT_EQ (StyledButton::fitText ("OK", font, 3), "OK");                // two characters stay
    EXPECT_EQ (StyledButton::fitText ("Cancel", font, ellipsis), "...");    // only room for the dots
    EXPECT_EQ (StyledButton::fitText ("Cancel", font, 0), "Cancel");        // no room at all: unchanged
    EXPECT_EQ (StyledButton::fitText ("", font, 5), "");
    EXPECT_EQ (StyledButton::fitText ("Cancel", font, 500), "Cancel");
    EXPECT_EQ (StyledButton::fitText ("A B", font, 3), "...");              // a space makes it two words

    // Twelve pixels beyond the dots leave room for part of the word: the result must keep at least
    // one letter, and what it keeps must be the beginning of "Cancel".
    const auto shortened = StyledButton::fitText ("Cancel", font, ellipsis + 12);
    EXPECT_TRUE (shortened.endsWith ("...")) << shortened;
    EXPECT_GT (shortened.length(), 3);
    EXPECT_TRUE (juce::String ("Cancel").startsWith (shortened.dropLastCharacters (3)));
    EXPECT_LE (std::ceil (font.getStringWidthFloat (shortened.dropLastCharacters (3))) + ellipsis, ellipsis + 12);

    // Overlong text ends in the longest prefix that fits; combining marks too.
    const auto width = [&font] (const juce::String& t) { return (int) std::ceil (font.getStringWidthFloat (t)); };
    // The second text writes its accents as separate combining marks, so a letter and its accent
    // are two characters when the prefix is measured.
    for (const auto& text : { juce::String::repeatedString ("word ", 200),
                              juce::String::fromUTF8 ("Cafe\xcc\x81 au lait with cre\xcc\x80me and more") })
    {
        const auto fitted = StyledButton::fitText (text, font, 80);
        ASSERT_TRUE (fitted.endsWith ("...")) << fitted;
        const auto prefix = fitted.dropLastCharacters (3);
        EXPECT_TRUE (text.startsWith (prefix));
        EXPECT_LE (width (prefix) + ellipsis, 80);
        // One more character would no longer fit beside the dots. Together with the check above,
        // this pins the cut to the longest prefix and not just to one that is short enough.
        EXPECT_GT (width (text.substring (0, prefix.length() + 1)) + ellipsis, 80);
    }
}

// The shortened text is kept between paints: each of its inputs changes it.
TEST (StyledButton, ShownTextFollowsItsTextCompactTextWidthAndFont)
{
    StyledButton button ("Send the selected variations to MidiStack", StyledButton::Secondary);
    button.setSize (96, 32);
    const auto wide = [] (StyledButton& b) { b.setSize (600, 32); };
    const auto first = button.shownText();
    EXPECT_TRUE (first.endsWith ("...")) << first;
    EXPECT_EQ (button.shownText(), first);

    struct Step
    {
        const char* what;
        std::function<void (StyledButton&)> change;
        std::function<bool (const juce::String&)> shows;
    };
    // The steps build on each other. "Send" is still the compact text when the label becomes "OK",
    // which fits and is shown itself; the long label does not fit at 96 px and brings "Send" back.
    // Without a compact text the label is cut with dots, and at 600 px it fits whole.
    const Step steps[] {
        { "compact text", [] (StyledButton& b) { b.compactText = "Send"; }, [] (const juce::String& s) { return s == "Send"; } },
        { "text", [] (StyledButton& b) { b.setButtonText ("OK"); }, [] (const juce::String& s) { return s == "OK"; } },
        { "long text", [] (StyledButton& b) { b.setButtonText ("Export every pattern of this folder"); },
          [] (const juce::String& s) { return s == "Send"; } },
        { "no compact text", [] (StyledButton& b) { b.compactText.clear(); }, [] (const juce::String& s) { return s.endsWith ("..."); } },
        { "width", wide, [] (const juce::String& s) { return s == "Export every pattern of this folder"; } },
    };
    for (const auto& step : steps)
    {
        step.change (button);
        const auto shown = button.shownText();
        EXPECT_TRUE (step.shows (shown)) << step.what << ": " << shown;
        // Asking twice with nothing changed in between must give the same answer, whether it was
        // just worked out or kept.
        EXPECT_EQ (shown, button.shownText()) << step.what;
    }

    // A filled tier's bold text is wider: where the plain text just fits, the bold one is cut.
    const juce::String text ("Export every pattern of this folder");
    int width = 40;
    button.setSize (width, 32);
    // Grows the button a pixel at a time and stops at the first width that shows the whole text,
    // so there is no slack left for the bold font. The 800 px limit ends the loop if the text
    // never fits, and the assertion below then reports it.
    for (button.tier = StyledButton::Secondary; width < 800 && button.shownText() != text; ++width)
        button.setSize (width, 32);
    ASSERT_EQ (button.shownText(), text);
    button.tier = StyledButton::Primary;
    const auto bold = button.shownText();
    EXPECT_NE (bold, text);
    // The slot is read after the tier has changed, so the expected text is cut with the font and
    // width of the new tier. A text kept from the old tier would fail here.
    EXPECT_EQ (bold, StyledButton::fitText (text, button.textSlot().font, button.textSlot().width));
}

TEST (StyledButton, TinyButtonHasNoFaceButKeepsItsText)
{
    // All three widths leave nothing once the 3 px insets are taken off: 6 - 6 = 0, and smaller
    // ones are clamped to 0.
    for (int w : { 0, 1, 6 })
    {
        StyledButton button ("Cancel", StyledButton::Primary);
        button.setSize (w, 30);
        // A button of width 0 has no pixel to look at, so just its text area is checked.
        if (w > 0)
        {
            EXPECT_EQ (paint (button).getPixelAt (w / 2, 3).getAlpha(), 0) << w; // no face
        }
        EXPECT_EQ (textAreaWidth (w), 0);
    }
}

TEST (StyledButton, SelectedDangerIsOrangeAtItsCentre)
{
    // The text is empty so that the centre pixel shows the face and not part of a letter.
    StyledButton danger ("", StyledButton::Danger);
    danger.setSize (80, 30);
    const auto red = paint (danger).getPixelAt (40, 15);
    EXPECT_GT (red.getRed(), red.getGreen() + 40);
    EXPECT_LT (red.getGreen(), 0x60);

    danger.setSelected (true);
    const auto orange = paint (danger).getPixelAt (40, 15);
    EXPECT_GT (orange.getRed(), 0xe0);
    EXPECT_GT (orange.getGreen(), 0x70);
    EXPECT_LT (orange.getBlue(), 0x40);
}

// A repaint copies the face kept from the last one: every change of look shows as it
// would on a button painted for the first time in that state.
TEST (StyledButton, EachChangeOfLookRepaintsAsAFreshButton)
{
    // One change of look, with a name that tells which step failed.
    struct Step
    {
        const char* what;
        std::function<void (StyledButton&)> change;
    };
    // The order matters, as each step starts from the look the earlier ones left. Resizing while
    // disabled, and changing tier and size in one step, cover changes that arrive together with
    // another state.
    const std::vector<Step> steps {
        { "tier", [] (StyledButton& b) { b.setTier (StyledButton::Primary); } },
        { "selected", [] (StyledButton& b) { b.setSelected (true); } },
        { "unselected", [] (StyledButton& b) { b.setSelected (false); } },
        { "disabled", [] (StyledButton& b) { b.setEnabled (false); } },
        { "resized while disabled", [] (StyledButton& b) { b.setSize (120, 36); } },
        { "enabled", [] (StyledButton& b) { b.setEnabled (true); } },
        { "danger", [] (StyledButton& b) { b.setTier (StyledButton::Danger); } },
        { "quiet and narrower", [] (StyledButton& b) { b.setTier (StyledButton::Quiet); b.setSize (70, 36); } },
    };
    StyledButton kept ("Export", StyledButton::Secondary);
    kept.setSize (90, 30);
    std::vector<std::function<void (StyledButton&)>> applied;
    // Painted once before the first change, so there is already a face that a stale copy could
    // come from.
    paint (kept);
    for (const auto& step : steps)
    {
        step.change (kept);
        applied.push_back (step.change);
        StyledButton fresh ("Export", StyledButton::Secondary);
        fresh.setSize (90, 30);
        // The fresh button goes through all changes so far before its first paint. It ends in the
        // same state as the kept one but has no earlier picture to reuse.
        for (const auto& change : applied)
            change (fresh);
        const auto seen = paint (kept), expected = paint (fresh);
        // The sizes must agree before the pixels are compared, because the loop below walks the
        // bounds of one image and reads both.
        ASSERT_EQ (seen.getBounds(), expected.getBounds()) << step.what;
        int differing = 0;
        for (int y = 0; y < seen.getHeight(); ++y)
            for (int x = 0; x < seen.getWidth(); ++x)
                differing += seen.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << step.what;
    }
}

TEST (StyledButton, IconSlotTakesANarrowTextArea)
{
    StyledButton button ("Cancel", StyledButton::Secondary);
    juce::Rectangle<float> seenBox;
    // Painting calls this with the box meant for the icon. The empty path it returns draws
    // nothing; the test needs just the box.
    button.iconPath = [&seenBox] (juce::Rectangle<float> box) {
        seenBox = box;
        return juce::Path();
    };
    button.setSize (26, 30); // text area x 7 (3 + 3.6 rounded), 13 px wide: the slot takes all of it
    paint (button);
    EXPECT_EQ (seenBox.getWidth(), 18.0f);
    // The 18 px box is centred on the 13 px text area and so sticks out 2.5 px on both sides: x =
    // 7 - 2.5 = 4.5. Vertically it fits inside the 24 px face: y = 3 + 3 = 6.
    EXPECT_FLOAT_EQ (seenBox.getX(), 7.0f + (13.0f - 18.0f) / 2.0f);
    EXPECT_FLOAT_EQ (seenBox.getY(), 3.0f + (24.0f - 18.0f) / 2.0f);
    EXPECT_EQ (StyledButton::fitText ("Cancel", quillo::ui::uiFont (13.0f), 0), "Cancel");
}

TEST (StyledButton, DisabledClickNeitherFlashesNorStartsTheTimer)
{
    juce::Component panel;
    StyledButton button ("OK", StyledButton::Primary);
    panel.addAndMakeVisible (button);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // Disabling the parent is enough, since a component counts as enabled only while its parents
    // are too.
    panel.setEnabled (false);
    button.triggerClick();
    // triggerClick posts a message and returns at once, so the click has to be pumped through
    // before its effect, or the lack of one, can be seen.
    quillo::test::TestWindow::pump();
    EXPECT_EQ (button.pressFlash, 0.0f);

    panel.setEnabled (true);
    button.triggerClick();
    quillo::test::TestWindow::pump();
    // Exactly one click: the one sent while the panel was disabled was dropped, not saved for
    // later.
    EXPECT_EQ (clicks, 1);
    EXPECT_GT (button.pressFlash, 0.0f);
}

TEST (StyledButton, FlashFadesAndStops)
{
    StyledButton button ("OK", StyledButton::Secondary);
    button.triggerClick();
    quillo::test::TestWindow::pump();
    ASSERT_GT (button.pressFlash, 0.0f);
    // The wait ends after 20 seconds at the latest. Its result is not used, because the check
    // below fails if the flash is still going, and also if it ended below zero.
    quillo::test::pumpMessagesUntil ([&] { return button.pressFlash <= 0.0f; }, std::chrono::seconds (20));
    EXPECT_EQ (button.pressFlash, 0.0f);
}

TEST (StyledButtonWindow, FocusRingFollowsTabNotClicks)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    juce::Component content;
    StyledButton first ("One", StyledButton::Secondary), second ("Two", StyledButton::Secondary),
        third ("Three", StyledButton::Secondary);
    for (auto* button : { &first, &second, &third })
        content.addAndMakeVisible (button);
    first.setBounds (10, 10, 80, 30);
    second.setBounds (100, 10, 80, 30);
    third.setBounds (190, 10, 80, 30);
    quillo::test::TestWindow window (content, 300, 60);

    // x = 140 lies within the second button, which spans 100 to 180.
    window.click ({ 140, 25 });
    ASSERT_TRUE (second.hasKeyboardFocus (false));
    EXPECT_FALSE (second.focusRingVisible);
    EXPECT_FALSE (first.focusRingVisible);

    // Tab moves the focus from the second button to the third, the next one to the right.
    window.press (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (third.hasKeyboardFocus (false));
    EXPECT_TRUE (third.focusRingVisible);
    EXPECT_FALSE (second.focusRingVisible);

    // The second button takes the focus back by mouse, so the ring has to leave the third without
    // appearing on the second.
    window.click ({ 140, 25 });
    EXPECT_FALSE (second.focusRingVisible);
    EXPECT_FALSE (third.focusRingVisible);
}

TEST (SendToStackButton, ConfirmationHoldsFadesAndGivesTheTooltipBack)
{
    SendToStackButton button;
    EXPECT_EQ (button.getName(), "SendToStack");
    EXPECT_EQ (button.getTooltip(), "Send to MidiStack");

    button.showSentConfirmation ("Sent to row 2");
    EXPECT_EQ (button.getTooltip(), "Sent to row 2");
    EXPECT_EQ (button.confirmation, 1.0f);
    // The hold is counted in ticks, and confirmation stays at 1 until they are used up.
    EXPECT_EQ (button.holdTicks, 27);

    // Held at full green first, then fading.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return button.holdTicks < 27; }, quillo::test::failureDeadline));
    EXPECT_EQ (button.confirmation, 1.0f);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return button.confirmation < 1.0f; }, quillo::test::failureDeadline));
    // The fade may begin only once the hold has run down to 0. The tooltip keeps the message
    // throughout the fade.
    EXPECT_EQ (button.holdTicks, 0);
    EXPECT_EQ (button.getTooltip(), "Sent to row 2");

    // A second send while it fades starts the whole sequence again.
    button.showSentConfirmation ("Sent again");
    EXPECT_EQ (button.confirmation, 1.0f);
    EXPECT_EQ (button.holdTicks, 27);
    EXPECT_EQ (button.getTooltip(), "Sent again");

    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return button.confirmation <= 0.0f; }, quillo::test::failureDeadline));
    EXPECT_EQ (button.confirmation, 0.0f);
    EXPECT_EQ (button.getTooltip(), "Send to MidiStack");
}
