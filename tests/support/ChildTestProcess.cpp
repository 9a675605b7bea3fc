/*
 * Runs the test program again as a child process and exchanges single lines with it over its
 * standard input and output. The parent passes a role and its home folder as environment
 * variables; the child reads them, answers with prefixed lines and waits for commands.
 */
#include "tests/support/ChildTestProcess.h"

#include "tests/support/TestHome.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace quillo::test
{
namespace
{
    const char* const roleVariable = "QUILLO_TEST_CHILD_ROLE";
    const char* const parentHomeVariable = "QUILLO_TEST_PARENT_HOME";
    const std::string replyPrefix = "QUILLO-CHILD ";
} // namespace

bool ChildTestProcess::start (const std::string& helperTest, const std::string& role,
                              const std::vector<std::string>& environment)
{
    auto entries = environment;
    entries.push_back (std::string (roleVariable) + "=" + role);
    entries.push_back (std::string (parentHomeVariable) + "=" + TestHome::folder().getFullPathName().toStdString());
    // On Linux, /proc/self/exe is the running binary itself, so the child holds the same tests and
    // the filter narrows it to the helper.
    return pipe.start ("/proc/self/exe", { "--gtest_filter=" + helperTest }, entries);
}

std::optional<std::string> ChildTestProcess::nextReply (std::chrono::milliseconds timeout)
{
    // One deadline covers the whole wait: with a 500 ms timeout and 200 ms spent on skipped lines,
    // the next read gets at most 300 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        auto line = pipe.readLine (left);
        if (! line)
            return std::nullopt;
        if (line->rfind (replyPrefix, 0) == 0)
            return line->substr (replyPrefix.size());
    }
}

bool ChildTestProcess::send (const std::string& line)
{
    return pipe.writeToStdin (line + "\n");
}

void ChildTestProcess::kill()
{
    // A process id of 0 or below would make ::kill signal a whole process group instead of one
    // child.
    if (pipe.processId() > 0)
        ::kill (pipe.processId(), SIGKILL);
    pipe.waitForExit (std::chrono::seconds (10));
}

bool ChildTestProcess::isChild()
{
    return ! role().empty();
}

std::string ChildTestProcess::role()
{
    return variable (roleVariable);
}

std::string ChildTestProcess::variable (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? value : "";
}

void ChildTestProcess::adoptParentHome()
{
    const auto home = variable (parentHomeVariable);
    if (! home.empty())
        setenv ("HOME", home.c_str(), 1);
}

void ChildTestProcess::reply (const std::string& line)
{
    // std::endl flushes, so the parent does not wait on a reply still sitting in the child's
    // buffer.
    std::cout << replyPrefix << line << std::endl;
}

std::string ChildTestProcess::readCommand()
{
    std::string line;
    if (! std::getline (std::cin, line))
        return {};
    return line;
}
} // namespace quillo::test
