/*
 * Finds a key in a file name by first turning it into lower-case words and then trying patterns
 * from the most explicit to the loosest, where the first hit wins. A spelled "sharp" or "flat"
 * comes first, then a note with a quality word, then a name that is nothing but a key, and finally
 * a lone note letter. The matchers work on code points, so positions count characters rather than
 * bytes. Accidentals and qualities may come out as written, and a last step brings them to one
 * spelling.
 */
#include "core/analysis/KeyDetector.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/UnicodeText.h"

#include <array>
#include <string>

namespace
{
using Text = std::u32string;

// Gives NUL past the end, so callers can look ahead without a bounds check.
char32_t at (const Text& text, size_t i)
{
    return i < text.size() ? text[i] : U'\0';
}

bool isLowerAsciiLetter (char32_t c)
{
    return c >= U'a' && c <= U'z';
}

// Everything after position i counts as a word start unless a lower-case ASCII letter precedes it.
bool isWordStart (const Text& text, size_t i)
{
    // In "bass am" the "a" of "bass" follows a letter and is no start, while the one in "am" is.
    // Digits and signs before a letter do not block it.
    return i == 0 || ! isLowerAsciiLetter (text[i - 1]);
}

bool isNoteLetterAt (const Text& text, size_t i)
{
    return i < text.size() && KeyDetector::isValidNoteLetter ((juce::juce_wchar) text[i]);
}

// Case-insensitive prefix test against a lower-case ASCII word.
bool startsWithWord (const Text& text, size_t position, const char* word)
{
    for (size_t k = 0; word[k] != 0; ++k)
    {
        const auto i = position + k;
        if (i >= text.size() || UnicodeText::toLower ((juce::juce_wchar) text[i]) != (juce::juce_wchar) word[k])
            return false;
    }
    return true;
}

// After a spelled accidental or a quality word: the end, a blank, or a character that is neither letter nor digit.
bool endsWordAt (const Text& text, size_t i)
{
    if (i >= text.size())
        return true;
    const auto c = (juce::juce_wchar) text[i];
    return c == ' ' || ! (UnicodeText::isLetter (c) || UnicodeText::isAsciiDigit (c));
}

juce::String slice (const Text& text, size_t from, size_t length)
{
    return UnicodeText::fromCodePoints (text.substr (from, length));
}

char32_t upperAscii (char32_t c)
{
    return isLowerAsciiLetter (c) ? c - U'a' + U'A' : c;
}

juce::String upperRoot (char32_t letter)
{
    return juce::String::charToString ((juce::juce_wchar) upperAscii (letter));
}

// Sets length only when it returns true.
bool isAccidentalAt (const Text& text, size_t p, int& length)
{
    if (p >= text.size())
        return false;
    // A single sign counts whatever follows it, while the spelled words below must end there.
    if (text[p] == U'#' || text[p] == U'b')
    {
        length = 1;
        return true;
    }
    for (const auto& [word, wordLength] : { std::pair { "sharp", 5 }, std::pair { "flat", 4 } })
    {
        if (startsWithWord (text, p, word) && endsWordAt (text, p + (size_t) wordLength))
        {
            length = wordLength;
            return true;
        }
    }
    return false;
}

bool isQualityAt (const Text& text, size_t p, int& length)
{
    if (p >= text.size())
        return false;

    struct Word
    {
        const char* text;
        size_t length;
        char doubled; // a repeated last letter ("majj", "minn") still counts
    };
    // Longer words come first, because the first one that begins here decides: with "m" in front,
    // "minor" would fail at its second letter.
    static constexpr std::array<Word, 5> words { { { "major", 5, 0 }, { "minor", 5, 0 }, { "maj", 3, 'j' }, { "min", 3, 'n' }, { "m", 1, 0 } } };

    for (const auto& word : words)
    {
        if (! startsWithWord (text, p, word.text))
            continue;

        auto matched = word.length;
        // Takes in the repeated letter, so "minn" gives a length of 4 and the caller's slice is
        // "minn", a spelling normalizeQuality knows.
        if (word.doubled != 0 && UnicodeText::toLower ((juce::juce_wchar) at (text, p + matched)) == (juce::juce_wchar) word.doubled)
            ++matched;

        // The first word that begins here decides: "majestic" is no quality, and no shorter word is tried.
        if (! endsWordAt (text, p + matched))
            return false;
        length = (int) matched;
        return true;
    }
    return false;
}

// The quality word of the last-key-word rule: it must not run on into a lower-case letter.
size_t lastKeyWordQualityLength (const Text& text, size_t position)
{
    // Unlike isQualityAt, a word that fails here lets the shorter ones be tried, and a digit may
    // follow directly: "am120" still gives "m".
    static constexpr std::array<const char*, 5> words { "minor", "major", "min", "maj", "m" };
    for (const auto* word : words)
    {
        const auto length = std::char_traits<char>::length (word);
        // Compares exact case, so the text must be lower-case already. The position may equal the
        // text size but not exceed it, or compare throws.
        if (text.compare (position, length, Text (word, word + length)) == 0 && ! isLowerAsciiLetter (at (text, position + length)))
            return length;
    }
    return 0;
}

bool containsWordAnyCase (const Text& text, const char* word)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (startsWithWord (text, i, word))
            return true;
    return false;
}

