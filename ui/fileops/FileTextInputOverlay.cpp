/*
 * Asks for one line of text on a modal card and hands it to the opener once the validator accepts
 * it. Return in the field and the confirm button both lead to submit(), while Escape in the field
 * and Cancel end the modal state with 0. With the key lists shown, text and lists mirror each
 * other: typing sets the lists and picking rewrites the text, each written with notifications off
 * so that neither triggers the other. paint() and resized() take the card from cardFor() with the
 * same flags, which keeps the fields on the drawn card.
 */
#include "ui/fileops/FileTextInputOverlay.h"

#include "core/analysis/KeyRootParser.h"
#include "ui/fileops/KeyInput.h"
#include "ui/fileops/ModalOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace
{
    // The index is also the list's item id minus 1, so reordering the names would break both sync
    // methods.
    const char* const sharpNoteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

FileTextInputOverlay::FileTextInputOverlay (juce::String title, juce::String message, juce::String initialText, juce::String confirmText,
                                            Validator validatorToUse, bool keyPickers, juce::String checkboxLabel)
    : titleText (std::move (title)),
      messageText (std::move (message)),
      validator (std::move (validatorToUse)),
      showKeyPickers (keyPickers),
      showCheckbox (checkboxLabel.isNotEmpty()),
      checkbox (checkboxLabel, PillToggle::LabelledSwitch),
      okButton (confirmText, StyledButton::Primary),
      cancelButton (juce::translate ("Cancel"), StyledButton::Secondary)
{
    setWantsKeyboardFocus (true);

    textEditor.setText (initialText, false);
    textEditor.setSelectAllWhenFocused (true);
    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
    textEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff444444));
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5a5a5a));
    textEditor.onReturnKey = [this] { submit(); };
    textEditor.onEscapeKey = [this] { exitModalState (0); };

    errorLabel.setFont (uiFont (11.0f));
    errorLabel.setColour (juce::Label::textColourId, juce::Colour (0xffff7777));
    errorLabel.setJustificationType (juce::Justification::centredLeft);

    okButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this] { exitModalState (0); };

    addAndMakeVisible (textEditor);
    addAndMakeVisible (errorLabel);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    if (showCheckbox)
        addAndMakeVisible (checkbox);

    if (showKeyPickers)
    {
        for (auto* box : { &noteBox, &modeBox })
        {
            box->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
            box->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
        }
        // Ids start at 1 because a ComboBox reports 0 when nothing is selected; F# at index 6 gets
        // id 7.
        for (int i = 0; i < 12; ++i)
            noteBox.addItem (sharpNoteNames[i], i + 1);
        modeBox.addItem ("maj", 1);
        modeBox.addItem ("min", 2);
        noteBox.setTextWhenNothingSelected (juce::translate ("Note"));
        modeBox.setTextWhenNothingSelected (juce::translate ("Major or minor"));
        textEditor.onTextChange = [this] { syncPickersFromText(); };
        noteBox.onChange = [this] { syncTextFromPickers(); };
        modeBox.onChange = [this] { syncTextFromPickers(); };
        addAndMakeVisible (noteBox);
        addAndMakeVisible (modeBox);
        // The initial text was set without a notification, so the lists have to be matched to it
        // once by hand.
        syncPickersFromText();
    }
}

// The width follows the window between two limits: 300 below 332, w - 32 up to 531, then 500, so a
// 400 wide window gives 368. The height is h - 32 clamped to the variant's range, which is a fixed
// 300 with the key lists. A window smaller than the minimum gets a card that sticks out on both
// sides, with a negative x or y.
juce::Rectangle<int> FileTextInputOverlay::cardFor (int w, int h, bool keyPickers, bool checkbox)
{
    const int cw = w < 332 ? 300 : (w < 532 ? w - 32 : 500);
    const int minH = keyPickers ? 300 : (checkbox ? 250 : 210);
    const int maxH = keyPickers ? 300 : (checkbox ? 270 : 240);
    const int ch = juce::jmin (juce::jmax (h - 32, minH), maxH);
    return { w / 2 - cw / 2, h / 2 - ch / 2, cw, ch };
}

void FileTextInputOverlay::paint (juce::Graphics& g)
{
    const auto card = cardFor (getWidth(), getHeight(), showKeyPickers, showCheckbox);
    // The key variant gives the message 76 instead of 58 pixels; resized() moves the field down by
    // the same 18 (118 against 100), so the two pairs change together.
    paintOverlayCard (g, getLocalBounds(), card, { titleText, messageText, showKeyPickers ? 76 : 58, showKeyPickers ? 4 : 3, 0.7f });
}

