/*
 * Answers questions about a process id by asking the kernel each time: signal 0 for existence,
 * sysctl or /proc for the start time and the name. Ids are reused, so only the id together with
 * its start time tells a process from a later one. Nothing is kept between calls, and the process
 * may end between two of them; a failed read gives 0 or an empty string.
 */
#include "app/platform/ProcessInfo.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#if defined(__APPLE__)
 #include <libproc.h>
 #include <sys/sysctl.h>
#else
 #include <fstream>
#endif

namespace quillo::platform
{
int currentProcessId() noexcept
{
    return (int) ::getpid();
}

bool isProcessAlive (int pid) noexcept
{
    // kill treats 0 and negative ids as process groups, so it could succeed for an id that names
    // no single process.
    if (pid < 1)
        return false;
    return ::kill ((pid_t) pid, 0) == 0 || errno == EPERM;
}

#if defined(__APPLE__)
int64_t processStartTimeMicros (int pid) noexcept
{
    if (pid < 1)
        return 0;
    int mib[4] = { CTL_KERN, KERN_PROC, KERN_PROC_PID, pid };
    kinfo_proc info {};
    size_t size = sizeof (info);
    // sysctl can succeed with nothing written when the id is unknown, so the size and the returned
    // id are checked as well.
    if (::sysctl (mib, 4, &info, &size, nullptr, 0) != 0 || size != sizeof (info) || info.kp_proc.p_pid != pid)
        return 0;
    const auto& start = info.kp_proc.p_starttime;
    return (int64_t) start.tv_sec * 1000000 + (int64_t) start.tv_usec;
}
#else
int64_t processStartTimeMicros (int pid) noexcept
{
    if (pid < 1)
        return 0;

    char path[32];
    std::snprintf (path, sizeof (path), "/proc/%d/stat", pid);
    const int fd = ::open (path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;

    // The command name may hold blanks and ")", so fields are counted after the last ")".
    char text[1024];
    ssize_t length = 0;
    for (;;)
    {
        // One byte is left free for the terminator that the string functions below rely on.
        length = ::read (fd, text, sizeof (text) - 1);
        if (length >= 0 || errno != EINTR)
            break;
    }
    ::close (fd);
    if (length <= 0)
        return 0;
    text[length] = 0;

    const char* field = std::strrchr (text, ')');
    if (field == nullptr)
        return 0;

    // After ")" come field 3 (state) onwards; the start time is field 22.
    ++field;
    // Each turn skips blanks to the start of a field, then passes over it; field 22 is left
    // unpassed, so field points at its first digit.
    for (int number = 3; number <= 22; ++number)
    {
        while (*field == ' ')
            ++field;
        if (*field == 0)
            return 0;
        if (number == 22)
            break;
        while (*field != ' ' && *field != 0)
            ++field;
    }

    char* end = nullptr;
    errno = 0;
    const unsigned long long ticks = std::strtoull (field, &end, 10);
    const long ticksPerSecond = ::sysconf (_SC_CLK_TCK);
    if (end == field || errno != 0 || ticksPerSecond <= 0)
        return 0;

    // Ticks count from boot. Whole seconds and the remainder are scaled apart so that the product
    // does not overflow early: 12345 ticks at 100 per second give 123000000 + 450000 microseconds.
    const auto hz = (unsigned long long) ticksPerSecond;
    return (int64_t) ((ticks / hz) * 1000000ull + (ticks % hz) * 1000000ull / hz);
}
#endif

#if defined(__APPLE__)
std::string processName (int pid)
{
    char name[2 * MAXCOMLEN + 1] = {};
    return pid > 0 && ::proc_name (pid, name, sizeof (name)) > 0 ? std::string (name) : std::string();
}
#else
std::string processName (int pid)
{
    if (pid < 1)
        return {};
    const auto folder = "/proc/" + std::to_string (pid);
    // The program file's name; the command name is what the process was started as (a
    // program run through a link, cut to 15 bytes), for when the file cannot be asked.
    char target[4096];
    const auto length = ::readlink ((folder + "/exe").c_str(), target, sizeof (target));
    // readlink neither terminates the text nor reports truncation, so a completely filled buffer
    // is taken as cut off and the command name is used instead.
    if (length > 0 && (std::size_t) length < sizeof (target))
    {
        const std::string path (target, (std::size_t) length);
        return path.substr (path.find_last_of ('/') + 1);
    }
    // If this file cannot be opened, getline leaves name empty, which is the answer for an unknown
    // process.
    std::ifstream comm (folder + "/comm");
    std::string name;
    std::getline (comm, name);
    return name;
}
#endif
} // namespace quillo::platform
