#pragma once

namespace quillo::ui
{
// A request that fires once a burst of changes settles: settleMs after the last
// change, but never later than maxWaitMs after the first one of the burst, so a
// continuous drag still answers. Times are the caller's clock in milliseconds.
// Message thread only.
class CoalescedRequest
{
public:
    CoalescedRequest (double settleMs, double maxWaitMs) noexcept;

    // Starts a burst, or pushes the settle deadline of the running one.
    void request (double nowMs) noexcept;
    // True once when the request is due; the request is then cleared.
    bool takeIfDue (double nowMs) noexcept;
    void cancel() noexcept { pending = false; }
    bool isPending() const noexcept { return pending; }

private:
    double settleMs, maxWaitMs;
    bool pending = false;
    double deadlineMs = 0.0;
    double firstRequestMs = 0.0;
};
} // namespace quillo::ui
