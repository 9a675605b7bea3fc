#include "core/model/StateTreeReader.h"

#include "app/text/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace QuilloState
{
namespace
{
// The framework's type bytes of a stored value (juce_Variant.cpp).
enum Marker : std::uint8_t
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8
};

// Reads the form juce::ValueTree::writeToStream writes, entry by entry as the
// framework does, with every count held against the bytes that remain, so the
// work never exceeds the block's size. The first fault marks the block damaged.
class Reader
{
public:
    Reader (const void* data, size_t numBytes) : bytes (static_cast<const std::uint8_t*> (data)), size (data != nullptr ? numBytes : 0) {}

    juce::ValueTree tree()
    {
        auto root = node (0);
        return damaged ? juce::ValueTree() : root;
    }

private:
    size_t left() const { return size - position; }
    bool atEnd() const { return position >= size; }

    void fail() { damaged = true; }

    juce::ValueTree node (int depth)
    {
        // The end where a type name belongs: no tree, as the framework reads it.
        if (atEnd())
            return {};
        const auto type = name();
        if (damaged || type.isEmpty())
            return {};
        if (depth > maxTreeDepth)
        {
            fail();
            return {};
        }

        juce::ValueTree tree (type);
        const auto numProperties = entryCount();
        // The block may end between two entries: the tree read so far stands.
        for (juce::int64 i = 0; i < numProperties && ! damaged && ! atEnd(); ++i)
        {
            const auto propertyName = name();
            if (! damaged && propertyName.isEmpty())
                fail(); // the framework skips it without its value and reads on out of step
            // The framework's writer never repeats a name in a node, and setting one again
            // compares the two values, null binary data included.
            if (! damaged && tree.hasProperty (propertyName))
                fail();
            const auto stored = value (depth);
            if (! damaged)
                tree.setProperty (propertyName, stored, nullptr);
        }

        const auto numChildren = entryCount();
        for (juce::int64 i = 0; i < numChildren && ! damaged && ! atEnd(); ++i)
        {
            const auto child = node (depth + 1);
            // A child without a type ends its parent's children, as in the framework.
            if (damaged || ! child.isValid())
                break;
            tree.appendChild (child, nullptr);
        }
        return damaged ? juce::ValueTree() : tree;
    }

    // A NUL-terminated UTF-8 name; one that runs to the end is cut short.
    juce::String name()
    {
        const auto* start = bytes + position;
        const auto* terminator = static_cast<const std::uint8_t*> (std::memchr (start, 0, left()));
        if (terminator == nullptr)
        {
            fail();
            return {};
        }
        const auto length = (size_t) (terminator - start);
        position += length + 1;
        return text (start, length);
    }

    juce::String text (const std::uint8_t* start, size_t length)
    {
        if (! quillo::text::isValidUtf8 (start, length))
        {
            fail();
            return {};
        }
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (start), (int) length);
    }

    // The framework's compressed integer: a size byte (sign in its top bit, 0-4 bytes
    // to follow), then the magnitude little-endian. At the very end it reads 0, as
    // the framework's stream does.
    juce::int64 count()
    {
        if (atEnd())
            return 0;
        const auto sizeByte = bytes[position++];
        const size_t numBytes = sizeByte & 0x7fu;
        if (numBytes > 4 || numBytes > left())
        {
            fail();
            return 0;
        }
        std::uint32_t magnitude = 0;
        for (size_t k = 0; k < numBytes; ++k)
            magnitude |= (std::uint32_t) bytes[position + k] << (8 * k);
        position += numBytes;
        const auto number = (juce::int64) (std::int32_t) magnitude;
        return (sizeByte & 0x80u) != 0 ? -number : number;
    }

    // A count of entries or bytes: each takes at least one byte of what is left.
    juce::int64 boundedCount()
    {
        const auto number = count();
        if (number < 0 || (size_t) number > left())
            fail();
        return damaged ? 0 : number;
    }

    // A count of properties, children or array items, charged to the block's budget
    // as announced: the framework's tree takes time growing with the square of the
    // entries (each new name is looked for among the node's and the process's names).
    juce::int64 entryCount()
    {
        const auto number = boundedCount();
        entries += number;
        if (entries > maxTreeEntries)
            fail();
        return damaged ? 0 : number;
    }

    const std::uint8_t* fixed (size_t length)
    {
        if (length > left())
        {
            fail();
            return nullptr;
        }
        const auto* start = bytes + position;
        position += length;
        return start;
    }

    juce::var value (int depth)
    {
        if (damaged)
            return {};
        const auto numBytes = boundedCount();
        if (damaged || numBytes == 0)
            return {};

        const auto marker = bytes[position++];
        // What the writer declared after the type byte; the fixed-size types read
        // their own width, as the framework does.
        const auto declared = (size_t) numBytes - 1;
        switch (marker)
        {
            case intMarker:
                if (const auto* at = fixed (4))
                    return (int) juce::ByteOrder::littleEndianInt (at);
                return {};
            case int64Marker:
                if (const auto* at = fixed (8))
                    return (juce::int64) juce::ByteOrder::littleEndianInt64 (at);
                return {};
            case doubleMarker:
                if (const auto* at = fixed (8))
                {
                    const auto raw = juce::ByteOrder::littleEndianInt64 (at);
                    double number = 0.0;
                    std::memcpy (&number, &raw, sizeof (number));
                    return number;
                }
                return {};
            case boolTrueMarker:
                return true;
            case boolFalseMarker:
                return false;
            case stringMarker:
            {
                // The writer ends the text with a terminator; what follows one is no text.
                const auto* start = fixed (declared);
                if (start == nullptr)
                    return {};
                const auto* terminator = static_cast<const std::uint8_t*> (std::memchr (start, 0, declared));
                return text (start, terminator != nullptr ? (size_t) (terminator - start) : declared);
            }
            case binaryMarker:
                if (const auto* start = fixed (declared))
                    return juce::MemoryBlock (start, declared);
                return {};
            case arrayMarker:
            {
                if (depth + 1 > maxTreeDepth)
                {
                    fail();
                    return {};
                }
                juce::Array<juce::var> items;
                const auto numItems = entryCount();
                for (juce::int64 i = 0; i < numItems && ! damaged; ++i)
                    items.add (value (depth + 1));
                return items;
            }
            default:
                // Types this reader does not know (the framework's "undefined" too) read as void.
                fixed (declared);
                return {};
        }
    }

    const std::uint8_t* bytes;
    size_t size;
    size_t position = 0;
    juce::int64 entries = 0;
    bool damaged = false;
};
} // namespace

juce::ValueTree readTree (const void* data, size_t size)
{
    return Reader (data, size).tree();
}
} // namespace QuilloState
