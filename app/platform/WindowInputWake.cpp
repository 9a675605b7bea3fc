#include "app/platform/WindowInputWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 // The framework's own window system and X library table, as its other modules reach
 // them (juce_gui_basics.h with JUCE_GUI_BASICS_INCLUDE_XHEADERS).
 #include <X11/Xlib.h>
 #include <X11/Xatom.h>
 #include <X11/Xresource.h>
 #include <X11/Xutil.h>
 #include <X11/Xmd.h>
 #include <X11/keysym.h>
 #include <X11/XKBlib.h>
 #include <X11/cursorfont.h>
 #if JUCE_USE_XRANDR
  #include <X11/extensions/Xrandr.h>
 #endif
 #if JUCE_USE_XINERAMA
  #include <X11/extensions/Xinerama.h>
 #endif
 #if JUCE_USE_XSHM
  #include <X11/extensions/XShm.h>
 #endif
 #if JUCE_USE_XRENDER
  #include <X11/extensions/Xrender.h>
  #include <X11/extensions/Xcomposite.h>
 #endif
 #if JUCE_USE_XCURSOR
  #include <X11/Xcursor/Xcursor.h>
 #endif
 #undef SIZEOF
 #undef KeyPress
 #include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>
 #include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#endif

namespace quillo::platform
{
namespace
{
// Often enough that a person never sees a click wait; the check itself reads no socket.
constexpr int checkIntervalMs = 10;
} // namespace

WindowInputWake::WindowInputWake()
{
#if JUCE_LINUX || JUCE_BSD
    startTimer (checkIntervalMs);
#endif
}

WindowInputWake::~WindowInputWake()
{
    stopTimer();
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display != nullptr && wakeWindow != 0)
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xDestroyWindow (display, (::Window) wakeWindow);
    }
#endif
}

void WindowInputWake::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only what the library already holds; bytes still on the socket wake the framework themselves.
    if (x->xEventsQueued (display, QueuedAlready) <= 0)
        return;
    if (wakeWindow == 0)
    {
        // A window of our own, never shown: the framework finds no window of its own in the
        // message and drops it once it has read what came before.
        const auto root = x->xRootWindow (display, x->xDefaultScreen (display));
        wakeWindow = (std::uintptr_t) x->xCreateWindow (display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly, nullptr, 0, nullptr);
        if (wakeWindow == 0)
            return;
    }
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = (::Window) wakeWindow;
    event.xclient.message_type = x->xInternAtom (display, "QUILLO_INPUT_WAKE", False);
    event.xclient.format = 32;
    // No event mask: the server hands it to the window's own client, the framework's connection.
    x->xSendEvent (display, (::Window) wakeWindow, False, NoEventMask, &event);
    x->xFlush (display);
#endif
}
} // namespace quillo::platform
