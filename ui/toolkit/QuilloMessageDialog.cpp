/*
 * Builds a modal card on the heap, wires its controls and leaves its lifetime to JUCE's modal
 * manager. Each static entry point attaches lambdas that end in finish and gives launchModal a
 * result lambda; launchModal returns while the dialog is still open. Buttons, Return and Escape
 * all meet in finish, whose number the manager later passes to that lambda before deleting the
 * dialog: 1 is the primary button, 0 a cancel or a lost window. cardSize and resized assume the
 * same strips, so their heights must change together.
 */
#include "ui/toolkit/QuilloMessageDialog.h"

#include "ui/toolkit/PlainKey.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

namespace quillo::ui
{
namespace
{
    // A field that selects its text whenever it gains the focus.
    class SelectingTextEditor : public juce::TextEditor
    {
    public:
        void focusGained (FocusChangeType cause) override
        {
            juce::TextEditor::focusGained (cause);
            selectAll();
        }
    };
} // namespace

// The 78 px floor applies to the text and the padding comes on top, so no button is narrower than
// 106: a 50 px text gives 78 + 28 = 106, a 100 px text 128.
int QuilloMessageDialog::buttonWidth (const juce::String& text)
{
    return juce::jmax (78, textWidth (uiFont (13.0f, juce::Font::bold), text)) + 28;
}

// Estimates from character counts, not measured lines. Two buttons of 106 need 220, so the 360
// floor holds and the card is 400 wide with 45 characters to a line. A 100-character message takes
// (100 + 44) / 45 = 3 lines and 60 + 130 = 190 of height, or 230 with a field.
juce::Point<int> QuilloMessageDialog::cardSize (const juce::StringArray& buttonTexts, const juce::String& message,
                                                bool withInput, bool withCheckbox)
{
    int total = 0;
    for (const auto& text : buttonTexts)
        total += buttonWidth (text);
    total += 8 * juce::jmax (0, buttonTexts.size() - 1);

    const int row = juce::jmax (360, total);
    const int width = row + 40;
    // Reckons 8 px per character. The row is at least 360, so this is at least 45 and the division
    // below never meets zero.
    const int charactersPerLine = row / 8;

    int baseHeight = 150;
    if (message.isNotEmpty())
    {
        int lines = 0;
        // Rounds each piece up to whole lines. An empty piece between two line breaks would count
        // 0, so it is raised to 1.
        for (const auto& piece : juce::StringArray::fromTokens (message, "\n", ""))
            lines += juce::jmax (1, (piece.length() + charactersPerLine - 1) / charactersPerLine);
        // The text part stops growing at 390, so 20 or more lines give 520. The 130 holds the 45
        // px header, the 55 px button row and 30 px around the message.
        baseHeight = juce::jmin (20 * lines, 390) + 130;
    }
    return { width, baseHeight + (withInput ? 40 : 0) + (withCheckbox ? 28 : 0) };
}

QuilloMessageDialog::QuilloMessageDialog (const juce::String& title, const juce::String& message, bool hasSecondButton,
                                          const juce::String& button1Text, const juce::String& button2Text,
                                          bool withInput, const juce::String& initialText, bool withCheckbox,
                                          const juce::String& checkboxText, bool hasThirdButton,
                                          const juce::String& button3Text)
    : hasInput (withInput), hasCheckbox (withCheckbox)
{
    titleLabel = std::make_unique<juce::Label>();
    titleLabel->setFont (uiFont (18.0f, juce::Font::bold));
    titleLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel->setJustificationType (juce::Justification::centred);
    titleLabel->setText (title, juce::dontSendNotification);
    addAndMakeVisible (*titleLabel);

    messageLabel = std::make_unique<juce::Label>();
    messageLabel->setFont (uiFont (14.0f));
    messageLabel->setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    messageLabel->setJustificationType (juce::Justification::centred);
    // At a scale of 1 the label may not squeeze its text sideways, so long lines wrap, as cardSize
    // assumes.
    messageLabel->setMinimumHorizontalScale (1.0f);
    messageLabel->setText (message, juce::dontSendNotification);
    addAndMakeVisible (*messageLabel);

    juce::StringArray texts { button1Text };
    button1 = std::make_unique<StyledButton> (button1Text, StyledButton::Primary);
    addAndMakeVisible (*button1);
    if (hasSecondButton)
    {
        button2 = std::make_unique<StyledButton> (button2Text, StyledButton::Secondary);
        addAndMakeVisible (*button2);
        texts.add (button2Text);
    }
    if (hasThirdButton)
    {
        button3 = std::make_unique<StyledButton> (button3Text, StyledButton::Secondary);
        addAndMakeVisible (*button3);
        texts.add (button3Text);
    }
    if (hasInput)
    {
        inputEditor = std::make_unique<SelectingTextEditor>();
        inputEditor->setFont (uiFont (14.0f));
        inputEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
        inputEditor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        inputEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff4a4a4a));
        inputEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5a5a5a));
        inputEditor->setJustification (juce::Justification::centredLeft);
        inputEditor->setMultiLine (false);
        inputEditor->setText (initialText, false);
        addAndMakeVisible (*inputEditor);
    }
    if (hasCheckbox)
    {
        checkbox = std::make_unique<juce::ToggleButton> (checkboxText);
        checkbox->setColour (juce::ToggleButton::textColourId, juce::Colour (0xffcccccc));
        checkbox->setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
        checkbox->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff666666));
        addAndMakeVisible (*checkbox);
    }

    // Must follow the creation of the controls: setSize calls resized, which uses both labels
    // without a null test and reads the dialog size through cardBounds.
    const auto size = cardSize (texts, message, hasInput, hasCheckbox);
    dialogWidth = size.x;
    dialogHeight = size.y;
    setSize (dialogWidth, dialogHeight);
    setWantsKeyboardFocus (true);
}

