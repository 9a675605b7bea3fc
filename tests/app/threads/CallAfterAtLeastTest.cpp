// A delayed call on the real message loop, scheduled while the message thread is busy
// and the framework's timer thread has its call of the due timers in flight.
#include "app/threads/CallAfterAtLeast.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

using namespace std::chrono_literals;

TEST (CallAfterAtLeast, ACallScheduledWhileTheMessageThreadIsBusyWaitsItsWholeDelay)
{
    for (const int delay : { 200, 500 })
    {
        SCOPED_TRACE (delay);
        quillo::test::TimersKeptDue due;
        due.busyFor (150ms);
        const auto scheduled = juce::Time::getMillisecondCounterHiRes();
        const auto ranAt = std::make_shared<double> (0.0);
        quillo::callAfterAtLeast (delay, [ranAt] { *ranAt = juce::Time::getMillisecondCounterHiRes(); });
        EXPECT_EQ (*ranAt, 0.0) << "never at once";
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return *ranAt > 0.0; }, quillo::test::failureDeadline));
        EXPECT_GE (*ranAt - scheduled, (double) delay);
    }
}
