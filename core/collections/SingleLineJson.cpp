#include "core/collections/SingleLineJson.h"

namespace
{
void writeString (juce::MemoryOutputStream& out, const juce::String& text)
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
                // Control characters stay escaped; everything else is written as it is.
                if (c < 32 || c == 127)
                    out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    out << juce::String::charToString (c);
                break;
        }
    }
    out << '"';
}

void writeValue (juce::MemoryOutputStream& out, const juce::var& value)
{
    if (value.isString())
        writeString (out, value.toString());
    else if (const auto* items = value.getArray())
    {
        out << '[';
        for (int i = 0; i < items->size(); ++i)
        {
            if (i > 0)
                out << ", ";
            writeValue (out, items->getReference (i));
        }
        out << ']';
    }
    else if (auto* object = value.getDynamicObject())
    {
        const auto& properties = object->getProperties();
        out << '{';
        for (int i = 0; i < properties.size(); ++i)
        {
            if (i > 0)
                out << ", ";
            writeString (out, properties.getName (i).toString());
            out << ": ";
            writeValue (out, properties.getValueAt (i));
        }
        out << '}';
    }
    else
        // Numbers, booleans, null: the framework's own spelling.
        out << juce::JSON::toString (value, true, 15);
}
} // namespace

namespace SingleLineJson
{
juce::String toText (const juce::var& value)
{
    juce::MemoryOutputStream out (1024);
    writeValue (out, value);
    return out.toUTF8();
}
} // namespace SingleLineJson
