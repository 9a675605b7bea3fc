/*
 * Chooses how to read a text event's bytes: as UTF-8 when they are valid and hold no encoded
 * U+FFFD, else as Latin-1.
 */
#include "core/split/MidiTextDecoder.h"

#include "app/text/Utf8Text.h"

namespace
{
// U+FFFD in the text also sends it to the byte-wise reading.
bool holdsReplacementCharacter (const juce::uint8* data, int length)
{
    for (int i = 0; i + 2 < length; ++i)
        if (data[i] == 0xEF && data[i + 1] == 0xBF && data[i + 2] == 0xBD)
            return true;
    return false;
}
} // namespace

juce::String MidiTextDecoder::decodeBytes (const juce::uint8* data, int length)
{
    // Returns an empty string before data is read.
    if (data == nullptr || length <= 0)
        return {};

    if (quillo::text::isValidUtf8 (data, (size_t) length) && ! holdsReplacementCharacter (data, length))
        return quillo::text::decodeUtf8Replacing (data, (size_t) length);
    return quillo::text::decodeLatin1 (data, (size_t) length);
}
