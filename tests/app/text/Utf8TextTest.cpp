#include "app/text/Utf8Text.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

using namespace quillo::text;

namespace
{
const std::pair<std::string, bool> validityCases[] {
    { "", true },
    { "plain ascii.mid", true },
    { "caf\xC3\xA9", true },                  // U+00E9
    { "\xE2\x82\xAC", true },                 // U+20AC
    { "\xF0\x9F\x8E\xB9", true },             // U+1F3B9
    { "\xEF\xBF\xBD", true },                 // U+FFFD is a character like any other
    { "\xF4\x8F\xBF\xBF", true },             // U+10FFFF
    { "Am\xC0\x80 Bass.mid", false },         // overlong NUL
    { "\xC1\xBF", false },                    // overlong DEL
    { "\xE0\x80\xAF", false },                // overlong "/"
    { "\xF0\x80\x80\xAF", false },            // overlong "/" in four bytes
    { "caf\xE9.mid", false },                 // Latin-1
    { "\xED\xA0\x80", false },                // a surrogate
    { "\xF4\x90\x80\x80", false },            // above U+10FFFF
    { "\xF8\x88\x80\x80\x80", false },        // five-byte form
    { "\x80", false },                        // a lone continuation byte
    { "\xE2\x82", false },                    // cut short
    { "ab\xC3", false },                      // cut short at the end
};
} // namespace

TEST (Utf8Text, StrictValidityTable)
{
    for (const auto& [bytes, valid] : validityCases)
        EXPECT_EQ (isValidUtf8 (bytes.data(), bytes.size()), valid) << juce::String::toHexString (bytes.data(), (int) bytes.size());
}

// Long texts are checked a word of plain bytes at a time: a sequence, good or bad, at
// every place of a long plain text, across the words' edges, is told as it is alone.
TEST (Utf8Text, ValidityHoldsAtEveryPlaceInALongText)
{
    const std::string plain (40, 'a');
    for (const auto& [sequence, valid] : validityCases)
        for (size_t at = 0; at <= plain.size(); ++at)
        {
            auto bytes = plain;
            bytes.insert (at, sequence);
            EXPECT_EQ (isValidUtf8 (bytes.data(), bytes.size()), valid) << juce::String::toHexString (sequence.data(), (int) sequence.size()) << " at " << at;
        }
}

TEST (Utf8Text, DecodingReplacesEveryBadByteAndKeepsTheRest)
{
    for (const auto& [bytes, valid] : validityCases)
    {
        const auto text = decodeUtf8Replacing (bytes.data(), bytes.size());
        // Whatever came in, what goes out is valid UTF-8 of its own.
        const std::string out = text.toStdString();
        EXPECT_TRUE (isValidUtf8 (out.data(), out.size()));
        EXPECT_EQ (text.containsChar (0xFFFD), ! valid || bytes == "\xEF\xBF\xBD") << out;
    }

    const std::string overlong = "Am\xC0\x80 Bass.mid";
    EXPECT_EQ (decodeUtf8Replacing (overlong.data(), overlong.size()), juce::String (juce::CharPointer_UTF8 ("Am\xEF\xBF\xBD\xEF\xBF\xBD Bass.mid")));
    const std::string latin1 = "caf\xE9.mid";
    EXPECT_EQ (decodeUtf8Replacing (latin1.data(), latin1.size()), juce::String (juce::CharPointer_UTF8 ("caf\xEF\xBF\xBD.mid")));
    EXPECT_EQ (decodeLatin1 (latin1.data(), latin1.size()), juce::String (juce::CharPointer_UTF8 ("caf\xC3\xA9.mid")));
    EXPECT_EQ (decodeUtf8Replacing (nullptr), juce::String());
    EXPECT_EQ (decodeUtf8Replacing ("Tr\xC3\xA4" "ck"), juce::String (juce::CharPointer_UTF8 ("Tr\xC3\xA4" "ck")));
}

TEST (Utf8Text, ReportedNamesShowEachUndecodableByteEscaped)
{
    const std::pair<std::string, const char*> cases[] {
        { "caf\xE9\xFF.mid", "caf\\xE9\\xFF.mid" },               // Latin-1, then a byte no UTF-8 holds
        { "Am\xC0\x80 Bass.mid", "Am\\xC0\\x80 Bass.mid" },       // overlong NUL: both bytes
        { "ab\xC3", "ab\\xC3" },                                 // cut short at the end
        { "\xE2\x82z", "\\xE2\\x82z" },                         // cut short before a letter
        { "\xED\xA0\x80", "\\xED\\xA0\\x80" },                 // a surrogate
        { "caf\xC3\xA9 \xE9", "caf\xC3\xA9 \\xE9" },             // valid characters stay as they are
        { "plain\\name.mid", "plain\\name.mid" },               // valid text is untouched, backslash too
        { "", "" },
    };
    for (const auto& [bytes, shown] : cases)
    {
        const auto text = escapeInvalidUtf8 (bytes);
        EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 (shown))) << text;
        const std::string out = text.toStdString();
        EXPECT_TRUE (isValidUtf8 (out.data(), out.size())) << out;
    }
}

TEST (Utf8Text, TextFilesWithBadBytesLoadCheckedAndWithoutTheirMark)
{
    const auto folder = quillo::test::freshFolder ("utf8-files");
    const auto file = folder.getChildFile ("settings.json");

    quillo::test::writeBytes (file, "\xEF\xBB\xBF{\"name\": \"Am\xC0\x80 Bass\", \"ok\": \"\xC3\xA9\"}");
    const auto text = loadTextFile (file);
    EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 ("{\"name\": \"Am\xEF\xBF\xBD\xEF\xBF\xBD Bass\", \"ok\": \"\xC3\xA9\"}")));
    // The JSON around the damaged value still reads.
    EXPECT_EQ (juce::JSON::parse (text)["ok"].toString(), juce::String (juce::CharPointer_UTF8 ("\xC3\xA9")));

    EXPECT_TRUE (loadTextFile (folder.getChildFile ("absent.json")).isEmpty());
}

TEST (Utf8Text, AStringHoldingBadBytesIsRepairedAndAGoodOneKept)
{
    using namespace std::string_view_literals;
    const auto good = juce::String (juce::CharPointer_UTF8 ("caf\xC3\xA9"));
    EXPECT_EQ (withValidUtf8 (good).toRawUTF8(), good.toRawUTF8()) << "a valid text is the same text, not a copy";
    EXPECT_EQ (withValidUtf8 ({}), juce::String());

    const std::pair<std::string_view, const char*> repaired[] {
        { "ab\xC3"sv, "ab\xEF\xBF\xBD" },
        { "\xE0\x60"sv, "\xEF\xBF\xBD\x60" },
        // What lies after the terminator is no part of the text.
        { "ab\xC3\0zzz"sv, "ab\xEF\xBF\xBD" },
        { "\x80 x"sv, "\xEF\xBF\xBD x" },
    };
    for (const auto& [bytes, expected] : repaired)
    {
        const auto text = withValidUtf8 (quillo::test::rawText (bytes));
        EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 (expected))) << juce::String::toHexString (bytes.data(), (int) bytes.size());
        EXPECT_TRUE (isValidUtf8 (text.toRawUTF8(), std::strlen (text.toRawUTF8())));
    }
}
