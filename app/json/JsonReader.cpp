#include "app/json/JsonReader.h"

#include "app/text/Utf8Text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace quillo::json
{
namespace
{
    bool isBlank (char c) { return c == ' ' || (c >= 9 && c <= 13); }
    bool isStandardBlank (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    int hexValue (char c)
    {
        if (isDigit (c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool isSurrogate (uint32_t unit) { return unit >= 0xd800 && unit < 0xe000; }

    void appendUtf8 (std::string& out, uint32_t c)
    {
        if (c < 0x80)
            out += (char) c;
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    // Whether a number literal past the double range names a huge value (rather than a tiny one).
    bool namesHugeMagnitude (const char* begin, const char* end)
    {
        const char* p = begin;
        long long scale = 0;
        bool significant = false;
        for (; p < end && isDigit (*p); ++p)
        {
            if (significant || *p != '0')
            {
                significant = true;
                ++scale;
            }
        }
        if (p < end && *p == '.')
        {
            for (++p; p < end && isDigit (*p); ++p)
            {
                if (! significant && *p == '0')
                    --scale;
                else
                    significant = true;
            }
        }
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            const bool negative = p < end && *p == '-';
            if (p < end && (*p == '-' || *p == '+'))
                ++p;
            long long exponent = 0;
            for (; p < end && isDigit (*p); ++p)
                exponent = std::min (exponent * 10 + (*p - '0'), 1000000LL);
            scale += negative ? -exponent : exponent;
        }
        return scale > 0;
    }

    // A checked literal (digits, fraction, exponent; no sign) as a double.
    double toDouble (const char* begin, const char* end)
    {
        double value = 0.0;
        if (std::from_chars (begin, end, value).ec == std::errc::result_out_of_range)
            return namesHugeMagnitude (begin, end) ? std::numeric_limits<double>::infinity() : 0.0;
        return value;
    }

    // A container being read: its value so far and, in an object, the name of
    // the member whose value comes next.
    struct Open
    {
        juce::var value;
        juce::Identifier name;
        bool isObject = false;
        size_t start = 0;
        bool dropMember = false; // the member being read has an empty name
    };

    class Reader
    {
    public:
        explicit Reader (const char* nullTerminatedUtf8, bool standardOnly = false,
                         std::vector<ValuePath>* nulStringsOut = nullptr)
            : text (nullTerminatedUtf8), standard (standardOnly), nulStrings (nulStringsOut)
        {
        }

        juce::Result read (bool containerOnly, juce::var& result)
        {
            result = juce::var();
            skipBlanks();
            if (containerOnly)
            {
                if (atEnd())
                    return juce::Result::ok();
                if (peek() != '{' && peek() != '[')
                {
                    fail ("Expected '{' or '['", pos);
                    return failure();
                }
            }
            if (! readValue (result))
            {
                result = juce::var();
                return failure();
            }
            if (standard)
            {
                skipBlanks();
                if (! atEnd())
                {
                    result = juce::var();
                    fail ("Text after the value", pos);
                    return failure();
                }
            }
            return juce::Result::ok();
        }

    private:
        const char* const text;
        const bool standard;
        std::vector<ValuePath>* const nulStrings;
        std::vector<Open> open;
        bool stringHeldNul = false; // set by readString
        size_t pos = 0;
        size_t errorAt = 0;
        juce::String error;

        char peek() const { return text[pos]; }
        bool atEnd() const { return text[pos] == 0; }
        bool blankAt (size_t at) const { return standard ? isStandardBlank (text[at]) : isBlank (text[at]); }
        void skipBlanks()
        {
            while (blankAt (pos))
                ++pos;
        }

        // The path of the value being read: each open container's current member or position.
        void noteNulString()
        {
            if (nulStrings == nullptr)
                return;
            ValuePath path;
            for (const auto& container : open)
                path.add (container.isObject ? juce::var (container.name.toString())
                                             : juce::var (container.value.getArray()->size()));
            nulStrings->push_back (std::move (path));
        }

        bool fail (const juce::String& message, size_t at)
        {
            error = message;
            errorAt = at;
            return false;
        }

        juce::Result failure() const
        {
            int line = 1, column = 1;
            for (size_t i = 0; i < errorAt && text[i] != 0; ++i)
            {
                if (((unsigned char) text[i] & 0xc0) == 0x80)
                    continue; // columns count characters, not bytes
                ++column;
                if (text[i] == '\n')
                {
                    column = 1;
                    ++line;
                }
            }
            return juce::Result::fail (juce::String (line) + ":" + juce::String (column) + ": error: " + error);
        }

        // One value with everything inside it, on a stack of its open containers
        // rather than the call stack.
        bool readValue (juce::var& result)
        {
            open.clear();
            for (;;)
            {
                juce::var value;
                skipBlanks();
                const auto c = peek();
                if (c == '{' || c == '[')
                {
                    if (open.size() >= (size_t) maxNestingDepth)
                        return fail ("Nested deeper than " + juce::String (maxNestingDepth) + " levels", pos);
                    ++pos;
                    const bool isObject = c == '{';
                    open.push_back ({ isObject ? juce::var (new juce::DynamicObject()) : juce::var (juce::Array<juce::var>()),
                                      {}, isObject, pos });
                    bool closed = false;
                    if (! readNextOrEnd (open.back(), closed, false))
                        return false;
                    if (! closed)
                        continue;
                    value = std::move (open.back().value);
                    open.pop_back();
                }
                else if (! readScalar (value))
                    return false;
                else if (stringHeldNul)
                    noteNulString();

                // Hand the value to its container; each container that ends here is the next value.
                for (;;)
                {
                    if (open.empty())
                    {
                        result = std::move (value);
                        return true;
                    }
                    auto& top = open.back();
                    if (! top.isObject)
                        top.value.getArray()->add (value);
                    else if (! top.dropMember)
                        top.value.getDynamicObject()->setProperty (top.name, value);
                    bool closed = false;
                    if (! readAfterMember (top, closed))
                        return false;
                    if (! closed)
                        break;
                    value = std::move (top.value);
                    open.pop_back();
                }
            }
        }

        // After an opening bracket or a comma: the end of the container, or (in an
        // object) the next member's name and colon. A comma before the end is allowed
        // unless only the standard is.
        bool readNextOrEnd (Open& container, bool& closed, bool afterComma)
        {
            skipBlanks();
            closed = false;
            const auto c = peek();
            if (c == (container.isObject ? '}' : ']') && ! (standard && afterComma))
            {
                ++pos;
                closed = true;
                return true;
            }
            if (c == 0)
                return fail (container.isObject ? "Unexpected EOF in object declaration" : "Unexpected EOF in array declaration",
                             container.start);
            if (! container.isObject)
                return true;
            if (c != '"')
                return fail ("Expected a property name in double-quotes", pos);
            const auto nameAt = ++pos;
            juce::String name;
            if (! readString ('"', name))
                return false;
            container.dropMember = name.isEmpty();
            if (container.dropMember && ! standard)
                return fail ("Invalid property name", nameAt);
            container.name = container.dropMember ? juce::Identifier() : juce::Identifier (name);
            if (stringHeldNul)
                noteNulString();
            skipBlanks();
            if (peek() != ':')
                return fail ("Expected ':'", pos);
            ++pos;
            return true;
        }

        bool readAfterMember (Open& container, bool& closed)
        {
            skipBlanks();
            const auto c = peek();
            if (c == ',')
            {
                ++pos;
                return readNextOrEnd (container, closed, true);
            }
            if (c == (container.isObject ? '}' : ']'))
            {
                ++pos;
                closed = true;
                return true;
            }
            return fail (container.isObject ? "Expected ',' or '}'" : "Expected ',' or ']'", pos);
        }

        bool matchWord (const char* word)
        {
            const auto length = std::strlen (word);
            if (std::strncmp (text + pos, word, length) != 0)
                return false;
            pos += length;
            return true;
        }

        bool readScalar (juce::var& result)
        {
            stringHeldNul = false;
            const auto at = pos;
            const auto c = peek();
            if (c == '"' || (c == '\'' && ! standard))
            {
                ++pos;
                juce::String value;
                if (! readString (c, value))
                    return false;
                result = value;
                return true;
            }
            if (c == '-' || isDigit (c))
                return readNumber (result);
            if (matchWord ("true"))
                result = true;
            else if (matchWord ("false"))
                result = false;
            else if (matchWord ("null"))
                result = juce::var();
            else
                return fail ("Syntax error", at);
            return true;
        }

        bool readHex4 (uint32_t& unit)
        {
            unit = 0;
            for (int i = 0; i < 4; ++i)
            {
                const auto digit = hexValue (text[pos]);
                if (digit < 0)
                    return false;
                unit = (unit << 4) | (uint32_t) digit;
                ++pos;
            }
            return true;
        }

        // From after the opening quote to after the closing one.
        bool readString (char quote, juce::String& result)
        {
            std::string bytes;
            stringHeldNul = false;
            for (;;)
            {
                const auto c = text[pos];
                if (c == 0)
                    return fail ("Unexpected EOF in string constant", pos);
                if (standard && (unsigned char) c < 0x20)
                    return fail ("Control character in string constant", pos);
                ++pos;
                if (c == quote)
                    break;
                if (c != '\\')
                {
                    bytes += c;
                    continue;
                }
                const auto escapeAt = pos;
                const auto e = text[pos];
                if (e == 0)
                    return fail ("Unexpected EOF in string constant", pos);
                ++pos;
                if (standard && std::strchr ("\"\\/bfnrtu", e) == nullptr)
                    return fail ("Invalid escape sequence", escapeAt);
                switch (e)
                {
                    case 'a': bytes += '\a'; break;
                    case 'b': bytes += '\b'; break;
                    case 'f': bytes += '\f'; break;
                    case 'n': bytes += '\n'; break;
                    case 'r': bytes += '\r'; break;
                    case 't': bytes += '\t'; break;
                    case 'u':
                    {
                        uint32_t unit = 0;
                        if (! readHex4 (unit))
                            return fail ("Syntax error in unicode escape sequence", escapeAt);
                        if (unit == 0 && ! standard)
                            return fail ("Unexpected EOF in string constant", pos);
                        if (unit == 0)
                        {
                            stringHeldNul = true;
                            unit = 0xfffd;
                        }
                        if (unit < 0xdc00 && isSurrogate (unit) && text[pos] == '\\' && text[pos + 1] == 'u')
                        {
                            const auto pairAt = pos;
                            pos += 2;
                            uint32_t low = 0;
                            if (readHex4 (low) && low >= 0xdc00 && low < 0xe000)
                                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                            else
                                pos = pairAt;
                        }
                        appendUtf8 (bytes, isSurrogate (unit) ? 0xfffd : unit);
                        break;
                    }
                    default: // quotes, backslash, slash and any other character stand for themselves
                        bytes += e;
                        break;
                }
            }
            result = text::decodeUtf8Replacing (bytes.data(), bytes.size());
            return true;
        }

        bool readNumber (juce::var& result)
        {
            const bool negative = peek() == '-';
            if (negative)
            {
                ++pos;
                if (! standard)
                    skipBlanks(); // the framework allows blanks after the sign
            }
            const auto start = pos;
            if (! isDigit (peek()))
                return fail ("Syntax error in number", pos);
            if (standard && peek() == '0' && isDigit (text[pos + 1]))
                return fail ("Syntax error in number", pos + 1);

            constexpr auto largest = (uint64_t) std::numeric_limits<juce::int64>::max();
            uint64_t magnitude = 0;
            bool fits = true;
            for (; isDigit (peek()); ++pos)
            {
                const auto digit = (uint64_t) (peek() - '0');
                if (magnitude > (largest - digit) / 10)
                    fits = false;
                else if (fits)
                    magnitude = magnitude * 10 + digit;
            }
            bool isInteger = true;
            if (peek() == '.')
            {
                isInteger = false;
                if (standard && ! isDigit (text[pos + 1]))
                    return fail ("Syntax error in number", pos + 1);
                for (++pos; isDigit (peek()); ++pos)
                {
                }
            }
            if (peek() == 'e' || peek() == 'E')
            {
                isInteger = false;
                ++pos;
                if (peek() == '+' || peek() == '-')
                    ++pos;
                if (! isDigit (peek()))
                    return fail ("Syntax error in number", pos);
                for (; isDigit (peek()); ++pos)
                {
                }
            }
            const auto next = peek();
            if (! (next == 0 || blankAt (pos) || next == ',' || next == '}' || next == ']'))
                return fail ("Syntax error in number", pos);

            if (isInteger && fits)
            {
                const auto value = negative ? -(juce::int64) magnitude : (juce::int64) magnitude;
                result = (magnitude >> 31) != 0 ? juce::var (value) : juce::var ((int) value);
                return true;
            }
            const auto value = toDouble (text + start, text + pos);
            result = negative ? -value : value;
            return true;
        }
    };
} // namespace

juce::Result parse (const juce::String& text, juce::var& result)
{
    return Reader (text.toRawUTF8()).read (true, result);
}

juce::var parse (const juce::String& text)
{
    juce::var result;
    parse (text, result);
    return result;
}

juce::Result parseValue (const juce::String& text, juce::var& result)
{
    return Reader (text.toRawUTF8()).read (false, result);
}

juce::Result parseStandard (const juce::String& text, juce::var& result, std::vector<ValuePath>* nulStrings)
{
    if (nulStrings != nullptr)
        nulStrings->clear();
    const auto outcome = Reader (text.toRawUTF8(), true, nulStrings).read (false, result);
    if (outcome.failed() && nulStrings != nullptr)
        nulStrings->clear();
    return outcome;
}
} // namespace quillo::json