KeyDetector::KeyInfo findSpelledAccidental (const Text& compact)
{
    // Saves the scan for the many names without either word.
    if (! containsWordAnyCase (compact, "sharp") && ! containsWordAnyCase (compact, "flat"))
        return {};

    // With the blanks gone there are no word starts to check, so any note letter directly before
    // the spelled word counts. "f sharp minor" arrives as "fsharpminor": the letter is at 0, rest
    // is 6, and the "m" there makes it F# minor.
    for (size_t i = 0; i < compact.size(); ++i)
    {
        if (! isNoteLetterAt (compact, i))
            continue;

        juce::String accidental;
        size_t rest = 0;
        if (startsWithWord (compact, i + 1, "sharp"))
        {
            accidental = "#";
            rest = i + 6;
        }
        else if (startsWithWord (compact, i + 1, "flat"))
        {
            accidental = "b";
            rest = i + 5;
        }
        else
            continue;

        juce::String quality;
        // The end of the text or "maj" means major, so "maj" has to be tested before the bare "m".
        // Anything else after the accidental rejects this letter and the search goes on.
        if (rest >= compact.size() || startsWithWord (compact, rest, "maj"))
            quality = "major";
        else if (UnicodeText::toLower ((juce::juce_wchar) compact[rest]) == 'm')
            quality = "minor";
        else
            continue;

        return { upperRoot (compact[i]), accidental, quality };
    }
    return {};
}

KeyDetector::KeyInfo findWholeShortName (const Text& compact)
{
    // Applies only when the whole name is two or three characters: "c#" is C# major and "bbm" is
    // Bb minor. A third character other than "m" still reads as major.
    if ((compact.size() != 2 && compact.size() != 3) || ! isNoteLetterAt (compact, 0))
        return {};
    if (compact[1] != U'#' && compact[1] != U'b')
        return {};
    const bool minor = compact.size() == 3 && compact[2] == U'm';
    return { upperRoot (compact[0]), slice (compact, 1, 1), minor ? "minor" : "major" };
}

