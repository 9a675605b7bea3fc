#include "library/records/KeyRootMatch.h"

#include "app/text/Utf8Text.h"

namespace
{
juce::String upperChar (juce::juce_wchar c)
{
    return juce::String::charToString (juce::CharacterFunctions::toUpperCase (c));
}

bool isAccidental (juce::juce_wchar c)
{
    return c == '#' || c == 'b';
}

// "C#", "Db", "E": the root as it is spelled at the start of a root or key text.
juce::String leadingRoot (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    if (text.length() >= 2 && isAccidental (text[1]))
        return upperChar (text[0]) + juce::String::charToString (text[1]);
    return upperChar (text[0]);
}
} // namespace

juce::String KeyRootMatch::normalizeKeySignature (const juce::String& text)
{
    const auto t = text.trim();
    juce::String root;

    if (t.contains (" maj") || t.contains (" min"))
    {
        const int blank = t.indexOfChar (' ');
        if (blank > 0)
        {
            root = upperChar (t[0]) + t.substring (1, blank).toLowerCase();
            if (t.contains (" min"))
                return root + "m";
        }
    }
    else
    {
        root = leadingRoot (t);
    }

    const bool minor = t.toLowerCase().contains ("min")
                       || (t.length() >= 2 && t.getLastCharacter() == 'm');
    return minor ? root + "m" : root;
}

juce::StringArray KeyRootMatch::getEnharmonicEquivalents (const juce::String& rootName)
{
    static const char* const pairs[][2] = {
        { "C#", "Db" }, { "D#", "Eb" }, { "F#", "Gb" }, { "G#", "Ab" }, { "A#", "Bb" },
        { "E#", "F" },  { "B#", "C" },  { "Cb", "B" },  { "Fb", "E" },
    };

    for (const auto& pair : pairs)
    {
        if (rootName == pair[0])
            return { pair[1] };
        if (rootName == pair[1])
            return { pair[0] };
    }
    return {};
}

juce::String KeyRootMatch::rootNameOf (const juce::String& normalizedKey)
{
    if (normalizedKey.length() >= 2 && isAccidental (normalizedKey[1]))
        return normalizedKey.substring (0, 2);
    return normalizedKey.substring (0, 1);
}

KeyRootMatch::SplitKey KeyRootMatch::splitAlternative (const juce::String& keyText)
{
    const int open = keyText.indexOfChar ('(');
    if (open <= 0)
        return { keyText, {} };

    return { keyText.substring (0, open).trim(),
             keyText.substring (open + 1).trimEnd().trimCharactersAtEnd (")").trim() };
}

bool KeyRootMatch::matchesKeyRoot (const juce::String& storedKey, const juce::String& wantedRoot)
{
    // Key texts come from files and stored settings: a bad sequence would carry the
    // framework's case mapping past the text's end.
    const auto keyText = quillo::text::withValidUtf8 (storedKey);
    const auto root = quillo::text::withValidUtf8 (wantedRoot);
    // An empty root names no key; without this the prefix test below would accept most keys.
    if (keyText.isEmpty() || root.isEmpty())
        return false;

    // Most rows are answered here, before any normalisation: "C" passes "C minor" and "Cm"
    // but not "C# minor" or "Cb".
    const auto upperKey = keyText.toUpperCase();
    const auto upperRoot = root.toUpperCase();
    if (upperKey.startsWith (upperRoot))
    {
        if (upperKey.length() == upperRoot.length())
            return true;
        const auto next = upperKey[upperRoot.length()];
        if (next != '#' && next != 'B')
            return true;
    }

    const auto wanted = leadingRoot (root);
    const auto fileRoot = rootNameOf (normalizeKeySignature (keyText));
    if (fileRoot == wanted)
        return true;
    const auto partner = getEnharmonicEquivalents (wanted);
    if (! partner.isEmpty() && fileRoot == partner[0])
        return true;

    const auto alternative = splitAlternative (keyText).alternative;
    return alternative.isNotEmpty() && matchesKeyRoot (alternative, root);
}

bool KeyRootMatch::matchesKeyRoot (const juce::String& storedKey, const juce::String& root, Mode mode)
{
    if (mode == Mode::Any)
        return matchesKeyRoot (storedKey, root);
    const auto keyText = quillo::text::withValidUtf8 (storedKey);
    if (keyText.isEmpty())
        return false;

    const auto split = splitAlternative (keyText);
    const bool mainIsMinor = normalizeKeySignature (split.main).containsChar ('m');
    const bool modeFits = mainIsMinor ? mode == Mode::Minor : mode == Mode::Major;
    if (modeFits && matchesKeyRoot (split.main, root))
        return true;

    // The alternative's own mode is not tested.
    return split.alternative.isNotEmpty() && matchesKeyRoot (split.alternative, root);
}
