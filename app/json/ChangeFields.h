#pragma once

#include <juce_core/juce_core.h>

// Typed readers of the fields of one change object in a change list that an
// outside tool sends. Each returns the error sentence (empty when the field is
// fine) and writes its output only on success; an absent key is fine and leaves
// the output as it was. Pure; any thread.
struct ChangeFields
{
    // A change list: an array of 1 to 50 elements.
    static juce::String checkList (const juce::var& changes);
    // An object whose every key is in `known` (case-sensitive).
    static juce::String checkKnown (const juce::var& change, const juce::StringArray& known);
    // A string, trimmed.
    static juce::String readText (const juce::var& change, const char* key, juce::String& text);
    // A JSON boolean; numbers and strings are refused.
    static juce::String readSwitch (const juce::var& change, const char* key, bool& value);
    // An array of strings: trimmed, blank ones dropped, repeats ignoring case dropped.
    static juce::String readList (const juce::var& change, const char* key, juce::StringArray& list);
    // "#" and six hex digits, stored fully opaque (ARGB).
    static juce::String readColour (const juce::var& change, const char* key, juce::uint32& colour);

    // checkKnown, then "operation", "name" and "new_name" in this order; missing ones stay empty.
    static juce::String readHeader (const juce::var& change, const juce::StringArray& known, juce::String& operation,
                                    juce::String& name, juce::String& newName);

    static bool has (const juce::var& change, const char* key);
};
