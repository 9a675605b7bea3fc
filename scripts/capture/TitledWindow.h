#pragma once

#include <X11/Xlib.h>

#include <string>

// Windows of other programs on an X display, for the window capture and the tests that
// drive the Standalone: found by their title, read pixel by pixel.
namespace quillo::capture
{
// The first mapped window below the parent (depth first) whose title holds the text,
// larger than one pixel each way; 0 for none. The title is read as its bytes whatever
// its encoding (the framework writes UTF8_STRING, which XFetchName refuses).
Window findTitledWindow (Display* display, Window parent, const std::string& title);

// How far a colour channel's mask of an XImage is shifted.
int channelShift (unsigned long mask);
} // namespace quillo::capture
