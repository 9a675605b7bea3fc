/*
 * Table tests for the text side of key handling: KeyDetector finds a key in a file name,
 * KeyDisplayHelper turns keys into short display text, and KeyRootParser reduces a key text to a
 * semitone from 0 to 11. The parser has a strict and a legacy form, and the tables show where they
 * part. The last test feeds it bytes that are not valid UTF-8.
 */
#include "core/analysis/KeyDetector.h"
#include "core/analysis/KeyDisplayHelper.h"
#include "core/analysis/KeyRootParser.h"

#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

TEST (KeyDetector, FileNameKeyTable)
{
    struct Case
    {
        const char* fileName;
        const char* key;
    };
    // With several keys the last one wins, as in "Am to Cm". A digit in front does not hide a key,
    // so "5am" gives A minor. A word that merely begins like a quality, such as "Majestic", leaves
    // the bare note, and a letter in brackets is not found. Without an extension, "eb" and "c#x"
    // come back as major.
    const Case cases[] {
        { "Bass_C#m_120.mid", "C# minor" },
        { "Lead F sharp minor.mid", "F# minor" },
        { "C sharp major.mid", "C# major" },
        { "Pad Bb Maj 90.mid", "Bb major" },
        { "Gmaj7 stab.mid", "G major" },
        { "Cm7.mid", "C minor" },
        { "Am to Cm.mid", "C minor" },
        { "120bpm Dmin.mid", "D minor" },
        { "Bass 5am.mid", "A minor" },
        { "C majj.mid", "C major" },
        { "D Minn groove.mid", "D minor" },
        { "E Majestic.mid", "E" },
        { "Piano in E.mid", "E" },
        { "a loop.mid", "A" },
        { "Song (A).mid", "" },
        { "Drums 120.mid", "" },
        { "eb", "Eb major" },
        { "ebm", "Eb minor" },
        { "c#x", "C# major" },
        { "Lead-Db-Flat.mid", "Db" },          // "b flat" has no quality after it; the bare Db remains
        { "", "" },
        { "Keys", "" },                        // no extension, no key
        { "Pad.v2.Gm.final.mid", "G minor" }, // extra dots end words
        { "Ébène Am.mid", "A minor" },         // non-ASCII letters
        { "Ärger E.mid", "E" },
    };
    // The table holds non-ASCII names, so the text must be converted with fromUTF8; the plain
    // String constructor is meant for ASCII.
    for (const auto& c : cases)
        EXPECT_EQ (KeyDetector::getKeyFromFilename (juce::String::fromUTF8 (c.fileName)), juce::String::fromUTF8 (c.key)) << c.fileName;
}

TEST (KeyDetector, FoundKeysAreNormalised)
{
    // The spelled "sharp" is stored as "#", so code that joins the parts needs only one form of
    // the accidental.
    const auto info = KeyDetector::detectKeyFromFilename ("Lead F sharp minor.mid");
    EXPECT_TRUE (info.found);
    EXPECT_EQ (info.root, "F");
    EXPECT_EQ (info.accidental, "#");
    EXPECT_EQ (info.quality, "minor");

    const KeyDetector::KeyInfo none;
    EXPECT_FALSE (none.found);
    EXPECT_EQ (none.getFullKeyName(), "");
    // Parts may come in any case: the root is raised, "FLAT" becomes "b" and "Maj" becomes
    // "major".
    EXPECT_EQ (KeyDetector::normalizeKeyInfo ({ "d", "FLAT", "Maj" }).getFullKeyName(), "Db major");

    // The spelled accidental is found in any case, not only after the file name was lower-cased.
    for (const auto* text : { "F Sharp minor", "F SHARP minor", "f sharp minor" })
        EXPECT_EQ (KeyDetector::normalizeKeyInfo (KeyDetector::findEnhancedKeyPattern (text)).getFullKeyName(), "F# minor") << text;
    EXPECT_EQ (KeyDetector::normalizeKeyInfo (KeyDetector::findEnhancedKeyPattern ("B Flat Major")).getFullKeyName(), "Bb major");
    // An unknown accidental or quality is dropped and the root kept, so the result is "A" and not
    // empty.
    EXPECT_EQ (KeyDetector::normalizeKeyInfo ({ "a", "x", "dorian" }).getFullKeyName(), "A");
}

