#pragma once

#include "library/records/ParsedSearch.h"

#include <juce_core/juce_core.h>

// The search field's small query language: free words, quoted phrases, OR and AND, and
// field words such as key:Am, bpm:>=120 or rating:4. Pure functions without state: any
// thread.

// The longest search text taken in, in characters: the window's search field and the
// tool program's search arguments both stop there. Every word becomes a term of the
// full-text query, so a longer text costs the query more than it can narrow it.
inline constexpr int maxSearchTextLength = 1000;

// Never fails: what it does not understand it drops or keeps as a free word. Time
// linear in the text.
ParsedSearch parseBrowseSearch (const juce::String& searchText);

// The word as a phrase of the full-text query language (double quotes doubled, the whole
// quoted), followed by "*" unless exact, so that it also matches as a word beginning.
juce::String escapeFtsToken (const juce::String& word, bool exact);

// True when the text is a plain decimal number (one leading "-", then digits and points);
// the value is read from the start and stops at a second point.
bool tryParseDouble (const juce::String& text, double& value);

// Whole-number bounds for one comparison (">", ">=", "<", "<=" or none), leaving the other
// bound untouched: ">" lowest = floor + 1, ">=" ceil, "<" highest = ceil - 1, "<=" floor,
// none both = the value rounded half away from zero.
void applyNumeric (double value, const juce::String& comparison, int& lowest, int& highest);
