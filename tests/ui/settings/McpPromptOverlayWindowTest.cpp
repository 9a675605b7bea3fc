/*
 * Checks the overlay that shows prompts for copying, in its two forms: a list of ideas beside a
 * preview, and a single prompt without a list. The tests select, copy and close as a user would,
 * and pump the message loop after each click. SafePointers tell whether the overlay has deleted
 * itself. The last test builds one directly and resizes it to find where the layout changes.
 */
#include "ui/settings/McpPromptOverlay.h"

#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/toolkit/StyledButton.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using quillo::ui::McpPromptOverlay;

namespace
{
// Adds nothing to the window fixture but gives these tests a suite name of their own.
class McpPromptOverlayWindow : public quillo::test::EditorWindowFixture
{
};

TEST_F (McpPromptOverlayWindow, IdeasOpenOnTheFirstAndCopyShowsCopiedForAWhile)
{
    juce::Component::SafePointer<McpPromptOverlay> overlay (McpPromptOverlay::showIdeas (editor.get()));
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->isCurrentlyModal());
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (overlay->getPreview().getText(), quillo::ui::kMcpIdeas[0].prompt);
    EXPECT_EQ (overlay->getSubtitleLabel().getText(), "Pick an idea to preview and copy. Search and export work on their own; "
                                                      "playing, generating or renaming needs a running Doruvu with MCP on.");
    EXPECT_EQ (overlay->getCopyButton().getButtonText(), "Copy selected");

    // A known text goes in first, so the match below proves that the button copied something.
    juce::SystemClipboard::copyTextToClipboard ("before");
    overlay->getCopyButton().triggerClick();
    window->pump();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), quillo::ui::kMcpIdeas[0].prompt);
    EXPECT_EQ (overlay->getCopyButton().getButtonText(), "Copied");
    // The label changes back on its own through the message loop, so the test waits for it instead
    // of assuming a fixed time.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return overlay->getCopyButton().getButtonText() == "Copy selected"; }, quillo::test::failureDeadline));

    // Rows count from zero and match the index in the table of ideas, so row 4 shows the fifth
    // one.
    overlay->getList()->selectRow (4);
    EXPECT_EQ (overlay->getPreview().getText(), quillo::ui::kMcpIdeas[4].prompt);
    // Without a selection there is nothing to copy, so the button goes off, while the preview
    // keeps the last prompt and does not go blank.
    overlay->getList()->deselectAllRows();
    EXPECT_FALSE (overlay->getCopyButton().isEnabled());
    EXPECT_EQ (overlay->getPreview().getText(), quillo::ui::kMcpIdeas[4].prompt);
    overlay->getList()->selectRow (2);
    EXPECT_TRUE (overlay->getCopyButton().isEnabled());

    // Escape with a modifier is not the close key.
    window->press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    window->pump();
    ASSERT_NE (overlay, nullptr);

    // Closed while "Copied" shows: the restore finds nothing and does nothing.
    overlay->getCopyButton().triggerClick();
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    window->pump();
    EXPECT_EQ (overlay, nullptr);
    quillo::test::drainQueuedMessages();
}

TEST_F (McpPromptOverlayWindow, SingleFormSubtitleAndClosing)
{
    // The empty last argument means no client text, so the subtitle starts straight with the
    // instruction.
    juce::Component::SafePointer<McpPromptOverlay> overlay (McpPromptOverlay::showSingle (editor.get(), "T", "the prompt", {}));
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getList(), nullptr);
    EXPECT_EQ (overlay->getSubtitleLabel().getText(), "Copy this, then paste it into a new conversation.");
    EXPECT_EQ (overlay->getPreview().getText(), "the prompt");
    // Inside the card nothing happens; outside it closes.
    window->click (editor->getLocalPoint (overlay, overlay->cardBounds().getCentre().withY (overlay->cardBounds().getY() + 5)));
    ASSERT_NE (overlay, nullptr);
    // The overlay covers the whole editor, so a point near the corner hits it outside the card.
    window->click ({ 3, 3 });
    EXPECT_EQ (overlay, nullptr);

    // Given a client text, the subtitle puts it in front with one space between.
    overlay = McpPromptOverlay::showSingle (editor.get(), "T", "p", "Claude Code (terminal)");
    EXPECT_EQ (overlay->getSubtitleLabel().getText(), "Claude Code (terminal) Copy this, then paste it into a new conversation.");
    overlay->getCloseButton().triggerClick();
    window->pump();
    EXPECT_EQ (overlay, nullptr);
}

TEST_F (McpPromptOverlayWindow, ListSitsBesideThePreviewFrom576Pixels)
{
    McpPromptOverlay overlay ("Prompt ideas", "s", {}, "Copy selected");
    // One pixel below the change the list lies above the preview: same left edge, at most 150
    // high, with a gap of 8.
    overlay.setSize (575, 500);
    EXPECT_EQ (overlay.getList()->getX(), overlay.getPreview().getX());
    EXPECT_LE (overlay.getList()->getHeight(), 150);
    EXPECT_EQ (overlay.getPreview().getY(), overlay.getList()->getBottom() + 8);
    // From 576 on they stand side by side, the list 240 wide and the preview 10 further right.
    overlay.setSize (576, 500);
    EXPECT_EQ (overlay.getList()->getWidth(), 240);
    EXPECT_EQ (overlay.getPreview().getX(), overlay.getList()->getRight() + 10);
    // Far more room than needed shows the upper limit of the card, 660 by 480.
    overlay.setSize (3000, 2000);
    EXPECT_EQ (overlay.cardBounds().getWidth(), 660);
    EXPECT_EQ (overlay.cardBounds().getHeight(), 480);
}
} // namespace
