#pragma once

#include <atomic>
#include <cstdint>

namespace LibraryScan
{
// Lets one progress report through per 30 ms of the wrapping millisecond counter unless
// forced, because analysis jobs on many pool threads report after every file. Any thread.
class ProgressThrottle
{
public:
    static constexpr std::uint32_t intervalMs = 30;

    // Whether a report at the counter value may be delivered; a delivery restarts the window.
    bool admit (std::uint32_t nowMs, bool force) noexcept;

private:
    std::atomic<std::uint32_t> lastProgressMs { 0 };
};
} // namespace LibraryScan
