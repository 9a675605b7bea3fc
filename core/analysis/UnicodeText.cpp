/*
 * Classifies and maps single characters through ICU and converts between JUCE strings and
 * code-point strings, so that text can be edited by index.
 */
#include "core/analysis/UnicodeText.h"

#include <unicode/uchar.h>

bool UnicodeText::isLetter (juce::juce_wchar c)
{
    return u_isalpha ((UChar32) c) != 0;
}

bool UnicodeText::isUpperCase (juce::juce_wchar c)
{
    // Digits and punctuation map to themselves and so count as neither case.
    return u_tolower ((UChar32) c) != (UChar32) c;
}

bool UnicodeText::isLowerCase (juce::juce_wchar c)
{
    // A letter without a one-character capital, such as the German sharp s, does not count as
    // lower case.
    return u_toupper ((UChar32) c) != (UChar32) c;
}

juce::juce_wchar UnicodeText::toLower (juce::juce_wchar c)
{
    return (juce::juce_wchar) u_tolower ((UChar32) c);
}

std::u32string UnicodeText::toCodePoints (const juce::String& text)
{
    std::u32string result;
    result.reserve ((size_t) text.length());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result.push_back ((char32_t) p.getAndAdvance());
    return result;
}

juce::String UnicodeText::fromCodePoints (const std::u32string& text)
{
    static_assert (sizeof (juce::juce_wchar) == sizeof (char32_t));
    // The pointer is read up to its terminator, so a zero code point inside the text ends the
    // result.
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (text.c_str())));
}

juce::String UnicodeText::toUpperAscii (const juce::String& text)
{
    auto codePoints = toCodePoints (text);
    for (auto& c : codePoints)
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
    return fromCodePoints (codePoints);
}
