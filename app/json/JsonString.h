#pragma once

#include <juce_core/juce_core.h>

// The one writer of JSON texts. Every text it writes is JSON of the standard:
// members in insertion order, integers in decimal, other numbers with at most 15
// decimal places in the framework's form (2.0, 0.5, 7.7e46), what JSON cannot hold
// (NaN and infinities, void, undefined, methods, binary data) as null, control
// characters and DEL as \u escapes where the standard has no short one (the
// framework's own writer gives U+0007 as "\a", which no JSON reader takes).
// Pure functions; any thread.
namespace quillo::json
{
enum class NonAscii
{
    escape, // as \u escapes (surrogate pairs above the BMP), the framework's own form
    plain   // as UTF-8, for texts whose bytes are hashed
};

enum class Layout
{
    compact,  // no blank between tokens
    oneLine,  // the framework's one-line form: a blank after each colon and each comma
    multiLine // the framework's multi-line form: two-blank indent, one member or item per line, CR LF
};

// Writes `text` as a quoted JSON string.
void writeQuotedString (juce::MemoryOutputStream& out, const juce::String& text, NonAscii nonAscii);

juce::String toText (const juce::var& value, Layout layout, NonAscii nonAscii);

// Compact, text as plain UTF-8.
juce::String toCompactText (const juce::var& value);

// The framework's one-line form with its \u escapes for text outside ASCII, as
// JUCE's JSON::toString (value, true, 15) writes it, but standard JSON throughout.
juce::String toOneLineText (const juce::var& value);
} // namespace quillo::json
