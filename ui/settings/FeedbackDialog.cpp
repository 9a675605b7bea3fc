/*
 * A modal form that sends a message, an optional reply address and, if chosen, the log through a
 * FeedbackSender. show creates the dialog, places it and hands its lifetime to the modal state, so
 * close is the way it ends. The sending flag links the parts: startSend sets it and locks the
 * controls, a failed send clears it and unlocks them, and Escape and the Send button obey it.
 * paint and resized both work from cardBounds, so the drawn card and the controls stay aligned.
 */
#include "ui/settings/FeedbackDialog.h"

#include "app/settings/QuilloSettings.h"
#include "app/threads/CallAfterAtLeast.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    // The fixed positions in resized are laid out for this card size, so the two must change
    // together.
    constexpr int kCardW = 520, kCardH = 488;
    // Limits in characters, enforced by the editors' input restrictions.
    constexpr int kMaxMessage = 4000, kMaxReply = 200;

    std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float size, juce::Colour colour, bool bold)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), text);
        label->setFont (uiFont (size, bold ? juce::Font::bold : juce::Font::plain));
        label->setColour (juce::Label::textColourId, colour);
        // Without the default border the text starts exactly at the x that resized gives the
        // label.
        label->setBorderSize ({ 0, 0, 0, 0 });
        return label;
    }

    void styleField (juce::TextEditor& editor, bool multiLine)
    {
        editor.setMultiLine (multiLine, multiLine);
        editor.setReturnKeyStartsNewLine (multiLine);
        editor.setFont (uiFont (13.0f));
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
        editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff4a4a4a));
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5a5a5a));
    }

    int bottomButtonWidth (const StyledButton& button)
    {
        // The width follows the button text, which may be translated, with 28 pixels added and at
        // least 96 in total: a text of 60 gives 96, one of 90 gives 118.
        return juce::jmax (96, textWidth (uiFont (13.0f, juce::Font::bold), button.getButtonText()) + 28);
    }
} // namespace

// The dialog owns itself: the caller must not delete the returned pointer, and may use it only
// until the dialog closes.
FeedbackDialog* FeedbackDialog::show (juce::Component* parent, const juce::String& version, const juce::String& system,
                                      const juce::String& wrapper)
{
    auto* dialog = new FeedbackDialog (version, system, wrapper);
    dialog->setSize (kCardW, kCardH);
    dialog->setWantsKeyboardFocus (true);
    if (parent != nullptr)
    {
        auto* top = parent->getTopLevelComponent();
        // Covers the whole top-level component, not just the parent, so that paint can dim
        // everything behind the card.
        dialog->setBounds (top->getLocalBounds());
        dialog->setVisible (true);
        top->addAndMakeVisible (dialog);
    }
    else
    {
        dialog->addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);
        // As a desktop window the dialog is exactly as large as the card, so cardBounds starts at
        // 0, 0 and no dimmed area remains.
        dialog->centreWithSize (kCardW, kCardH);
        dialog->setVisible (true);
    }
    dialog->setAlwaysOnTop (true);
    dialog->toFront (true);
    // The last argument makes JUCE delete the dialog when its modal state ends.
    dialog->enterModalState (true, nullptr, true);
    // Done last because a component can take the keyboard focus only once it is showing.
    dialog->messageEditor->grabKeyboardFocus();
    return dialog;
}

