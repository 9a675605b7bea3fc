#include "app/json/JsonFile.h"

#include "app/json/JsonString.h"

#include "app/platform/FileSystem.h"

#include <cmath>

namespace quillo::JsonFile
{
namespace
{
    const char* const newLine = "\r\n";
    constexpr int indentSize = 2;

    void writeString (juce::MemoryOutputStream& out, const juce::String& text)
    {
        json::writeQuotedString (out, text, json::NonAscii::escape);
    }

    juce::String formatNumber (double value)
    {
        if (! std::isfinite (value))
            return "null";

        // The framework gives up to 20 decimals below 1; cap those at 15 and drop
        // trailing zeros. Every other magnitude already has at most 15.
        const auto magnitude = std::abs (value);
        if (magnitude >= 1.0 || magnitude <= 1.0e-5)
            return juce::JSON::toString (juce::var (value));

        auto text = juce::String (value, 15);
        auto end = text.length();
        while (end > 1 && text[end - 1] == '0' && text[end - 2] != '.')
            --end;
        return text.substring (0, end);
    }

    void writeSpaces (juce::MemoryOutputStream& out, int count)
    {
        out.writeRepeatedByte (' ', (size_t) count);
    }

    void writeValue (juce::MemoryOutputStream& out, const juce::var& value, int indent);

    void writeArray (juce::MemoryOutputStream& out, const juce::Array<juce::var>& items, int indent)
    {
        out << '[';
        if (! items.isEmpty())
        {
            out << newLine;
            for (int i = 0; i < items.size(); ++i)
            {
                writeSpaces (out, indent + indentSize);
                writeValue (out, items.getReference (i), indent + indentSize);
                out << (i < items.size() - 1 ? "," : "") << newLine;
            }
            writeSpaces (out, indent);
        }
        out << ']';
    }

    void writeObject (juce::MemoryOutputStream& out, juce::DynamicObject& object, int indent)
    {
        const auto& properties = object.getProperties();
        out << '{' << newLine;
        for (int i = 0; i < properties.size(); ++i)
        {
            writeSpaces (out, indent + indentSize);
            writeString (out, properties.getName (i).toString());
            out << ": ";
            writeValue (out, properties.getValueAt (i), indent + indentSize);
            out << (i < properties.size() - 1 ? "," : "") << newLine;
        }
        writeSpaces (out, indent);
        out << '}';
    }

    void writeValue (juce::MemoryOutputStream& out, const juce::var& value, int indent)
    {
        if (value.isString())
            writeString (out, value.toString());
        else if (value.isBool())
            out << ((bool) value ? "true" : "false");
        else if (value.isInt() || value.isInt64())
            out << juce::String ((juce::int64) value);
        else if (value.isDouble())
            out << formatNumber ((double) value);
        else if (const auto* items = value.getArray())
            writeArray (out, *items, indent);
        else if (auto* object = value.getDynamicObject())
            writeObject (out, *object, indent);
        else
            // void, and what JSON cannot hold (methods, binary data, undefined),
            // written as null so the file stays readable.
            out << "null";
    }
} // namespace

juce::String toText (const juce::var& value)
{
    juce::MemoryOutputStream out (1024);
    writeValue (out, value, 0);
    return out.toString();
}

bool replaceWithText (const juce::File& target, const juce::String& text)
{
    // Bytes as given: toText already ends its lines with CR LF.
    return platform::replaceWithBytes (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool write (const juce::File& target, const juce::var& value)
{
    return replaceWithText (target, toText (value));
}
} // namespace quillo::JsonFile
