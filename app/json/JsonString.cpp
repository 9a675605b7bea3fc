/*
 * Turns a tree of framework values into JSON text held in one memory stream. The value's type
 * picks the form of each token, and arrays and objects hand their children back to the same
 * dispatch with a deeper indent. Strings and member names share one quoting routine, and doubles
 * get their own number formatting. Layout decides only the blanks and line breaks between tokens,
 * while NonAscii decides only how characters above DEL are spelled, so the two combine freely.
 */
#include "app/json/JsonString.h"

#include <cmath>

namespace quillo::json
{
namespace
{
    void writeEscaped (juce::MemoryOutputStream& out, juce::uint32 unit)
    {
        out << "\\u" << juce::String::toHexString ((int) unit).paddedLeft ('0', 4);
    }
} // namespace

void writeQuotedString (juce::MemoryOutputStream& out, const juce::String& text, NonAscii nonAscii)
{
    out << '"';
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        // Reads a whole code point, not a byte or a UTF-16 unit, which is why values above 0xffff
        // can turn up below.
        const auto c = t.getAndAdvance();
        switch (c)
        {
            case '"':  out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            case '\t': out << "\\t"; break;
            case '\r': out << "\\r"; break;
            case '\n': out << "\\n"; break;
            default:
                // Control characters and DEL are tested before the NonAscii mode, so they are
                // escaped even when other text stays plain.
                if (c >= 32 && c < 127)
                    out << (char) c;
                else if (c < 32 || c == 127)
                    writeEscaped (out, (juce::uint32) c);
                else if (nonAscii == NonAscii::plain)
                    out << juce::String::charToString (c);
                else if (c > 0xffff)
                {
                    // Splits a code point above the BMP into its surrogate pair. U+1F600 leaves
                    // 0xf600; its upper bits 0x3d give d83d and its lower ten bits 0x200 give
                    // de00.
                    const auto v = (juce::uint32) c - 0x10000;
                    writeEscaped (out, 0xd800 + (v >> 10));
                    writeEscaped (out, 0xdc00 + (v & 0x3ff));
                }
                else
                    writeEscaped (out, (juce::uint32) c);
                break;
        }
    }
    out << '"';
}

namespace
{
    // A double as the text gives it: whole ones with ".0", NaN and infinities as null.
    juce::String numberText (double value)
    {
        if (! std::isfinite (value))
            return "null";

        // The framework gives up to 20 decimals below 1; cap those at 15 and drop
        // trailing zeros. Every other magnitude already has at most 15.
        const auto magnitude = std::abs (value);
        // Zero takes this route too. Very small values must not reach the fixed form below,
        // because 15 decimals would cut off their significant digits.
        if (magnitude >= 1.0 || magnitude <= 1.0e-5)
            return juce::JSON::toString (juce::var (value));

        // 0.5 arrives as "0.500000000000000" and leaves as "0.5". The loop keeps one digit after
        // the point, so a value that rounds up to "1.000000000000000" still ends as "1.0".
        auto text = juce::String (value, 15);
        auto end = text.length();
        while (end > 1 && text[end - 1] == '0' && text[end - 2] != '.')
            --end;
        return text.substring (0, end);
    }

    const char* const newLine = "\r\n";
    constexpr int indentSize = 2;

    // Serves for one text: the stream is only ever appended to, so a second value would follow
    // straight on from the first.
    class Writer
    {
    public:
        Writer (Layout l, NonAscii n) : layout (l), nonAscii (n) {}

        // Expects the caller to have written any leading blanks already; `indent` is the column of
        // the line the value starts on, which nested items and closing brackets are measured from.
        void value (const juce::var& v, int indent)
        {
            if (v.isString())
                writeQuotedString (out, v.toString(), nonAscii);
            else if (v.isBool())
                out << ((bool) v ? "true" : "false");
            else if (v.isInt() || v.isInt64())
                out << juce::String ((juce::int64) v);
            else if (v.isDouble())
                out << numberText ((double) v);
            else if (const auto* items = v.getArray())
                array (*items, indent);
            else if (auto* object = v.getDynamicObject())
                members (*object, indent);
            else
                out << "null";
        }

        juce::String text() const { return out.toUTF8(); }

    private:
        void array (const juce::Array<juce::var>& items, int indent)
        {
            out << '[';
            if (! items.isEmpty())
            {
                lineBreak();
                for (int i = 0; i < items.size(); ++i)
                {
                    spaces (indent + indentSize);
                    value (items.getReference (i), indent + indentSize);
                    separator (i < items.size() - 1);
                }
                // The last separator has already ended the line in the multi-line layout, so the
                // closing bracket only needs its indent. An empty array skips all of this and
                // stays "[]".
                spaces (indent);
            }
            out << ']';
        }

        void members (juce::DynamicObject& object, int indent)
        {
            const auto& properties = object.getProperties();
            out << '{';
            // The framework breaks the line after the brace of an empty object too.
            lineBreak();
            for (int i = 0; i < properties.size(); ++i)
            {
                spaces (indent + indentSize);
                writeQuotedString (out, properties.getName (i).toString(), nonAscii);
                out << (layout == Layout::compact ? ":" : ": ");
                value (properties.getValueAt (i), indent + indentSize);
                separator (i < properties.size() - 1);
            }
            spaces (indent);
            out << '}';
        }

        void lineBreak()
        {
            if (layout == Layout::multiLine)
                out << newLine;
        }

        // Does nothing outside the multi-line layout, so callers need not check it themselves.
        void spaces (int count)
        {
            if (layout == Layout::multiLine)
                out.writeRepeatedByte (' ', (size_t) count);
        }

        // After an item or member: a comma unless it was the last, then the layout's gap.
        void separator (bool more)
        {
            if (more)
                out << ',';
            if (layout == Layout::multiLine)
                out << newLine;
            else if (more && layout == Layout::oneLine)
                out << ' ';
        }

        const Layout layout;
        const NonAscii nonAscii;
        juce::MemoryOutputStream out { 1024 };
    };
} // namespace

juce::String toText (const juce::var& value, Layout layout, NonAscii nonAscii)
{
    Writer writer (layout, nonAscii);
    writer.value (value, 0);
    return writer.text();
}

juce::String toCompactText (const juce::var& value)
{
    return toText (value, Layout::compact, NonAscii::plain);
}

juce::String toOneLineText (const juce::var& value)
{
    return toText (value, Layout::oneLine, NonAscii::escape);
}
} // namespace quillo::json
