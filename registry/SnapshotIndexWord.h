#pragma once

#include <cstdint>

namespace quillo::registry
{
// The encoding of a receiver slot's snapshot index word: bits 0-1 name the middle
// buffer, bit 2 marks it fresh, bits 3-31 carry the low 29 bits of the slot's
// stream generation. Every write of the word carries the generation it was made
// in, so a compare-and-swap prepared before an owner change fails after it instead
// of swapping against the next owner's buffers. Any thread.
struct SnapshotIndexWord
{
    static constexpr int32_t freshFlag = 4;
    static constexpr int32_t indexMask = 3;
    static constexpr int generationShift = 3;
    static constexpr uint32_t generationMask = (1u << (32 - generationShift)) - 1u;

    static constexpr int32_t make (uint32_t index, bool fresh, uint32_t generation) noexcept
    {
        return (int32_t) (((generation & generationMask) << generationShift) | (fresh ? (uint32_t) freshFlag : 0u)
                          | (index & (uint32_t) indexMask));
    }

    static constexpr uint32_t middle (int32_t word) noexcept { return (uint32_t) (word & indexMask); }
    static constexpr bool isFresh (int32_t word) noexcept { return (word & freshFlag) != 0; }

    // Whether the word was written in this stream generation (compared modulo 2^29).
    static constexpr bool belongsTo (int32_t word, uint32_t generation) noexcept
    {
        return ((uint32_t) word >> generationShift) == (generation & generationMask);
    }
};

static_assert (SnapshotIndexWord::make (2, false, 0) == 2);
static_assert (SnapshotIndexWord::make (1, true, 0xffffffffu) == (int32_t) 0xfffffffdu);
static_assert (SnapshotIndexWord::belongsTo (SnapshotIndexWord::make (0, true, 6), 6));
static_assert (! SnapshotIndexWord::belongsTo (SnapshotIndexWord::make (0, true, 6), 8));
} // namespace quillo::registry