KeyDetector::KeyInfo findNoteAccidentalQuality (const Text& codePoints)
{
    for (size_t i = 0; i < codePoints.size(); ++i)
    {
        if (! isNoteLetterAt (codePoints, i) || ! isWordStart (codePoints, i))
            continue;

        auto position = i + 1;
        int accidentalLength = 0;
        juce::String accidental;
        // The accidental is optional; without one, position stays right behind the letter.
        if (isAccidentalAt (codePoints, position, accidentalLength))
        {
            accidental = slice (codePoints, position, (size_t) accidentalLength);
            position += (size_t) accidentalLength;
        }
        while (at (codePoints, position) == U' ')
            ++position;

        int qualityLength = 0;
        // A note without a quality word is passed over here and left to the standalone search.
        // "c#majj" gives C, "#" and "majj", which are normalised later.
        if (isQualityAt (codePoints, position, qualityLength))
            return { upperRoot (codePoints[i]), accidental, slice (codePoints, position, (size_t) qualityLength) };
    }
    return {};
}

Text withoutBlanks (const Text& text)
{
    Text compact;
    for (auto c : text)
        if (c != U' ')
            compact.push_back (c);
    return compact;
}

bool isStandaloneEnd (char32_t c)
{
    // NUL is what at() returns past the end of the text.
    return c == U'\0' || c == U' ' || c == U'.' || (c >= U'0' && c <= U'9');
}
} // namespace

// Building from three texts marks the key as found, even with an empty quality; a default-built
// KeyInfo means no key.
KeyDetector::KeyInfo::KeyInfo (juce::String rootText, juce::String accidentalText, juce::String qualityText)
    : root (std::move (rootText)), accidental (std::move (accidentalText)), quality (std::move (qualityText)), found (true)
{
}

juce::String KeyDetector::KeyInfo::getFullKeyName() const
{
    if (! found)
        return {};
    auto name = root + accidental;
    if (quality.isNotEmpty())
        name << " " << quality;
    return name;
}

KeyDetector::KeyInfo KeyDetector::detectKeyFromFilename (const juce::String& fileName)
{
    if (fileName.isEmpty())
        return {};
    const auto info = findKeyPattern (preprocessFilename (fileName));
    // An info that was not found must skip normalising, because normalizeKeyInfo builds a new one
    // that would count as found.
    return info.found ? normalizeKeyInfo (info) : info;
}

juce::String KeyDetector::getKeyFromFilename (const juce::String& fileName)
{
    return detectKeyFromFilename (fileName).getFullKeyName();
}

juce::String KeyDetector::preprocessFilename (const juce::String& fileName)
{
    // Separators become blanks so that words stand apart, and lower case is what the later
    // patterns compare against: "Bass_C#m_120.mid" becomes "bass c#m 120.mid".
    auto text = quillo::text::toLowerCase (fileName.replaceCharacter ('_', ' ').replaceCharacter ('-', ' '));
    // One pass only halves a long run of blanks, so it repeats until no pair is left.
    while (text.contains ("  "))
        text = text.replace ("  ", " ");
    return text.trim();
}

KeyDetector::KeyInfo KeyDetector::findKeyPattern (const juce::String& text)
{
    if (auto info = findEnhancedKeyPattern (text); info.found)
        return info;
    if (auto info = findNoteAccidentalQuality (UnicodeText::toCodePoints (text)); info.found)
        return info;
    return findStandaloneNotePattern (text);
}

KeyDetector::KeyInfo KeyDetector::findEnhancedKeyPattern (const juce::String& text)
{
    // The spelled and whole-name patterns ignore blanks, but findLastKeyWord needs them to see
    // where words start, so it gets the original text.
    const auto compact = withoutBlanks (UnicodeText::toCodePoints (text));
    if (auto info = findSpelledAccidental (compact); info.found)
        return info;
    if (auto info = findLastKeyWord (text); info.found)
        return info;
    return findWholeShortName (compact);
}

