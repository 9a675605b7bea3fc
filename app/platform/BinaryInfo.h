#pragma once

#include <juce_core/juce_core.h>

// Facts about the running binary that the usage metrics report. Any thread.
namespace quillo::platform
{
// The processor architecture the binary was built for ("x86_64", "arm64").
juce::String binaryArchitecture();

// Whether the system runs this binary through an instruction translator
// (Rosetta on macOS); never on this platform.
bool runsTranslated();
} // namespace quillo::platform