// The handlers cleared here hold the dialog as a raw pointer, so they go before the children,
// which are then destroyed in reverse order of creation.
QuilloMessageDialog::~QuilloMessageDialog()
{
    for (auto* button : { button1.get(), button2.get(), button3.get() })
        if (button != nullptr)
            button->onClick = nullptr;
    if (inputEditor != nullptr)
    {
        inputEditor->onReturnKey = nullptr;
        inputEditor->onEscapeKey = nullptr;
    }
    checkbox.reset();
    inputEditor.reset();
    button3.reset();
    button2.reset();
    button1.reset();
    messageLabel.reset();
    titleLabel.reset();
}

// Only ends the modal state; the result lambda and the deletion follow from the manager's
// asynchronous update. A click handler can therefore call this and return through a button that
// still exists.
void QuilloMessageDialog::finish (int result)
{
    exitModalState (result);
}

// With a parent, the dialog fills the whole top-level component, so the backdrop dims all of it;
// that component shows the dialog but does not own it. Without one, the dialog becomes a desktop
// window as large as the card.
void QuilloMessageDialog::launchModal (juce::Component* parent, std::function<void (int)> onResult)
{
    if (parent != nullptr)
    {
        auto* top = parent->getTopLevelComponent();
        setBounds (0, 0, top->getWidth(), top->getHeight());
        setVisible (true);
        top->addAndMakeVisible (this);
        toFront (false);
    }
    else
    {
        addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);
        centreWithSize (dialogWidth, dialogHeight);
        setVisible (true);
    }

    setAlwaysOnTop (true);
    toFront (true);
    // The last argument has the manager delete the dialog after the callback. The lambda keeps its
    // own copy of onResult, since launchModal returns before the answer comes, and tests it
    // because callers may pass an empty function.
    enterModalState (true, juce::ModalCallbackFunction::create ([onResult] (int result) {
                         if (onResult)
                             onResult (result);
                     }),
                     true);
    grabKeyboardFocus();
}

// Local coordinates: on the desktop the card starts at 0, 0, while in an 800 px wide window a 400
// px card starts at 400 - 200 = 200.
juce::Rectangle<int> QuilloMessageDialog::cardBounds() const
{
    return { getWidth() / 2 - dialogWidth / 2, getHeight() / 2 - dialogHeight / 2, dialogWidth, dialogHeight };
}

void QuilloMessageDialog::parentHierarchyChanged()
{
    if (getParentComponent() != nullptr || isOnDesktop())
        return;
    // Reports 0, as Escape does, so the caller still gets an answer from a dialog taken off its
    // window.
    if (isCurrentlyModal (true))
        finish (0);

    // When the window that held the dialog is deleted, JUCE's modal manager ends
    // the modal state but leaves the deletion to that window, which never deletes
    // a child it does not own: the orphan deletes itself once the manager is done.
    triggerAsyncUpdate();
}

