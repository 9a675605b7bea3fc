/*
 * Splits text and tests it for words. hasWord compares whole runs while mentionsAny finds parts
 * inside them: "bottom" mentions "tom" but does not have it as a word.
 */
#include "core/drummaps/DrumNameWords.h"

#include <unicode/uchar.h>

namespace DrumNameWords
{
bool hasWord (const juce::String& text, const juce::String& word)
{
    juce::String run;
    for (auto p = text.getCharPointer();; ++p)
    {
        const auto c = *p;
        // The terminating zero ends a run like any other separator, so the last word is tested
        // before the loop returns. "kick-2" holds the word "kick", "kick2" does not.
        if (c != 0 && u_isalnum ((UChar32) c))
        {
            run += juce::String::charToString (c);
            continue;
        }
        if (run.isNotEmpty() && run == word)
            return true;
        run.clear();
        if (c == 0)
            return false;
    }
}

bool mentionsAny (const juce::String& text, std::initializer_list<const char*> parts)
{
    for (const auto* part : parts)
        if (text.contains (part))
            return true;
    return false;
}

juce::StringArray splitAtEvery (const juce::String& text, juce::juce_wchar separator)
{
    juce::StringArray pieces;
    int start = 0;
    for (;;)
    {
        const auto at = text.indexOfChar (start, separator);
        if (at < 0)
        {
            // The rest is added even when empty, so n separators give n + 1 pieces. "36,,Kick"
            // keeps "Kick" at index 2, which column lookups rely on.
            pieces.add (text.substring (start));
            return pieces;
        }
        pieces.add (text.substring (start, at));
        start = at + 1;
    }
}

juce::StringArray splitAtSpaces (const juce::String& text)
{
    return splitAtEvery (text, ' ');
}
} // namespace DrumNameWords
