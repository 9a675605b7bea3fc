#pragma once

#include <cstdint>

namespace quillo::platform
{
// Wall-clock milliseconds since the Unix epoch (seconds * 1000 + microseconds / 1000),
// the unit of every heartbeat in the registry file, so every process stamps alike.
// Any thread.
int64_t wallClockMillis() noexcept;
} // namespace quillo::platform