// Tests again because the state may have changed since the update was queued: a dialog back in a
// window or still modal must stay.
void QuilloMessageDialog::handleAsyncUpdate()
{
    if (getParentComponent() == nullptr && ! isOnDesktop() && ! isCurrentlyModal (false))
        delete this;
}

void QuilloMessageDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x66000000));

    const auto card = cardBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, card.getY(), juce::Colour (0xff1a1a1a),
                                             0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, juce::jmax (card.getWidth() - 1.0f, 0.0f),
                            juce::jmax (card.getHeight() - 1.0f, 0.0f), 12.0f, 1.0f);
}

// Return stands for the primary button in every form, the three-button one included. Other keys
// return false so they can travel on.
bool QuilloMessageDialog::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        finish (1);
        return true;
    }
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        finish (0);
        return true;
    }
    return false;
}

// Cuts the card from the outside in: title, button row, the field above the buttons, the checkbox
// above the field, and the message gets the rest. The 40 and 28 added by cardSize cover the 35 and
// 28 taken here, so neither strip eats into the message.
void QuilloMessageDialog::resized()
{
    auto area = cardBounds();
    auto header = area.removeFromTop (juce::jmin (45, area.getHeight()));
    titleLabel->setBounds (header.reduced (10, 12));

    auto row = area.removeFromBottom (juce::jmin (55, area.getHeight()));
    int group = 0;
    std::vector<StyledButton*> buttons;
    for (auto* button : { button1.get(), button2.get(), button3.get() })
        if (button != nullptr)
        {
            buttons.push_back (button);
            group += buttonWidth (button->getButtonText());
        }
    group += 8 * (static_cast<int> (buttons.size()) - 1);
    // Centres the buttons as one block: two of 106 and the gap make 220, so in a 400 px card the
    // first starts at 90 and the second at 90 + 106 + 8 = 204.
    int x = cardBounds().getX() + (dialogWidth - group) / 2;
    const int y = row.getY() + (row.getHeight() - 32) / 2;
    for (auto* button : buttons)
    {
        const int w = buttonWidth (button->getButtonText());
        button->setBounds (x, y, w, 32);
        x += w + 8;
    }

    if (inputEditor != nullptr)
        inputEditor->setBounds (area.removeFromBottom (35).reduced (20, 3));
    if (checkbox != nullptr)
        checkbox->setBounds (area.removeFromBottom (28).reduced (20, 4));
    messageLabel->setBounds (area.reduced (15, 5));
}

void QuilloMessageDialog::show (juce::Component* parent, const juce::String& title, const juce::String& message,
                                std::function<void()> onClosed)
{
    auto* dialog = new QuilloMessageDialog (title, message, false, juce::translate ("OK"), {}, false, {}, false, {}, false, {});
    dialog->button1->onClick = [dialog] { dialog->finish (1); };
    dialog->launchModal (parent, [onClosed] (int) {
        if (onClosed)
            onClosed();
    });
}

void QuilloMessageDialog::showWithCheckbox (juce::Component* parent, const juce::String& title,
                                            const juce::String& message, const juce::String& buttonText,
                                            const juce::String& checkboxText, std::function<void (bool)> onClosed)
{
    auto* dialog = new QuilloMessageDialog (title, message, false, buttonText, {}, false, {}, true, checkboxText, false, {});
    dialog->button1->onClick = [dialog] { dialog->finish (1); };
    juce::Component::SafePointer<QuilloMessageDialog> safe (dialog);
    dialog->launchModal (parent, [safe, onClosed] (int) {
        // The result is ignored, so the tick counts even after Escape. If the window was deleted
        // with the dialog in it, the pointer is null here and the answer is false.
        const bool ticked = safe != nullptr && safe->checkbox->getToggleState();
        if (onClosed)
            onClosed (ticked);
    });
}

void QuilloMessageDialog::showOkCancel (juce::Component* parent, const juce::String& title, const juce::String& message,
                                        const juce::String& okText, const juce::String& cancelText,
                                        std::function<void (bool)> onResult)
{
    auto* dialog = new QuilloMessageDialog (title, message, true, okText, cancelText, false, {}, false, {}, false, {});
    dialog->button1->onClick = [dialog] { dialog->finish (1); };
    dialog->button2->onClick = [dialog] { dialog->finish (0); };
    dialog->launchModal (parent, [onResult] (int result) {
        if (onResult)
            onResult (result == 1);
    });
}

