#pragma once

#include <cstdint>

// A small portable random generator (splitmix64): a seed gives the same stream on every
// platform and standard library, which keeps seeded layouts reproducible. One owner.
class SplitMix64
{
public:
    explicit SplitMix64 (std::uint64_t seed) noexcept : state (seed) {}

    std::uint64_t next() noexcept
    {
        state += 0x9e3779b97f4a7c15ULL;
        auto z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1) from the top 53 bits.
    double unit() noexcept { return (double) (next() >> 11) * 0x1.0p-53; }

    // Uniform below count (count > 0), by multiply and shift rather than a slow modulo.
    std::uint64_t below (std::uint64_t count) noexcept
    {
        return (std::uint64_t) (((unsigned __int128) next() * count) >> 64);
    }

private:
    std::uint64_t state;
};
