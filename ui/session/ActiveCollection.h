#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace quillo::ui
{
// One active collection of a browse source. param holds the key text for Key, the genre name
// for Genre and the smart collection's id for Flexible; tempoIdx the bucket (0 .. 2) for Tempo.
struct ActiveCollection
{
    // The numbers are stored in saved tabs and settings: never renumber.
    enum class Kind : std::int32_t
    {
        All = 0,
        Favorites = 1,
        Recent = 2,
        Unrated = 3,
        Key = 4,
        Tempo = 5,
        Genre = 6,
        Flexible = 7
    };

    Kind kind = Kind::All;
    juce::String param;
    int tempoIdx = 0;

    bool operator== (const ActiveCollection&) const = default;

    // The kind a stored number names; nothing for a number outside the enumeration.
    static std::optional<Kind> kindFromStored (int stored) noexcept
    {
        if (stored < static_cast<int> (Kind::All) || stored > static_cast<int> (Kind::Flexible))
            return std::nullopt;
        return static_cast<Kind> (stored);
    }

    // The number a kind is stored as.
    static int storedKind (Kind k) noexcept { return static_cast<int> (k); }
};
} // namespace quillo::ui
