#pragma once

#include <juce_core/juce_core.h>

#include <vector>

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
// parseStandard reads instead exactly the JSON standard's texts, for messages
// that must be one JSON value and nothing else.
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

// Where a value sits below the top: a member name (text) or an array position
// (int) per level.
using ValuePath = juce::Array<juce::var>;

// Exactly one value of the JSON standard's grammar, with only white space
// around it: no single quotes, trailing commas, escapes the standard lacks,
// control characters inside strings, blanks after a sign or leading zeros.
// Everything the standard allows is read, \u0000 too: a framework string cannot
// hold U+0000, so U+FFFD stands in its place, and the path of each string (or
// member name) that held one is added to nulStrings when given. A member with
// an empty name, which a framework object cannot hold, is left out.
juce::Result parseStandard (const juce::String& text, juce::var& result, std::vector<ValuePath>* nulStrings = nullptr);
} // namespace quillo::json
