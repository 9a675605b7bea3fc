// The window's workers: a job is one the module's unload waits for, and an answer
// reaches the message thread only while its receiver is there and wants it.
#include "ui/session/WindowWorkers.h"

#include "master/libraryops/LibraryWorkers.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;
using quillo::master::LibraryWorkers;
using quillo::ui::WindowWorkers;

WindowWorkers::Flag flag()
{
    return std::make_shared<std::atomic<bool>> (false);
}

TEST (WindowWorkers, AJobHoldsTheUnloadWaitUntilItEnds)
{
    auto gate = std::make_shared<juce::WaitableEvent> (true);
    auto ran = flag();
    ASSERT_TRUE (WindowWorkers::start ([gate, ran] { gate->wait (30000); *ran = true; }, juce::Thread::Priority::low));
    EXPECT_FALSE (LibraryWorkers::waitForAll (0));
    gate->signal();
    EXPECT_TRUE (LibraryWorkers::waitForAll (10000));
    EXPECT_TRUE (ran->load());
}

TEST (WindowWorkers, AnAnswerIsDroppedWhenAnyFlagIsRaisedBeforeItRuns)
{
    struct Case
    {
        bool raiseGone, raiseCancelled, runs;
    };
    for (const auto& c : { Case { false, false, true }, Case { true, false, false }, Case { false, true, false } })
    {
        SCOPED_TRACE (juce::String ((int) c.raiseGone) + juce::String ((int) c.raiseCancelled));
        auto gone = flag(), cancelled = flag();
        bool ran = false, after = false;
        WindowWorkers::postIfAlive ({ gone, cancelled }, [&ran] { ran = true; });
        // Raised after posting: what counts is the state when the answer runs.
        *gone = c.raiseGone;
        *cancelled = c.raiseCancelled;
        juce::MessageManager::callAsync ([&after] { after = true; });
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return after; }, 10s));
        EXPECT_EQ (ran, c.runs);
    }
}
} // namespace
