// Xlib only: its macros clash with the framework's names.
#include "tests/support/OwnDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <unistd.h>

// The framework reads the theme and the window scale from the display's XSETTINGS
// owner when there is one, and forks gsettings to ask when there is not.
TEST (OwnDisplayWindow, ServesTheDesktopSettingsTheFrameworkAsksFor)
{
    if (! quillo::test::ownDisplayStarted())
        GTEST_SKIP() << "tests the X server of a test program started with QUILLO_TEST_OWN_DISPLAY=1";
    auto* display = XOpenDisplay (std::getenv ("DISPLAY"));
    ASSERT_NE (display, nullptr);
    const auto owner = XGetSelectionOwner (display, XInternAtom (display, "_XSETTINGS_S0", False));
    ASSERT_NE (owner, (Window) None);
    const auto settingsAtom = XInternAtom (display, "_XSETTINGS_SETTINGS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ (XGetWindowProperty (display, owner, settingsAtom, 0, 1024, False, settingsAtom, &type, &format, &count,
                                   &after, &data),
               Success);
    ASSERT_NE (data, nullptr);
    const std::string bytes (reinterpret_cast<const char*> (data), count);
    XFree (data);
    XCloseDisplay (display);
    EXPECT_EQ (format, 8);
    EXPECT_EQ ((unsigned char) bytes[8], 2u) << "two settings";
    EXPECT_NE (bytes.find ("Net/ThemeName"), std::string::npos);
    EXPECT_NE (bytes.find ("Adwaita"), std::string::npos);
    EXPECT_NE (bytes.find ("Gdk/WindowScalingFactor"), std::string::npos);
}

// A server that does not end on SIGTERM is killed after the grace time instead of
// holding the test process at its end; one that ends on it is only asked.
TEST (OwnDisplayServer, AServerThatMissesTheTermSignalIsKilledAfterTheGraceTime)
{
    for (const bool ignoresTerm : { true, false })
    {
        int ready[2];
        ASSERT_EQ (pipe (ready), 0);
        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            if (ignoresTerm)
                signal (SIGTERM, SIG_IGN); // kept across exec
            const char byte = 1;
            [[maybe_unused]] const auto written = write (ready[1], &byte, 1);
            execlp ("sleep", "sleep", "600", static_cast<char*> (nullptr));
            _exit (127);
        }
        close (ready[1]);
        char byte = 0;
        ASSERT_EQ (read (ready[0], &byte, 1), 1) << "the child set its signals";
        close (ready[0]);
        EXPECT_EQ (quillo::test::stopServerProcess (child, ignoresTerm ? 200 : 60000), ! ignoresTerm) << ignoresTerm;
        EXPECT_EQ (kill (child, 0), -1) << "reaped";
    }
}