bool FileTextInputOverlay::keyPressed (const juce::KeyPress& key)
{
    return handleSubmitOrCancelKey (*this, key, [this] { submit(); });
}

void FileTextInputOverlay::resized()
{
    const auto card = cardFor (getWidth(), getHeight(), showKeyPickers, showCheckbox);
    const int a = showKeyPickers ? 118 : 100;
    const int innerX = card.getX() + 22;
    const int iw = juce::jmax (card.getWidth() - 44, 0);
    const int ch = card.getHeight();

    const int fieldY = card.getY() + a + 22;
    textEditor.setBounds (innerX, fieldY, iw, 30);

    // y is the bottom of the last placed row and room the height still to hand out. Each row takes
    // at most what is left, and the minimum heights of cardFor() keep room positive: 210 - 100 -
    // 74 leaves 36 on the plain card.
    int y = 0, room = 0;
    if (showKeyPickers)
    {
        const int rowY = fieldY + 36;
        room = ch - a - 80;
        const int rh = juce::jmin (room, 30);
        room -= rh;
        // The second list takes whatever the first and the gap leave, so an odd width loses no
        // pixel: 257 splits into 124, 8 and 125.
        const int nw = juce::jmin (iw, (iw - 8) / 2);
        noteBox.setBounds (innerX, rowY, nw, rh);
        const int g = juce::jmin (iw - nw, 8);
        modeBox.setBounds (innerX + nw + g, rowY, iw - nw - g, rh);
        y = rowY + rh;
    }
    else
    {
        room = ch - a - 74;
        y = fieldY + 30;
    }

    if (showCheckbox)
    {
        const int gap = juce::jmin (room, 6);
        const int h = juce::jmin (room - gap, 24);
        checkbox.setBounds (innerX, y + gap, iw, h);
        y += gap + h;
        room -= gap + h;
    }

    const int gap = juce::jmin (room, 6);
    errorLabel.setBounds (innerX, y + gap, iw, juce::jmin (room - gap, 22));

    const auto row = confirmButtonRow (innerX, iw, card.getY() + ch - 54, okButton.getButtonText(), cancelButton.getButtonText());
    okButton.setBounds (row.confirm);
    cancelButton.setBounds (row.cancel);
}

// A missing validator accepts any text, and an empty error string means accepted. The handler gets
// the text exactly as typed, and the modal state is left for it to end.
void FileTextInputOverlay::submit()
{
    const auto text = textEditor.getText();
    const auto error = validator ? validator (text) : juce::String();
    if (error.isNotEmpty())
    {
        errorLabel.setText (error, juce::dontSendNotification);
        return;
    }
    if (onSubmit)
        onSubmit (text);
}

// Reads the text as a key and selects the matching entries, so "F# min" as the normalized form
// gives ids 7 and 2. Text that is no key puts both lists back to their placeholders. An older
// refusal is cleared first, since it belonged to the previous text.
void FileTextInputOverlay::syncPickersFromText()
{
    errorLabel.setText ({}, juce::dontSendNotification);
    const auto key = normalizeManualKeyInput (textEditor.getText());
    int noteId = 0, modeId = 0;
    if (key.isNotEmpty())
    {
        const auto root = key.upToFirstOccurrenceOf (" ", false, false);
        // The test is for a result being there, not for its value, so semitone 0 still gives id 1.
        if (const auto semitone = KeyRootParser::rootNameToSemitone (root))
            noteId = *semitone + 1;
        modeId = key.endsWith (" min") ? 2 : (key.endsWith (" maj") ? 1 : 0);
    }
    noteBox.setSelectedId (noteId, juce::dontSendNotification);
    modeBox.setSelectedId (modeId, juce::dontSendNotification);
}

// The text needs both parts, so a list without a choice falls back to its first entry: picking
// only "min" writes "C min".
void FileTextInputOverlay::syncTextFromPickers()
{
    if (noteBox.getSelectedId() == 0)
        noteBox.setSelectedId (1, juce::dontSendNotification);
    if (modeBox.getSelectedId() == 0)
        modeBox.setSelectedId (1, juce::dontSendNotification);
    const auto name = juce::String (sharpNoteNames[juce::jlimit (1, 12, noteBox.getSelectedId()) - 1]);
    textEditor.setText (name + " " + (modeBox.getSelectedId() == 2 ? "min" : "maj"), false);
    errorLabel.setText ({}, juce::dontSendNotification);
}
} // namespace quillo::ui
