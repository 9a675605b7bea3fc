#include "app/json/JsonString.h"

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
                if (c >= 32 && c < 127)
                    out << (char) c;
                else if (c < 32 || c == 127)
                    writeEscaped (out, (juce::uint32) c);
                else if (nonAscii == NonAscii::plain)
                    out << juce::String::charToString (c);
                else if (c > 0xffff)
                {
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
    void writeCompact (juce::MemoryOutputStream& out, const juce::var& value)
    {
        if (auto* object = value.getDynamicObject())
        {
            out << '{';
            bool first = true;
            for (const auto& member : object->getProperties())
            {
                if (! first)
                    out << ',';
                first = false;
                writeQuotedString (out, member.name.toString(), NonAscii::plain);
                out << ':';
                writeCompact (out, member.value);
            }
            out << '}';
        }
        else if (auto* items = value.getArray())
        {
            out << '[';
            for (int i = 0; i < items->size(); ++i)
            {
                if (i > 0)
                    out << ',';
                writeCompact (out, items->getReference (i));
            }
            out << ']';
        }
        else if (value.isString())
            writeQuotedString (out, value.toString(), NonAscii::plain);
        else if (value.isBool())
            out << ((bool) value ? "true" : "false");
        else if (value.isInt() || value.isInt64())
            out << juce::String ((juce::int64) value);
        else if (value.isDouble())
            out << juce::String ((double) value, 15);
        else
            out << "null";
    }
} // namespace

juce::String toCompactText (const juce::var& value)
{
    juce::MemoryOutputStream out;
    writeCompact (out, value);
    return out.toUTF8();
}
} // namespace quillo::json
