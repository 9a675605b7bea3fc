/*
 * Tests the JSON reader in its two grammars, the writer in its layouts, and the conversion of
 * stored texts to numbers. The lenient parse is held against the framework's parser, in values,
 * types and error messages, while parseStandard accepts standard JSON only. Texts on which the two
 * parsers are meant to differ, such as deep nesting or huge numbers, have their results spelled
 * out. The writer tests use the strict reader as their judge: what was written must be valid JSON
 * and read back as the same value. Results are compared as text through describe, which also shows
 * the type of a value.
 */
#include "app/json/JsonReader.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonFile.h"
#include "app/json/JsonString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
// The value with every type spelled out, so int, int64 and double differ.
std::string describe (const juce::var& v)
{
    if (v.isVoid())
        return "null";
    if (v.isBool())
        return (bool) v ? "true" : "false";
    if (v.isInt())
        return "int " + std::to_string ((int) v);
    if (v.isInt64())
        return "int64 " + std::to_string ((juce::int64) v);
    if (v.isDouble())
    {
        char text[64];
        // 17 significant digits tell two different doubles apart. The price is expected texts such
        // as 0.0025000000000000001 for 0.0025.
        std::snprintf (text, sizeof (text), "double %.17g", (double) v);
        return text;
    }
    if (v.isString())
    {
        std::string out (1, '\'');
        out += v.toString().toStdString();
        return out + '\'';
    }
    if (const auto* items = v.getArray())
    {
        std::string out = "[";
        // A comma follows each item, the last one too, so a list with the single number 7 reads
        // "[int 7,]".
        for (const auto& item : *items)
            out += describe (item) + ",";
        return out + "]";
    }
    if (auto* object = v.getDynamicObject())
    {
        std::string out = "{";
        for (const auto& member : object->getProperties())
            out += member.name.toString().toStdString() + ":" + describe (member.value) + ",";
        return out + "}";
    }
    return "?";
}

// Puts success and failure into one string, so that a table can expect either a value or an error
// with its position.
std::string describeParsed (const juce::String& text)
{
    juce::var value;
    const auto result = quillo::json::parse (text, value);
    return result.wasOk() ? describe (value) : "error " + result.getErrorMessage().toStdString();
}

juce::String repeated (const char* piece, int times) { return juce::String::repeatedString (piece, times); }
} // namespace

TEST (JsonReader, ReadsWhatTheFrameworksParserReadsTheSameWay)
{
    // Much of this is not standard JSON but is read all the same: text after the closing brace,
    // single quotes, a comma before a closing bracket, leading zeros, unknown escapes, and blank
    // or empty text. The last two succeed with a void value.
    const char* texts[] = {
        R"({"a": 1, "b": [true, false, null], "c": {}, "d": [], "e": {"f": [1.5, -2, 1e7, 12345678901]}})",
        R"({"text": "quote \" backslash \\ tab \t line \n slash \/ bell \a other \q", "bmp": "\u00e9\u65e5", "raw": "é 日本"})",
        R"(  [0, -0, 7, 2147483647, 2147483648, -2147483647, -2147483648, 9223372036854775807, -9223372036854775807])",
        R"([0.5, -0.75, 1e300, 1E-5, 2.5e+3, 0.1, 123456.789, 1., 007, -0.0, 1e400, -1e400])",
        R"({"dup": 1, "other": 2, "dup": 3})",
        R"(['single "quoted"', [1, 2,], {"a": 1,}, "", [[[]]]])",
        R"({"a": [1]} and text after it)",
        "[\n  1,\n  {\"k\":\r\n \"v\"}\n]",
        "[- 5, -\t2.5]",
        " \t\r\n ",
        "",
    };
    for (const auto* text : texts)
    {
        juce::var framework;
        // The framework must accept the text first, otherwise there would be no value to compare
        // with.
        ASSERT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (text), framework).wasOk()) << text;
        EXPECT_EQ (describeParsed (juce::String::fromUTF8 (text)), describe (framework)) << text;
    }

    // Any value at the top, as the framework's fromString.
    for (const auto* text : { "42", "-7.5", "\"x\"", "true", "false", "[1]", " {\"a\":2} rest" })
    {
        juce::var value;
        ASSERT_TRUE (quillo::json::parseValue (text, value).wasOk()) << text;
        EXPECT_EQ (describe (value), describe (juce::JSON::fromString (text))) << text;
    }
    // Starts as a number, so that a void afterwards shows that the null was really stored.
    juce::var value = 1;
    EXPECT_TRUE (quillo::json::parseValue ("null", value).wasOk());
    EXPECT_TRUE (value.isVoid());
}

