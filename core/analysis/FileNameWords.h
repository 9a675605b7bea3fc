#pragma once

#include <juce_core/juce_core.h>

// The lower-case words of a file name: runs of letters and runs of digits, split
// at every other character and, when asked, where an upper-case letter follows a
// lower-case one ("bassLine2" -> "bass", "line", "2"). Letters are ICU's, so every
// host splits alike. Pure; any thread.
juce::StringArray fileNameWords (const juce::String& text, bool splitAtCaseChange);