FeedbackDialog::FeedbackDialog (juce::String version, juce::String system, juce::String wrapper)
    : appVersion (std::move (version)), systemText (std::move (system)), wrapperName (std::move (wrapper))
{
    title = makeLabel (TRANS ("Message to the developer"), 18.0f, juce::Colours::white, true);
    subtitle = makeLabel (TRANS ("Bug, wish, or question - it goes straight to me."), 13.0f, juce::Colour (0xffcccccc), false);
    messageCaption = makeLabel (TRANS ("Your message"), 13.0f, juce::Colour (0xff888888), false);
    counter = makeLabel ({}, 12.0f, juce::Colour (0xff666666), false);
    counter->setJustificationType (juce::Justification::centredRight);

    messageEditor = std::make_unique<juce::TextEditor> ("message");
    styleField (*messageEditor, true);
    messageEditor->setInputRestrictions (kMaxMessage);
    messageEditor->setTextToShowWhenEmpty (TRANS ("What happened, or what would you like to see?"), juce::Colour (0xff5f5f5f));

    replyCaption = makeLabel (TRANS ("Reply address (optional)"), 13.0f, juce::Colour (0xff888888), false);
    replyEditor = std::make_unique<juce::TextEditor> ("reply");
    styleField (*replyEditor, false);
    replyEditor->setInputRestrictions (kMaxReply);
    replyEditor->setTextToShowWhenEmpty (TRANS ("you@example.com"), juce::Colour (0xff5f5f5f));

    logCaption = makeLabel (TRANS ("Send log file"), 14.0f, juce::Colour (0xffe0e0e0), false);
    logToggle = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
    // The log is sent unless the user switches this off.
    logToggle->setOn (true, false);
    logToggle->setTooltip (TRANS ("Attaches the end of the log file. Helps a lot with bug reports."));

    privacyNote = makeLabel (TRANS ("The log contains file paths, so it may include your name. It goes to the developer "
                                    "for troubleshooting and is deleted after 3 months."),
                             13.0f, juce::Colour (0xff888888), false);
    privacyNote->setJustificationType (juce::Justification::topLeft);
    // A scale of 1 forbids squeezing the letters together, so the long note wraps instead.
    privacyNote->setMinimumHorizontalScale (1.0f);
    statusLine = makeLabel ({}, 13.0f, juce::Colour (0xff888888), false);

    cancelButton = std::make_unique<StyledButton> (TRANS ("Cancel"), StyledButton::Secondary);
    copyButton = std::make_unique<StyledButton> (TRANS ("Copy text"), StyledButton::Secondary);
    sendButton = std::make_unique<StyledButton> (TRANS ("Send"), StyledButton::Primary);

    // The casts give the braced list a single element type; the pointers are of different classes
    // and it could not be deduced otherwise.
    for (juce::Component* c : { (juce::Component*) title.get(), (juce::Component*) subtitle.get(), (juce::Component*) messageCaption.get(),
                                (juce::Component*) counter.get(), (juce::Component*) messageEditor.get(), (juce::Component*) replyCaption.get(),
                                (juce::Component*) replyEditor.get(), (juce::Component*) logCaption.get(), (juce::Component*) logToggle.get(),
                                (juce::Component*) privacyNote.get(), (juce::Component*) statusLine.get(), (juce::Component*) cancelButton.get(),
                                (juce::Component*) copyButton.get(), (juce::Component*) sendButton.get() })
        addAndMakeVisible (c);
    // Must follow the loop, which makes the added components visible. The button appears only
    // after a failed send.
    copyButton->setVisible (false);

    if (QuilloSettings().getTooltipsEnabled())
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
    sender = std::make_unique<FeedbackSender>();

    messageEditor->onTextChange = [this] {
        updateCounter();
        updateSendEnablement();
    };
    cancelButton->onClick = [this] { close (0); };
    copyButton->onClick = [this] { copyText(); };
    sendButton->onClick = [this] { startSend(); };

    // No text change has happened yet, so the first state is set by hand: "0 / 4000" and a
    // disabled Send button.
    updateCounter();
    updateSendEnablement();
}

FeedbackDialog::~FeedbackDialog()
{
    // These callbacks hold a plain this, so they are cut before the controls are taken down.
    cancelButton->onClick = nullptr;
    copyButton->onClick = nullptr;
    sendButton->onClick = nullptr;
    messageEditor->onTextChange = nullptr;
    logToggle->onChange = nullptr;
    // Released here while the controls still exist, rather than at its turn in the member order.
    sender.reset();
}

void FeedbackDialog::close (int result)
{
    // Makes a second close harmless, for instance when the delayed close after a send finds the
    // dialog already dismissed. The argument false counts the dialog as modal even with another
    // modal component above it. Results are 0 for dismissed and 1 for sent.
    if (isCurrentlyModal (false))
        exitModalState (result);
}

void FeedbackDialog::updateCounter()
{
    // Counts the untrimmed text, as the editor's limit does. Three blanks show "3 / 4000" while
    // Send stays disabled, because that test trims.
    counter->setText (juce::String (messageEditor->getText().length()) + " / " + juce::String (kMaxMessage),
                      juce::dontSendNotification);
}

void FeedbackDialog::updateSendEnablement()
{
    sendButton->setEnabled (! sending && messageEditor->getText().trim().isNotEmpty());
}

void FeedbackDialog::setStatus (const juce::String& text, juce::Colour colour)
{
    statusLine->setText (text, juce::dontSendNotification);
    statusLine->setColour (juce::Label::textColourId, colour);
}

void FeedbackDialog::startSend()
{
    if (sending)
        return;
    const auto message = messageEditor->getText().trim();
    if (message.isEmpty())
        return;

    // Stays true after a successful send, so neither Escape nor Send does anything in the short
    // time before the dialog closes itself.
    sending = true;
    sendButton->setEnabled (false);
    cancelButton->setEnabled (false);
    copyButton->setVisible (false);
    messageEditor->setEnabled (false);
    replyEditor->setEnabled (false);
    logToggle->setEnabled (false);
    setStatus (TRANS ("Sending..."), juce::Colour (0xff888888));
    // Hiding the copy button changes the bottom row, so Cancel and the status line need new
    // positions.
    resized();

    FeedbackSender::Payload payload;
    payload.message = message;
    payload.replyEmail = replyEditor->getText().trim();
    payload.appVersion = appVersion;
    payload.os = systemText;
    payload.dawWrapper = wrapperName;
    payload.includeLogs = logToggle->getToggleState();

    // The answer may arrive after the dialog was deleted, so the callback holds a pointer that
    // turns null instead of this.
    juce::Component::SafePointer<FeedbackDialog> weak (this);
    sender->send (std::move (payload), [weak] (FeedbackSender::Result result) {
        if (weak == nullptr)
            return;
        if (result.success)
        {
            weak->setStatus (TRANS ("Thanks, your message arrived."), juce::Colour (0xff4caf50));
            // Leaves the thanks readable for at least 1.5 seconds. The weak pointer is tested
            // again because the dialog may go away during the wait.
            quillo::callAfterAtLeast (1500, [weak] {
                if (weak != nullptr)
                    weak->close (1);
            });
            return;
        }
        // Must be cleared before updateSendEnablement below, which keeps Send disabled while it is
        // set. The typed text is untouched, so the user can retry or copy it.
        weak->sending = false;
        weak->cancelButton->setEnabled (true);
        weak->messageEditor->setEnabled (true);
        weak->replyEditor->setEnabled (true);
        weak->logToggle->setEnabled (true);
        weak->copyButton->setVisible (true);
        weak->setStatus (TRANS ("Could not send. No connection?"), juce::Colour (0xffe04040));
        weak->updateSendEnablement();
        weak->resized();
    });
}

