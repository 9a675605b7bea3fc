/*
 * Collects code points into a word and closes it at each boundary, lowering its case only then,
 * because the case-change test needs the original letters.
 */
#include "core/analysis/FileNameWords.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/UnicodeText.h"

juce::StringArray fileNameWords (const juce::String& text, bool splitAtCaseChange)
{
    juce::StringArray words;
    std::u32string word;
    auto finish = [&] {
        // Separators in a row, or at the start, would otherwise add empty words.
        if (! word.empty())
            words.add (quillo::text::toLowerCase (UnicodeText::fromCodePoints (word)));
        word.clear();
    };

    for (const auto c : UnicodeText::toCodePoints (text))
    {
        const auto ch = (juce::juce_wchar) c;
        const bool digit = UnicodeText::isAsciiDigit (ch);
        if (! digit && ! UnicodeText::isLetter (ch))
        {
            finish();
            continue;
        }
        if (! word.empty())
        {
            const auto previous = (juce::juce_wchar) word.back();
            const bool previousDigit = UnicodeText::isAsciiDigit (previous);
            const bool caseChange = splitAtCaseChange && ! previousDigit && UnicodeText::isLowerCase (previous) && UnicodeText::isUpperCase (ch);
            // A change between letters and digits splits whatever the flag says: "take12b" gives
            // "take", "12", "b".
            if (digit != previousDigit || caseChange)
                finish();
        }
        word.push_back (c);
    }
    // The last word has no separator after it to close it.
    finish();
    return words;
}
