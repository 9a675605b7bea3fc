/*
 * Walks an X window tree for a visible window by its title, and turns colour masks into the shifts
 * needed to decode that window's pixels.
 */
#include "scripts/capture/TitledWindow.h"

#include <X11/Xutil.h>

namespace quillo::capture
{
Window findTitledWindow (Display* display, Window parent, const std::string& title)
{
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, parent, &root, &parentOut, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XTextProperty name {};
        XWindowAttributes attributes {};
        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            const std::string text (reinterpret_cast<const char*> (name.value), name.nitems);
            if (text.find (title) != std::string::npos && XGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1)
                found = children[i];
            XFree (name.value);
        }
        // A window is tested before its subtree, and the subtree before the next sibling.
        if (found == 0)
            found = findTitledWindow (display, children[i], title);
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

// Counts the zero bits below the mask: 0xff0000 gives 16, 0xff gives 0. A mask of 0 also gives 0;
// without that test the loop would never end.
int channelShift (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace quillo::capture
