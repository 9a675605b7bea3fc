/*
 * Draws a modal card with one text field and passes the typed name to its owner. Return and OK
 * lead through submit to onSubmit, while Escape and Cancel end the modal state with 0. The static
 * check judges a text without touching the card, so an owner can call it from onSubmit and answer
 * a refusal with showError.
 */
#include "ui/sidebar/CollectionRenameOverlay.h"

#include "ui/fileops/ModalOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
CollectionRenameOverlay::CollectionRenameOverlay (juce::String name, bool genre)
    : currentName (std::move (name)),
      isGenre (genre),
      okButton (juce::translate ("OK"), StyledButton::Primary),
      cancelButton (juce::translate ("Cancel"), StyledButton::Secondary)
{
    setWantsKeyboardFocus (true);
    nameField.setText (currentName, false);
    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
    nameField.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    nameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff444444));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5a5a5a));
    // The focused text editor consumes Return and Escape itself, so it needs these handlers
    // besides keyPressed.
    nameField.onReturnKey = [this] { submit(); };
    nameField.onEscapeKey = [this] { exitModalState (0); };
    errorLabel.setFont (uiFont (11.0f));
    errorLabel.setColour (juce::Label::textColourId, juce::Colour (0xffff7777));
    errorLabel.setJustificationType (juce::Justification::centredLeft);
    okButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this] { exitModalState (0); };
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (auto* c : { (juce::Component*) &nameField, (juce::Component*) &errorLabel, (juce::Component*) &okButton, (juce::Component*) &cancelButton })
        addAndMakeVisible (*c);
}

CollectionRenameOverlay::~CollectionRenameOverlay() = default;

// paint and resized both take the box from here, which keeps the fields on the drawn card.
juce::Rectangle<int> CollectionRenameOverlay::boxFor (int w, int h)
{
    return centredCard (w, h, 280, 440, 170, 200);
}

void CollectionRenameOverlay::paint (juce::Graphics& g)
{
    const auto title = juce::translate (isGenre ? "Rename Genre" : "Rename Collection");
    paintOverlayCard (g, getLocalBounds(), boxFor (getWidth(), getHeight()), { title, {}, 0, 1, 0.0f });
}

bool CollectionRenameOverlay::keyPressed (const juce::KeyPress& key)
{
    return handleSubmitOrCancelKey (*this, key, [this] { submit(); });
}

void CollectionRenameOverlay::resized()
{
    const auto box = boxFor (getWidth(), getHeight());
    const int left = box.getX() + 22;
    // 22 pixels of margin on either side: a box 440 wide leaves 396. The floor of 0 keeps a tiny
    // box from giving a negative width.
    const int inner = juce::jmax (0, box.getWidth() - 44);
    nameField.setBounds (left, box.getY() + 70, inner, 30);
    errorLabel.setBounds (left, box.getY() + 106, inner, 22);
    const auto row = confirmButtonRow (left, inner, box.getBottom() - 54, okButton.getButtonText(), cancelButton.getButtonText());
    okButton.setBounds (row.confirm);
    cancelButton.setBounds (row.cancel);
}

void CollectionRenameOverlay::submit()
{
    // Cleared before the callback, since onSubmit may call showError and that text has to stay.
    errorLabel.setText ({}, juce::dontSendNotification);
    if (onSubmit)
        onSubmit (nameField.getText());
}

void CollectionRenameOverlay::showError (const juce::String& text)
{
    errorLabel.setText (text, juce::dontSendNotification);
}

CollectionRenameOverlay::Verdict CollectionRenameOverlay::check (const juce::String& text, const juce::String& current, bool genre,
                                                                 const std::function<bool (const juce::String&)>& genreExists)
{
    // The trimmed name is what gets compared and returned: " Jazz " for a genre called "Jazz" just
    // closes. Settling this first means the unchanged name never reaches genreExists.
    const auto name = text.trim();
    if (name.isEmpty() || name == current)
        return {};
    if (genre && name.containsChar (';'))
        return { Verdict::Refuse, {}, TRANS ("Genre names cannot contain ';'.") };
    // Only genres can be refused; a smart collection may take a name already in use. With an empty
    // genreExists the duplicate test is skipped.
    if (genre && genreExists && genreExists (name))
        return { Verdict::Refuse, {}, TRANS ("Genre already exists.") };
    return { Verdict::Rename, name, {} };
}
} // namespace quillo::ui
