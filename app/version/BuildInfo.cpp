/*
 * Hands out the version numbers and build texts that the build passes in as macros. The three
 * numbers are required and stop the compile when one is absent, while each text falls back to
 * "unknown".
 */
#include "app/version/BuildInfo.h"

#if ! defined (QUILLO_VERSION_MAJOR) || ! defined (QUILLO_VERSION_MINOR) || ! defined (QUILLO_VERSION_PATCH)
 #error "the build passes the project's version numbers"
#endif
#ifndef QUILLO_BUILD_DESCRIPTION
 #define QUILLO_BUILD_DESCRIPTION "unknown"
#endif
#ifndef QUILLO_BUILD_COMMIT
 #define QUILLO_BUILD_COMMIT "unknown"
#endif
#ifndef QUILLO_BUILD_TIME
 #define QUILLO_BUILD_TIME "unknown"
#endif

namespace quillo::build
{
int versionMajor() { return QUILLO_VERSION_MAJOR; }
int versionMinor() { return QUILLO_VERSION_MINOR; }
int versionPatch() { return QUILLO_VERSION_PATCH; }

juce::String versionNumbers()
{
    // Each number is made text before joining; a plain int plus "." would be pointer arithmetic.
    return juce::String (versionMajor()) + "." + juce::String (versionMinor()) + "." + juce::String (versionPatch());
}

juce::String versionText() { return "v" + versionNumbers(); }

juce::String sourceDescription() { return QUILLO_BUILD_DESCRIPTION; }
juce::String shortCommit() { return QUILLO_BUILD_COMMIT; }
juce::String buildTime() { return QUILLO_BUILD_TIME; }
} // namespace quillo::build