TEST (KeyDetector, WordTests)
{
    struct Case
    {
        const char* text;
        int position;
        bool accidental;
        int accidentalLength;
        bool quality;
        int qualityLength;
    };
    // A match must end where the word ends. The end of the text, a space or a dot ends it; a
    // further letter or digit does not, so "sharpen" and "m7" fail. "majj" and "minn" are accepted
    // misspellings with length 4. Positions 1 and -1 lie outside "m" and must give false instead
    // of reading there.
    const Case cases[] {
        { "#", 0, true, 1, false, 0 },
        { "b", 0, true, 1, false, 0 },
        { "sharp", 0, true, 5, false, 0 },
        { "Flat.mid", 0, true, 4, false, 0 },
        { "sharpen", 0, false, 0, false, 0 },
        { "major", 0, false, 0, true, 5 },
        { "MINOR x", 0, false, 0, true, 5 },
        { "majj", 0, false, 0, true, 4 },
        { "minn", 0, false, 0, true, 4 },
        { "m.mid", 0, false, 0, true, 1 },
        { "majestic", 0, false, 0, false, 0 },
        { "minority", 0, false, 0, false, 0 },
        { "mix", 0, false, 0, false, 0 },
        { "m7", 0, false, 0, false, 0 },
        { "m", 1, false, 0, false, 0 },
        { "m", -1, false, 0, false, 0 },
    };
    for (const auto& c : cases)
    {
        int length = 0;
        EXPECT_EQ (KeyDetector::isAccidental (c.text, c.position, length), c.accidental) << c.text;
        // The length is compared only after a match, so the table's 0 for a failed match is no
        // promise about the output value.
        if (c.accidental)
        {
            EXPECT_EQ (length, c.accidentalLength) << c.text;
        }
        // Cleared so that a length left by isAccidental cannot pass for one set by isQuality.
        length = 0;
        EXPECT_EQ (KeyDetector::isQuality (c.text, c.position, length), c.quality) << c.text;
        if (c.quality)
        {
            EXPECT_EQ (length, c.qualityLength) << c.text;
        }
    }
    // Underscores, dashes and repeated separators become single spaces, the ends are trimmed and
    // the text is lower-cased.
    EXPECT_EQ (KeyDetector::preprocessFilename ("  Deep__Bass--Line_ "), "deep bass line");
}

TEST (KeyDisplayHelper, DisplayTexts)
{
    // The key from the file name leads and the detected key follows in brackets when they differ.
    // The next line has the same key in both, with "minor" against "min", and shows it once.
    EXPECT_EQ (KeyDisplayHelper::generateKeyDisplayText ("E minor", "Lead C# min.mid"), "C# min (E min)");
    EXPECT_EQ (KeyDisplayHelper::generateKeyDisplayText ("C# minor", "Lead C# min.mid"), "C# min");
    // With no key from either source a dash is shown, so the display is not blank.
    EXPECT_EQ (KeyDisplayHelper::generateKeyDisplayText ("", "Drums 120.mid"), "-");
    EXPECT_EQ (KeyDisplayHelper::generateKeyDisplayText ("Bb maj", "Drums 120.mid"), "Bb maj");
    EXPECT_EQ (KeyDisplayHelper::generateKeyDisplayText ("", "Pad Bb.mid"), "Bb");
    EXPECT_EQ (KeyDisplayHelper::shortenKey ("C# major"), "C# maj");
    // Both qualities are shortened, the one inside the brackets too.
    EXPECT_EQ (KeyDisplayHelper::shortenKey ("C# minor (E major)"), "C# min (E maj)");
    EXPECT_EQ (KeyDisplayHelper::shortenKey (""), "");
}

