/*
 * Drives the feedback form in an editor window against an HTTP server on this machine. Each test
 * stores the server's address in the settings and then shows the form, fills it and clicks. Clicks
 * and replies arrive through the message loop, so the window is pumped before results are checked.
 * Between sending and the answer the form is locked: success leads to a thank-you and a close by
 * itself, failure unlocks it and offers the text for copying.
 */
#include "ui/settings/FeedbackDialog.h"

#include "app/settings/QuilloSettings.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <future>
#include <utility>

using quillo::test::LocalHttpServer;
using quillo::ui::FeedbackDialog;

namespace
{
class FeedbackDialogWindow : public quillo::test::EditorWindowFixture
{
protected:
    // The address goes into the settings before the dialog is shown, so the form cannot send
    // anywhere but to the test's server.
    FeedbackDialog* open (const LocalHttpServer& server)
    {
        QuilloSettings().setValue ("feedbackUrl", juce::String (server.url ("/feedback")));
        return FeedbackDialog::show (editor.get(), "v2.3.1", "Linux", "VST3");
    }
};

TEST_F (FeedbackDialogWindow, SendsTheFormAndClosesAfterThanks)
{
    // 204 carries no body, so the status alone has to count as success.
    LocalHttpServer server ([] (const LocalHttpServer::Request&) { return LocalHttpServer::Reply (204); });
    // A SafePointer turns null when the dialog is deleted, which lets the test watch it close
    // without touching freed memory.
    juce::Component::SafePointer<FeedbackDialog> dialog (open (server));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (dialog->getCounter().getText(), "0 / 4000");
    EXPECT_FALSE (dialog->getSendButton().isEnabled());

    // Three characters are counted, yet nothing is left after trimming, so Send stays off.
    dialog->getMessageEditor().setText (" \n ", true);
    window->pump();
    EXPECT_FALSE (dialog->getSendButton().isEnabled());
    EXPECT_EQ (dialog->getCounter().getText(), "3 / 4000");
    // The counter takes characters and not bytes, untrimmed: two spaces, five letters and a line
    // break make 8, though the text is 10 bytes long. The literal is split before "e" because C++
    // would otherwise read that letter as part of the hex escape.
    dialog->getMessageEditor().setText (juce::String::fromUTF8 ("  Gr\xC3\xBC\xC3\x9F" "e\n"), true);
    window->pump();
    EXPECT_EQ (dialog->getCounter().getText(), "8 / 4000");
    dialog->getReplyEditor().setText ("  me@example.org ", true);
    // With the switch off, the request must have no "log" property at all, which is checked below.
    dialog->getLogToggle().setOn (false, false);
    dialog->getSendButton().triggerClick();
    window->pump();
    EXPECT_EQ (dialog->getStatusLine().getText(), "Sending...");

    // The request arrives on the server's side, so the list may be read once this wait has
    // succeeded.
    ASSERT_TRUE (server.waitForRequests (1, quillo::test::failureDeadline));
    const auto body = juce::JSON::parse (juce::String::fromUTF8 (server.requests()[0].body.c_str()));
    // Message and address are sent trimmed, although the editors keep the spaces.
    EXPECT_EQ (body["message"].toString(), juce::String::fromUTF8 ("Gr\xC3\xBC\xC3\x9F" "e"));
    EXPECT_EQ (body["replyEmail"].toString(), "me@example.org");
    EXPECT_EQ (body["appVersion"].toString(), "v2.3.1");
    EXPECT_EQ (body["os"].toString(), "Linux");
    EXPECT_EQ (body["dawWrapper"].toString(), "VST3");
    EXPECT_FALSE (body.hasProperty ("log"));

    // Also ends if the dialog is gone, so the lambda cannot use a null pointer. The assertion
    // after it tells the two endings apart.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return dialog == nullptr || dialog->getStatusLine().getText().startsWith ("Thanks"); }, quillo::test::failureDeadline));
    ASSERT_NE (dialog, nullptr);
    // Locked until it closes itself.
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (dialog, nullptr);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return dialog == nullptr; }, quillo::test::failureDeadline));
}

