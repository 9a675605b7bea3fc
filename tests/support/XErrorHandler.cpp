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

void installXErrorHandlerIfDisplay()
{
    if (const char* display = std::getenv ("DISPLAY"); display != nullptr && *display != 0)
        XSetErrorHandler (reportXError);
}
} // namespace quillo::test
