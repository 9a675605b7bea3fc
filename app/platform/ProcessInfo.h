#pragma once

#include <cstdint>
#include <string>

// Facts about processes that several processes of the system must judge alike
// (registry liveness). Any thread; each call is one or two system calls.
namespace quillo::platform
{
// The calling process's id.
int currentProcessId() noexcept;

// Whether a process with this id exists: signal 0 succeeds or is refused for
// lack of permission. Ids below 1 are never alive.
bool isProcessAlive (int pid) noexcept;

// When the process with this id started, in microseconds, the same value in
// every process for the same process and another one for a later process that
// reuses the id; 0 when it cannot be read (no such process, id below 1).
int64_t processStartTimeMicros (int pid) noexcept;

// The name of the process's program file, else the name it was started under (raw
// bytes, not checked as UTF-8); empty when neither can be read.
std::string processName (int pid);
} // namespace quillo::platform
