/*
 * Covers matching a written key text against a chosen root. The text is first brought to a short
 * form such as "C#m", then its root is compared with the chosen one and that root's enharmonic
 * partner, and last the mode is tested. A second key in brackets can match as well. The final test
 * covers text whose bytes are not valid UTF-8.
 */
#include "library/records/KeyRootMatch.h"

#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <string_view>

TEST (KeyRootMatch, NormalizeKeySignature)
{
    // The first letter is raised and a following "b" is the flat sign, so "bb minor" becomes
    // "Bbm". Major leaves no suffix, minor an "m", and a bracketed alternative is dropped.
    const std::pair<const char*, const char*> cases[] = {
        { "C minor", "Cm" }, { "c# minor", "C#m" }, { "F# minor", "F#m" }, { "Eb major", "Eb" }, { "bb minor", "Bbm" },
        { "Am", "Am" },      { "Bbm", "Bbm" },      { "Dmin", "Dm" },      { "C", "C" },         { "", "" },
        { "EB MINOR", "Em" }, { "  G maj ", "G" },  { "A minor (C major)", "Am" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (KeyRootMatch::normalizeKeySignature (text), expected) << text;
}

TEST (KeyRootMatch, EnharmonicPartners)
{
    // The list holds the other spelling but not the name itself; D has none.
    EXPECT_EQ (KeyRootMatch::getEnharmonicEquivalents ("C#"), juce::StringArray ("Db"));
    EXPECT_EQ (KeyRootMatch::getEnharmonicEquivalents ("Cb"), juce::StringArray ("B"));
    EXPECT_EQ (KeyRootMatch::getEnharmonicEquivalents ("E"), juce::StringArray ("Fb"));
    EXPECT_TRUE (KeyRootMatch::getEnharmonicEquivalents ("D").isEmpty());
    EXPECT_TRUE (KeyRootMatch::getEnharmonicEquivalents ("c#").isEmpty()) << "exact, case-sensitive comparison";
}

TEST (KeyRootMatch, MatchesKeyRootWithAndWithoutMode)
{
    using Mode = KeyRootMatch::Mode;
    // Roots are compared whole, so "Cb major" does not match C although it begins with that
    // letter, but matches B, its partner. The main key must fit the mode. The bracketed key is not
    // tested for it: "A minor (C major)" matches C under both Major and Minor, and A under Minor
    // but not Major.
    const struct
    {
        const char* key;
        const char* root;
        Mode mode;
        bool expected;
    } cases[] = {
        { "C# minor", "C#", Mode::Any, true },   { "C# minor", "Db", Mode::Any, true },
        { "Bbm", "A#", Mode::Any, true },        { "E minor", "Fb", Mode::Any, true },
        { "Cb major", "C", Mode::Any, false },   { "Cb major", "B", Mode::Any, true },
        { "c# minor", "C", Mode::Any, false },   { "C minor", "C", Mode::Any, true },
        { "Cm", "c", Mode::Any, true },          { "", "C", Mode::Any, false },
        { "C major", "", Mode::Any, false },     { "Eb major", "D#", Mode::Major, true },
        { "A minor (C major)", "C", Mode::Major, true }, { "A minor (C major)", "A", Mode::Major, false },
        { "A minor (C major)", "A", Mode::Minor, true }, { "A minor (C major)", "C", Mode::Minor, true },
        { "G major", "G", Mode::Minor, false },  { "F#m", "Gb", Mode::Minor, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KeyRootMatch::matchesKeyRoot (c.key, c.root, c.mode), c.expected)
            << c.key << " / " << c.root << " / " << (int) c.mode;
}

TEST (KeyRootMatch, BadBytesInAKeyTextReadAsReplacementCharacters)
{
    using namespace std::string_view_literals;
    using Mode = KeyRootMatch::Mode;
    // 0xC3 opens a two-byte UTF-8 sequence that "m" cannot continue; a decoder that skipped both
    // bytes would lose the minor sign. The root made of character 3 and "C" is what would match if
    // the lead byte's low bits were kept (0xC3 & 0x1F = 3) and reading went on past the zero byte.
    const struct
    {
        std::string_view key;
        juce::String root;
        Mode mode;
        bool expected;
    } cases[] = {
        // The bad byte stands for one character and hides neither its neighbour nor the "m".
        { "C\xC3m"sv, "C", Mode::Minor, true },
        { "C\xC3m"sv, "C", Mode::Major, false },
        { "\xE0\x60 minor (C major)"sv, "C", Mode::Any, true },
        // Nothing after the terminator is read: the key is one bad character, not "C minor".
        { "\xC3\0C minor"sv, juce::String::charToString (3) + "C", Mode::Any, false },
        { "\xC3\0C minor"sv, "C", Mode::Any, false },
    };
    // The key is printed as hex because its raw bytes may not be printable; the string_view's
    // length also covers what follows a zero byte.
    for (const auto& c : cases)
        EXPECT_EQ (KeyRootMatch::matchesKeyRoot (quillo::test::rawText (c.key), c.root, c.mode), c.expected)
            << juce::String::toHexString (c.key.data(), (int) c.key.size()) << " / " << c.root << " / " << (int) c.mode;
}
