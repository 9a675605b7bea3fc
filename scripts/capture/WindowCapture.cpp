// Writes a PNG of the first mapped top-level window whose title holds a text, for
// scripts/screenshot.sh: quillo_window_capture <output.png> <title text> [timeout s].
// Runs against the X display named by DISPLAY.
#include "scripts/capture/TitledWindow.h"

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Returns 2 for missing arguments, 1 when the display, window, pixels or output fail, and 0 once
// the PNG is written.
int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <output.png> <window title> [timeout seconds]\n", argv[0]);
        return 2;
    }
    const double timeout = argc > 3 ? std::atof (argv[3]) : 60.0;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeout * 1000.0;
    Window window = 0;
    // Looks again every 200 ms, as the program may not have opened its window yet. A timeout of 0
    // ends the loop before the first search.
    while (window == 0 && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        window = quillo::capture::findTitledWindow (display, DefaultRootWindow (display), argv[2]);
        if (window == 0)
            juce::Thread::sleep (200);
    }
    if (window == 0)
    {
        std::fprintf (stderr, "no window titled \"%s\" within %.0f s\n", argv[2], timeout);
        XCloseDisplay (display);
        return 1;
    }
    // Give the window a moment to paint its first frame.
    juce::Thread::sleep (1500);

    // The size is read after the pause, so a resize during start-up is taken in; XGetImage fails
    // for a rectangle that reaches beyond the window.
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    XImage* shot = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (shot == nullptr)
    {
        std::fprintf (stderr, "could not read the window\n");
        XCloseDisplay (display);
        return 1;
    }

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    // With a red mask of 0xff0000 the shift is 16, so pixel 0x336699 gives red 0x33; green and
    // blue give 0x66 and 0x99 in the same way.
    const int rs = quillo::capture::channelShift (shot->red_mask), gs = quillo::capture::channelShift (shot->green_mask), bs = quillo::capture::channelShift (shot->blue_mask);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (shot, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & shot->red_mask) >> rs), (juce::uint8) ((pixel & shot->green_mask) >> gs),
                                                  (juce::uint8) ((pixel & shot->blue_mask) >> bs)));
        }
    // The image holds its own copy of the pixels by now, so the X side can go before the file is
    // written.
    XDestroyImage (shot);
    XCloseDisplay (display);

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    // A FileOutputStream would append to an existing file and leave the old picture in front.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::fprintf (stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    std::printf ("%s: %d x %d\n", output.getFullPathName().toRawUTF8(), attributes.width, attributes.height);
    return 0;
}
