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
// waits up to waitForExitMs for it to end, and otherwise hands it to the background
// reaper (one thread while children are left), so the caller never blocks for long and
// no zombie stays behind. searchPath looks the program up in PATH; discardOutput sends
// its standard output and error to /dev/null. Any thread.
SpawnOutcome spawnReaped (const std::vector<std::string>& argv, bool searchPath, bool discardOutput, int waitForExitMs = 0);

// Stops and joins the background reaper, for the module's unload: no thread of the
// module may run after it. Children still running are kept and reaped once a later
// spawn starts the reaper again; returns how many were left. Any thread.
int stopBackgroundReaping();
} // namespace quillo::platform
