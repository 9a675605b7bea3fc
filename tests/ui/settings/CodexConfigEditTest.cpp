/*
 * Exercises the code that adds or repairs one table in a TOML settings text, working on strings
 * alone with no file involved. scanToml answers with a reason for refusing, or an empty string
 * when the text can be edited. withCodexEntry returns the whole new text and reports through two
 * out parameters: already, when the entry needs no change, and error, when the text is refused.
 * The literals it writes follow the quoting that tomlLiteral chooses.
 */
#include "ui/settings/CodexConfigEdit.h"

#include <gtest/gtest.h>

namespace
{
// Holds no apostrophe, so the expected texts below can wrap it in single quotes.
const juce::String codexToolPath = "/home/u/.local/share/Quillo/bin/QuilloMCP";

TEST (CodexConfigEditTest, ScannerNamesEveryFormItWillNotSplice)
{
    // Each pair is a text and the exact reason expected for it. The last three are accepted. In
    // the first of those, the table header stands once in a comment and once inside a multi-line
    // string, and neither may count as a table. An empty reason therefore does not prove that the
    // table exists.
    const std::pair<const char*, const char*> cases[] = {
        { "a = \"open\n", "a text value is not closed" },
        { "a = [1]]\n", "the brackets do not match" },
        { "] = 1\n", "a line has an unusual form" },
        { "[mcp_servers.quillo] x\n", "a table header has an unusual form" },
        { "[[mcp_servers]]\nname = 'q'\n", "mcp_servers is written as a list" },
        { "[mcp_servers.quillo]\ncommand = 'a'\n[mcp_servers.quillo]\ncommand = 'b'\n", "the quillo table appears twice" },
        { "just words\n", "a line has an unusual form" },
        { "mcp_servers = { quillo = { command = 'x' } }\n", "mcp_servers is written in one line" },
        { "[mcp_servers]\nquillo = { command = 'x' }\n", "quillo is written in an unusual form" },
        { "mcp_servers.quillo.command = 'x'\n", "quillo is written in an unusual form" },
        { "[mcp_servers.quillo]\nurl = 'http://x'\n", "quillo is set up as a web server" },
        { "[mcp_servers.quillo]\ncommand = 'x'\nenabled = false\n", "quillo is switched off" },
        { "[mcp_servers.quillo]\ncommand = ['x']\n", "the quillo command has an unusual form" },
        { "[mcp_servers.quillo]\ncommand = '''x'''\n", "the quillo command has an unusual form" },
        { "[mcp_servers.quillo]\ncommand.x = 'x'\n", "the quillo command has an unusual form" },
        { "a = \"\"\"never closed\n", "the file ends inside a value" },
        { "a = [1,\n2\n", "the file ends inside a value" },
        { "[mcp_servers.quillo]\nargs = []\n", "the quillo table has no command" },
        { "[mcp_servers.quillo.env]\nK = 'v'\n", "quillo is only partly set up" },
        { "[mcp_servers.other]\ncommand = 'y'\n# [mcp_servers.quillo]\ns = \"\"\"\n[mcp_servers.quillo]\n\"\"\"\n", "" },
        { "[mcp_servers.quillo]\nenabled = true\ncommand = 'x'\n", "" },
        { "[mcp_servers.quillo]\r\ncommand = 'x'\r\n", "" },
    };
    for (const auto& [text, reason] : cases)
    {
        SCOPED_TRACE (text);
        // A new entry for each text, so nothing found in one case can leak into the next.
        quillo::ai::detail::TomlEntry entry;
        EXPECT_EQ (quillo::ai::detail::scanToml (text, entry), juce::String (reason));
    }
}

TEST (CodexConfigEditTest, AddsTheTableAfterOneBlankLineInTheFilesLineBreaks)
{
    // Starts as true so that the check for false below proves the call wrote it.
    bool already = true;
    juce::String error;
    // The input ends without a line break, so two are added: the first closes "y = 1", the second
    // makes the blank line. Both are \r\n because the text already uses that form.
    EXPECT_EQ (quillo::ai::withCodexEntry ("model = 'o3'\r\n[x]\r\ny = 1", codexToolPath, already, error),
               "model = 'o3'\r\n[x]\r\ny = 1\r\n\r\n[mcp_servers.quillo]\r\ncommand = '" + codexToolPath.toStdString() + "'\r\n");
    EXPECT_FALSE (already);
    // An empty text gets no blank line in front, and \n as its line break.
    EXPECT_EQ (quillo::ai::withCodexEntry ("", codexToolPath, already, error),
               "[mcp_servers.quillo]\ncommand = '" + codexToolPath.toStdString() + "'\n");
    // A text holding just a byte order mark counts as empty, and the mark has to stay at the very
    // start.
    EXPECT_EQ (quillo::ai::withCodexEntry ("\xEF\xBB\xBF", codexToolPath, already, error),
               "\xEF\xBB\xBF[mcp_servers.quillo]\ncommand = '" + codexToolPath.toStdString() + "'\n");
}

TEST (CodexConfigEditTest, RepairsOnlyTheQuotedCommand)
{
    // Spaces around the dot and a quoted key still name the same TOML table, so this header must
    // be recognised instead of a second table being added.
    const std::string old = "[ mcp_servers . \"quillo\" ]  # ours\ncommand = \"/old/QuilloMCP\" # path\nargs = ['-x']\n";
    bool already = true;
    juce::String error;
    // The old value is replaced together with its quotes, which is why double quotes turn into
    // single ones. The comments, the header spacing and the args line come back byte for byte.
    EXPECT_EQ (quillo::ai::withCodexEntry (old, codexToolPath, already, error),
               "[ mcp_servers . \"quillo\" ]  # ours\ncommand = '" + codexToolPath.toStdString() + "' # path\nargs = ['-x']\n");
    EXPECT_FALSE (already);
    EXPECT_TRUE (error.isEmpty());
}

TEST (CodexConfigEditTest, DoubledBackslashesCompareAsTheirPath)
{
    const juce::String path = "C:\\Tools\\QuilloMCP";
    // After C++ escaping the text holds two backslashes at each place. A TOML basic string reads
    // each pair as one, so the value equals the path above and nothing needs rewriting.
    const std::string text = "[mcp_servers.quillo]\ncommand = \"C:\\\\Tools\\\\QuilloMCP\"\n";
    bool already = false;
    juce::String error;
    EXPECT_EQ (quillo::ai::withCodexEntry (text, path, already, error), text);
    EXPECT_TRUE (already);
}

TEST (CodexConfigEditTest, LiteralsQuoteApostrophePathsAsBasicStrings)
{
    using quillo::ai::detail::tomlLiteral;
    EXPECT_EQ (tomlLiteral ("/a/b"), "'/a/b'");
    // A TOML literal string has no escapes, so it cannot hold an apostrophe. Such a path goes into
    // double quotes, where the backslash becomes two and the inner double quote gets a backslash
    // in front.
    EXPECT_EQ (tomlLiteral ("/O'Brien/a\\b\"c"), "\"/O'Brien/a\\\\b\\\"c\"");

    const juce::String path = "/home/O'Brien/QuilloMCP";
    bool already = false;
    juce::String error;
    const auto out = quillo::ai::withCodexEntry ("", path, already, error);
    EXPECT_EQ (out, "[mcp_servers.quillo]\ncommand = \"/home/O'Brien/QuilloMCP\"\n");
    // Feeding the result back in must find the same path. This fails if the writer and the scanner
    // disagree about quoting, and each run would then rewrite the file.
    EXPECT_EQ (quillo::ai::withCodexEntry (out, path, already, error), out);
    EXPECT_TRUE (already);
}

TEST (CodexConfigEditTest, RefusesBadBytesBeforeScanning)
{
    bool already = false;
    juce::String error;
    // The byte 0xFF cannot occur in UTF-8, while the line is otherwise well formed. A refusal
    // shows as an empty result, with the reason in error.
    EXPECT_TRUE (quillo::ai::withCodexEntry ("a = '\xFF'\n", codexToolPath, already, error).empty());
    EXPECT_EQ (error, "the file is not valid UTF-8");
}
} // namespace
