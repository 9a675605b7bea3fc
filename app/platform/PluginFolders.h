#pragma once

#include <juce_core/juce_core.h>

// Where this platform installs VST3 plug-in bundles besides the macOS folders
// ("Library/Audio/Plug-Ins/..."), which callers name themselves. Empty files
// where the platform has no such folder. Any thread.
namespace quillo::platform
{
// For every user of the machine ("/usr/lib/vst3").
juce::File systemVst3Folder();
// For the current user ("~/.vst3").
juce::File userVst3Folder();
} // namespace quillo::platform
