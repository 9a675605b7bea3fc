// The settings pages' shared "Copied" feedback on the real message loop.
#include "ui/settings/SettingsTabBase.h"

#include "tests/support/MessagePump.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The message thread was busy (a long paint) just before the click: "Copied" still
// stays its whole 1500 ms.
TEST (FlashCopied, CopiedStaysItsWholeTimeAfterABusyMessageThread)
{
    quillo::ui::StyledButton button ("Copy", quillo::ui::StyledButton::Secondary);
    quillo::test::TimersKeptDue due;
    due.busyFor (150ms);
    const auto flashed = juce::Time::getMillisecondCounterHiRes();
    quillo::ui::flashCopied (button, "Copy");
    EXPECT_EQ (button.getButtonText(), "Copied");
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return button.getButtonText() == "Copy"; }, quillo::test::failureDeadline));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - flashed, 1500.0);
}
