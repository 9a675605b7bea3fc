/*
 * Debounces repeated calls into one firing that the owner must poll for.
 */
#include "ui/toolkit/CoalescedRequest.h"

namespace quillo::ui
{
CoalescedRequest::CoalescedRequest (double settle, double maxWait) noexcept : settleMs (settle), maxWaitMs (maxWait) {}

void CoalescedRequest::request (double nowMs) noexcept
{
    if (! pending)
        firstRequestMs = nowMs;
    pending = true;
    deadlineMs = nowMs + settleMs;
}

bool CoalescedRequest::takeIfDue (double nowMs) noexcept
{
    // With 100 and 400 ms, calls every 50 ms from 0 fire at the first poll from 400 on.
    if (! pending || (nowMs < deadlineMs && nowMs - firstRequestMs < maxWaitMs))
        return false;
    pending = false;
    return true;
}
} // namespace quillo::ui
