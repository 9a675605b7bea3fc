#include "ui/session/WindowEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace window_events_test
{
using quillo::ui::PollTick;
using quillo::ui::WindowEvent;
using quillo::ui::WindowEventSubscription;

// The window's parts rely on the order they subscribed in: a part that subscribes last
// reads what the others changed on the same tick.
TEST (WindowEvent, ListenersRunInTheOrderTheySubscribed)
{
    WindowEvent<PollTick> tick;
    std::string calls;
    auto a = tick.subscribe ([&] (PollTick&) { calls += 'a'; });
    auto b = tick.subscribe ([&] (PollTick&) { calls += 'b'; });
    auto c = tick.subscribe ([&] (PollTick&) { calls += 'c'; });
    tick.raise (PollTick {});
    EXPECT_EQ (calls, "abc");

    b.reset();
    auto d = tick.subscribe ([&] (PollTick&) { calls += 'd'; });
    calls.clear();
    tick.raise (PollTick {});
    EXPECT_EQ (calls, "acd");
}

TEST (WindowEvent, SubscriptionsEndedOrMadeWhileRaisedTakeEffectAsTheySay)
{
    WindowEvent<PollTick> tick;
    std::string calls;
    WindowEventSubscription first, second, third, late;
    first = tick.subscribe ([&] (PollTick&)
    {
        calls += '1';
        first.reset();  // its own: it runs on to the end
        third.reset();  // a later one: not called
        late = tick.subscribe ([&] (PollTick&) { calls += 'L'; }); // hears the next one
    });
    second = tick.subscribe ([&] (PollTick&) { calls += '2'; });
    third = tick.subscribe ([&] (PollTick&) { calls += '3'; });
    tick.raise (PollTick {});
    EXPECT_EQ (calls, "12");
    calls.clear();
    tick.raise (PollTick {});
    EXPECT_EQ (calls, "2L");
}
} // namespace window_events_test
