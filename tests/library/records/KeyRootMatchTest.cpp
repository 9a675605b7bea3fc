#include "library/records/KeyRootMatch.h"

#include <gtest/gtest.h>

TEST (KeyRootMatch, NormalizeKeySignature)
{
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
    EXPECT_EQ (KeyRootMatch::getEnharmonicEquivalents ("C#"), juce::StringArray ("Db"));
    EXPECT_EQ (KeyRootMatch::getEnharmonicEquivalents ("Cb"), juce::StringArray ("B"));
    EXPECT_EQ (KeyRootMatch::getEnharmonicEquivalents ("E"), juce::StringArray ("Fb"));
    EXPECT_TRUE (KeyRootMatch::getEnharmonicEquivalents ("D").isEmpty());
    EXPECT_TRUE (KeyRootMatch::getEnharmonicEquivalents ("c#").isEmpty()) << "exact, case-sensitive comparison";
}

TEST (KeyRootMatch, MatchesKeyRootWithAndWithoutMode)
{
    using Mode = KeyRootMatch::Mode;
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
