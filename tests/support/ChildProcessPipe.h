#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillo::test
{
// A child process with pipes on its standard input and output, for driving the
// tool program the way an AI client does. Standard error is inherited.
class ChildProcessPipe
{
public:
    ChildProcessPipe() = default;
    ~ChildProcessPipe();

    ChildProcessPipe (const ChildProcessPipe&) = delete;
    ChildProcessPipe& operator= (const ChildProcessPipe&) = delete;

    // `environment` entries ("NAME=value") are added to this process's environment,
    // replacing its entries of the same names.
    bool start (const std::string& program, const std::vector<std::string>& arguments = {},
                const std::vector<std::string>& environment = {});

    bool writeToStdin (const std::string& text);
    void closeStdin();

    // One line of standard output without its "\n"; nothing on time-out or end of output.
    std::optional<std::string> readLine (std::chrono::milliseconds timeout);

    // The exit code, or nothing when the process has not ended in time (it is then killed).
    std::optional<int> waitForExit (std::chrono::milliseconds timeout);

    // The child's process id; -1 before start and after it was reaped.
    pid_t processId() const { return pid; }

private:
    pid_t pid = -1;
    int stdinFd = -1;
    int stdoutFd = -1;
    std::string pending;
};
} // namespace quillo::test