TEST_F (FeedbackDialogWindow, AFailureUnlocksTheFormAndOffersCopyText)
{
    // The reply waits until the test has seen the form locked while it sends.
    std::promise<void> answer;
    // A shared future can be copied, so the handler holds its own copy and does not refer to a
    // local of the test.
    const auto answered = answer.get_future().share();
    LocalHttpServer server ([answered] (const LocalHttpServer::Request&)
                            {
                                answered.wait();
                                return LocalHttpServer::Reply (503, "busy");
                            });
    // Gone before the server, so a failed assertion never leaves its thread waiting.
    struct Release
    {
        std::promise<void>& answer;
        bool released = false;
        // set_value throws when called a second time. exchange returns the old flag, so the first
        // call sets the value and later ones, such as the one from the destructor, do nothing.
        void now()
        {
            if (! std::exchange (released, true))
                answer.set_value();
        }
        ~Release() { now(); }
    } release { answer };
    juce::Component::SafePointer<FeedbackDialog> dialog (open (server));
    ASSERT_NE (dialog, nullptr);
    // Measured while the copy button is hidden, to show later that the status line gives up room
    // for it.
    const int statusW = dialog->getStatusLine().getWidth();
    EXPECT_FALSE (dialog->getCopyButton().isVisible());

    dialog->getMessageEditor().setText (" It crashed. ", true);
    dialog->getReplyEditor().setText (" me@example.org ", true);
    window->pump();
    dialog->getSendButton().triggerClick();
    window->pump();
    ASSERT_TRUE (dialog->isSending());
    ASSERT_TRUE (server.waitForRequests (1, quillo::test::failureDeadline));
    // The server now has the request but is still holding its reply, so arrival alone must not
    // unlock the form.
    EXPECT_TRUE (dialog->isSending());
    release.now();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! dialog->isSending(); }, quillo::test::failureDeadline));
    // The server did answer, with 503, and the text is still this one.
    EXPECT_EQ (dialog->getStatusLine().getText(), "Could not send. No connection?");
    EXPECT_TRUE (dialog->getCopyButton().isVisible());
    EXPECT_TRUE (dialog->getMessageEditor().isEnabled());
    EXPECT_TRUE (dialog->getSendButton().isEnabled());
    EXPECT_LT (dialog->getStatusLine().getWidth(), statusW);
    // The copy button sits 8 pixels to the left of Send.
    EXPECT_EQ (dialog->getCopyButton().getRight() + 8, dialog->getSendButton().getX());

    dialog->getCopyButton().triggerClick();
    window->pump();
    // The copied message keeps its outer spaces, whereas the address is trimmed.
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), " It crashed. \n\nReply address (optional): me@example.org");
    EXPECT_EQ (dialog->getStatusLine().getText(), "Copied to clipboard.");

    // The form is no longer locked, so the same key that was ignored while it was closing now
    // closes it.
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    window->pump();
    EXPECT_EQ (dialog, nullptr);
}

TEST_F (FeedbackDialogWindow, EditorsRefuseTooMuchAndTooltipsFollowTheSetting)
{
    // Switched off before the dialog opens, because the check is that no tooltip window exists on
    // the open form.
    QuilloSettings().setTooltipsEnabled (false);
    LocalHttpServer server ([] (const LocalHttpServer::Request&) { return LocalHttpServer::Reply (200); });
    juce::Component::SafePointer<FeedbackDialog> dialog (open (server));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTooltipWindow(), nullptr);
    // Text over the limit is cut and not refused as a whole: 5000 characters leave 4000, and in
    // the address field 300 leave 200.
    dialog->getMessageEditor().insertTextAtCaret (juce::String::repeatedString ("x", 5000));
    window->pump();
    EXPECT_EQ (dialog->getCounter().getText(), "4000 / 4000");
    dialog->getReplyEditor().insertTextAtCaret (juce::String::repeatedString ("y", 300));
    EXPECT_EQ (dialog->getReplyEditor().getText().length(), 200);
    dialog->getCancelButton().triggerClick();
    // triggerClick posts a message, so the click takes effect in this pump.
    window->pump();
    EXPECT_EQ (dialog, nullptr);
}
} // namespace