TEST (JsonReader, RefusesWhatTheFrameworksParserRefusesWithItsMessages)
{
    const char* texts[] = { "{not json", "[1 2]", "{\"a\" 1}", "{\"a\":}", "[", "{", "{\"a\":1", "[\"open",
                            "[1,,2]", "{1:2}", "{\"\":1}", "[tru]", "[\"\\u12g4\"]", "[\"a\\u0000b\"]", "5",
                            "[1x]", "[42abc]", "\n\n  [1,\n  2 x]", "[\"é\" 1]" };
    for (const auto* text : texts)
    {
        juce::var framework;
        const auto expected = juce::JSON::parse (juce::String::fromUTF8 (text), framework);
        ASSERT_TRUE (expected.failed()) << text;
        // Starts as a number, because a failed parse must also clear what the variable held
        // before.
        juce::var value = 1;
        const auto result = quillo::json::parse (juce::String::fromUTF8 (text), value);
        EXPECT_TRUE (result.failed()) << text;
        EXPECT_TRUE (value.isVoid()) << text;
        // The messages must agree in full, including the line and column they begin with.
        EXPECT_EQ (result.getErrorMessage(), expected.getErrorMessage()) << text;
        // The overload without an output variable has no way to report an error, so it returns
        // void.
        EXPECT_TRUE (quillo::json::parse (juce::String::fromUTF8 (text)).isVoid()) << text;
    }
    juce::var value;
    // Blank text is an error for parseValue, while parse accepted it above.
    EXPECT_TRUE (quillo::json::parseValue ("  ", value).failed());
    EXPECT_TRUE (quillo::json::parseValue ("'open", value).failed());
}

