#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstring>

// The registry's fixed-size text fields: NUL-terminated UTF-8, compared after
// trimming, exactly and case-sensitively. Callers hold the registry lock or own
// the field. Any thread (not the audio thread: these allocate).
namespace quillo::registry
{
// The text up to the first NUL (never past the field), trimmed. Bytes that are not
// valid UTF-8, which only a damaged file holds, end the text.
juce::String readText (const char* field, size_t fieldSize);

// Stores at most fieldSize - 1 bytes, cut before a partial character, and zeroes
// the rest of the field, so the last byte is always a NUL.
void writeText (char* field, size_t fieldSize, const juce::String& text) noexcept;

// 32 lower-case hexadecimal digits of a new random UUID: session ids, owner tokens
// and receiver uuids.
juce::String freshIdentifier();

template <size_t N>
juce::String readText (const char (&field)[N])
{
    return readText (field, N);
}

template <size_t N>
void writeText (char (&field)[N], const juce::String& text) noexcept
{
    writeText (field, N, text);
}

template <size_t N>
bool textEquals (const char (&field)[N], const juce::String& text)
{
    return readText (field, N) == text;
}

template <size_t N>
void clearText (char (&field)[N]) noexcept
{
    std::memset (field, 0, N);
}
} // namespace quillo::registry
