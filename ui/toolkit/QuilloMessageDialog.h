#pragma once

#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
// The one modal message box: a dimmed backdrop over the whole plug-in window and
// a card with a title, a message, up to three buttons, optionally a checkbox and
// a one-line field. Never blocks: it runs through JUCE's modal manager, reports
// through the callback and deletes itself (an orphan, its window deleted under it,
// through its own async update, which never arrives once it went otherwise). Texts
// come translated by the caller. Message thread only.
class QuilloMessageDialog : public juce::Component,
                            private juce::AsyncUpdater
{
public:
    static void show (juce::Component* parent, const juce::String& title, const juce::String& message,
                      std::function<void()> onClosed);
    static void showWithCheckbox (juce::Component* parent, const juce::String& title, const juce::String& message,
                                  const juce::String& buttonText, const juce::String& checkboxText,
                                  std::function<void (bool)> onClosed);
    static void showOkCancel (juce::Component* parent, const juce::String& title, const juce::String& message,
                              const juce::String& okText, const juce::String& cancelText,
                              std::function<void (bool)> onResult);
    static void showThreeButton (juce::Component* parent, const juce::String& title, const juce::String& message,
                                 const juce::String& firstText, const juce::String& secondText,
                                 const juce::String& thirdText, std::function<void (int)> onResult);
    static void showInput (juce::Component* parent, const juce::String& title, const juce::String& message,
                           const juce::String& initialText, const juce::String& okText, const juce::String& cancelText,
                           std::function<void (bool, juce::String)> onResult);
    static void showOkCancelWithCheckbox (juce::Component* parent, const juce::String& title,
                                          const juce::String& message, const juce::String& okText,
                                          const juce::String& cancelText, const juce::String& checkboxText,
                                          bool initiallyTicked, std::function<juce::String (bool)> okTextForState,
                                          std::function<void (bool, bool)> onResult);

    ~QuilloMessageDialog() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // The card's size for these button texts and message, with the optional strips.
    static int buttonWidth (const juce::String& text);
    static juce::Point<int> cardSize (const juce::StringArray& buttonTexts, const juce::String& message,
                                      bool hasInput, bool hasCheckbox);

    int getDialogWidth() const { return dialogWidth; }
    int getDialogHeight() const { return dialogHeight; }

private:
    QuilloMessageDialog (const juce::String& title, const juce::String& message, bool hasSecondButton,
                         const juce::String& button1Text, const juce::String& button2Text, bool hasInput,
                         const juce::String& initialText, bool hasCheckbox, const juce::String& checkboxText,
                         bool hasThirdButton, const juce::String& button3Text);

    void launchModal (juce::Component* parent, std::function<void (int)> onResult);
    void finish (int result);
    void handleAsyncUpdate() override;
    juce::Rectangle<int> cardBounds() const;

    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<StyledButton> button1;
    std::unique_ptr<StyledButton> button2;
    std::unique_ptr<StyledButton> button3;
    std::unique_ptr<juce::TextEditor> inputEditor;
    std::unique_ptr<juce::ToggleButton> checkbox;
    bool hasInput = false;
    bool hasCheckbox = false;
    int dialogWidth = 0;
    int dialogHeight = 0;
};
} // namespace quillo::ui
