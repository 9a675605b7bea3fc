// The Standalone on a first start, as a person meets it on the display: the usage-consent
// card over the whole window, and the window's own close button, which closes the program
// while the card shows as it does once the card is answered.
#include "app/settings/QuilloSettings.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NativeWindowInput.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/shell/window/StandaloneFrame.h"
#include "ui/setup/SetupFlow.h"
#include "ui/setup/SetupPagerOverlay.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
constexpr int shownEditorW = 1180, shownEditorH = 720;

class StandaloneFirstStartWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        if (! juce::File (QUILLO_TEST_STANDALONE).existsAsFile())
            GTEST_SKIP() << "needs the Standalone beside the test program";
        // A first start: the consent never answered (no "usageConsent"), nothing else due.
        writeStandaloneStartSettings (settings, { shownEditorW, shownEditorH });
    }

    // The share of the consent card's inside that the Standalone's window shows as the card
    // paints itself: the card is centred in the editor.
    double cardShare (std::uintptr_t frame) const
    {
        const auto inside = reference->getCardBounds().reduced (14);
        const auto painted = paintedImage (*reference).getClippedImage (inside);
        return standaloneShare (frame, inside + standaloneEditorOrigin (frame, editorSize), painted);
    }

    static constexpr juce::Point<int> editorSize { shownEditorW, shownEditorH };

    void paintReference()
    {
        flow.steps = { quillo::ui::SetupFlow::Step::UsageConsent };
        flow.answered = { false };
        reference = std::make_unique<quillo::ui::SetupPagerOverlay> (flow);
        reference->setSize (shownEditorW, shownEditorH);
        reference->refresh();
    }

    QuilloSettings settings;
    quillo::ui::SetupFlow flow;
    std::unique_ptr<quillo::ui::SetupPagerOverlay> reference;
};
} // namespace

TEST_F (StandaloneFirstStartWindow, TheCloseButtonClosesTheProgramWhileTheConsentCardShows)
{
    paintReference();
    ChildProcessPipe standalone;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    ASSERT_TRUE (standalone.start (QUILLO_TEST_STANDALONE, {}, { "HOME=" + home.toStdString() }));

    std::uintptr_t frame = 0;
    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        frame = nativeWindowTitled ("Quillo Doruvu");
        return frame != 0 && nativeWindowArea (frame).getWidth() >= shownEditorW;
    }, failureDeadline)) << "the Standalone's window shows";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cardShare (frame) > 0.9; }, failureDeadline))
        << "the consent card shows over the window (" << cardShare (frame) << " of it)";

    ASSERT_TRUE (nativeClick (frame, standaloneCloseButton (frame, editorSize)));
    const auto exit = standalone.waitForExit (failureDeadline);
    ASSERT_TRUE (exit.has_value()) << "the program went on with its window closed to the card";
    EXPECT_EQ (*exit, 0);
    EXPECT_EQ (QuilloSettings().getUsageConsent(), "unset") << "no answer was given: the card asks again on the next start";
}
