/*
 * Builds the text from uname's release field, or just "Linux" when uname fails.
 */
#include "app/platform/SystemInfo.h"

#include "app/text/Utf8Text.h"

#include <sys/utsname.h>

namespace quillo::platform
{
juce::String operatingSystemText()
{
    utsname names {};
    if (::uname (&names) != 0)
        return "Linux";
    return "Linux " + text::decodeUtf8Replacing (names.release);
}
} // namespace quillo::platform