void FeedbackDialog::copyText()
{
    // Copies the message as typed, without trimming. The reply address follows after a blank line,
    // and only when it is not blank.
    auto text = messageEditor->getText();
    const auto reply = replyEditor->getText().trim();
    if (reply.isNotEmpty())
        text << "\n\n" << TRANS ("Reply address (optional): {address}").replace ("{address}", reply);
    juce::SystemClipboard::copyTextToClipboard (text);
    setStatus (TRANS ("Copied to clipboard."), juce::Colour (0xff888888));
}

bool FeedbackDialog::keyPressed (const juce::KeyPress& key)
{
    // Escape together with a modifier key is left to other handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (! sending)
        close (0);
    // Escape counts as handled even during a send, so it does not travel on to the window behind.
    return true;
}

void FeedbackDialog::parentHierarchyChanged()
{
    // Runs when the window holding the dialog lets go of it. Ending the modal state then lets the
    // dialog be deleted instead of staying modal out of sight. A new dialog is not modal yet, so
    // placing it does not trigger this.
    if (getParentComponent() == nullptr && ! isOnDesktop() && isCurrentlyModal (false))
        close (0);
}

juce::Rectangle<int> FeedbackDialog::cardBounds() const
{
    // Centres the card in local coordinates: in a window of 1000 x 700 it starts at 240, 106.
    return { getWidth() / 2 - kCardW / 2, getHeight() / 2 - kCardH / 2, kCardW, kCardH };
}

void FeedbackDialog::paint (juce::Graphics& g)
{
    // Black at 40 percent (0x66 of 0xff) over the full component; the card is painted on top.
    g.fillAll (juce::Colour (0x66000000));
    const auto card = cardBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, card.getY(), juce::Colour (0xff1a1a1a), 0.0f,
                                             card.getBottom(), false));
    g.fillRoundedRectangle (card, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    // The half-pixel inset puts the middle of the one-pixel line on pixel centres, so it stays
    // sharp and inside the card.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, kCardW - 1.0f, kCardH - 1.0f, 12.0f, 1.0f);
}

void FeedbackDialog::resized()
{
    const auto origin = cardBounds().getPosition();
    // Positions below are relative to the card's corner. The content runs from x 20 to 500, which
    // is why a row such as caption and counter adds up to 390 + 90 = 480.
    const auto place = [origin] (juce::Component& c, int x, int y, int w, int h) { c.setBounds (origin.x + x, origin.y + y, w, h); };
    place (*title, 20, 20, 480, 26);
    place (*subtitle, 20, 52, 480, 18);
    place (*messageCaption, 20, 84, 390, 16);
    place (*counter, 410, 84, 90, 16);
    place (*messageEditor, 20, 105, 480, 150);
    place (*replyCaption, 20, 269, 480, 16);
    place (*replyEditor, 20, 290, 480, 30);
    place (*logCaption, 20, 336, 438, 24);
    place (*logToggle, 458, 336, 42, 24);
    place (*privacyNote, 20, 370, 480, 52);

    // Right-aligned from x 500: Send, then Copy text when shown, then Cancel.
    int total = 0;
    int right = 500;
    // The order is right to left, so Send keeps its place when the copy button appears and only
    // Cancel moves.
    for (auto* button : { sendButton.get(), copyButton.get(), cancelButton.get() })
    {
        if (! button->isVisible())
            continue;
        const int w = bottomButtonWidth (*button);
        // The gap is added before each button but the first, so a hidden copy button leaves no
        // double gap.
        if (total > 0)
        {
            total += 8;
            right -= 8;
        }
        total += w;
        right -= w;
        place (*button, right, 438, w, 30);
    }
    total = juce::jmin (total, 480);
    // Gives the status line what is left, less a gap of 8. With two buttons of 96 the total is
    // 200, Cancel starts at 300 and the status line is 272 wide, ending at 292. Very wide buttons
    // shrink it to 0, not below.
    place (*statusLine, 20, 438, juce::jmax (0, 472 - total), 30);
}
} // namespace quillo::ui
