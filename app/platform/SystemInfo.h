#pragma once

#include <juce_core/juce_core.h>

namespace quillo::platform
{
// The operating system's name and release as the log header shows it,
// for example "Linux 6.1.0-18-amd64". Any thread.
juce::String operatingSystemText();
} // namespace quillo::platform
