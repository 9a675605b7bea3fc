#pragma once

#include <juce_core/juce_core.h>

// Unicode case rules that do not depend on the C library's locale (which in a
// host that never set one covers ASCII only). Any thread.
namespace quillo::text
{
// Full Unicode lower-casing with the root locale's rules.
juce::String toLowerCase (const juce::String& text);

// Full Unicode upper-casing with the root locale's rules (a sharp s becomes "SS").
juce::String toUpperCase (const juce::String& text);

// A Unicode letter or decimal digit.
bool isLetterOrDigit (juce::juce_wchar character);

// Equality after Unicode default case folding.
bool equalsIgnoringCase (const juce::String& a, const juce::String& b);
} // namespace quillo::text
