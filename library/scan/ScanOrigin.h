#pragma once

namespace LibraryScan
{
// Who asked for a folder scan; a background scan analyses on the smaller pool.
enum class ScanOrigin : int
{
    Foreground = 0,
    Background = 1
};
} // namespace LibraryScan
