/*
 * Fixes the exact text that JSON files are written with, and the way a file on disk is replaced.
 * The layout is that of the framework's multi-line writer, which serves as the reference wherever
 * the two agree. Numbers, control characters and values that JSON has no form for are compared
 * with literal texts instead. The last test writes real files and counts what is in the folder
 * afterwards.
 */
#include "app/json/JsonFile.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using quillo::JsonFile::toText;

namespace
{
juce::var parse (const char* json)
{
    return juce::JSON::parse (juce::String::fromUTF8 (json));
}
} // namespace

TEST (JsonFile, MatchesTheFrameworksMultiLineForm)
{
    // Within 15 decimals the framework's own writer is the reference.
    const char* documents[] = {
        R"({"a": 1, "b": [true, false, null], "c": {}, "d": [], "e": {"f": [1.5, -2, 1e7, 12345678901]}})",
        R"({"text": "quote \" backslash \\ tab \t line \n slash /", "unicode": "é 日本 \ud83c\udfb9"})",
        R"({"numbers": [0.5, 0.1, 1.0, 3.25, 123456.789, 0.000001, -0.75, 9999999.5]})",
        R"([{"nested": [[1], [2, [3]]]}])",
    };
    for (const auto* document : documents)
    {
        const auto value = parse (document);
        EXPECT_EQ (toText (value), juce::JSON::toString (value)) << document;
    }
}

TEST (JsonFile, WritesCrLfAsciiAndNoByteOrderMark)
{
    const auto text = toText (parse (R"({"name": "Müller", "list": [1]})"));
    // Two blanks per level, CR LF between lines and none at the end. The ü is written as an
    // escape, so the file is pure ASCII.
    EXPECT_EQ (text, "{\r\n  \"name\": \"M\\u00fcller\",\r\n  \"list\": [\r\n    1\r\n  ]\r\n}");
}

TEST (JsonFile, NumbersHaveAtMostFifteenDecimals)
{
    struct Case { double value; const char* text; };
    // The limit counts places after the point, not significant digits: 0.000123456789012 uses up
    // three of its 15 places on zeros. Zeros at the end are dropped, so 0.1 + 0.2 gives 0.3, but
    // 2.0 keeps one and still reads as a double. NaN and infinity have no JSON form and become
    // null.
    const Case cases[] = {
        { 0.1234567890123456789, "0.123456789012346" },
        { 0.1 + 0.2, "0.3" },
        { 0.00012345678901234567, "0.000123456789012" },
        { -0.5, "-0.5" },
        { 1.2345678901234567, "1.234567890123457" },
        { 2.0, "2.0" },
        { std::numeric_limits<double>::quiet_NaN(), "null" },
        { std::numeric_limits<double>::infinity(), "null" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (toText (c.value), c.text) << c.value;
}

TEST (JsonFile, ValuesJsonCannotHoldBecomeNull)
{
    EXPECT_EQ (toText (juce::var::undefined()), "null");
    EXPECT_EQ (toText (juce::var (juce::MemoryBlock ("ab", 2))), "null");
    EXPECT_EQ (toText (juce::var ("\a")), "\"\\u0007\"");
}

TEST (JsonFile, ReplaceSwapsTheWholeFileAndLeavesNoTemporaryBehind)
{
    const auto folder = quillo::test::freshFolder ("json-replace");
    const auto target = folder.getChildFile ("state.json");
    quillo::test::writeBytes (target, "old");

    ASSERT_TRUE (quillo::JsonFile::write (target, parse (R"({"k": 1})")));
    EXPECT_EQ (quillo::test::readBytes (target), "{\r\n  \"k\": 1\r\n}");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Without the flag, hidden files count too. Both counts are 1, so not even a hidden temporary
    // file is left beside the target.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A folder in the target's place: the write fails and nothing is left over.
    const auto blocked = folder.getChildFile ("blocked.json");
    ASSERT_TRUE (blocked.createDirectory());
    EXPECT_FALSE (quillo::JsonFile::write (blocked, parse ("{}")));
    EXPECT_TRUE (blocked.isDirectory());
    // The two entries are state.json and the blocked folder itself.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}
