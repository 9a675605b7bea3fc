#pragma once

#include <juce_core/juce_core.h>

namespace QuilloDaw
{
// The short display name of a host ("Apple Logic" gives "Logic"); a name it does
// not know comes back unchanged. Any thread.
juce::String shortName (const juce::String& hostName);
} // namespace QuilloDaw