// Texts that broke the framework's parser: each is refused or read as written,
// never crashes and never wraps.
TEST (JsonReader, HostileTextsAreRefusedOrReadAsWritten)
{
    // The error points at the bracket that opens level 513. With plain brackets that is column
    // 513. Each {"a": takes five characters, so there it is 512 * 5 + 1 = 2561. In the case with
    // the quoted quote, six characters precede the run and the first of them already opens a
    // level, which gives 6 + 512 = 518.
    const std::string tooDeep = "error 1:513: error: Nested deeper than 512 levels";
    // Whole numbers past the range of int64 become doubles. In 64-bit arithmetic 2^64 + 120 would
    // wrap round to 120, a believable bpm, so the expected value is the large double. 2^63 - 1 is
    // the last one that stays an int64. Numbers too large for a double become infinity, and too
    // small ones become 0, however long the digits or the exponent are.
    const struct
    {
        const char* name;
        // The case with 512 levels adds up as 1 + 510 + 1 opening brackets and 1 + 511 closing
        // ones. It is the deepest text that is still read.
        juce::String text;
        // Two matching surrogate escapes form one character: d83d and de00 give U+1F600, the bytes
        // F0 9F 98 80. A half without its partner, or a pair in the wrong order, becomes U+FFFD
        // for each half. The literal before the A is split because a hex escape takes all the hex
        // digits that follow it, and A is one.
        std::string expected;
    } cases[] = {
        { "70,000 brackets", repeated ("[", 70000), tooDeep },
        { "70,000 objects", "{\"a\":" + repeated ("{\"a\":", 70000), "error 1:2561: error: Nested deeper than 512 levels" },
        { "513 levels", repeated ("[", 513) + repeated ("]", 513), tooDeep },
        { "512 levels", "[" + repeated ("[", 510) + "[7]" + repeated ("]", 511), describe (juce::JSON::parse (repeated ("[", 511) + "[7]" + repeated ("]", 511))) },
        { "brackets in a string", "[\"" + repeated ("[", 70000) + "\"]", "['" + repeated ("[", 70000).toStdString() + "',]" },
        { "a double quote in single quotes, then brackets", "['\"', " + repeated ("[", 70000), "error 1:518: error: Nested deeper than 512 levels" },
        { "2^64 + 7", "[18446744073709551623]", "[double 1.8446744073709552e+19,]" },
        { "2^64 + 120", "{\"bpm\": 18446744073709551736}", "{bpm:double 1.8446744073709552e+19,}" },
        { "minus 2^64 + 7", "[-18446744073709551623]", "[double -1.8446744073709552e+19,]" },
        { "2^63", "[9223372036854775808]", "[double 9.2233720368547758e+18,]" },
        { "2^63 - 1", "[9223372036854775807]", "[int64 9223372036854775807,]" },
        { "400 digits", "[" + repeated ("9", 400) + "]", "[double inf,]" },
        { "400 digits and a fraction", "[" + repeated ("9", 400) + ".5]", "[double inf,]" },
        { "tiny", "[0." + repeated ("0", 400) + "1]", "[double 0,]" },
        { "huge exponent", "[1e99999999999, -1e99999999999, 1e-99999999999]", "[double inf,double -inf,double 0,]" },
        { "surrogate pair", "[\"\\ud83d\\ude00\"]", "['\xF0\x9F\x98\x80',]" },
        { "lone high surrogate", "[\"\\ud83d\"]", "['\xEF\xBF\xBD',]" },
        { "lone low surrogate", "[\"\\ude00x\"]", "['\xEF\xBF\xBDx',]" },
        { "reversed pair", "[\"\\ude00\\ud83d\"]", "['\xEF\xBF\xBD\xEF\xBF\xBD',]" },
        { "high surrogate before a letter", "[\"\\ud83d\\u0041\"]", "['\xEF\xBF\xBD" "A',]" },
        { "high surrogate before a bad escape", "[\"\\ud83d\\uzz\"]", "error 1:10: error: Syntax error in unicode escape sequence" },
        { "a sign alone", "[-]", "error 1:3: error: Syntax error in number" },
        { "an exponent without digits", "[1e]", "error 1:4: error: Syntax error in number" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describeParsed (c.text), c.expected) << c.name;
}

TEST (JsonReader, CharactersAboveTheBasicPlaneReadBackAsWritten)
{
    const auto text = juce::String::fromUTF8 ("/home/\xF0\x9F\x8E\xB9 \xF0\xA0\x80\x80/QuilloMCP");
    juce::MemoryOutputStream escaped;
    quillo::json::writeQuotedString (escaped, text, quillo::json::NonAscii::escape);
    juce::MemoryOutputStream plain;
    quillo::json::writeQuotedString (plain, text, quillo::json::NonAscii::plain);
    // The framework's own output is read as well, so texts that its writer produced can be loaded
    // too.
    for (const auto& written : { escaped.toString(), plain.toString(), juce::JSON::toString (juce::var (text)) })
    {
        juce::var value;
        ASSERT_TRUE (quillo::json::parseValue (written, value).wasOk()) << written;
        EXPECT_EQ (value.toString(), text) << written;
    }
}

// A message that must be one JSON text: everything the standard allows is read,
// \u0000 included, and nothing else.
TEST (JsonReader, StandardTextsOnlyAndEveryOne)
{
    // U+FFFD, which stands for each U+0000, is EF BF BD in UTF-8.
    const struct
    {
        // A member with an empty name is legal here but is not stored, so {"": 1, "b": 2} yields b
        // alone.
        const char* text;
        const char* expected;
        // Lists where a U+0000 was replaced, in a text or in a member name. Positions count from
        // 0, and a name appears in its stored form, with U+FFFD. The fourth text has two such
        // places: the name inside item 1, and the text at position 1 of the array under that name.
        // An empty path means the top value itself.
        const char* nulPaths; // ".member" and "[position]" per level; "|" between paths
    } read[] = {
        { R"({"a": [1, -0, 0.5, -2.5e-3, 1E+2, true, false, null], "b": {}})", "{a:[int 1,int 0,double 0.5,double -0.0025000000000000001,double 100,true,false,null,],b:{},}", "" },
        { " \t\r\n{\"k\": \"v\"}\r\n ", "{k:'v',}", "" },
        { R"({"name": "a\u0000b", "n": 1})", "{name:'a\xEF\xBF\xBD" "b',n:int 1,}", ".name" },
        { R"([1, {"k\u0000": [0, "\u0000"]}, "x"])", "[int 1,{k\xEF\xBF\xBD:[int 0,'\xEF\xBF\xBD',],},'x',]", "[1].k\xEF\xBF\xBD|[1].k\xEF\xBF\xBD[1]" },
        { R"("\u0000")", "'\xEF\xBF\xBD'", "(top)" },
        { R"({"": 1, "b": 2})", "{b:int 2,}", "" },
        { R"({"e": "\" \\ \/ \b \f \n \r \t \u00e9"})", "{e:'\" \\ / \b \f \n \r \t \xC3\xA9',}", "" },
        { "42", "int 42", "" },
    };
    for (const auto& c : read)
    {
        juce::var value;
        std::vector<quillo::json::ValuePath> nulStrings;
        const auto result = quillo::json::parseStandard (juce::String::fromUTF8 (c.text), value, &nulStrings);
        ASSERT_TRUE (result.wasOk()) << c.text << ": " << result.getErrorMessage();
        EXPECT_EQ (describe (value), c.expected) << c.text;
        juce::StringArray paths;
        for (const auto& path : nulStrings)
        {
            juce::String steps;
            // A step that is an int is a position in an array, otherwise it is a member name.
            for (const auto& step : path)
                steps << (step.isInt() ? "[" + step.toString() + "]" : "." + step.toString());
            paths.add (path.isEmpty() ? juce::String ("(top)") : steps);
        }
        EXPECT_EQ (paths.joinIntoString ("|"), juce::String::fromUTF8 (c.nulPaths)) << c.text;
    }

    // Many of these use freedoms that parse allows, such as text after the value, single quotes, a
    // last comma, 01, 1. and a blank after the minus. A raw tab inside a string and a form feed as
    // white space are refused too.
    const char* refused[] = { R"({"jsonrpc":"2.0","id":1,"method":"ping"} xyz)", R"({"a":1}{"b":2})", "[1] ]",
                              "['single']", "[1,]", R"({"a":1,})", R"(["\a"])", R"(["\q"])", "[\"tab\there\"]",
                              "[- 5]", "[01]", "[-01]", "[1.]", "[.5]", "[1.e5]", "", "  ", "{not json",
                              "[\"\\u12g4\"]", "\f[1]" };
    for (const auto* text : refused)
    {
        juce::var value = 1;
        // Starts with one entry, an empty path, so that the check below notices when a failure
        // does not clear the list.
        std::vector<quillo::json::ValuePath> nulStrings { {} };
        EXPECT_TRUE (quillo::json::parseStandard (juce::String::fromUTF8 (text), value, &nulStrings).failed()) << text;
        EXPECT_TRUE (value.isVoid()) << text;
        EXPECT_TRUE (nulStrings.empty()) << text;
    }
}

