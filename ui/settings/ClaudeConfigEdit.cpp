/*
 * Puts one server entry into JSON text by cutting and joining bytes, so the formatting and the
 * other settings survive. withClaudeEntry first has the real parser accept the text, then uses
 * readObject to find the byte offsets of the members, splices at those offsets, and parses the
 * result again before returning it. The scanner checks less than a parser does and relies on that
 * first step. Offsets count from the start of the whole text, including a byte-order mark.
 */
#include "ui/settings/ClaudeConfigEdit.h"

#include "app/json/JsonReader.h"
#include "app/json/JsonString.h"
#include "app/text/Utf8Text.h"

namespace quillo::ai
{
namespace detail
{
    namespace
    {
        bool isJsonBlank (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

        size_t skipBlanks (const std::string& text, size_t pos)
        {
            while (pos < text.size() && isJsonBlank (text[pos]))
                ++pos;
            return pos;
        }

        // One past the closing quote of the string whose opening quote is at pos; npos when open.
        size_t skipString (const std::string& text, size_t pos)
        {
            for (++pos; pos < text.size(); ++pos)
            {
                // Steps over the escaped character, so an escaped quote does not end the string:
                // "a\"b" starting at 0 has its closing quote at 5 and returns 6.
                if (text[pos] == '\\')
                    ++pos;
                else if (text[pos] == '"')
                    return pos + 1;
            }
            return npos;
        }
    } // namespace

