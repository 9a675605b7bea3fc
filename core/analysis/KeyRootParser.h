#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The root pitch class (0 = C) of a key text such as "Bb minor", "C# min (E min)"
// or "F#". Safe on any string: bad UTF-8 sequences read as U+FFFD. Static functions
// without state; any thread.
struct KeyRootParser
{
    // A display text's first key: the part before a "(" that follows the first
    // character and is closed later.
    static std::optional<int> parseKeyRoot (const juce::String& text);

    // A root name, then nothing, "m", or a word beginning "min" or "maj".
    static std::optional<int> parseSingleKeyRoot (const juce::String& text);

    // The earlier rule: the root name alone decides, whatever follows it.
    static std::optional<int> parseKeyRootLegacy (const juce::String& text);

    // "C", "C#", "Db", ... including "B#", "Cb", "E#" and "Fb"; any case, trimmed.
    static std::optional<int> rootNameToSemitone (const juce::String& name);
};
