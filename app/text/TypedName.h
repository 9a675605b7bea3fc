#pragma once

#include <juce_core/juce_core.h>

namespace quillo::text
{
// A name the user typed for a file of the system's own (a set, a groove preset):
// trimmed, then every / \ : * ? " < > | and . removed, so it can name no other
// folder and carry no extension. May come back empty. Any thread.
juce::String cleanTypedName (const juce::String& typed);
} // namespace quillo::text
