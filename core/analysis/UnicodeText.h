#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Character classes and code-point access through ICU, so that file names with
// non-ASCII letters are handled the same in every host (the C library's
// classification follows a locale that a plug-in host may never set).
// Stateless; any thread.
struct UnicodeText
{
    static bool isLetter (juce::juce_wchar c);
    static bool isAsciiDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
    // A letter whose lower-case mapping differs from it.
    static bool isUpperCase (juce::juce_wchar c);
    // A letter whose upper-case mapping differs from it.
    static bool isLowerCase (juce::juce_wchar c);
    // Simple (one code point) lower-case mapping.
    static juce::juce_wchar toLower (juce::juce_wchar c);

    // Upper-cases "a" to "z" only: enough for note and key names, and locale-free.
    static juce::String toUpperAscii (const juce::String& text);

    static std::u32string toCodePoints (const juce::String& text);
    static juce::String fromCodePoints (const std::u32string& text);
};
