#pragma once

#include <juce_core/juce_core.h>

// Compares a stored key text ("C# minor", "Ebm", "A minor (C major)") with a wanted
// key root. Used inside SQL by quillo_key_root_match, by the key column filter and by
// the browse side's key counts. Stateless: any thread may call it.
struct KeyRootMatch
{
    enum class Mode
    {
        Any = 0,
        Major = 1,
        Minor = 2
    };

    // The root plus "m" for a minor key: "c# minor" -> "C#m", "Eb major" -> "Eb".
    static juce::String normalizeKeySignature (const juce::String& text);

    // The one other spelling of a root name ("C#" <-> "Db", "Cb" <-> "B"), or nothing.
    static juce::StringArray getEnharmonicEquivalents (const juce::String& rootName);

    static bool matchesKeyRoot (const juce::String& keyText, const juce::String& root);
    static bool matchesKeyRoot (const juce::String& keyText, const juce::String& root, Mode mode);

    // The root name of a normalised key text: its first two characters when the second is
    // "#" or "b", else its first character.
    static juce::String rootNameOf (const juce::String& normalizedKey);

    // Splits "A minor (C major)" into the main key and the alternative inside the
    // parentheses; the alternative is empty when there is none.
    struct SplitKey
    {
        juce::String main;
        juce::String alternative;
    };
    static SplitKey splitAlternative (const juce::String& keyText);
};
