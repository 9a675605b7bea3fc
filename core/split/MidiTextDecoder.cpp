#include "core/split/MidiTextDecoder.h"

namespace
{
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence. U+FFFD itself also sends the text to the byte-wise reading.
bool isCleanUtf8 (const juce::uint8* data, int length)
{
    for (int i = 0; i < length;)
    {
        const auto lead = data[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        juce::uint32 code = 0;
        juce::uint32 minimum = 0;
        if ((lead & 0xE0) == 0xC0)
            extra = 1, code = lead & 0x1Fu, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, code = lead & 0x0Fu, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, code = lead & 0x07u, minimum = 0x10000;
        else
            return false;

        if (i + extra >= length)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = data[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }

        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFD)
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

juce::String MidiTextDecoder::decodeBytes (const juce::uint8* data, int length)
{
    if (data == nullptr || length <= 0)
        return {};

    if (isCleanUtf8 (data, length))
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), length);

    juce::String latin1;
    latin1.preallocateBytes ((size_t) length * 2);
    for (int i = 0; i < length; ++i)
        latin1 += juce::String::charToString ((juce::juce_wchar) data[i]);
    return latin1;
}
