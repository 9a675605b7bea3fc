#include "tests/support/OwnDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillo::test
{
namespace
{
    pid_t serverPid = -1;
    ::Display* settingsConnection = nullptr;

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "own X server: %s (%s)\n", what, std::strerror (errno));
        std::exit (2);
    }

    // Starts Xvfb on the display and waits until it accepts clients; false when it could
    // not (another server holds the number). An X server whose SIGUSR1 is ignored sends
    // that signal to its parent once it is ready.
    bool startServer (int number)
    {
        sigset_t waited, previous;
        sigemptyset (&waited);
        sigaddset (&waited, SIGUSR1);
        sigaddset (&waited, SIGCHLD);
        sigprocmask (SIG_BLOCK, &waited, &previous);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0)
            fail ("fork");
        if (pid == 0)
        {
            // A test killed with SIGKILL takes its server with it.
            prctl (PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit (1);
            signal (SIGUSR1, SIG_IGN);
            sigprocmask (SIG_SETMASK, &previous, nullptr);
            char display[16];
            std::snprintf (display, sizeof (display), ":%d", number);
            const int devNull = open ("/dev/null", O_WRONLY);
            if (devNull >= 0)
            {
                dup2 (devNull, STDOUT_FILENO);
                dup2 (devNull, STDERR_FILENO);
            }
            execlp ("Xvfb", "Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset",
                    static_cast<char*> (nullptr));
            _exit (127);
        }

        bool ready = false;
        for (;;)
        {
            siginfo_t info {};
            // The deadline only covers a server that hangs.
            const timespec deadline { 60, 0 };
            const int signalNumber = sigtimedwait (&waited, &info, &deadline);
            if (signalNumber < 0 && errno == EINTR)
                continue;
            if (signalNumber == SIGUSR1 && info.si_pid != pid)
                continue;
            if (signalNumber == SIGCHLD && waitpid (pid, nullptr, WNOHANG) == 0)
                continue;
            ready = signalNumber == SIGUSR1;
            break;
        }
        sigprocmask (SIG_SETMASK, &previous, nullptr);
        if (! ready)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
            return false;
        }
        serverPid = pid;
        return true;
    }
    void append32 (std::vector<unsigned char>& bytes, unsigned int value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((unsigned char) (value >> (8 * i)));
    }

    void appendPadded (std::vector<unsigned char>& bytes, const std::string& text)
    {
        bytes.insert (bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back (0);
    }

    // The desktop settings the framework asks for (theme, window scale) are served by an
    // XSETTINGS owner on the display: without one the framework forks gsettings to ask,
    // and a fork while another thread holds the sanitizer's allocator lock leaves a child
    // that never reaches exec. The connection stays open, and so the settings, for the
    // process's life.
    void serveDesktopSettings (const char* display)
    {
        settingsConnection = XOpenDisplay (display);
        if (settingsConnection == nullptr)
            fail ("cannot connect to the own X server");
        const auto root = DefaultRootWindow (settingsConnection);
        const auto owner = XCreateSimpleWindow (settingsConnection, root, 0, 0, 1, 1, 0, 0, 0);
        const auto selection = XInternAtom (settingsConnection, "_XSETTINGS_S0", False);
        const auto settingsAtom = XInternAtom (settingsConnection, "_XSETTINGS_SETTINGS", False);

        std::vector<unsigned char> bytes { LSBFirst, 0, 0, 0 };
        append32 (bytes, 0); // serial
        append32 (bytes, 2); // settings
        const auto addHead = [&bytes] (unsigned char type, const std::string& name)
        {
            bytes.push_back (type);
            bytes.push_back (0);
            bytes.push_back ((unsigned char) (name.size() & 0xff));
            bytes.push_back ((unsigned char) (name.size() >> 8));
            appendPadded (bytes, name);
            append32 (bytes, 0); // last change
        };
        addHead (1, "Net/ThemeName");
        const std::string theme = "Adwaita";
        append32 (bytes, (unsigned int) theme.size());
        appendPadded (bytes, theme);
        addHead (0, "Gdk/WindowScalingFactor");
        append32 (bytes, 1);

        XChangeProperty (settingsConnection, owner, settingsAtom, settingsAtom, 8, PropModeReplace, bytes.data(),
                         (int) bytes.size());
        XSetSelectionOwner (settingsConnection, selection, owner, CurrentTime);
        XSync (settingsConnection, False);
        if (XGetSelectionOwner (settingsConnection, selection) != owner)
            fail ("cannot own the display's settings");
    }
} // namespace

void startOwnDisplayIfAsked()
{
    const char* asked = std::getenv ("QUILLO_TEST_OWN_DISPLAY");
    if (asked == nullptr || std::strcmp (asked, "1") != 0)
        return;

    // Numbers apart from the low ones people's sessions and xvfb-run use; the server's
    // lock file tells the other tests which ones are taken.
    constexpr int first = 200, count = 800;
    const int offset = (int) (getpid() % count);
    for (int i = 0; i < count; ++i)
    {
        const int number = first + (offset + i) % count;
        if (startServer (number))
        {
            char display[16];
            std::snprintf (display, sizeof (display), ":%d", number);
            setenv ("DISPLAY", display, 1);
            serveDesktopSettings (display);
            // Child processes of the test share this server instead of starting their own.
            unsetenv ("QUILLO_TEST_OWN_DISPLAY");
            return;
        }
    }
    fail ("no free display number");
}

bool ownDisplayStarted() { return serverPid > 0; }

void stopOwnDisplay()
{
    if (settingsConnection != nullptr)
        XCloseDisplay (settingsConnection);
    settingsConnection = nullptr;
    if (serverPid <= 0)
        return;
    stopServerProcess (serverPid, 10000);
    serverPid = -1;
}

bool stopServerProcess (int pid, int graceMilliseconds)
{
    // A descriptor that becomes readable when the process ends: a wait with a deadline.
    const int ended = (int) syscall (SYS_pidfd_open, (pid_t) pid, 0);
    kill (pid, SIGTERM);
    bool endedOnTerm = false;
    if (ended >= 0)
    {
        pollfd wait { ended, POLLIN, 0 };
        int rc = 0;
        while ((rc = poll (&wait, 1, graceMilliseconds)) < 0 && errno == EINTR)
        {
        }
        endedOnTerm = rc > 0;
        close (ended);
    }
    if (! endedOnTerm)
        kill (pid, SIGKILL);
    int status = 0;
    while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return endedOnTerm;
}
} // namespace quillo::test
