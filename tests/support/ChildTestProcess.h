#pragma once

#include "tests/support/ChildProcessPipe.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillo::test
{
// A second process for tests about processes (locks, liveness, shared memory):
// this test program run again on one helper test, in the same home folder, with
// a role to play. The helper test skips itself unless it runs as a child:
//
//     TEST (MyChild, Run)
//     {
//         if (! ChildTestProcess::isChild()) GTEST_SKIP();
//         ChildTestProcess::adoptParentHome();
//         ... ChildTestProcess::role() ... reply ("ready") ... readCommand() ...
//     }
//
// Parent side: start, then talk over the child's standard input and output.
class ChildTestProcess
{
public:
    // Runs the helper test ("Suite.Name") with the role and extra "NAME=value" entries.
    bool start (const std::string& helperTest, const std::string& role, const std::vector<std::string>& environment = {});

    // The child's next reply; the test framework's own output lines are skipped.
    std::optional<std::string> nextReply (std::chrono::milliseconds timeout);
    bool send (const std::string& line);

    // Ends the child at once (SIGKILL) and reaps it.
    void kill();
    std::optional<int> waitForExit (std::chrono::milliseconds timeout) { return pipe.waitForExit (timeout); }
    int processId() const { return (int) pipe.processId(); }

    //==== The child's side ====================================================
    static bool isChild();
    static std::string role();
    // Points HOME at the parent's home folder, before anything reads it.
    static void adoptParentHome();
    // An environment entry the parent passed, or empty.
    static std::string variable (const char* name);
    static void reply (const std::string& line);
    // The next line from the parent; empty at end of input.
    static std::string readCommand();

private:
    ChildProcessPipe pipe;
};
} // namespace quillo::test
