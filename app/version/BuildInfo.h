#pragma once

#include <juce_core/juce_core.h>

// What the build fixed when it was configured: the version numbers, the source
// description as "git describe --tags --long --dirty" prints it, the short commit
// id and the build time ("unknown" for the texts without git). Any thread.
namespace quillo::build
{
inline constexpr int versionMajor = 2;
inline constexpr int versionMinor = 3;
inline constexpr int versionPatch = 1;

// "2.3.1".
juce::String versionNumbers();
juce::String sourceDescription();
juce::String shortCommit();
// "YYYY-MM-DD hh:mm:ss".
juce::String buildTime();
} // namespace quillo::build
