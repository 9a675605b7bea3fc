/*
 * Turns a var into one line of JSON by walking it recursively into a single memory stream, with
 * strings and keys going through the project's own quoting and other scalars through the
 * framework.
 */
#include "core/collections/SingleLineJson.h"

#include "app/json/JsonString.h"

namespace
{
void writeString (juce::MemoryOutputStream& out, const juce::String& text)
{
    quillo::json::writeQuotedString (out, text, quillo::json::NonAscii::plain);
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
        // Properties are written in the order the object holds them, not sorted, so two objects
        // with equal content but different insertion order give different text and different
        // hashes.
        const auto& properties = object->getProperties();
        out << '{';
        for (int i = 0; i < properties.size(); ++i)
        {
            if (i > 0)
                out << ", ";
            // Keys take the same quoting as string values.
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
