/*
 * Checks the message card and the delete confirmation, first as plain geometry and text, then in a
 * real window. The window tests open a card through the editor's file edit cards, find it again by
 * its tag in the overlay host, and drive it with clicks and key presses. A card may close only
 * once queued messages have run, so these tests pump messages before they look for the result. The
 * two kinds follow different rules: a new message replaces the open one, while an open
 * confirmation refuses a second.
 */
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/fileops/ModalOverlay.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/overlays/OverlayHost.h"

#include <gtest/gtest.h>
#include "ui/shell/window/FileEditCards.h"

using quillo::ui::OverlayTag;
using quillo::ui::MessageOverlay;
using quillo::ui::SmartCollectionDeleteOverlay;

TEST (FeedbackOverlays, CardsClampAndStayCentred)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> message, confirm;
    };
    // A card is the window less 16 on each side, held between 280 x 180 and 460 x 230 for the
    // message and between 260 x 150 and 420 x 190 for the confirmation. The smallest size wins
    // over the window, so at 200 x 100 the message card starts at (200 - 280) / 2 = -40 and hangs
    // over the edges evenly.
    const Case cases[] = {
        { 300, 200, { 10, 10, 280, 180 }, { 16, 16, 268, 168 } },
        { 200, 100, { -40, -40, 280, 180 }, { -30, -25, 260, 150 } },
        { 492, 262, { 16, 16, 460, 230 }, { 36, 36, 420, 190 } },
        { 452, 222, { 16, 16, 420, 190 }, { 16, 16, 420, 190 } },
        { 1000, 800, { 270, 285, 460, 230 }, { 290, 305, 420, 190 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (MessageOverlay::cardFor (c.w, c.h), c.message) << c.w << " x " << c.h;
        EXPECT_EQ (SmartCollectionDeleteOverlay::cardFor (c.w, c.h), c.confirm) << c.w << " x " << c.h;
    }
}

TEST (FeedbackOverlays, ConfirmButtonsFollowTheirCaptions)
{
    const juce::String longCaption ("Remove every selected folder");
    const int longW = quillo::ui::captionWidth (longCaption, quillo::ui::uiFont (13.0f, juce::Font::bold));
    // The least button width is 88, which is 60 plus the padding of 28. A shorter caption would
    // hit that minimum and prove nothing about the growth.
    ASSERT_GT (longW, 60);

    // The row is laid out from the right end: 22 + 376 = 398, so Cancel starts at 310 and the
    // confirm button at 214. 376 is the widest confirmation card, 420, less a margin of 22 on both
    // sides.
    auto row = quillo::ui::confirmButtonRow (22, 376, 100, "Delete", "Cancel");
    EXPECT_EQ (row.cancel, juce::Rectangle<int> (22 + 376 - 88, 100, 88, 32));
    EXPECT_EQ (row.confirm, juce::Rectangle<int> (22 + 376 - 88 - 8 - 88, 100, 88, 32));

    row = quillo::ui::confirmButtonRow (22, 376, 100, longCaption, "Cancel");
    EXPECT_EQ (row.confirm.getWidth(), longW + 28);
    EXPECT_EQ (row.confirm.getRight(), row.cancel.getX() - 8);

    // Too narrow for both: Cancel keeps its width, the confirm button shrinks.
    row = quillo::ui::confirmButtonRow (22, 150, 100, longCaption, "Cancel");
    EXPECT_EQ (row.cancel.getWidth(), 88);
    // The 54 left over is below the usual minimum of 88, which gives way here.
    EXPECT_EQ (row.confirm.getWidth(), 150 - 88 - 8);
}

TEST (FeedbackOverlays, EmptyConfirmationMessageNamesTheCollection)
{
    SmartCollectionDeleteOverlay overlay ("Loops", "Delete Collection", {}, "Delete");
    EXPECT_EQ (overlay.message, "Delete the collection \"Loops\"?\n\nThis cannot be undone.");
    EXPECT_EQ (overlay.confirmButton.getButtonText(), "Delete");
    // A given message is shown as it stands, and the collection name may then be empty.
    SmartCollectionDeleteOverlay given ({}, "Delete Files", "Delete 3 files?", "Delete");
    EXPECT_EQ (given.message, "Delete 3 files?");
}

//==============================================================================
namespace
{
class FeedbackOverlaysWindow : public quillo::test::EditorWindowFixture
{
};
} // namespace

TEST_F (FeedbackOverlaysWindow, MessageCardDimsTheWindowAndClosesOnOk)
{
    const juce::Point<int> corner (3, 3);
    // Taken before the card opens, as the dimmed colour is compared with it below.
    const auto before = window->colourAt (corner);
    editor->getFileEditCards().showMessage ("Set Type Failed", "The library is busy.");
    auto* overlay = editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message);
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (overlay->isCurrentlyModal());

    const auto card = MessageOverlay::cardFor (editor->getWidth(), editor->getHeight());
    EXPECT_EQ (card.getWidth(), 460);
    EXPECT_EQ (card.getHeight(), 230);
    // The dimming is black at alpha 0x9e, 158 of 255 or about 62 percent, over what the window
    // showed before.
    EXPECT_TRUE (quillo::test::closeColour (window->colourAt (corner), before.overlaidWith (juce::Colour (0x9e000000))));
    EXPECT_EQ (window->colourAt ({ card.getX() + 10, card.getBottom() - 10 }), juce::Colour (0xff141414));
    // The button's bounds are relative to the overlay and the card's to the editor; they compare
    // directly because the overlay fills the editor from its origin.
    EXPECT_EQ (overlay->okButton.getBounds(), juce::Rectangle<int> (card.getRight() - 22 - 88, card.getBottom() - 54, 88, 32));

    // A click on the dimmed area does nothing; OK closes.
    window->click (corner);
    EXPECT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
    window->click (centreOf (overlay->okButton));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message) == nullptr; }, quillo::test::failureDeadline);
    // The card is looked up anew, since the overlay pointer from above may dangle once the card
    // has closed.
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
}

