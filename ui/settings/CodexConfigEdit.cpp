/*
 * Puts one server entry into TOML text without rewriting the rest of it. withCodexEntry scans the
 * text with scanToml, which walks it byte by byte, builds full key paths through readKeyPath and
 * records in a TomlEntry where the quoted command value lies. A recorded value is replaced in
 * place; otherwise a new table is appended. The result is scanned again before it is returned, so
 * the same rules judge both input and output. A form the scanner refuses ends the edit with a
 * reason and an empty string.
 */
#include "ui/settings/CodexConfigEdit.h"

#include "ui/settings/ClaudeConfigEdit.h"

namespace quillo::ai
{
namespace detail
{
    namespace
    {
        bool isBareKeyByte (char c)
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        }

        size_t skipSpaces (const std::string& text, size_t pos)
        {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
                ++pos;
            return pos;
        }

        // One past the closing quote of the one-line string opening at pos; npos when
        // the line or the text ends first.
        size_t skipLineString (const std::string& text, size_t pos)
        {
            // The byte at pos must be the opening quote, since it decides both the closing quote
            // and whether backslashes count.
            const char quote = text[pos];
            for (++pos; pos < text.size() && text[pos] != '\n'; ++pos)
            {
                // Only double-quoted TOML strings have escapes. In "a\"b" the backslash makes the
                // scan step over the inner quote, while in 'a\' the backslash is plain text and
                // the string ends there.
                if (quote == '"' && text[pos] == '\\')
                    ++pos;
                else if (text[pos] == quote)
                    return pos + 1;
            }
            return npos;
        }

        bool startsWith (const std::vector<std::string>& keys, const std::vector<std::string>& prefix)
        {
            // The size test comes first because std::equal reads as many keys as the prefix has. A
            // path equal to the prefix also counts as starting with it.
            return keys.size() >= prefix.size() && std::equal (prefix.begin(), prefix.end(), keys.begin());
        }

        bool isTriple (const std::string& text, size_t pos)
        {
            // Near the end of the text compare sees fewer than three bytes and reports a
            // difference, so no separate length check is needed. pos must not be past the end.
            return text.compare (pos, 3, "\"\"\"") == 0 || text.compare (pos, 3, "'''") == 0;
        }

        const std::vector<std::string> kServers { "mcp_servers" };
        const std::vector<std::string> kOurTable { "mcp_servers", "quillo" };
    } // namespace

    // Reads a dotted path such as mcp_servers . "quillo" into its parts. On success pos rests on
    // the first byte after the path and its trailing blanks, and the caller must check that byte,
    // such as ']' or '='. On failure pos and keys may be half advanced.
    bool readKeyPath (const std::string& text, size_t& pos, std::vector<std::string>& keys)
    {
        keys.clear();
        for (;;)
        {
            pos = skipSpaces (text, pos);
            if (pos >= text.size())
                return false;
            if (text[pos] == '"' || text[pos] == '\'')
            {
                const auto end = skipLineString (text, pos);
                if (end == npos)
                    return false;
                // Drops both quotes: for "quillo" at pos 0, end is 8 and the length taken is 6.
                auto key = text.substr (pos + 1, end - pos - 2);
                if (text[pos] == '"')
                    for (size_t i = 0; i + 1 < key.size(); ++i)
                        if (key[i] == '\\' && (key[i + 1] == 'u' || key[i + 1] == 'U'))
                            return false;
                keys.push_back (std::move (key));
                pos = end;
            }
            else
            {
                const auto start = pos;
                while (pos < text.size() && isBareKeyByte (text[pos]))
                    ++pos;
                // No bare key byte was found, as in "a..b" or a line starting with '='.
                if (pos == start)
                    return false;
                keys.push_back (text.substr (start, pos - start));
            }
            pos = skipSpaces (text, pos);
            if (pos < text.size() && text[pos] == '.')
            {
                ++pos;
                continue;
            }
            return true;
        }
    }

