/*
 * Checks XML text in one forward pass without building a tree. Checker decodes the text into code
 * points, and run() takes what precedes the root, the root's start tag, its content piece by piece
 * and what follows it, in that order. The parsing methods share one position and one stack of open
 * element names: they start at the current position and move past what they accept, or record a
 * fault through fail() and return false. That false travels up to run(), which returns the
 * recorded fault.
 */
#include "app/settings/SettingsXmlCheck.h"

#include <string>
#include <vector>

namespace quillo::SettingsXmlCheck
{
namespace
{
    bool isXmlChar (char32_t c)
    {
        return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
    }

    // What a character reference may name: the framework's writer writes every
    // character outside a small ASCII set as one, control characters and U+FFFE/U+FFFF
    // too, and its reader reads each back. NUL and surrogate halves name no character.
    bool isReferableChar (char32_t c)
    {
        return c >= 0x1 && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff);
    }

    bool isBlank (char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool isAsciiLetter (char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Names in ASCII: the framework's reader takes other letters by the C library's locale.
    bool isNameStart (char32_t c) { return isAsciiLetter (c) || c == '_' || c == ':'; }
    bool isNameChar (char32_t c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    // The digit's value, or -1 for any other character, which reference() reports as malformed.
    int hexDigit (char32_t c)
    {
        if (c >= '0' && c <= '9')
            return (int) (c - '0');
        if (c >= 'a' && c <= 'f')
            return (int) (c - 'a') + 10;
        if (c >= 'A' && c <= 'F')
            return (int) (c - 'A') + 10;
        return -1;
    }

    // One pass over the text; the first fault stops it.
    class Checker
    {
    public:
        explicit Checker (const juce::String& text)
        {
            // Decoded up front so that pos counts characters and peek() can look ahead by index.
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                chars.push_back ((char32_t) p.getAndAdvance());
        }

        juce::Result run()
        {
            if (! misc())
                return result();
            if (! at ("<"))
                return failure (atEnd() ? "no root element" : "text before the root element");
            if (! startTag())
                return result();

            // A root like "<a/>" leaves the stack empty and skips this loop; in "<a><b/></a>" it
            // holds "a" until the closing tag empties it.
            while (! open.empty())
            {
                // Tested before content(), which would take the 0 that peek() gives at the end for
                // a control character.
                if (atEnd())
                    return failure ("an element is not closed");
                if (! content())
                    return result();
            }

            if (! misc())
                return result();
            if (! atEnd())
                return failure ("text after the root element");
            return juce::Result::ok();
        }

    private:
        bool atEnd() const { return pos >= chars.size(); }
        // Past the end this gives 0, which matches no markup, so callers can look ahead without a
        // bounds check.
        char32_t peek (size_t ahead = 0) const { return pos + ahead < chars.size() ? chars[pos + ahead] : 0; }

        bool at (const char* ascii) const
        {
            for (size_t i = 0; ascii[i] != 0; ++i)
                if (peek (i) != (char32_t) (unsigned char) ascii[i])
                    return false;
            return true;
        }

        bool fail (const juce::String& what)
        {
            // The first fault wins; later calls leave it as it is.
            if (error.isEmpty())
            {
                int line = 1;
                for (size_t i = 0; i < pos && i < chars.size(); ++i)
                    line += chars[i] == '\n' ? 1 : 0;
                error = "line " + juce::String (line) + ": " + what;
            }
            return false;
        }

        // An empty error reads as ok, so a method that returns false must have gone through fail()
        // first.
        juce::Result result() const { return error.isEmpty() ? juce::Result::ok() : juce::Result::fail (error); }

        juce::Result failure (const juce::String& what)
        {
            fail (what);
            return result();
        }

        void skipBlanks()
        {
            while (! atEnd() && isBlank (peek()))
                ++pos;
        }

        // Blanks, comments and processing instructions outside the root element.
        bool misc()
        {
            for (;;)
            {
                skipBlanks();
                // The comment opening has to be tried before "<!", which is its prefix and would
                // refuse it as a declaration.
                if (at ("<!--"))
                {
                    if (! until ("<!--", "-->", "comment"))
                        return false;
                }
                else if (at ("<?"))
                {
                    if (! processingInstruction())
                        return false;
                }
                else if (at ("<!"))
                {
                    // A document type declaration would bring entity definitions (and files) in.
                    return fail ("document type declarations are not read");
                }
                else
                {
                    // Anything else ends the run without a fault; run() decides whether a root, or
                    // the end, may stand here.
                    return true;
                }
            }
        }

        // From `opening` to the end of `closing`, every character a character of XML.
        bool until (const char* opening, const char* closing, const char* what)
        {
            // Stepping over the whole opening first keeps its characters from counting towards the
            // closing: "<!-->" is still an unclosed comment.
            pos += std::char_traits<char>::length (opening);
            while (! at (closing))
            {
                if (atEnd())
                    return fail (juce::String ("unclosed ") + what);
                if (! isXmlChar (peek()))
                    return fail (juce::String ("control character in a ") + what);
                ++pos;
            }
            pos += std::char_traits<char>::length (closing);
            return true;
        }

        bool processingInstruction()
        {
            pos += 2;
            if (! isNameStart (peek()))
                return fail ("processing instruction without a name");
            // Back to the "<?", because until() steps over the opening itself.
            pos -= 2;
            return until ("<?", "?>", "processing instruction");
        }

        bool name (std::u32string& out)
        {
            out.clear();
            if (! isNameStart (peek()))
                return fail ("name expected");
            while (! atEnd() && isNameChar (peek()))
                out.push_back (chars[pos++]);
            return true;
        }

        // "&lt;", "&#60;" or "&#x3c;", naming a character of XML.
        bool reference()
        {
            ++pos;
            // The semicolon is part of each match, so "&ltx;" falls through to the unknown entity
            // fault.
            for (const auto* entity : { "lt;", "gt;", "amp;", "quot;", "apos;" })
                if (at (entity))
                {
                    pos += std::char_traits<char>::length (entity);
                    return true;
                }
            if (peek() != '#')
                return fail ("unknown entity");
            ++pos;
            // Only a small x marks hex: "&#X41;" is read as decimal and fails at the X.
            const bool hex = peek() == 'x';
            if (hex)
                ++pos;
            // As many digits as the framework's reader takes: 8 in hex, 12 in decimal.
            char32_t code = 0;
            int digits = 0;
            for (; ! atEnd() && peek() != ';'; ++pos, ++digits)
            {
                const auto digit = hex ? hexDigit (peek()) : (peek() >= '0' && peek() <= '9' ? (int) (peek() - '0') : -1);
                if (digit < 0 || digits >= (hex ? 8 : 12))
                    return fail ("malformed character reference");
                // Once past 0x10ffff the code stops growing, so it cannot wrap round to a valid
                // character: "&#xffffffff;" stays at 0xffffff after six digits and is refused
                // below.
                code = code > 0x10ffff ? code : code * (hex ? 16u : 10u) + (char32_t) digit;
            }
            // The loop also ends with the text, so the semicolon is tested again; the digit count
            // catches "&#;" and "&#x;".
            if (digits == 0 || peek() != ';' || ! isReferableChar (code))
                return fail ("malformed character reference");
            ++pos;
            return true;
        }

        bool attributeValue()
        {
            const auto quote = peek();
            if (quote != '"' && quote != '\'')
                return fail ("attribute value without quotes");
            ++pos;
            // Only the quote that opened the value closes it; the other kind is ordinary text
            // inside.
            while (peek() != quote)
            {
                if (atEnd())
                    return fail ("unclosed attribute value");
                if (peek() == '<')
                    return fail ("'<' in an attribute value");
                if (peek() == '&')
                {
                    if (! reference())
                        return false;
                    // reference() has already moved past its semicolon, so the step below would
                    // skip a character.
                    continue;
                }
                if (! isXmlChar (peek()))
                    return fail ("control character in an attribute value");
                ++pos;
            }
            ++pos;
            return true;
        }

        // "<name attributes>" (pushed as open) or "<name attributes/>".
        bool startTag()
        {
            // The stack holds the enclosing elements, so with 64 open even an empty "<x/>" is
            // refused.
            if (open.size() >= (size_t) maxDepth)
                return fail ("elements nested deeper than " + juce::String (maxDepth));
            ++pos;
            std::u32string tag;
            if (! name (tag))
                return false;
            std::vector<std::u32string> attributes;
            for (;;)
            {
                // Remembers whether a blank was skipped. The tag's end needs none and is tested
                // first, so "<a/>" passes while the second attribute of <a b="1"c="2"> fails.
                const auto before = pos;
                skipBlanks();
                if (at ("/>"))
                {
                    pos += 2;
                    // An empty element is complete here and never reaches the stack, so no closing
                    // tag is expected for it.
                    return true;
                }
                if (at (">"))
                {
                    ++pos;
                    open.push_back (std::move (tag));
                    return true;
                }
                if (pos == before)
                    return fail ("blank expected before an attribute");
                std::u32string attribute;
                if (! name (attribute))
                    return false;
                for (const auto& seen : attributes)
                    if (seen == attribute)
                        return fail ("attribute given twice");
                attributes.push_back (attribute);
                skipBlanks();
                if (peek() != '=')
                    return fail ("'=' expected after an attribute name");
                ++pos;
                skipBlanks();
                if (! attributeValue())
                    return false;
            }
        }

        bool endTag()
        {
            pos += 2;
            std::u32string tag;
            if (! name (tag))
                return false;
            // There is a last element to compare with, since run() calls content() only while the
            // stack is not empty. In "<a><b></a>" it is "b", so the "a" fails.
            if (tag != open.back())
                return fail ("closing tag does not match its element");
            skipBlanks();
            if (peek() != '>')
                return fail ("'>' expected");
            ++pos;
            open.pop_back();
            return true;
        }

        // One piece of an element's content.
        bool content()
        {
            // Longer openings come before their prefixes: "<!" would otherwise take comments and
            // CDATA sections, and "<" would take them all as start tags.
            if (at ("</"))
                return endTag();
            if (at ("<!--"))
                return until ("<!--", "-->", "comment");
            if (at ("<![CDATA["))
                return until ("<![CDATA[", "]]>", "CDATA section");
            if (at ("<?"))
                return fail ("processing instruction inside an element");
            if (at ("<!"))
                return fail ("declaration inside an element");
            if (at ("<"))
                return startTag();
            if (at ("&"))
                return reference();
            if (! isXmlChar (peek()))
                return fail ("control character in text");
            // Plain text goes one character per call. Each successful call moves pos forward,
            // which is what brings the loop in run() to an end.
            ++pos;
            return true;
        }

        std::vector<char32_t> chars;
        size_t pos = 0;
        // Names of the elements entered but not yet closed, outermost first; its size is the
        // current depth.
        std::vector<std::u32string> open;
        juce::String error;
    };
} // namespace

juce::Result check (const juce::String& text)
{
    // A new Checker for each call: pos and the stack are not reset, so one instance serves one
    // run.
    return Checker (text).run();
}
} // namespace quillo::SettingsXmlCheck
