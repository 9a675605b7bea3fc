/*
 * Starts a child process with posix_spawn and talks to it through two pipes, one for its input and
 * one for its output. start() comes first and sets the process id and both descriptors, which the
 * other methods use. readLine() collects raw output in a buffer and cuts lines from it, while
 * waitForExit() polls until the child ends or is killed. A positive id means a child still to be
 * reaped, which the destructor then kills and reaps.
 */
#include "tests/support/ChildProcessPipe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quillo::test
{
ChildProcessPipe::~ChildProcessPipe()
{
    closeStdin();
    if (stdoutFd >= 0)
        ::close (stdoutFd);
    if (pid > 0)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

bool ChildProcessPipe::start (const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment)
{
    int inPipe[2];
    int outPipe[2];
    // Close-on-exec keeps the parent's ends out of this child and of others started later. A stray
    // copy of a write end would keep its reader from seeing the end of the stream.
    if (::pipe2 (inPipe, O_CLOEXEC) != 0)
        return false;
    if (::pipe2 (outPipe, O_CLOEXEC) != 0)
    {
        ::close (inPipe[0]);
        ::close (inPipe[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The copies made by dup2 lose the close-on-exec flag, so the child keeps just these two pipe
    // ends.
    posix_spawn_file_actions_adddup2 (&actions, inPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, outPipe[1], STDOUT_FILENO);

    // argv points into these strings, so the vector must be complete before the pointers are taken
    // and outlive the spawn.
    std::vector<std::string> argStorage { program };
    argStorage.insert (argStorage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argStorage)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    std::vector<std::string> envStorage;
    // A given entry replaces this process's entry of the same name.
    const auto overridden = [&environment] (const std::string& entry)
    {
        // The name keeps its "=", so a given "HOMEDIR=x" does not replace "HOME=/y".
        const auto name = entry.substr (0, entry.find ('=') + 1);
        for (const auto& given : environment)
            if (given.compare (0, name.size(), name) == 0)
                return true;
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (! overridden (*e))
            envStorage.emplace_back (*e);
    envStorage.insert (envStorage.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : envStorage)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    // The result is an error number, not -1 with errno. The program is taken as a path, without a
    // search of PATH.
    const int rc = ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The child's ends are closed in this process whether or not the spawn worked; with its output
    // end left open here, reading would not see the end.
    posix_spawn_file_actions_destroy (&actions);
    ::close (inPipe[0]);
    ::close (outPipe[1]);

    if (rc != 0)
    {
        // Failure may leave any value in pid, and the destructor would signal a positive one.
        pid = -1;
        ::close (inPipe[1]);
        ::close (outPipe[0]);
        return false;
    }

    stdinFd = inPipe[1];
    stdoutFd = outPipe[0];
    return true;
}

bool ChildProcessPipe::writeToStdin (const std::string& text)
{
    size_t written = 0;
    while (written < text.size())
    {
        const auto n = ::write (stdinFd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A pipe may take only part of the text, so the next pass goes on from here.
        written += (size_t) n;
    }
    return true;
}

void ChildProcessPipe::closeStdin()
{
    if (stdinFd >= 0)
        ::close (stdinFd);
    // Makes a second call, such as the destructor's, do nothing.
    stdinFd = -1;
}

std::optional<std::string> ChildProcessPipe::readLine (std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Looks in the buffer before reading. If one read brings "a\nb\nc", two calls return "a"
        // and "b", and "c" waits for its newline.
        if (const auto newline = pending.find ('\n'); newline != std::string::npos)
        {
            auto line = pending.substr (0, newline);
            pending.erase (0, newline + 1);
            return line;
        }

        // Worked out anew on each pass, so interrupted calls and partial lines do not extend the
        // time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || stdoutFd < 0)
            return std::nullopt;

        pollfd fd { stdoutFd, POLLIN, 0 };
        const int ready = ::poll (&fd, 1, (int) left.count());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;

        char buffer[4096];
        const auto n = ::read (stdoutFd, buffer, sizeof (buffer));
        if (n < 0 && errno == EINTR)
            continue;
        // End of output or an error; an unfinished last line stays in the buffer and is not
        // returned.
        if (n <= 0)
            return std::nullopt;
        pending.append (buffer, (size_t) n);
    }
}

std::optional<int> ChildProcessPipe::waitForExit (std::chrono::milliseconds timeout)
{
    if (pid <= 0)
        return std::nullopt;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        int status = 0;
        const pid_t done = ::waitpid (pid, &status, WNOHANG);
        if (done == pid)
        {
            // The id may be reused by the system once reaped, so it is forgotten before the
            // destructor could signal it.
            pid = -1;
            if (WIFEXITED (status))
                return WEXITSTATUS (status);
            // Follows the shell's convention: a child ended by SIGKILL, signal 9, gives 137.
            return 128 + WTERMSIG (status);
        }
        // Checked after waitpid, so a child that has already ended is noticed even with a time-out
        // of 0.
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
            pid = -1;
            return std::nullopt;
        }
        // waitpid has no time-out of its own, so the wait is made of short sleeps between checks.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}
} // namespace quillo::test
