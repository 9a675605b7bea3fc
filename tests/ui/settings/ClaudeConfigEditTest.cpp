/*
 * Checks the text edit behind connecting Claude: withClaudeEntry takes the config's text and the
 * program path and returns the new text, with the outcome in two output arguments. Nothing touches
 * the disk. Results are compared byte for byte, since the edit has to leave everything outside the
 * quillo entry as it was. Some tests feed the output back in, which must then count as current and
 * stay the same. The last test covers the scanner that finds where each member's value starts and
 * ends.
 */
#include "ui/settings/ClaudeConfigEdit.h"

#include <gtest/gtest.h>

namespace
{
const juce::String claudeToolPath = "/home/u/.local/share/Quillo/bin/QuilloMCP";
// Repeats claudeToolPath as literal text, so the two have to change together.
const std::string kEntry = "{\"command\": \"/home/u/.local/share/Quillo/bin/QuilloMCP\"}";

struct Case
{
    const char* name;
    std::string input;
    std::string output; // empty: an error is expected
    const char* error;
    bool already;
};

TEST (ClaudeConfigEditTest, SplicesOnlyTheEntryAndRefusesWhatItCannotRead)
{
    // Ends with a line break because it is a whole new file. For "{}" the expected text has none,
    // as the input had none and the edit adds nothing after the closing brace.
    const std::string skeleton = "{\n  \"mcpServers\": {\n    \"quillo\": " + kEntry + "\n  }\n}\n";
    // A new entry goes in right after the opening brace, before existing members. An outdated
    // quillo entry is replaced whole, so its env is lost. With two mcpServers members the last one
    // is edited. In the bad UTF-8 row, 0xC3 opens a two-byte sequence that 0x28 cannot complete.
    // The NUL row passes the length 9, for 8 visible characters and the NUL, because a string
    // built without a length would stop before it.
    const Case cases[] = {
        { "empty", "", skeleton, "", false },
        { "bom and blanks", "\xEF\xBB\xBF \r\n\t ", "\xEF\xBB\xBF" + skeleton, "", false },
        { "empty object", "{}", "{\n  \"mcpServers\": {\n    \"quillo\": " + kEntry + "\n  }\n}", "", false },
        { "one member", "{\"a\":1}", "{\n  \"mcpServers\": {\n    \"quillo\": " + kEntry + "\n  },\"a\":1}", "", false },
        { "other server kept", "{ \"mcpServers\": { \"x\": {\"command\": \"/bin/x\", \"args\": [\"-v\"]} } }\n",
          "{ \"mcpServers\": {\n    \"quillo\": " + kEntry + ", \"x\": {\"command\": \"/bin/x\", \"args\": [\"-v\"]} } }\n", "", false },
        { "empty servers", "{\"mcpServers\": {}}", "{\"mcpServers\": {\n    \"quillo\": " + kEntry + "\n  }}", "", false },
        { "old quillo repaired whole", "{\"mcpServers\": {\"quillo\": {\"command\": \"/old\", \"env\": {\"K\": \"v\"}}, \"y\": 2}}",
          "{\"mcpServers\": {\"quillo\": " + kEntry + ", \"y\": 2}}", "", false },
        { "current quillo", "{\"mcpServers\":{\"quillo\":{\"command\":\"" + claudeToolPath.toStdString() + "\"}}}",
          "{\"mcpServers\":{\"quillo\":{\"command\":\"" + claudeToolPath.toStdString() + "\"}}}", "", true },
        { "two mcpServers: the last", "{\"mcpServers\": {\"a\": 1}, \"mcpServers\": {}}",
          "{\"mcpServers\": {\"a\": 1}, \"mcpServers\": {\n    \"quillo\": " + kEntry + "\n  }}", "", false },
        { "array root", "[1, 2]", "", "the file is not a valid JSON object", false },
        { "stray word", "{\"a\": 1} junk", "", "the file has an unexpected structure", false },
        { "servers a number", "{\"mcpServers\": 3}", "", "mcpServers is not an object", false },
        { "bad utf-8", "{\"a\": \"\xC3\x28\"}", "", "the file is not valid UTF-8", false },
        { "nul byte", std::string ("{\"a\": 1}\0", 9), "", "the file is not valid UTF-8", false },
        { "not json", "{\"a\": }", "", "the file is not a valid JSON object", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts as true so that the function has to clear it itself, also when it returns an
        // error.
        bool already = true;
        juce::String error;
        const auto out = quillo::ai::withClaudeEntry (c.input, claudeToolPath, already, error);
        EXPECT_EQ (out, c.output);
        EXPECT_EQ (error, juce::String (c.error));
        EXPECT_EQ (already, c.already);
    }
}

TEST (ClaudeConfigEditTest, PathIsWrittenAsOneJsonStringThatReadsBack)
{
    // Quotes and a backslash need escaping in JSON, and the name holds a character beyond ASCII.
    const juce::String odd = juce::String::fromUTF8 ("/home/J\xC3\xB6rg \"q\"\\x/QuilloMCP");
    bool already = false;
    juce::String error;
    const auto out = quillo::ai::withClaudeEntry ("{}", odd, already, error);
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_TRUE (quillo::ai::detail::entryMatches (quillo::ai::detail::parseJson (out), odd));
    // The result is current: a second pass changes nothing.
    EXPECT_EQ (quillo::ai::withClaudeEntry (out, odd, already, error), out);
    EXPECT_TRUE (already);
}

// Files that crashed the editor on the message thread: each gets its reason.
TEST (ClaudeConfigEditTest, DeepNestingIsRefusedWithItsReason)
{
    const auto brackets = std::string (70000, '[');
    // The first two texts are never closed and so are invalid at any depth. The third is balanced,
    // with 513 opening and 513 closing brackets, so its depth alone can be the reason for the
    // refusal.
    const Case cases[] = {
        { "70,000 brackets", brackets, "", "the file is not a valid JSON object", false },
        { "deep inside the entry", "{\"mcpServers\": {\"quillo\": " + brackets + "}}", "", "the file is not a valid JSON object", false },
        { "deep inside another member", "{\"x\": " + std::string (513, '[') + std::string (513, ']') + "}", "",
          "the file is not a valid JSON object", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bool already = true;
        juce::String error;
        EXPECT_EQ (quillo::ai::withClaudeEntry (c.input, claudeToolPath, already, error), c.output);
        EXPECT_EQ (error, juce::String (c.error));
        EXPECT_EQ (already, c.already);
        // The parser itself has to refuse these texts too, with a void value, because it is also
        // called directly.
        EXPECT_TRUE (quillo::ai::detail::parseJson (c.input).isVoid());
    }
}

TEST (ClaudeConfigEditTest, APathAboveTheBasicPlaneReadsBackAsTheSamePath)
{
    // An emoji and a supplementary CJK character in the folder names.
    const auto path = juce::String::fromUTF8 ("/home/\xF0\x9F\x8E\xB9/\xF0\xA0\x80\x8B/QuilloMCP");
    // One input has the entry inserted and the other has it replaced, so both ways of writing the
    // path are covered.
    for (const std::string input : { "{}", "{\"mcpServers\": {\"quillo\": {\"command\": \"/old\"}}}" })
    {
        SCOPED_TRACE (input);
        bool already = true;
        juce::String error;
        const auto out = quillo::ai::withClaudeEntry (input, path, already, error);
        ASSERT_TRUE (error.isEmpty()) << error;
        EXPECT_FALSE (already);
        EXPECT_TRUE (quillo::ai::detail::entryMatches (quillo::ai::detail::parseJson (out), path));
        EXPECT_EQ (quillo::ai::withClaudeEntry (out, path, already, error), out);
        EXPECT_TRUE (already);
    }
}

TEST (ClaudeConfigEditTest, MemberScannerFollowsStringsAndNesting)
{
    using quillo::ai::detail::skipValue;
    using quillo::ai::detail::npos;
    // The first value contains an escaped quote and a brace, and the second has a bracket inside a
    // string. A scanner that merely counted brackets, or stopped at the first quote, would end
    // these values too early.
    const std::string text = R"({"a": "x\"}", "b": [1, {"c": "]"}], "d": true})";
    std::vector<quillo::ai::detail::Member> members;
    size_t end = 0;
    ASSERT_TRUE (quillo::ai::detail::readObject (text, 0, members, end));
    // The end is one past the closing brace. Value ranges work the same way: valueEnd minus
    // valueStart is the length.
    EXPECT_EQ (end, text.size());
    ASSERT_EQ (members.size(), 3u);
    EXPECT_EQ (text.substr (members[0].valueStart, members[0].valueEnd - members[0].valueStart), R"("x\"}")");
    EXPECT_EQ (text.substr (members[1].valueStart, members[1].valueEnd - members[1].valueStart), R"([1, {"c": "]"}])");
    EXPECT_EQ (members[2].name, "d");
    // An unclosed string and a lone comma are no values and give npos. A number may end with the
    // text: "12" gives 2, one past its last digit.
    EXPECT_EQ (skipValue ("\"open", 0), npos);
    EXPECT_EQ (skipValue (",", 0), npos);
    EXPECT_EQ (skipValue ("12", 0), 2u);
    // JSON allows no comma before the closing brace, so the scanner refuses the object.
    EXPECT_FALSE (quillo::ai::detail::readObject ("{\"a\": 1,}", 0, members, end));
}
} // namespace