namespace
{
juce::var frameworkParsed (const char* json)
{
    return juce::JSON::parse (juce::String::fromUTF8 (json));
}

// The text as the standard's grammar reads it, or void when it is no JSON.
juce::var strictlyRead (const juce::String& text)
{
    juce::var value;
    // A text that says null also gives void. Callers therefore check for the type they expect and
    // not merely for success.
    return quillo::json::parseStandard (text, value).wasOk() ? value : juce::var();
}

juce::var objectHolding (const juce::String& name, const juce::var& value)
{
    auto* object = new juce::DynamicObject();
    object->setProperty (name, value);
    // The var shares ownership of the new object through its reference count, so nobody has to
    // delete it.
    return juce::var (object);
}
} // namespace

TEST (JsonWriter, OneLineFormIsTheFrameworksOneLineForm)
{
    // Within 15 decimals and without U+0007 the framework's own writer is the reference.
    const char* documents[] = {
        R"({"a": 1, "b": [true, false, null], "c": {}, "d": [], "e": {"f": [1.5, -2, 1e7, 12345678901]}})",
        R"({"text": "quote \" backslash \\ tab \t line \n slash / del \u007f bell-less \u0001", "unicode": "é 日本 \ud83c\udfb9"})",
        R"({"numbers": [0.5, 1.0, 3.25, 123456.789, 0.000001, -0.75, 9999999.5, 7.7e46]})",
        R"([{"nested": [[1], [2, [3]]], "empty": [{}, []]}])",
        R"("just text")",
    };
    for (const auto* document : documents)
    {
        const auto value = frameworkParsed (document);
        // The arguments ask the framework for one line and for at most 15 decimals, the limit of
        // the writer under test.
        EXPECT_EQ (quillo::json::toOneLineText (value), juce::JSON::toString (value, true, 15)) << document;
    }
}

