#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace quillo::test
{
// The member names of a JSON object in their order; empty for anything else.
juce::StringArray memberNames (const juce::var& object);

// The value of a JSON text the test wrote; a test failure when it does not parse.
juce::var parseJson (const juce::String& text);
// The framework's one-line JSON text of a value, keys in their order.
std::string jsonLine (const juce::var& value);
// The one-line form of a JSON text the test wrote, to compare with a reply's.
std::string jsonTextLine (const juce::String& text);
} // namespace quillo::test
