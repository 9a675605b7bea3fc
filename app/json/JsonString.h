#pragma once

#include <juce_core/juce_core.h>

namespace quillo::json
{
enum class NonAscii
{
    escape, // as \u escapes (surrogate pairs above the BMP), the framework's own form
    plain   // as UTF-8, for texts whose bytes are hashed
};

// Writes `text` as a quoted JSON string. Control characters and DEL are always
// escaped. Any thread.
void writeQuotedString (juce::MemoryOutputStream& out, const juce::String& text, NonAscii nonAscii);

// The value as compact JSON: no blank between tokens, members in insertion order,
// text as plain UTF-8, whole numbers without a decimal point. Any thread.
juce::String toCompactText (const juce::var& value);
} // namespace quillo::json
