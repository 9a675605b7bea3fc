#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The small card that renames a genre or a smart collection. It only collects the
// text; its owner checks it and decides when the card closes. Message thread only.
class CollectionRenameOverlay : public juce::Component
{
public:
    CollectionRenameOverlay (juce::String currentName, bool isGenre);
    ~CollectionRenameOverlay() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Clears the error line and hands the field's text on; never closes the card.
    void submit();
    void showError (const juce::String& text);

    static juce::Rectangle<int> boxFor (int w, int h);

    // What a submitted text asks for: nothing (close), a refusal, or the rename.
    struct Verdict
    {
        enum Kind { Close, Refuse, Rename } kind = Close;
        juce::String name;  // trimmed, for Rename
        juce::String error; // for Refuse
    };
    static Verdict check (const juce::String& text, const juce::String& currentName, bool isGenre,
                          const std::function<bool (const juce::String&)>& genreExists);

    std::function<void (const juce::String&)> onSubmit;
    const juce::String currentName;
    const bool isGenre;
    juce::TextEditor nameField;
    juce::Label errorLabel;
    StyledButton okButton;
    StyledButton cancelButton;
};
} // namespace quillo::ui
