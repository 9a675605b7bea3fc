/*
 * Moves text between strings and the fixed-size fields of the mapping. Reading stops at the first
 * NUL, at the field's end or at the first malformed character, whichever comes first. Writing cuts
 * between characters, so a shortened text still reads back as valid UTF-8.
 */
#include "registry/RegistryText.h"

#include <cstdint>
#include <cstring>

namespace quillo::registry
{
namespace
{
    bool isContinuation (unsigned char byte) noexcept
    {
        return (byte & 0xc0) == 0x80;
    }

    // Length of the longest prefix of whole, well-formed UTF-8 characters.
    size_t validUtf8Prefix (const unsigned char* text, size_t length) noexcept
    {
        size_t position = 0;
        while (position < length)
        {
            const unsigned char lead = text[position];
            size_t size = 0;
            uint32_t codePoint = 0;
            if (lead < 0x80)
                size = 1, codePoint = lead;
            else if ((lead & 0xe0) == 0xc0)
                size = 2, codePoint = lead & 0x1fu;
            else if ((lead & 0xf0) == 0xe0)
                size = 3, codePoint = lead & 0x0fu;
            else if ((lead & 0xf8) == 0xf0)
                size = 4, codePoint = lead & 0x07u;
            else
                return position;

            // A character that runs past the end is left out whole, and the loop below never reads
            // beyond length.
            if (position + size > length)
                return position;
            for (size_t i = 1; i < size; ++i)
            {
                if (! isContinuation (text[position + i]))
                    return position;
                codePoint = (codePoint << 6) | (text[position + i] & 0x3fu);
            }

            // Indexed by size: the smallest code point that needs that many bytes. The pair C0 80
            // decodes to 0, which is below 0x80, so it is refused as overlong; surrogates are
            // refused too.
            static constexpr uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
            if (codePoint < smallest[size] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return position;
            position += size;
        }
        return position;
    }
} // namespace

juce::String readText (const char* field, size_t fieldSize)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (field);
    const auto* nul = static_cast<const unsigned char*> (std::memchr (bytes, 0, fieldSize));
    // A field without a NUL is read to its full size, which is why the length goes to fromUTF8
    // explicitly.
    const size_t length = nul != nullptr ? (size_t) (nul - bytes) : fieldSize;
    const size_t valid = validUtf8Prefix (bytes, length);
    return juce::String::fromUTF8 (field, (int) valid).trim();
}

juce::String freshIdentifier()
{
    return juce::Uuid().toString();
}

void writeText (char* field, size_t fieldSize, const juce::String& text) noexcept
{
    if (fieldSize == 0)
        return;

    const char* utf8 = text.toRawUTF8();
    size_t length = std::strlen (utf8);
    if (length > fieldSize - 1)
    {
        // With a field of 5 and the bytes 61 62 63 C3 A9, length starts at 4; utf8[4] is the
        // continuation A9, so it drops to 3 and only "abc" is stored.
        length = fieldSize - 1;
        while (length > 0 && isContinuation ((unsigned char) utf8[length]))
            --length;
    }
    std::memcpy (field, utf8, length);
    std::memset (field + length, 0, fieldSize - length);
}
} // namespace quillo::registry
