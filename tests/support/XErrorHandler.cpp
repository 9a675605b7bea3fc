/*
 * Prints X protocol errors to stderr and carries on, in place of Xlib's default handler, which
 * exits.
 */
#include "tests/support/XErrorHandler.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

namespace quillo::test
{
namespace
{
    int reportXError (Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "X error %d (request %d)\n", event->error_code, event->request_code);
        return 0;
    }
} // namespace

bool displayIsSet()
{
    const char* display = std::getenv ("DISPLAY");
    // An empty DISPLAY counts as unset, like a missing one.
    return display != nullptr && *display != 0;
}

void installXErrorHandlerIfDisplay()
{
    if (displayIsSet())
        XSetErrorHandler (reportXError);
}
} // namespace quillo::test
