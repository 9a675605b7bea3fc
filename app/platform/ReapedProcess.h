#pragma once

#include <string>
#include <vector>

namespace quillo::platform
{
// Starts a program directly (no shell, so no character of an argument is interpreted)
// and leaves a detached waiter that reaps it, so the caller never blocks and no zombie
// stays behind. searchPath looks the program up in PATH; discardOutput sends its
// standard output and error to /dev/null. True when the program started. Any thread.
bool spawnReaped (const std::vector<std::string>& argv, bool searchPath, bool discardOutput);
} // namespace quillo::platform
