/*
 * Reads pixels and geometry from the X server and sends input to windows by their X ids, going
 * around the framework. Apart from syncWithDisplay, the functions open a private connection for
 * the one call and close it on return, so no state passes between them. A failed connection gives
 * an empty value, zero or false. syncWithDisplay keeps one connection open and posts a marker
 * event to the framework's first window.
 */
#include "tests/support/NativeWindowInput.h"

#include "scripts/capture/TitledWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <string>

namespace quillo::test
{
namespace
{
// Lets the early returns below close their connection without a cleanup path of their own.
struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

std::unique_ptr<Display, DisplayCloser> openDisplay()
{
    // A null name makes Xlib use the DISPLAY environment variable.
    return std::unique_ptr<Display, DisplayCloser> (XOpenDisplay (nullptr));
}

::Window windowOf (juce::ComponentPeer& peer)
{
    // The peer's handle is an X window id carried in a pointer, hence the cast through an integer.
    return (::Window) reinterpret_cast<uintptr_t> (peer.getNativeHandle());
}

} // namespace

juce::Colour nativePixel (juce::ComponentPeer& peer, juce::Point<int> position)
{
    auto display = openDisplay();
    if (display == nullptr)
        return {};
    XSync (display.get(), False);
    auto* image = XGetImage (display.get(), windowOf (peer), position.x, position.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    const auto value = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x336699 becomes
    // 0x33, 0x66, 0x99.
    return juce::Colour ((uint8_t) ((value >> 16) & 0xff), (uint8_t) ((value >> 8) & 0xff), (uint8_t) (value & 0xff));
}

juce::Rectangle<int> nativeScreenBounds (juce::ComponentPeer& peer)
{
    auto display = openDisplay();
    if (display == nullptr)
        return {};
    XSync (display.get(), False);
    XWindowAttributes attributes {};
    if (! XGetWindowAttributes (display.get(), windowOf (peer), &attributes))
        return {};
    int x = 0, y = 0;
    ::Window ignored = 0;
    // The x and y in the attributes are relative to the parent, which may be a window manager's
    // frame. Translating the window's own origin to the root gives the true screen position.
    XTranslateCoordinates (display.get(), windowOf (peer), attributes.root, 0, 0, &x, &y, &ignored);
    return { x, y, attributes.width, attributes.height };
}

juce::Rectangle<int> nativeScreenArea()
{
    auto display = openDisplay();
    if (display == nullptr)
        return {};
    const int screen = DefaultScreen (display.get());
    return { 0, 0, DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen) };
}

bool nativeClick (juce::ComponentPeer& peer, juce::Point<int> position)
{
    // The integer cast selects the overload for window ids; the position goes on unscaled.
    return nativeClick ((std::uintptr_t) windowOf (peer), position);
}

bool nativeClick (std::uintptr_t window, juce::Point<int> position)
{
    auto display = openDisplay();
    if (display == nullptr)
        return false;
    auto* d = display.get();

    // Descend to the deepest window under the point.
    ::Window target = (::Window) window;
    int x = position.x, y = position.y;
    // Translating a point from a window to itself reports the child that contains it, or 0 at the
    // deepest level. The second call restates the point for that child: with a borderless child at
    // (10, 20), the point (50, 40) becomes (40, 20).
    for (;;)
    {
        ::Window child = 0;
        int childX = 0, childY = 0;
        if (! XTranslateCoordinates (d, target, target, x, y, &childX, &childY, &child) || child == 0)
            break;
        int inChildX = 0, inChildY = 0;
        ::Window ignored = 0;
        XTranslateCoordinates (d, target, child, x, y, &inChildX, &inChildY, &ignored);
        target = child;
        x = inChildX;
        y = inChildY;
    }

    ::Window root = 0, ignored = 0;
    int rootX = 0, rootY = 0;
    unsigned int unusedMask = 0;
    int unusedX = 0, unusedY = 0;
    // Called for the root window alone; where the real pointer stands is thrown away.
    XQueryPointer (d, target, &root, &ignored, &unusedX, &unusedY, &unusedX, &unusedY, &unusedMask);
    XTranslateCoordinates (d, target, root, x, y, &rootX, &rootY, &ignored);

    for (const bool press : { true, false })
    {
        XEvent event {};
        auto& button = event.xbutton;
        button.type = press ? ButtonPress : ButtonRelease;
        button.display = d;
        button.window = target;
        button.root = root;
        button.subwindow = 0;
        button.time = CurrentTime;
        button.x = x;
        button.y = y;
        button.x_root = rootX;
        button.y_root = rootY;
        // X reports the buttons held just before the event, so the press carries none and the
        // release carries button 1.
        button.state = press ? 0 : Button1Mask;
        button.button = Button1;
        button.same_screen = True;
        // The real pointer does not move. With propagation on, an event that no client selected on
        // the target can pass to its ancestors.
        XSendEvent (d, target, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // The server has processed both events before the connection closes. The receiving program may
    // still have to read them, so true does not mean the click was handled.
    XSync (d, False);
    return true;
}

std::uintptr_t nativeWindowTitled (const juce::String& title)
{
    auto display = openDisplay();
    if (display == nullptr)
        return 0;
    XSync (display.get(), False);
    // Window ids hold across the whole server, so the result stays usable after this connection
    // closes.
    return (std::uintptr_t) capture::findTitledWindow (display.get(), DefaultRootWindow (display.get()), title.toStdString());
}

juce::Rectangle<int> nativeWindowArea (std::uintptr_t window)
{
    auto display = openDisplay();
    XWindowAttributes attributes {};
    // The order matters: a null display or a zero window must be caught before Xlib is asked about
    // it.
    if (display == nullptr || window == 0 || ! XGetWindowAttributes (display.get(), (::Window) window, &attributes))
        return {};
    return { 0, 0, attributes.width, attributes.height };
}

juce::Image nativeWindowImage (std::uintptr_t window, juce::Rectangle<int> area)
{
    auto display = openDisplay();
    if (display == nullptr || window == 0 || area.isEmpty())
        return {};
    XSync (display.get(), False);
    // X demands a viewable window and an area inside it, and raises a BadMatch error otherwise.
    auto* shot = XGetImage (display.get(), (::Window) window, area.getX(), area.getY(), (unsigned) area.getWidth(),
                            (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    // Left uncleared, as the loops write every pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    // The channel layout comes from the image's own masks. With a red mask of 0xff0000 and a shift
    // of 16, pixel 0x336699 yields 0x33. The casts to uint8_t expect channels of at most eight
    // bits.
    const int rs = capture::channelShift (shot->red_mask), gs = capture::channelShift (shot->green_mask), bs = capture::channelShift (shot->blue_mask);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (shot, x, y);
            image.setPixelAt (x, y, juce::Colour ((uint8_t) ((pixel & shot->red_mask) >> rs), (uint8_t) ((pixel & shot->green_mask) >> gs),
                                                  (uint8_t) ((pixel & shot->blue_mask) >> bs)));
        }
    XDestroyImage (shot);
    return image;
}

// Once the framework has read an event the server sends it now, it has read every
// event the server sent it before: a focus change made for one of its earlier
// requests sits otherwise in Xlib's queue until more arrives on the connection.
void syncWithDisplay()
{
    if (juce::ComponentPeer::getNumPeers() == 0)
        return;
    // Opened once: if that fails, the pointer stays null and later calls return here too.
    static Display* const display = XOpenDisplay (nullptr); // ours, for the life of the test program
    if (display == nullptr)
        return;
    auto* peer = juce::ComponentPeer::getPeer (0);
    // A round trip on the framework's connection first: it sends what it has buffered.
    peer->isFocused();

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) reinterpret_cast<std::uintptr_t> (peer->getNativeHandle());
    event.xclient.message_type = XInternAtom (display, "QUILLO_TEST_SYNC", False);
    event.xclient.format = 32;
    // No event mask: the server hands it to the window's own client.
    XSendEvent (display, event.xclient.window, False, 0, &event);
    // Waits until the server has handled the send, so the marker is already on its way to the
    // framework when this returns.
    XSync (display, False);
}
} // namespace quillo::test
