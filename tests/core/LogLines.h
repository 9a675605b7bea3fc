#pragma once

#include "tests/support/JucePrinters.h"

#include <juce_core/juce_core.h>

#include <ostream>

namespace quillo::test
{
// How many lines the shared log holds now; lines after this mark are new.
int logLineCount();

// Messages containing text that were written after the mark, without their
// time stamp, oldest first.
juce::StringArray logMessagesSince (int mark, const juce::String& text);
} // namespace quillo::test