    juce::String scanToml (const std::string& text, TomlEntry& entry)
    {
        entry = {};
        size_t pos = bomLength (text);
        // Holds the three quotes of the multi-line string being skipped, and is empty outside one.
        // Brackets, '#' and line ends inside such a string must not be read as structure.
        std::string openDelimiter;
        int depth = 0;
        bool atLineStart = true;
        std::vector<std::string> table;
        std::vector<std::string> keys;

        while (pos < text.size())
        {
            if (! openDelimiter.empty())
            {
                // A backslash hides the next byte only in the double-quoted kind. The step of two
                // may pass the end of the text; the loop then stops and the open delimiter is
                // reported below.
                if (openDelimiter[0] == '"' && text[pos] == '\\')
                    pos += 2;
                else if (text.compare (pos, 3, openDelimiter) == 0)
                {
                    pos += 3;
                    // Extra quotes right after the closing three belong to the string, as in
                    // """a"""". Left unread, the fourth would open a new string.
                    while (pos < text.size() && text[pos] == openDelimiter[0])
                        ++pos;
                    openDelimiter.clear();
                }
                else
                    ++pos;
                continue;
            }

            // Headers and keys are looked for only outside brackets, so the lines of a multi-line
            // array are treated as value text.
            if (atLineStart && depth == 0)
            {
                pos = skipSpaces (text, pos);
                if (pos >= text.size())
                    break;
                const char c = text[pos];
                if (c == '\n')
                {
                    ++pos;
                    continue;
                }
                // Must be cleared before the continue below: it does not move pos, so the loop
                // would otherwise return here forever. The value part further down consumes the
                // '\r' or the comment.
                atLineStart = false;
                if (c == '\r' || c == '#')
                    continue;

                if (c == '[')
                {
                    const bool list = text.compare (pos, 2, "[[") == 0;
                    pos += list ? 2 : 1;
                    const char* close = list ? "]]" : "]";
                    if (! readKeyPath (text, pos, keys) || text.compare (pos, list ? 2 : 1, close) != 0)
                        return "a table header has an unusual form";
                    pos = skipSpaces (text, pos + (list ? 2 : 1));
                    if (pos < text.size() && text[pos] != '\n' && text[pos] != '\r' && text[pos] != '#')
                        return "a table header has an unusual form";
                    if (list && keys.front() == "mcp_servers")
                        return "mcp_servers is written as a list";
                    if (! list && keys == kOurTable)
                    {
                        if (entry.found)
                            return "the quillo table appears twice";
                        entry.found = true;
                    }
                    // A header such as [mcp_servers.quillo.env] has three parts. It is legal
                    // beside the main table, so it is only noted here and judged at the end.
                    if (keys.size() >= 3 && startsWith (keys, kOurTable))
                        entry.partlySetUp = true;
                    table = keys;
                    continue;
                }

                if (! readKeyPath (text, pos, keys) || pos >= text.size() || text[pos] != '=')
                    return "a line has an unusual form";
                pos = skipSpaces (text, pos + 1);
                auto full = table;
                full.insert (full.end(), keys.begin(), keys.end());
                // Compares the full path, so a key is recognised however it is split between
                // header and line. This case is mcp_servers = { ... } at the top level.
                if (full == kServers)
                    return "mcp_servers is written in one line";
                // Catches quillo = { ... } under [mcp_servers] and the dotted
                // mcp_servers.quillo.command = ... at the top, neither of which has a header to
                // splice under.
                if (full.size() >= 2 && startsWith (full, kOurTable) && ! startsWith (table, kOurTable))
                    return "quillo is written in an unusual form";
                if (table == kOurTable)
                {
                    const auto& first = keys.front();
                    if (first == "url")
                        return "quillo is set up as a web server";
                    if (first == "enabled" && text.compare (pos, 5, "false") == 0)
                        return "quillo is switched off";
                    if (first == "command")
                    {
                        const bool quoted = pos < text.size() && (text[pos] == '"' || text[pos] == '\'');
                        const auto end = quoted && ! isTriple (text, pos) ? skipLineString (text, pos) : npos;
                        if (keys.size() != 1 || end == npos)
                            return "the quillo command has an unusual form";
                        // The range includes both quotes. pos stays at the value, which the token
                        // part below then skips like any other.
                        entry.commandStart = pos;
                        entry.commandEnd = end;
                    }
                }
                continue;
            }

            const char c = text[pos];
            if (c == '\n')
            {
                ++pos;
                atLineStart = true;
            }
            else if (c == '#')
            {
                const auto lineEnd = text.find ('\n', pos);
                // Stops on the line end, not after it, so that the next round sets atLineStart.
                pos = lineEnd == std::string::npos ? text.size() : lineEnd;
            }
            else if (isTriple (text, pos))
            {
                // Tested before the single quote case, which would read """ as an empty string
                // followed by a new opening quote.
                openDelimiter = text.substr (pos, 3);
                pos += 3;
            }
            else if (c == '"' || c == '\'')
            {
                pos = skipLineString (text, pos);
                if (pos == npos)
                    return "a text value is not closed";
            }
            else if (c == ']' || c == '}')
            {
                if (depth == 0)
                    return "the brackets do not match";
                --depth;
                ++pos;
            }
            else
            {
                if (c == '[' || c == '{')
                    ++depth;
                ++pos;
            }
        }

        if (! openDelimiter.empty() || depth != 0)
            return "the file ends inside a value";
        // A recorded value ends after at least its two quotes, so 0 can only mean that no command
        // was seen.
        if (entry.found && entry.commandEnd == 0)
            return "the quillo table has no command";
        if (! entry.found && entry.partlySetUp)
            return "quillo is only partly set up";
        return {};
    }

