#pragma once

#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The window's modal one-line question: title, message, a text field checked by a
// validator, an optional check box, optional note and major/minor lists for a key,
// an error line and two buttons. Modal result 0 is cancelled; the opener's submit
// handler ends it with 1. Message thread only.
class FileTextInputOverlay : public juce::Component
{
public:
    using Validator = std::function<juce::String (const juce::String&)>;

    FileTextInputOverlay (juce::String title, juce::String message, juce::String initialText, juce::String confirmText,
                          Validator validator, bool showKeyPickers, juce::String checkboxLabel);

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Checks the text; a refusal shows in the error line and the card stays open.
    void submit();
    void syncPickersFromText();
    void syncTextFromPickers();

    static juce::Rectangle<int> cardFor (int w, int h, bool keyPickers, bool checkbox);

    std::function<void (juce::String)> onSubmit;

    const juce::String titleText;
    const juce::String messageText;
    const Validator validator;
    const bool showKeyPickers;
    const bool showCheckbox;
    juce::TextEditor textEditor;
    juce::Label errorLabel;
    PillToggle checkbox;
    StyledButton okButton;
    StyledButton cancelButton;
    juce::ComboBox noteBox;
    juce::ComboBox modeBox;
};
} // namespace quillo::ui