// Scans to the end and overwrites the result at every match, so the last key in the name wins: "am
// to c major" gives C major.
KeyDetector::KeyInfo KeyDetector::findLastKeyWord (const juce::String& input)
{
    const auto text = UnicodeText::toCodePoints (input);
    KeyInfo result;
    size_t i = 0;
    while (i < text.size())
    {
        const auto c = text[i];
        if (c < U'a' || c > U'g' || ! isWordStart (text, i))
        {
            ++i;
            continue;
        }

        // With an accidental first, then without one.
        bool matched = false;
        for (const bool withAccidental : { true, false })
        {
            auto position = i + 1;
            if (withAccidental)
            {
                if (at (text, position) != U'#' && at (text, position) != U'b')
                    continue;
                ++position;
            }
            // One optional blank is enough, since preprocessing has already squeezed longer runs.
            if (at (text, position) == U' ')
                ++position;

            if (const auto length = lastKeyWordQualityLength (text, position); length > 0)
            {
                const bool major = text.compare (position, 3, U"maj") == 0;
                result = { upperRoot (c), withAccidental ? slice (text, i + 1, 1) : juce::String(), major ? "major" : "minor" };
                // Continues behind the quality word, so its own letters are not tried as notes.
                i = position + length;
                matched = true;
                break;
            }
        }
        if (! matched)
            ++i;
    }
    return result;
}

// The last resort: a note with no quality, such as the F# in "loop f#.mid". Unlike
// findLastKeyWord, it returns the first match.
KeyDetector::KeyInfo KeyDetector::findStandaloneNotePattern (const juce::String& input)
{
    const auto text = UnicodeText::toCodePoints (input);

    // A note letter, an optional "#" or "b", then the end, a blank, a full stop or a digit.
    auto noteAt = [&text] (size_t i) -> KeyInfo {
        auto next = i + 1;
        juce::String accidental;
        // The slice uses the old index, and next then moves past the accidental.
        if (at (text, next) == U'#' || at (text, next) == U'b')
            accidental = slice (text, next++, 1);
        if (! isStandaloneEnd (at (text, next)))
            return {};
        return { upperRoot (text[i]), accidental, {} };
    };

    // The first letter has no blank before it, so it is tried apart from the loop, which requires
    // one.
    if (isNoteLetterAt (text, 0))
        if (auto info = noteAt (0); info.found)
            return info;

    for (size_t i = 1; i < text.size(); ++i)
        if (isNoteLetterAt (text, i) && text[i - 1] == U' ')
            if (auto info = noteAt (i); info.found)
                return info;

    return {};
}

KeyDetector::KeyInfo KeyDetector::normalizeKeyInfo (const KeyInfo& info)
{
    return { UnicodeText::toUpperAscii (info.root), normalizeAccidental (info.accidental), normalizeQuality (info.quality) };
}

bool KeyDetector::isAccidental (const juce::String& text, int position, int& length)
{
    // A negative position is refused before the cast, which would turn it into a huge index.
    // Positions count code points.
    return position >= 0 && isAccidentalAt (UnicodeText::toCodePoints (text), (size_t) position, length);
}

bool KeyDetector::isQuality (const juce::String& text, int position, int& length)
{
    return position >= 0 && isQualityAt (UnicodeText::toCodePoints (text), (size_t) position, length);
}

juce::String KeyDetector::normalizeAccidental (const juce::String& accidental)
{
    const auto lower = quillo::text::toLowerCase (accidental);
    if (lower == "sharp" || lower == "#")
        return "#";
    if (lower == "flat" || lower == "b")
        return "b";
    // An unknown spelling becomes empty, which the full key name simply leaves out.
    return {};
}

juce::String KeyDetector::normalizeQuality (const juce::String& quality)
{
    const auto lower = quillo::text::toLowerCase (quality);
    // "majj" and "minn" are the doubled spellings isQualityAt accepts; any new spelling there
    // needs an entry here, or the quality is lost.
    if (lower == "major" || lower == "maj" || lower == "majj")
        return "major";
    if (lower == "minor" || lower == "min" || lower == "m" || lower == "minn")
        return "minor";
    return {};
}

bool KeyDetector::isValidNoteLetter (juce::juce_wchar c)
{
    // Accepts both cases, because the public callers may pass text that has not been lowered.
    return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
}
