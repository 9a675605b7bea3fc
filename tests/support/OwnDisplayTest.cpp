// Xlib only: its macros clash with the framework's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

// The framework reads the theme and the window scale from the display's XSETTINGS
// owner when there is one, and forks gsettings to ask when there is not.
TEST (OwnDisplayWindow, ServesTheDesktopSettingsTheFrameworkAsksFor)
{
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
