/*
 * Two modal cards that report their outcome through exitModalState: the message card ends with 1
 * however it is closed, the confirmation card with 1 for confirm and 0 for cancel. In both,
 * cardFor is the one source of the card's rectangle; paint and resized each call it with the
 * current size, so the drawn card and its buttons stay aligned. Button clicks and handled keys end
 * in the same exit codes.
 */
#include "ui/fileops/FeedbackOverlays.h"

#include "ui/fileops/ModalOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace
{
    // Used when the caller passes an empty message. The constructor hands it the member `name`,
    // which is set by then only because the class declares `name` before `message`; keep that
    // order.
    juce::String defaultDeleteMessage (const juce::String& name)
    {
        return TRANS ("Delete the collection \"{name}\"?\n\nThis cannot be undone.").replace ("{name}", name);
    }
} // namespace

//==============================================================================
MessageOverlay::MessageOverlay (juce::String titleText, juce::String messageText)
    : title (std::move (titleText)), message (std::move (messageText)), okButton (juce::translate ("OK"))
{
    // keyPressed is only reached while the overlay or a child has the keyboard focus.
    setWantsKeyboardFocus (true);
    okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff8c00));
    okButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff9617));
    okButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe8e8e8));
    okButton.onClick = [this] { exitModalState (1); };
    addAndMakeVisible (okButton);
}

juce::Rectangle<int> MessageOverlay::cardFor (int w, int h)
{
    return centredCard (w, h, 280, 460, 180, 230);
}

void MessageOverlay::paint (juce::Graphics& g)
{
    const auto card = cardFor (getWidth(), getHeight());
    // The third value keeps 82 pixels of the card free and stops at 120: a card 180 high gives 98,
    // one 230 high gives 120.
    paintOverlayCard (g, getLocalBounds(), card, { title, message, juce::jmin (card.getHeight() - 82, 120), 5, 0.0f });
}

bool MessageOverlay::keyPressed (const juce::KeyPress& key)
{
    // Return and Escape both count as OK, since there is nothing to refuse.
    if (isPlainKey (key, juce::KeyPress::returnKey) || isPlainKey (key, juce::KeyPress::escapeKey))
    {
        exitModalState (1);
        return true;
    }
    return false;
}

void MessageOverlay::resized()
{
    const auto card = cardFor (getWidth(), getHeight());
    // Leaves 22 pixels on each side; the clamp keeps a very narrow card from giving the button a
    // negative width.
    const int innerW = juce::jmax (card.getWidth() - 44, 0);
    const int buttonW = juce::jmin (innerW, 88);
    // Right-aligned inside the margin: in a card 460 wide, innerW is 416 and the button starts 350
    // from the card's left edge, ending 22 before its right one.
    okButton.setBounds (card.getX() + 22 + innerW - buttonW, card.getBottom() - 54, buttonW, 32);
}

//==============================================================================
SmartCollectionDeleteOverlay::SmartCollectionDeleteOverlay (juce::String nameText, juce::String titleText, juce::String messageText,
                                                            juce::String confirmText)
    : name (std::move (nameText)),
      title (std::move (titleText)),
      message (messageText.isEmpty() ? defaultDeleteMessage (name) : std::move (messageText)),
      confirmButton (confirmText, StyledButton::Danger),
      cancelButton (juce::translate ("Cancel"), StyledButton::Secondary)
{
    setWantsKeyboardFocus (true);
    confirmButton.onClick = [this] {
        // The callback runs before the modal state ends and the overlay is used again afterwards,
        // so onConfirm must not delete it.
        if (onConfirm)
            onConfirm();
        exitModalState (1);
    };
    cancelButton.onClick = [this] { exitModalState (0); };
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
}

juce::Rectangle<int> SmartCollectionDeleteOverlay::cardFor (int w, int h)
{
    return centredCard (w, h, 260, 420, 150, 190);
}

void SmartCollectionDeleteOverlay::paint (juce::Graphics& g)
{
    const auto card = cardFor (getWidth(), getHeight());
    paintOverlayCard (g, getLocalBounds(), card, { title, message, juce::jmin (card.getHeight() - 82, 92), 3, 0.0f });
}

bool SmartCollectionDeleteOverlay::keyPressed (const juce::KeyPress& key)
{
    // Return isn't handled here, so this method never confirms; other keys are passed on by
    // returning false.
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    return false;
}

void SmartCollectionDeleteOverlay::resized()
{
    const auto card = cardFor (getWidth(), getHeight());
    // The row is worked out from both button texts, so a change of either text needs another
    // resized().
    const auto row = confirmButtonRow (card.getX() + 22, juce::jmax (card.getWidth() - 44, 0), card.getBottom() - 54,
                                       confirmButton.getButtonText(), cancelButton.getButtonText());
    confirmButton.setBounds (row.confirm);
    cancelButton.setBounds (row.cancel);
}
} // namespace quillo::ui
