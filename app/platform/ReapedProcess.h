#pragma once

#include <string>
#include <vector>

namespace quillo::platform
{
enum class SpawnOutcome
{
    notStarted,
    exitedOk,     // ended within the wait with status 0
    exitedFailed, // ended within the wait otherwise
    running       // still running after the wait: reaped in the background
};

// Starts a program directly (no shell, so no character of an argument is interpreted),
// waits up to waitForExitMs for it to end, and otherwise leaves a detached waiter that
// reaps it, so the caller never blocks for long and no zombie stays behind. searchPath
// looks the program up in PATH; discardOutput sends its standard output and error to
// /dev/null. Any thread.
SpawnOutcome spawnReaped (const std::vector<std::string>& argv, bool searchPath, bool discardOutput, int waitForExitMs = 0);
} // namespace quillo::platform
