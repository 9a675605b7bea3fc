#pragma once

#include <juce_core/juce_core.h>

// The one reader of JSON texts, for every text from outside (files, lines,
// frames, answers) and our own. It yields the framework's values exactly as the
// framework's parser does (an integer literal below 2^31 in magnitude as int,
// a larger one as int64, any other number as double; strings in single quotes,
// trailing commas and text after the first value accepted), with three
// differences that keep hostile texts harmless:
// - it does not recurse, and refuses nesting deeper than maxNestingDepth;
// - an integer literal beyond the 64-bit range reads as the double it names,
//   never as a wrapped integer;
// - a \u surrogate pair reads as its one character; a lone surrogate, and any
//   invalid UTF-8 inside a string, as U+FFFD.
// Errors read "<line>:<column>: error: <message>", as the framework's do.
// Pure functions; any thread.
namespace quillo::json
{
constexpr int maxNestingDepth = 512;

// An object or an array at the top, after white space; blank text gives a void
// value and no error.
juce::Result parse (const juce::String& text, juce::var& result);

// The same, void on any error.
juce::var parse (const juce::String& text);

// Any value at the top (a number, text, true, false or null too).
juce::Result parseValue (const juce::String& text, juce::var& result);
} // namespace quillo::json
