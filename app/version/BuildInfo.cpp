#include "app/version/BuildInfo.h"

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
juce::String versionNumbers()
{
    return juce::String (versionMajor) + "." + juce::String (versionMinor) + "." + juce::String (versionPatch);
}

juce::String sourceDescription() { return QUILLO_BUILD_DESCRIPTION; }
juce::String shortCommit() { return QUILLO_BUILD_COMMIT; }
juce::String buildTime() { return QUILLO_BUILD_TIME; }
} // namespace quillo::build
