#pragma once

#include <juce_core/juce_core.h>

// What the build fixed when it was configured: the version numbers (the project's
// version, which the plug-ins also report to their hosts), the source description as
// "git describe --tags --long --dirty" prints it, the short commit id and the build
// time ("unknown" for the texts without git). Any thread.
namespace quillo::build
{
int versionMajor();
int versionMinor();
int versionPatch();

// "2.3.1".
juce::String versionNumbers();
// "v2.3.1": the version every report, dialog and generated result names.
juce::String versionText();
juce::String sourceDescription();
juce::String shortCommit();
// "YYYY-MM-DD hh:mm:ss".
juce::String buildTime();
} // namespace quillo::build
