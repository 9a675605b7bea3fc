#pragma once

#include <juce_core/juce_core.h>

// Short key forms ("C# min") and the key text shown for a file: the key of its
// name, then a differing stored key in parentheses. Static functions without
// state; any thread.
struct KeyDisplayHelper
{
    // "C# min (E min)", "C# min", or "-" when neither key is known.
    static juce::String generateKeyDisplayText (const juce::String& storedKey, const juce::String& fileName);
    // The same from the key already read from the name (its full name; empty: none).
    static juce::String keyDisplayText (const juce::String& storedKey, const juce::String& nameKeyName);

    // " major" becomes " maj" and " minor" becomes " min".
    static juce::String shortenKey (const juce::String& key);
};