// Every control character, and DEL, in a text and in a member name comes out as
// an escape the standard has, in each layout, and reads back as itself.
TEST (JsonWriter, EveryControlCharacterIsWrittenAsStandardJson)
{
    // The three layouts have the same signature, so one loop can run them all through plain
    // function pointers.
    const std::pair<const char*, juce::String (*) (const juce::var&)> writers[] {
        { "one line", quillo::json::toOneLineText },
        { "compact", quillo::json::toCompactText },
        { "file", quillo::JsonFile::toText },
    };
    // Runs from U+0001 to U+001F, then jumps to U+007F and ends. U+0000 is left out because it
    // ends a juce::String.
    for (juce::juce_wchar c = 1; c < 0x80; c = c == 0x1f ? 0x7f : c + 1)
    {
        const auto text = "a" + juce::String::charToString (c) + "b";
        // The same text serves as member name and as array item, so both places where a string is
        // written are covered.
        const auto value = objectHolding (text, juce::Array<juce::var> { text });
        for (const auto& [layout, write] : writers)
        {
            const auto written = write (value);
            const auto read = strictlyRead (written);
            // Invalid JSON comes back from strictlyRead as void, which is no object, so this check
            // also proves that the text is valid.
            ASSERT_TRUE (read.isObject()) << layout << " U+" << juce::String::toHexString ((int) c) << ": " << written;
            const auto& members = read.getDynamicObject()->getProperties();
            ASSERT_EQ (members.size(), 1) << layout;
            EXPECT_EQ (members.getName (0).toString(), text) << layout << " U+" << juce::String::toHexString ((int) c);
            EXPECT_EQ (members.getValueAt (0)[0].toString(), text) << layout << " U+" << juce::String::toHexString ((int) c);
        }
    }
    EXPECT_EQ (quillo::json::toOneLineText ("\a"), "\"\\u0007\"");
    // The standard would allow DEL to stand unescaped, but the writer escapes it like the control
    // characters.
    EXPECT_EQ (quillo::json::toCompactText ("\a\x1f\x7f"), "\"\\u0007\\u001f\\u007f\"");
}

