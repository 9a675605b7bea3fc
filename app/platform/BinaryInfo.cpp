/*
 * Answers the architecture from compiler macros fixed at build time, and translation from a sysctl
 * asked at run time.
 */
#include "app/platform/BinaryInfo.h"

#if defined(__APPLE__)
 #include <sys/sysctl.h>
#endif

namespace quillo::platform
{
juce::String binaryArchitecture()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "i386";
#else
    return "unknown";
#endif
}

bool runsTranslated()
{
#if defined(__APPLE__)
    int translated = 0;
    size_t size = sizeof (translated);
    // A failed query, as where the system lacks this name, counts as not translated.
    return ::sysctlbyname ("sysctl.proc_translated", &translated, &size, nullptr, 0) == 0 && translated == 1;
#else
    return false;
#endif
}
} // namespace quillo::platform
