#include "app/platform/WallClock.h"

#include <sys/time.h>

namespace quillo::platform
{
// Follows the system clock, so a later call can return less after an adjustment.
int64_t wallClockMillis() noexcept
{
    timeval now {};
    ::gettimeofday (&now, nullptr);
    return (int64_t) now.tv_sec * 1000 + (int64_t) now.tv_usec / 1000;
}
} // namespace quillo::platform
