// A delayed call on the real message loop, scheduled while the message thread is busy
// and the framework's timer thread has its call of the due timers in flight.
#include "ui/toolkit/CallAfterAtLeast.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

using namespace std::chrono_literals;

namespace
{
// Always due, so the timer thread keeps a call of the timers waiting for the message thread.
struct AlwaysDue : juce::Timer
{
    AlwaysDue() { startTimer (1); }
    ~AlwaysDue() override { stopTimer(); }
    void timerCallback() override {}
};
} // namespace

TEST (CallAfterAtLeast, ACallScheduledWhileTheMessageThreadIsBusyWaitsItsWholeDelay)
{
    for (const int delay : { 200, 500 })
    {
        SCOPED_TRACE (delay);
        AlwaysDue due;
        // The message thread busy, as in a long paint, while the timer thread waits for it.
        const auto busyUntil = juce::Time::getMillisecondCounterHiRes() + 150.0;
        while (juce::Time::getMillisecondCounterHiRes() < busyUntil)
        {
        }
        const auto scheduled = juce::Time::getMillisecondCounterHiRes();
        const auto ranAt = std::make_shared<double> (0.0);
        quillo::ui::callAfterAtLeast (delay, [ranAt] { *ranAt = juce::Time::getMillisecondCounterHiRes(); });
        EXPECT_EQ (*ranAt, 0.0) << "never at once";
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return *ranAt > 0.0; }, 10s));
        EXPECT_GE (*ranAt - scheduled, (double) delay);
    }
}
