#include "app/platform/SystemInfo.h"

#include <sys/utsname.h>

namespace quillo::platform
{
juce::String operatingSystemText()
{
    utsname names {};
    if (::uname (&names) != 0)
        return "Linux";
    return "Linux " + juce::String::fromUTF8 (names.release);
}
} // namespace quillo::platform