// Callers must also handle 0, which is none of the three buttons: it arrives after Escape or when
// the window is lost.
void QuilloMessageDialog::showThreeButton (juce::Component* parent, const juce::String& title,
                                           const juce::String& message, const juce::String& firstText,
                                           const juce::String& secondText, const juce::String& thirdText,
                                           std::function<void (int)> onResult)
{
    auto* dialog = new QuilloMessageDialog (title, message, true, firstText, secondText, false, {}, false, {}, true, thirdText);
    dialog->button1->onClick = [dialog] { dialog->finish (1); };
    dialog->button2->onClick = [dialog] { dialog->finish (2); };
    dialog->button3->onClick = [dialog] { dialog->finish (3); };
    dialog->launchModal (parent, std::move (onResult));
}

void QuilloMessageDialog::showInput (juce::Component* parent, const juce::String& title, const juce::String& message,
                                     const juce::String& initialText, const juce::String& okText,
                                     const juce::String& cancelText, std::function<void (bool, juce::String)> onResult)
{
    auto* dialog = new QuilloMessageDialog (title, message, true, okText, cancelText, true, initialText, false, {}, false, {});
    dialog->button1->onClick = [dialog] { dialog->finish (1); };
    dialog->button2->onClick = [dialog] { dialog->finish (0); };
    // The focused field handles Return and Escape itself, so both are wired here as well as in
    // keyPressed.
    dialog->inputEditor->onReturnKey = [dialog] { dialog->finish (1); };
    dialog->inputEditor->onEscapeKey = [dialog] { dialog->finish (0); };
    juce::Component::SafePointer<QuilloMessageDialog> safe (dialog);
    dialog->launchModal (parent, [safe, onResult] (int result) {
        const bool confirmed = result == 1;
        // Cancelling gives an empty string, but so does confirming a blank field; only the bool
        // tells them apart. The text is read before the manager deletes the dialog.
        const auto text = confirmed && safe != nullptr ? safe->inputEditor->getText().trim() : juce::String();
        if (onResult)
            onResult (confirmed, text);
    });
    // launchModal ends with the focus on the dialog itself, so the field takes it afterwards,
    // which also selects the initial text for overtyping.
    dialog->inputEditor->grabKeyboardFocus();
}

void QuilloMessageDialog::showOkCancelWithCheckbox (juce::Component* parent, const juce::String& title,
                                                    const juce::String& message, const juce::String& okText,
                                                    const juce::String& cancelText, const juce::String& checkboxText,
                                                    bool initiallyTicked, std::function<juce::String (bool)> okTextForState,
                                                    std::function<void (bool, bool)> onResult)
{
    auto* dialog = new QuilloMessageDialog (title, message, true, okText, cancelText, false, {}, true, checkboxText, false, {});
    dialog->checkbox->setToggleState (initiallyTicked, juce::dontSendNotification);
    dialog->button1->onClick = [dialog] { dialog->finish (1); };
    dialog->button2->onClick = [dialog] { dialog->finish (0); };

    const auto relabel = [dialog, okTextForState] (bool ticked) {
        const auto text = okTextForState (ticked);
        // onStateChange also fires when the mouse enters or presses the checkbox, so the text is
        // compared first to avoid needless repaints.
        if (text != dialog->button1->getButtonText())
        {
            dialog->button1->setButtonText (text);
            dialog->button1->repaint();
        }
    };
    if (okTextForState)
    {
        // Replaces okText at once with the text for the starting state. Without a function okText
        // stays, since calling an empty std::function throws.
        relabel (initiallyTicked);
        dialog->checkbox->onStateChange = [dialog, relabel] { relabel (dialog->checkbox->getToggleState()); };
    }

    juce::Component::SafePointer<QuilloMessageDialog> safe (dialog);
    dialog->launchModal (parent, [safe, onResult] (int result) {
        const bool ticked = safe != nullptr && safe->checkbox->getToggleState();
        if (onResult)
            onResult (result == 1, ticked);
    });
}
} // namespace quillo::ui