// Whatever double reaches the writer, the text is a JSON number that reads back
// as that double to 15 significant digits, or null for what JSON cannot hold.
TEST (JsonWriter, DoublesAreJsonNumbersOrNull)
{
    const double values[] = { 7.7e46, -7.7e46, 1e300, 1.7e308, std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(), 1e-300, 0.1, 0.3, 2.0, -0.0, 123456.789, 9999999.5,
                              0.000123456789012, -1.5e-7, 4294967296.5 };
    for (const auto value : values)
    {
        const auto written = quillo::json::toCompactText (value);
        const auto read = strictlyRead (written);
        // A number may come back as a whole-number type, so all three types pass here and the
        // value itself is checked below.
        ASSERT_TRUE (read.isDouble() || read.isInt() || read.isInt64()) << value << " -> " << written;
        // The bound rules out writing a value like 1e300 with all its zeros.
        EXPECT_LE (written.length(), 24) << value;
        // The tolerance scales with the value: for 0.1 it is 1e-15. For the smallest double the
        // product underflows to 0, so it is never less than one smallest step.
        const auto tolerance = std::max (std::abs (value) * 1e-14, std::numeric_limits<double>::denorm_min());
        EXPECT_NEAR ((double) read, value, tolerance) << value << " -> " << written;
    }
    for (const auto value : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ (quillo::json::toCompactText (value), "null") << value;

    // The .0 stays, so that the number reads back as a double and not as an int.
    EXPECT_EQ (quillo::json::toCompactText (2.0), "2.0");
    EXPECT_EQ (quillo::json::toCompactText (juce::var ((juce::int64) 12345678901)), "12345678901");
    EXPECT_EQ (quillo::json::toCompactText (frameworkParsed (R"({"a": [0.5, true], "b": {}})")), "{\"a\":[0.5,true],\"b\":{}}");
    // The largest doubles round up past the range at 15 decimals: still a JSON number.
    EXPECT_TRUE (strictlyRead (quillo::json::toCompactText (std::numeric_limits<double>::max())).isDouble());
}

// Stored texts read as numbers: as the framework reads well-formed ones, and an
// exponent past any int (which overflowed inside the framework's reader) as what it is.
TEST (FiniteNumberTest, TextReadsAsTheFrameworkReadsItWithoutOverflowing)
{
    const struct
    {
        const char* text;
        double expected;
        // False where the exponent does not fit an int: 2147483648 is one past the largest. The
        // framework's reader is then not called at all, and only the expected value counts.
        bool sameAsFramework;
    } cases[] = {
        { "12.5", 12.5, true },          { "  7", 7.0, true },        { "+3", 3.0, true },
        { "-2e3", -2000.0, true },       { "12abc", 12.0, true },     { "abc", 0.0, true },
        { "", 0.0, true },               { "0.125", 0.125, true },    { "--5", 0.0, true },
        { "1e2147483648", std::numeric_limits<double>::infinity(), false },  { "-1e2147483648", -std::numeric_limits<double>::infinity(), false },
        { "1e-2147483648", 0.0, false }, { "1e99999999999999999999", std::numeric_limits<double>::infinity(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Leading blanks and a plus sign are accepted, and reading stops at the first character
        // that does not belong: 12abc gives 12. Text with no number at its start, such as abc or
        // --5, gives 0.
        EXPECT_EQ (quillo::json::numberFromText (c.text), c.expected);
        if (c.sameAsFramework)
        {
            EXPECT_EQ (quillo::json::numberFromText (c.text), juce::String (c.text).getDoubleValue());
        }
    }
    // NaN is not equal even to itself, so it cannot stand in the table above, which compares for
    // equality.
    EXPECT_TRUE (std::isnan (quillo::json::numberFromText ("nan")));
    EXPECT_EQ (quillo::json::numberFromText ("-inf"), -std::numeric_limits<double>::infinity());
}

TEST (FiniteNumberTest, HugeTextsTakeTheFieldsDefault)
{
    // The text reads as infinity, which is not finite, so the default 4.0 is returned.
    EXPECT_EQ (quillo::json::finiteNumber (juce::var ("1e2147483648"), 4.0), 4.0);
    EXPECT_EQ (quillo::json::finiteNumber (juce::var ("96.5"), 4.0), 96.5);
    EXPECT_EQ (quillo::json::wholeNumberOr<int> (juce::var ("1e2147483648"), 7), 7);
    // This number is finite but larger than an int can hold. It gives the default and is neither
    // wrapped nor cut to the limit.
    EXPECT_EQ (quillo::json::wholeNumberOr<int> (juce::var ("99999999999"), 7), 7);
    EXPECT_EQ (quillo::json::wholeNumberOr<int> (juce::var ("42"), 7), 42);
    // The fraction is cut off towards zero; rounding would give -4.
    EXPECT_EQ (quillo::json::wholeNumberOr<int> (juce::var ("-3.9"), 7), -3);
    // The range that counts is that of the requested type, and 1e300 is beyond int64 as well.
    EXPECT_EQ (quillo::json::wholeNumberOr<juce::int64> (juce::var ("1e300"), 5), 5);
    EXPECT_EQ (quillo::json::wholeNumberOr<juce::int64> (juce::var ("1700000000"), 5), 1700000000);
}
