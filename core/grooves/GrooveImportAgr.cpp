// The note records of an Ableton groove file (".agr"): a binary serialisation
// of which only the "MidiNoteEvent" arrays are read.
#include "core/grooves/GrooveImport.h"

#include <cstring>

namespace
{
constexpr uint8_t magic[] { 0xAB, 0x1E, 0x56, 0x78 };
// A length byte of 13, then the class name.
constexpr uint8_t noteEventTag[] { 0x0D, 'M', 'i', 'd', 'i', 'N', 'o', 't', 'e', 'E', 'v', 'e', 'n', 't' };
// 14 bytes: the length byte and the 13 letters. The array is no string literal, so there is no
// terminator to subtract.
constexpr size_t tagSize = sizeof (noteEventTag);
// Time as a double at byte 0, duration as a double at 8, velocity as a float at 16 and a flag byte
// at 24.
constexpr size_t recordSize = 25;
constexpr uint32_t maxNotes = 100000;

// Copies the bytes because p may be unaligned, and reads them as little-endian on every host.
uint32_t readU32 (const uint8_t* p)
{
    uint32_t value;
    std::memcpy (&value, p, sizeof value);
    return juce::ByteOrder::swapIfBigEndian (value);
}

double readF64 (const uint8_t* p)
{
    uint64_t bits;
    std::memcpy (&bits, p, sizeof bits);
    bits = juce::ByteOrder::swapIfBigEndian (bits);
    double value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

float readF32 (const uint8_t* p)
{
    const auto bits = readU32 (p);
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

bool inRange (double value, double lo, double hi)
{
    return value >= lo && value <= hi; // false for NaN
}

// The notes of the record array behind the tag at `at`; false to go on searching.
bool readRecords (const uint8_t* data, size_t size, size_t at, std::vector<GrooveImport::AgrNote>& notes)
{
    // The count lies six bytes before the tag, which is why parseAgr starts its search at offset
    // 6.
    const auto count = readU32 (data + at - 6);
    if (count < 1 || count > maxNotes)
        return false;
    const auto first = at + tagSize;
    // The caller has checked that the tag fits, so the subtraction cannot wrap. With a count of at
    // least 1 this also covers the read of the first duration: 40 records need 1000 bytes.
    if ((uint64_t) count * recordSize > size - first)
        return false;

    // Stricter than the loop below, which lets a duration be 0 or reach 256: a first look that
    // turns away bytes that only resemble an array.
    const auto firstDuration = readF64 (data + first + 8);
    if (! (firstDuration > 0.0 && firstDuration <= 100.0))
        return false;

    std::vector<GrooveImport::AgrNote> found;
    for (uint32_t k = 0; k < count; ++k)
    {
        const auto* record = data + first + (size_t) k * recordSize;
        const auto time = readF64 (record);
        const auto duration = readF64 (record + 8);
        const auto velocity = readF32 (record + 16);
        // One value out of range rejects the whole array. The notes gather in a local vector, so
        // the caller's stays untouched until the array has passed.
        if (! inRange (time, -0.01, 256.0) || ! inRange (duration, 0.0, 256.0) || ! inRange (velocity, 0.0, 127.5))
            return false;
        if (record[24] != 0)
            found.push_back ({ time, duration, velocity });
    }
    // An array whose records all have a zero flag byte counts as not found, and the search moves
    // on to the next tag.
    if (found.empty())
        return false;
    notes = std::move (found);
    return true;
}
} // namespace

bool GrooveImport::parseAgr (const juce::MemoryBlock& block, std::vector<AgrNote>& notes)
{
    notes.clear();
    const auto* data = static_cast<const uint8_t*> (block.getData());
    const auto size = block.getSize();
    if (size < tagSize || std::memcmp (data, magic, sizeof magic) != 0)
        return false;

    // Goes byte by byte, as the tag may start at any offset, and stops at the first array that
    // passes; later arrays are not read.
    for (size_t i = 6; i + tagSize <= size; ++i)
        if (std::memcmp (data + i, noteEventTag, tagSize) == 0 && readRecords (data, size, i, notes))
            return true;
    return false;
}
