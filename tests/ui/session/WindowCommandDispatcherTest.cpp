#include "ui/session/WindowCommandDispatcher.h"

#include <gtest/gtest.h>

#include <optional>

namespace dispatcher_test
{
using quillo::ui::WindowCommandDispatcher;
using quillo::ui::WindowEventSubscription;

struct Open
{
    int what = 0;
};
struct Ask
{
    using Result = bool;
    int what = 0;
};

TEST (WindowCommandDispatcher, ReachesTheOneHandlerAndAnswersDefaultsWithoutOne)
{
    WindowCommandDispatcher commands;
    // Before the area that does the verb is built, asking is harmless.
    commands.perform (Open { 1 });
    EXPECT_FALSE (commands.perform (Ask { 1 }));
    EXPECT_FALSE (commands.isHandled<Open>());

    std::optional<int> opened;
    auto openHandler = commands.handle<Open> ([&] (const Open& o) { opened = o.what; });
    auto askHandler = commands.handle<Ask> ([] (const Ask& a) { return a.what > 2; });
    commands.perform (Open { 7 });
    EXPECT_EQ (opened, 7);
    EXPECT_TRUE (commands.perform (Ask { 3 }));
    EXPECT_FALSE (commands.perform (Ask { 2 }));

    // The area goes: its verbs fall silent, the other area's stay.
    openHandler.reset();
    opened.reset();
    commands.perform (Open { 8 });
    EXPECT_FALSE (opened.has_value());
    EXPECT_TRUE (commands.perform (Ask { 5 }));
}

TEST (WindowCommandDispatcher, OnceEveryAreaIsBuiltAnUnansweredVerbIsNamed)
{
    WindowCommandDispatcher commands;
    commands.perform (Open {}); // while the window is built: no fault
    auto askHandler = commands.handle<Ask> ([] (const Ask&) { return true; });
    commands.expectEveryVerbHandled();
    EXPECT_TRUE (commands.perform (Ask {}));
    EXPECT_TRUE (commands.unansweredVerbs().empty());
    commands.perform (Open {});
    ASSERT_EQ (commands.unansweredVerbs().size(), 1u);
    EXPECT_EQ (commands.unansweredVerbs()[0], typeid (Open).name());
}

TEST (WindowCommandDispatcher, AHandlerMayEndItsOwnSubscriptionAndOutlivesTheDispatcher)
{
    WindowEventSubscription kept;
    int calls = 0;
    {
        WindowCommandDispatcher commands;
        kept = commands.handle<Open> ([&] (const Open&)
        {
            ++calls;
            kept.reset(); // runs on: the dispatcher holds a share while it calls
        });
        commands.perform (Open {});
        commands.perform (Open {});
        EXPECT_EQ (calls, 1);
        kept = commands.handle<Open> ([&] (const Open&) { ++calls; });
    }
    // The dispatcher is gone first: ending the subscription later is harmless.
    kept.reset();
    EXPECT_EQ (calls, 1);
}
} // namespace dispatcher_test
