#include "core/analysis/KeyRootParser.h"

#include "app/text/CaseMapping.h"
#include "app/text/Utf8Text.h"
#include "core/analysis/UnicodeText.h"

#include <array>
#include <utility>

namespace
{
// The part of a display text that names its first key.
juce::String firstKeyPart (const juce::String& trimmed)
{
    const auto open = trimmed.indexOfChar (1, '(');
    if (open > 0 && trimmed.indexOfChar (open + 1, ')') > open)
        return trimmed.substring (0, open).trim();
    return trimmed;
}

// The first character, plus a following "#" or lower-case "b".
juce::String rootNameOf (const juce::String& text)
{
    if (text.length() >= 2 && (text[1] == '#' || text[1] == 'b'))
        return text.substring (0, 2);
    return text.substring (0, 1);
}
} // namespace

// Key texts come from files and the library: each function walks its text character by
// character, and a bad sequence would carry the walk past the text's end.

std::optional<int> KeyRootParser::parseKeyRoot (const juce::String& text)
{
    const auto trimmed = quillo::text::withValidUtf8 (text).trim();
    if (trimmed.isEmpty())
        return std::nullopt;
    return parseSingleKeyRoot (firstKeyPart (trimmed));
}

std::optional<int> KeyRootParser::parseSingleKeyRoot (const juce::String& text)
{
    const auto trimmed = quillo::text::withValidUtf8 (text).trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    const auto rootName = rootNameOf (trimmed);
    const auto root = rootNameToSemitone (rootName);
    if (! root)
        return std::nullopt;

    const auto rest = quillo::text::toLowerCase (trimmed.substring (rootName.length()).trim());
    if (rest.isEmpty() || rest == "m" || rest.startsWith ("min") || rest.startsWith ("maj"))
        return root;
    return std::nullopt;
}

std::optional<int> KeyRootParser::parseKeyRootLegacy (const juce::String& text)
{
    const auto trimmed = quillo::text::withValidUtf8 (text).trim();
    if (trimmed.isEmpty())
        return std::nullopt;
    return rootNameToSemitone (rootNameOf (firstKeyPart (trimmed)));
}

std::optional<int> KeyRootParser::rootNameToSemitone (const juce::String& name)
{
    static constexpr std::array<std::pair<const char*, int>, 21> names { {
        { "C", 0 }, { "B#", 0 }, { "C#", 1 }, { "DB", 1 }, { "D", 2 }, { "D#", 3 }, { "EB", 3 },
        { "E", 4 }, { "FB", 4 }, { "F", 5 }, { "E#", 5 }, { "F#", 6 }, { "GB", 6 }, { "G", 7 },
        { "G#", 8 }, { "AB", 8 }, { "A", 9 }, { "A#", 10 }, { "BB", 10 }, { "B", 11 }, { "CB", 11 },
    } };

    const auto upper = UnicodeText::toUpperAscii (quillo::text::withValidUtf8 (name).trim());

    for (const auto& [text, pitchClass] : names)
        if (upper == text)
            return pitchClass;
    return std::nullopt;
}
