/*
 * Bytes are checked here before the framework decodes them as UTF-8. Replacing and escaping share
 * one mending loop and differ only in what they write for a bad byte; input that is valid
 * throughout skips the loop. File loading and the repair of an existing string both end in the
 * replacing decoder, while Latin-1 needs no check because each byte is a character by itself.
 */
#include "app/text/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace quillo::text
{
namespace
{
// Length of the valid sequence at data[i], or 0 when it is invalid.
size_t validSequenceLength (const unsigned char* data, size_t size, size_t i)
{
    const auto lead = data[i];
    if (lead < 0x80)
        return 1;

    size_t extra = 0;
    std::uint32_t code = 0;
    // The smallest code point that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, and
    // is refused as overlong.
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
        extra = 1, code = lead & 0x1Fu, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, code = lead & 0x0Fu, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, code = lead & 0x07u, minimum = 0x10000;
    else
        return 0;

    // The last continuation byte sits at i + extra, so this must hold before the loop reads any of
    // them.
    if (i + extra >= size)
        return 0;
    for (size_t k = 1; k <= extra; ++k)
    {
        const auto next = data[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return extra + 1;
}

// Rebuilt from checked pieces: valid runs as they are, each bad byte as the
// writer puts it, so the framework only ever sees valid UTF-8.
template <typename WriteBadByte>
juce::String decodeMendingBadBytes (const void* data, size_t size, WriteBadByte&& writeBadByte)
{
    if (data == nullptr || size == 0)
        return {};
    if (isValidUtf8 (data, size))
        return juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);

    const auto* bytes = static_cast<const unsigned char*> (data);
    // Only a starting capacity: the stream grows when mended bytes take more room than the bytes
    // they replace.
    juce::MemoryOutputStream clean (size + 16);
    for (size_t i = 0; i < size;)
    {
        if (const auto length = validSequenceLength (bytes, size, i); length > 0)
        {
            clean.write (bytes + i, length);
            i += length;
        }
        else
        {
            writeBadByte (clean, bytes[i]);
            // Steps one byte, not a whole sequence, so what follows is checked afresh: E2 82 41
            // gives two mended bytes and then "A".
            ++i;
        }
    }
    return juce::String::fromUTF8 (static_cast<const char*> (clean.getData()), (int) clean.getDataSize());
}
} // namespace

bool isValidUtf8 (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size;)
    {
        // Eight plain ASCII bytes at a time: most texts are nothing else.
        if (std::uint64_t word = 0; i + sizeof (word) <= size)
        {
            // Copied rather than read through a cast pointer, since the bytes may start at any
            // alignment.
            std::memcpy (&word, bytes + i, sizeof (word));
            // The mask is the top bit of each of the eight bytes, so the test works in either byte
            // order.
            if ((word & 0x8080808080808080ull) == 0)
            {
                i += sizeof (word);
                continue;
            }
        }
        // Reached by a word with a byte of 0x80 or above and by a tail shorter than eight bytes;
        // after one sequence the word test is tried again.
        const auto length = validSequenceLength (bytes, size, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

juce::String decodeUtf8Replacing (const void* data, size_t size)
{
    return decodeMendingBadBytes (data, size, [] (juce::MemoryOutputStream& out, unsigned char)
    {
        static constexpr unsigned char replacement[] { 0xEF, 0xBF, 0xBD }; // U+FFFD
        out.write (replacement, sizeof (replacement));
    });
}

juce::String escapeInvalidUtf8 (const void* data, size_t size)
{
    return decodeMendingBadBytes (data, size, [] (juce::MemoryOutputStream& out, unsigned char byte)
    {
        static constexpr char digits[] = "0123456789ABCDEF";
        // No terminator in the array, so sizeof is exactly the four characters to write.
        const char escape[] { '\\', 'x', digits[byte >> 4], digits[byte & 0x0F] };
        out.write (escape, sizeof (escape));
    });
}

juce::String escapeInvalidUtf8 (const std::string& bytes)
{
    return escapeInvalidUtf8 (bytes.data(), bytes.size());
}

juce::String decodeUtf8Replacing (const char* nullTerminated)
{
    return nullTerminated == nullptr ? juce::String() : decodeUtf8Replacing (nullTerminated, std::strlen (nullTerminated));
}

juce::String withValidUtf8 (const juce::String& text)
{
    // Counted as bytes: the framework's own count decodes, and bad sequences skew it.
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);
    return isValidUtf8 (bytes, size) ? text : decodeUtf8Replacing (bytes, size);
}

juce::String decodeLatin1 (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    juce::String text;
    // Code points up to 0xFF take at most two bytes in UTF-8, so the appends below need not
    // reallocate.
    text.preallocateBytes (size * 2);
    for (size_t i = 0; i < size; ++i)
        text += juce::String::charToString ((juce::juce_wchar) bytes[i]);
    return text;
}

juce::String loadTextFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    size_t size = bytes.getSize();
    // The size is tested first, so a shorter file is not read past its end. A file with nothing
    // but the mark is left with size 0 and gives an empty text.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        data += 3, size -= 3;
    return decodeUtf8Replacing (data, size);
}
} // namespace quillo::text