TEST_F (FeedbackOverlaysWindow, ASecondMessageReplacesTheFirstAndSurvivesItsCallback)
{
    editor->getFileEditCards().showMessage ("First", "one");
    // A SafePointer becomes null when its component is deleted. Being null right after the second
    // call, before any message runs, it shows that the first card is deleted at once.
    juce::Component::SafePointer<juce::Component> first (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message));
    editor->getFileEditCards().showMessage ("Second", "two");
    EXPECT_EQ (first, nullptr);
    // Whatever the first card left in the queue runs now and must not take the second card with
    // it.
    quillo::test::drainQueuedMessages();
    ASSERT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message)->title, "Second");
}

TEST_F (FeedbackOverlaysWindow, MessageKeysWithoutModifiersClose)
{
    for (const int code : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        editor->getFileEditCards().showMessage ("Title", "text");
        // With a modifier held the key is not consumed and the card stays; the same key alone is
        // consumed and closes it.
        EXPECT_FALSE (window->press (juce::KeyPress (code, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_FALSE (window->press (juce::KeyPress (code, juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr);
        EXPECT_TRUE (window->press (juce::KeyPress (code)));
        quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message) == nullptr; }, quillo::test::failureDeadline);
        EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::MessageOverlay> (OverlayTag::message), nullptr) << code;
    }
}

TEST_F (FeedbackOverlaysWindow, ConfirmationIsNeverReplacedAndOnlyAClickConfirms)
{
    int confirmed = 0, second = 0;
    ASSERT_TRUE (editor->getFileEditCards().showConfirmation ({}, "Delete Files", "Delete 2 files?", "Delete", [&] { ++confirmed; }));
    // The return value tells whether the card was shown. The refused call must leave the first
    // card's title and callback in place.
    EXPECT_FALSE (editor->getFileEditCards().showConfirmation ({}, "Other", "never", "Go", [&] { ++second; }));
    auto* overlay = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation);
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->title, "Delete Files");

    const auto card = SmartCollectionDeleteOverlay::cardFor (editor->getWidth(), editor->getHeight());
    EXPECT_EQ (card.getWidth(), 420);
    EXPECT_EQ (overlay->cancelButton.getBounds().getRight(), card.getRight() - 22);
    EXPECT_EQ (overlay->confirmButton.getBounds().getRight(), overlay->cancelButton.getX() - 8);

    // Return is not consumed, so a stray key press cannot confirm a deletion. Escape is consumed
    // and closes the card without running the callback.
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr);
    EXPECT_EQ (confirmed, 0);

    // The refusal lasts only while a confirmation is open, so the same call succeeds again here.
    ASSERT_TRUE (editor->getFileEditCards().showConfirmation ({}, "Delete Files", "Delete 2 files?", "Delete", [&] { ++confirmed; }));
    window->click (centreOf (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation)->confirmButton));
    quillo::test::pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation), nullptr);
    EXPECT_EQ (confirmed, 1);
    EXPECT_EQ (second, 0);
}

TEST_F (FeedbackOverlaysWindow, ClosingTheWindowWithCardsOpenRunsNoCallback)
{
    int confirmed = 0;
    editor->getFileEditCards().showMessage ("Title", "text");
    ASSERT_TRUE (editor->getFileEditCards().showConfirmation ({}, "Delete", "sure?", "Delete", [&] { ++confirmed; }));
    // The callback is copied out because the overlay that owns it does not outlive the window and
    // editor reset below.
    auto onConfirm = editor->getOverlays().getOverlayIfOpen<quillo::ui::SmartCollectionDeleteOverlay> (OverlayTag::confirmation)->onConfirm;
    window.reset();
    editor.reset();
    quillo::test::drainQueuedMessages();
    onConfirm(); // a late confirm finds the window gone
    EXPECT_EQ (confirmed, 0);
}