TEST (KeyRootParser, AgainstTheLegacyParser)
{
    struct Case
    {
        const char* text;
        // Optional, since 0 is a valid root, C, and must not be mistaken for "no key".
        std::optional<int> root;
        std::optional<int> legacy;
    };
    // The strict parser refuses a root followed by something it does not know, as in "C dorian" or
    // "C#m7", where the legacy one still returns the root. Both ignore a closed bracket, so "C#
    // min (E min)" is 1, and find nothing in "(A) C", where no text comes before it. Results wrap
    // around the octave: "Cb" is 11.
    const Case cases[] {
        { "Bb minor", 10, 10 },
        { "Bm", 11, 11 },
        { "C#", 1, 1 },
        { "Cmaj7", 0, 0 },
        { "F# major", 6, 6 },
        { "C dorian", std::nullopt, 0 },
        { "C#m7", std::nullopt, 1 },
        { "C# min (E min)", 1, 1 },
        { "(A) C", std::nullopt, std::nullopt },
        { "  ", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
        { "H minor", std::nullopt, std::nullopt },
        { "BB", std::nullopt, 11 }, // only a lower-case "b" is a flat; then "B" remains for the strict parser
        { "Cb", 11, 11 },
        { "e# min", 5, 5 },
        { "Fb maj", 4, 4 },
        { "B# (x", std::nullopt, 0 }, // an unclosed "(" keeps the whole text
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (KeyRootParser::parseKeyRoot (c.text), c.root) << c.text;
        EXPECT_EQ (KeyRootParser::parseKeyRootLegacy (c.text), c.legacy) << c.text;
    }
}

TEST (KeyRootParser, RootNames)
{
    // Here case does not matter even for the flat, so "DB" is 1, unlike "BB" in the parser table
    // above. Outer spaces are ignored.
    const std::pair<const char*, int> names[] { { "C", 0 }, { "c#", 1 }, { "DB", 1 }, { " d ", 2 }, { "Eb", 3 }, { "fb", 4 },
                                                 { "E#", 5 }, { "Gb", 6 }, { "G", 7 }, { "ab", 8 }, { "A", 9 }, { "Bb", 10 },
                                                 { "B", 11 }, { "B#", 0 }, { "cb", 11 } };
    for (const auto& [name, pc] : names)
        EXPECT_EQ (KeyRootParser::rootNameToSemitone (name), pc) << name;
    // The last entry is a full-width letter, not the ASCII "C" it resembles. Doubled accidentals
    // are refused as well.
    for (const auto* bad : { "", "H", "C##", "Cx", "Ｃ" })
        EXPECT_EQ (KeyRootParser::rootNameToSemitone (juce::String::fromUTF8 (bad)), std::nullopt) << bad;
}

// Texts from files may hold any bytes: a bad sequence reads as one U+FFFD and the
// walk stays inside the text (a lone lead byte used to carry it past the end).
TEST (KeyRootParser, TextsThatAreNotUtf8)
{
    using namespace std::string_view_literals;
    struct Case
    {
        // A view keeps its length, so a text may contain a zero byte; a plain char pointer would
        // end there.
        std::string_view text;
        std::optional<int> root;
        std::optional<int> legacy;
    };
    // In "A (\xE0\x60)" the lead byte announces three bytes, and trusting it would swallow the
    // closing bracket, leaving the strict parser the whole text and no root. Likewise 0xC3 before
    // the zero byte must not carry the walk on to "C minor". A bad byte right after the root makes
    // the strict parser fail while the legacy one keeps the root.
    const Case cases[] {
        { "\xF0"sv, std::nullopt, std::nullopt },
        { "E\xF0"sv, std::nullopt, 4 },
        { "C# min (\xF4"sv, 1, 1 },
        { "Bb\xC3 (x)"sv, std::nullopt, 10 },
        { "A (\xE0\x60)"sv, 9, 9 },
        { "\xC3\0C minor"sv, std::nullopt, std::nullopt },
        { "\xFF\xFE"sv, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto text = quillo::test::rawText (c.text);
        // A failure is labelled with the bytes in hex, since the raw text may not be printable.
        const auto hex = juce::String::toHexString (c.text.data(), (int) c.text.size());
        EXPECT_EQ (KeyRootParser::parseKeyRoot (text), c.root) << hex;
        EXPECT_EQ (KeyRootParser::parseKeyRootLegacy (text), c.legacy) << hex;
    }
    // After a full "min" a bad byte does no harm, but directly after the root it counts as unknown
    // text and gives no result.
    EXPECT_EQ (KeyRootParser::parseSingleKeyRoot (quillo::test::rawText ("D min\xF0"sv)), 2);
    EXPECT_EQ (KeyRootParser::parseSingleKeyRoot (quillo::test::rawText ("D\xF0"sv)), std::nullopt);
    EXPECT_EQ (KeyRootParser::rootNameToSemitone (quillo::test::rawText ("G\xF0"sv)), std::nullopt);
    EXPECT_EQ (KeyRootParser::rootNameToSemitone (quillo::test::rawText ("\xE2\x82"sv)), std::nullopt);
}
