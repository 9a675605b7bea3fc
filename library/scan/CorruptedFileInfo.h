#pragma once

#include <juce_core/juce_core.h>

namespace LibraryScan
{
// One file a scan could not analyse, with the reason text shown to the user. A
// plain value; any thread.
struct CorruptedFileInfo
{
    juce::String path;
    juce::String reason;
};
} // namespace LibraryScan
