#pragma once

#include "app/feedback/FeedbackSender.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quillo::ui
{
class PillToggle;
class StyledButton;

// The modal "Message to the developer": a message, an optional reply address and
// the choice to send the ends of the logs, handed to FeedbackSender. Owns itself
// once shown and is deleted when its modal state ends. Message thread only; the
// send runs on the sender's worker and answers through a weak reference.
class FeedbackDialog : public juce::Component
{
public:
    static FeedbackDialog* show (juce::Component* parent, const juce::String& appVersion, const juce::String& systemText,
                                 const juce::String& wrapperName);

    FeedbackDialog (juce::String appVersion, juce::String systemText, juce::String wrapperName);
    ~FeedbackDialog() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void updateCounter();
    void updateSendEnablement();

    juce::Rectangle<int> cardBounds() const;
    juce::TextEditor& getMessageEditor() const noexcept { return *messageEditor; }
    juce::TextEditor& getReplyEditor() const noexcept { return *replyEditor; }
    const juce::Label& getCounter() const noexcept { return *counter; }
    const juce::Label& getStatusLine() const noexcept { return *statusLine; }
    PillToggle& getLogToggle() const noexcept { return *logToggle; }
    StyledButton& getCancelButton() const noexcept { return *cancelButton; }
    StyledButton& getCopyButton() const noexcept { return *copyButton; }
    StyledButton& getSendButton() const noexcept { return *sendButton; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    bool isSending() const noexcept { return sending; }

private:
    void startSend();
    void copyText();
    void setStatus (const juce::String& text, juce::Colour colour);
    void close (int result);

    const juce::String appVersion;
    const juce::String systemText;
    const juce::String wrapperName;
    std::unique_ptr<juce::Label> title;
    std::unique_ptr<juce::Label> subtitle;
    std::unique_ptr<juce::Label> messageCaption;
    std::unique_ptr<juce::Label> counter;
    std::unique_ptr<juce::TextEditor> messageEditor;
    std::unique_ptr<juce::Label> replyCaption;
    std::unique_ptr<juce::TextEditor> replyEditor;
    std::unique_ptr<juce::Label> logCaption;
    std::unique_ptr<PillToggle> logToggle;
    std::unique_ptr<juce::Label> privacyNote;
    std::unique_ptr<juce::Label> statusLine;
    std::unique_ptr<StyledButton> cancelButton;
    std::unique_ptr<StyledButton> copyButton;
    std::unique_ptr<StyledButton> sendButton;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<FeedbackSender> sender;
    bool sending = false;
};
} // namespace quillo::ui
