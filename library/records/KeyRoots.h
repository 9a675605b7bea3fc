#pragma once

#include <juce_core/juce_core.h>

// The twelve key roots in their sharp spelling, in pitch-class order ("C" ... "B"). Built
// once, thread-safely, and read-only afterwards: any thread.
const juce::StringArray& keyRoots();
