/*
 * Feeds CoalescedRequest invented times, so the results are exact and need no real clock. A
 * request fires 120 ms after the latest change, or 250 ms after the first one of a burst if that
 * comes sooner.
 */
#include "ui/toolkit/CoalescedRequest.h"

#include <gtest/gtest.h>

#include <vector>

using quillo::ui::CoalescedRequest;

namespace
{
// Requests at the given times, then 5 ms ticks; the times at which it fired.
std::vector<double> firings (const std::vector<double>& requests, double until)
{
    CoalescedRequest request (120.0, 250.0);
    std::vector<double> fired;
    size_t next = 0;
    for (double now = 0.0; now <= until; now += 5.0)
    {
        // Requests due at this tick go in before the check, so a change at the same instant can
        // still postpone the firing.
        while (next < requests.size() && requests[next] <= now)
            request.request (requests[next++]);
        if (request.takeIfDue (now))
            fired.push_back (now);
    }
    return fired;
}
} // namespace

TEST (CoalescedRequest, ThreeChangesFiftyMillisecondsApartFireOnce120AfterTheLast)
{
    EXPECT_EQ (firings ({ 0.0, 50.0, 100.0 }, 1000.0), std::vector<double> { 220.0 });
}

TEST (CoalescedRequest, ContinuousChangesFireAtMost250AfterTheFirst)
{
    std::vector<double> requests;
    for (double t = 0.0; t < 600.0; t += 20.0)
        requests.push_back (t);
    const auto fired = firings (requests, 1000.0);
    ASSERT_GE (fired.size(), 2u);
    EXPECT_EQ (fired[0], 250.0);
    // The next burst starts with the first change after the firing.
    EXPECT_EQ (fired[1], 260.0 + 250.0);
    // The third burst starts at 520 and its last change is at 580, so the quiet period wins: 700
    // comes before 520 + 250 = 770.
    EXPECT_EQ (fired.back(), 580.0 + 120.0);
}

TEST (CoalescedRequest, NothingRequestedNeverFiresAndCancelDrops)
{
    CoalescedRequest request (120.0, 250.0);
    EXPECT_FALSE (request.takeIfDue (1.0e6));
    request.request (0.0);
    EXPECT_TRUE (request.isPending());
    EXPECT_FALSE (request.takeIfDue (119.0));
    request.cancel();
    EXPECT_FALSE (request.takeIfDue (500.0));
    request.request (1000.0);
    EXPECT_TRUE (request.takeIfDue (1120.0));
    EXPECT_FALSE (request.takeIfDue (1200.0));
}
