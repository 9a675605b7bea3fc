/*
 * Checks the case mapping and the exact substring search against a second source: ICU called
 * directly, JUCE's own contains, or tables of expected text written as UTF-8 bytes. The ASCII run,
 * the folding pairs and the containment cases compute their expected value at run time, so they
 * hold the code to the library's behaviour. The lower and upper tables fix the expected text by
 * hand and would also show a change in the reference itself. The tests share no state and can run
 * in any order.
 */
#include "app/text/CaseMapping.h"

#include "app/text/IcuConversion.h"
#include "app/text/TextContains.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>

using namespace quillo::text;

namespace
{
// The reference for lower-casing: a round trip through an ICU string. Naming the root locale keeps
// the machine's language out of it; under Turkish rules, for instance, "I" would become a dotless
// i.
juce::String icuLower (const juce::String& text)
{
    return fromIcu (toIcu (text).toLower (icu::Locale::getRoot()));
}

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

// Plain ASCII takes a shorter way than other text: both must lower-case as ICU's root rules do.
TEST (CaseMapping, LowerCasingFollowsTheRootRulesForAsciiAndTheRest)
{
    juce::String everyAscii;
    // Starts at 1 because a zero character would end the string. All 127 others go through in one
    // string.
    for (juce::juce_wchar c = 1; c < 0x80; ++c)
        everyAscii += juce::String::charToString (c);
    EXPECT_EQ (toLowerCase (everyAscii), icuLower (everyAscii));

    // Two rows cannot be met by mapping one character to one character: sigma becomes U+03C2 at
    // the end of a word and U+03C3 elsewhere, and U+0130 grows into two characters.
    const struct
    {
        const char* text;
        const char* lower;
    } cases[] = {
        { "", "" },
        { "already lower 808.mid", "already lower 808.mid" },
        { "Dark TECHNO Kick_01.MID", "dark techno kick_01.mid" },
        { "\xC3\x84rger Bass", "\xC3\xA4rger bass" },                          // Ä
        { "\xCE\xA3\xCE\x91\xCE\xA3 Pad", "\xCF\x83\xCE\xB1\xCF\x82 pad" },    // ΣΑΣ: final sigma
        { "\xC4\xB0stanbul", "i\xCC\x87stanbul" },                             // İ: i and a dot above
    };
    for (const auto& c : cases)
        EXPECT_EQ (toLowerCase (juce::String::fromUTF8 (c.text)), juce::String::fromUTF8 (c.lower)) << c.text;
}

// Upper-casing follows the root rules too, past ASCII as well.
TEST (CaseMapping, UpperCasingFollowsTheRootRules)
{
    // The result may be longer than the input: "straße" has 6 characters, "STRASSE" has 7. Digits,
    // punctuation and katakana have no case and must come through unchanged.
    const struct
    {
        const char* text;
        const char* upper;
    } cases[] = {
        { "", "" },
        { "Min. length 808", "MIN. LENGTH 808" },
        { "\xC3\xBC" "bersicht", "\xC3\x9C" "BERSICHT" },                                     // ü
        { "stra\xC3\x9F" "e", "STRASSE" },                                                      // ß
        { "\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0", "\xD0\x94\xD0\x9B\xD0\x98\xD0\x9D\xD0\x90" }, // длина
        { "Motifs (3)", "MOTIFS (3)" },
        { "Gr\xC3\xB6\xC3\x9F" "e", "GR\xC3\x96SSE" },                                             // Größe: ß to SS
        { "\xD0\xA2\xD0\xB5\xD0\xBC\xD0\xB1\xD1\x80", "\xD0\xA2\xD0\x95\xD0\x9C\xD0\x91\xD0\xA0" }, // Тембр
        { "\xC3\xa9" "chelle", "\xC3\x89" "CHELLE" },                                                // échelle
        { "\xE3\x83\xA2\xE3\x83\x81\xE3\x83\xBC\xE3\x83\x95 (2)", "\xE3\x83\xA2\xE3\x83\x81\xE3\x83\xBC\xE3\x83\x95 (2)" }, // モチーフ: no case
    };
    for (const auto& c : cases)
        EXPECT_EQ (toUpperCase (juce::String::fromUTF8 (c.text)), juce::String::fromUTF8 (c.upper)) << c.text;
}

// Plain ASCII pairs compare without ICU; every pair must compare as ICU's default folding does.
TEST (CaseMapping, EqualityIgnoringCaseFollowsDefaultFolding)
{
    // Besides equal texts, the pairs cover a difference in length alone ("BASS" and "bass "), in
    // the last letter alone ("Arp" and "arq"), and pairs where one side is ASCII and the other is
    // not.
    const std::pair<const char*, const char*> pairs[] = {
        { "", "" },           { "Drums", "drums" },         { "drums", "Drum" },        { "BASS", "bass " },
        { "a", "" },          { "Arp", "arq" },             { "k", "\xE2\x84\xAA" },   // Kelvin sign folds to k
        { "Melody", "MELOD\xC3\x9D" },                       { "\xC3\x84rger", "\xC3\xA4RGER" },
    };
    for (const auto& [a, b] : pairs)
        EXPECT_EQ (equalsIgnoringCase (utf8 (a), utf8 (b)), toIcu (utf8 (a)).caseCompare (toIcu (utf8 (b)), U_FOLD_CASE_DEFAULT) == 0)
            << a << " / " << b;
    // These two state the answer outright, so the test does not rest on the comparison with ICU
    // alone.
    EXPECT_TRUE (equalsIgnoringCase ("k", utf8 ("\xE2\x84\xAA")));
    EXPECT_FALSE (equalsIgnoringCase ("drums", "Drum"));
}

TEST (CaseMapping, ExactContainmentFindsWhatTheFrameworkFinds)
{
    // "é" must not be found by "e", and "0880" lies across the middle of "808808", from its second
    // character on.
    const std::pair<const char*, const char*> cases[] = {
        { "dark techno lead", "techno" }, { "dark techno lead", "Techno" }, { "kick", "" },       { "", "" },
        { "", "x" },                      { "caf\xC3\xA9 pad", "\xC3\xA9 p" }, { "caf\xC3\xA9", "e" }, { "808808", "0880" },
    };
    for (const auto& [text, part] : cases)
        EXPECT_EQ (containsExactly (utf8View (utf8 (text)), utf8View (utf8 (part))), utf8 (text).contains (utf8 (part))) << text << " / " << part;
}