    // Prefers single quotes, where backslashes need no escaping. A text with an apostrophe goes
    // into double quotes, with backslashes and double quotes escaped.
    std::string tomlLiteral (const std::string& text)
    {
        if (text.find ('\'') == std::string::npos)
            return "'" + text + "'";
        std::string out = "\"";
        for (const char c : text)
        {
            if (c == '\\' || c == '"')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }

    namespace
    {
        std::string replaceAll (std::string text, const std::string& from, const std::string& to)
        {
            // Continues after the inserted text, so four backslashes become two and not one. from
            // must not be empty, as it would match at every position.
            for (size_t pos = 0; (pos = text.find (from, pos)) != std::string::npos; pos += to.size())
                text.replace (pos, from.size(), to);
            return text;
        }
    } // namespace
} // namespace detail

// error is written only on failure, together with an empty result; on success it keeps its earlier
// value.
std::string withCodexEntry (const std::string& text, const juce::String& commandPath, bool& alreadyPresent,
                            juce::String& error)
{
    using namespace detail;
    alreadyPresent = false;
    if (! isCleanUtf8 (text))
    {
        error = "the file is not valid UTF-8";
        return {};
    }
    TomlEntry entry;
    if (auto reason = scanToml (text, entry); reason.isNotEmpty())
    {
        error = reason;
        return {};
    }

    const auto path = commandPath.toStdString();
    std::string result;
    if (entry.found)
    {
        // With command = "/old" at the start of the text, commandStart is 10 and commandEnd 16, so
        // 4 bytes from 11 give /old.
        auto written = text.substr (entry.commandStart + 1, entry.commandEnd - entry.commandStart - 2);
        if (text[entry.commandStart] != '\'')
            written = replaceAll (replaceAll (written, "\\\\", "\\"), "\\\"", "\"");
        if (written == path)
        {
            alreadyPresent = true;
            return text;
        }
        result = text.substr (0, entry.commandStart) + tomlLiteral (path) + text.substr (entry.commandEnd);
    }
    else
    {
        // One CR LF anywhere selects CR LF for the added lines.
        const std::string lineBreak = text.find ("\r\n") != std::string::npos ? "\r\n" : "\n";
        result = text;
        // An empty text, or one with only a byte order mark, gets the table with no blank line
        // before it. A last line without a break is ended first, so "a = 1" is followed by one
        // blank line and then the header.
        if (result.size() > bomLength (result))
        {
            if (result.back() != '\n')
                result += lineBreak;
            result += lineBreak;
        }
        result += "[mcp_servers.quillo]" + lineBreak + "command = " + tomlLiteral (path) + lineBreak;
    }

    TomlEntry check;
    // Also stops a path that cannot stand in a one-line string: a line feed in it leaves the quote
    // unclosed and the scan refuses the command.
    if (scanToml (result, check).isNotEmpty() || ! check.found)
    {
        error = "the new content did not pass the check";
        return {};
    }
    return result;
}
} // namespace quillo::ai
