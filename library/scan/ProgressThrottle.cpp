/*
 * Unsigned subtraction gives the time since the last admitted report, even after the counter
 * wraps.
 */
#include "library/scan/ProgressThrottle.h"

namespace LibraryScan
{
bool ProgressThrottle::admit (std::uint32_t nowMs, bool force) noexcept
{
    if (! force && (std::uint32_t) (nowMs - lastProgressMs.load()) < intervalMs)
        return false;
    lastProgressMs.store (nowMs);
    return true;
}
} // namespace LibraryScan
