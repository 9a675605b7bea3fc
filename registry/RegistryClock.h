#pragma once

#include <cstdint>

namespace quillo::registry
{
// Wall-clock milliseconds since the Unix epoch (seconds * 1000 + microseconds / 1000),
// the unit of every heartbeat in the registry file. Any thread.
int64_t wallClockMillis() noexcept;
} // namespace quillo::registry