    size_t bomLength (const std::string& text)
    {
        return text.size() >= 3 && text.compare (0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    }

    bool isCleanUtf8 (const std::string& text)
    {
        // juce::String is null-terminated, so a zero byte could hide the rest of the file from the
        // parser while the byte scanner still saw it.
        return text.find ('\0') == std::string::npos && quillo::text::isValidUtf8 (text.data(), text.size());
    }

    juce::var parseJson (const std::string& text)
    {
        // Parsing starts after the mark, which is not part of the JSON. A void result stands for
        // bad bytes as well as bad syntax.
        const auto skip = bomLength (text);
        if (! isCleanUtf8 (text))
            return {};
        juce::var result;
        if (quillo::json::parse (juce::String::fromUTF8 (text.data() + skip, (int) (text.size() - skip)), result).failed())
            return {};
        return result;
    }

    size_t skipValue (const std::string& text, size_t offset)
    {
        if (offset >= text.size())
            return npos;
        const char first = text[offset];
        if (first == '"')
            return skipString (text, offset);
        if (first == '{' || first == '[')
        {
            // Braces and brackets share one counter and are not matched by kind; the parser has
            // already refused mixed pairs by the time withClaudeEntry scans.
            int depth = 0;
            for (size_t pos = offset; pos < text.size(); ++pos)
            {
                const char c = text[pos];
                if (c == '"')
                {
                    // Strings are jumped over whole, so a brace inside one does not change the
                    // depth.
                    pos = skipString (text, pos);
                    if (pos == npos)
                        return npos;
                    // Makes up for the loop's own increment: after a string ending at 10, pos
                    // becomes 9 and the loop goes on at 10.
                    --pos;
                }
                else if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return pos + 1;
            }
            return npos;
        }
        // Numbers, true, false and null run up to the next blank, comma or closing bracket: "12,"
        // gives 2. A delimiter right at the offset means there is no value, which is a failure.
        const auto end = text.find_first_of (" \t\n\r,]}", offset);
        if (end == offset)
            return npos;
        return end == std::string::npos ? text.size() : end;
    }

    // Reads the direct members only; nested values are skipped as a block. On success end lies one
    // past the closing brace. On failure end is left alone and members may be partly filled, so
    // neither should be used.
    bool readObject (const std::string& text, size_t offset, std::vector<Member>& members, size_t& end)
    {
        members.clear();
        if (offset >= text.size() || text[offset] != '{')
            return false;
        auto pos = skipBlanks (text, offset + 1);
        if (pos >= text.size())
            return false;
        if (text[pos] == '}')
        {
            end = pos + 1;
            return true;
        }
        for (;;)
        {
            if (pos >= text.size() || text[pos] != '"')
                return false;
            const auto nameEnd = skipString (text, pos);
            if (nameEnd == npos)
                return false;
            Member member;
            // nameEnd is one past the closing quote, so both quotes come off the length: "ab" at 0
            // has nameEnd 4 and yields 2 bytes from position 1.
            member.name = text.substr (pos + 1, nameEnd - pos - 2);
            pos = skipBlanks (text, nameEnd);
            if (pos >= text.size() || text[pos] != ':')
                return false;
            pos = skipBlanks (text, pos + 1);
            member.valueStart = pos;
            member.valueEnd = skipValue (text, pos);
            if (member.valueEnd == npos)
                return false;
            members.push_back (member);
            pos = skipBlanks (text, member.valueEnd);
            if (pos >= text.size())
                return false;
            if (text[pos] == ',')
            {
                // The next round insists on a quote, so a comma directly before the closing brace
                // is refused.
                pos = skipBlanks (text, pos + 1);
                continue;
            }
            if (text[pos] == '}')
            {
                end = pos + 1;
                return true;
            }
            return false;
        }
    }

    bool entryMatches (const juce::var& root, const juce::String& commandPath)
    {
        // A missing or non-object step yields an empty value instead of an error, which does not
        // equal a real path. Only the command is compared; other fields of the entry have no
        // influence.
        return root.getProperty ("mcpServers", {}).getProperty ("quillo", {}).getProperty ("command", {}).toString()
               == commandPath;
    }

    namespace
    {
        // The last member of that exact name, or null; the JSON parser lets the last one win too.
        const Member* lastMember (const std::vector<Member>& members, const char* name)
        {
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                if (it->name == name)
                    return &*it;
            return nullptr;
        }
    } // namespace
} // namespace detail

std::string withClaudeEntry (const std::string& text, const juce::String& commandPath, bool& alreadyPresent,
                             juce::String& error)
{
    using namespace detail;
    alreadyPresent = false;

    juce::MemoryOutputStream quoted;
    // Written as a JSON string so that a quote or backslash in the path cannot end the value
    // early.
    json::writeQuotedString (quoted, commandPath, json::NonAscii::escape);
    const auto entry = "{\"command\": " + quoted.toString().toStdString() + "}";

    const auto bom = bomLength (text);
    const auto start = skipBlanks (text, bom);
    // A missing file arrives here as empty text. It, a blank file and one with just a byte-order
    // mark get a complete new document, with the mark kept.
    if (start >= text.size())
        return text.substr (0, bom) + "{\n  \"mcpServers\": {\n    \"quillo\": " + entry + "\n  }\n}\n";

    if (! isCleanUtf8 (text))
    {
        error = "the file is not valid UTF-8";
        return {};
    }
    // An array is an object to the framework's value type; only a real object counts.
    if (parseJson (text).getDynamicObject() == nullptr)
    {
        error = "the file is not a valid JSON object";
        return {};
    }
    std::vector<Member> root;
    size_t rootEnd = 0;
    // Only blanks may follow the root object; anything else means the scanner and the parser
    // disagree about the text, and no splice is attempted.
    if (! readObject (text, start, root, rootEnd) || skipBlanks (text, rootEnd) != text.size())
    {
        error = "the file has an unexpected structure";
        return {};
    }

    std::string result;
    if (const auto* servers = lastMember (root, "mcpServers"); servers == nullptr)
    {
        // The new member goes directly behind the opening brace, where only its own trailing comma
        // is needed: {"a":1} continues with ,"a":1} after it. An empty object gets a line break
        // instead, since a comma before the brace would be invalid.
        result = text.substr (0, start + 1) + "\n  \"mcpServers\": {\n    \"quillo\": " + entry + "\n  }"
                 + (root.empty() ? "\n" : ",") + text.substr (start + 1);
    }
    else
    {
        std::vector<Member> inner;
        size_t innerEnd = 0;
        // A null, a string or an array under this name ends the edit with an error; the user's
        // value is not replaced.
        if (! readObject (text, servers->valueStart, inner, innerEnd))
        {
            error = "mcpServers is not an object";
            return {};
        }
        if (const auto* quillo = lastMember (inner, "quillo"); quillo == nullptr)
        {
            const auto brace = servers->valueStart + 1;
            result = text.substr (0, brace) + "\n    \"quillo\": " + entry + (inner.empty() ? "\n  " : ",")
                     + text.substr (brace);
        }
        else
        {
            // Compared as parsed text, so a path stored with different escapes still counts as
            // current. The input comes back unchanged, and callers have to check the flag to tell
            // this from an edit.
            if (entryMatches (parseJson (text), commandPath))
            {
                alreadyPresent = true;
                return text;
            }
            // The whole old value is replaced, including fields such as arguments it may have had;
            // the bytes on both sides stay.
            result = text.substr (0, quillo->valueStart) + entry + text.substr (quillo->valueEnd);
        }
    }

    // Catches what the byte scan cannot see. If an escaped spelling of mcpServers was missed, the
    // new member stands before it, the parser lets the later one win, and a different command
    // there makes the edit fail.
    if (! entryMatches (parseJson (result), commandPath))
    {
        error = "the new content did not pass the check";
        return {};
    }
    return result;
}
} // namespace quillo::ai
