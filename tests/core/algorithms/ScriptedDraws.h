#pragma once

#include "core/model/RandomGenerator.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace quillo::test
{
// A generator whose next draws are chosen by the test: the engine's state is
// loaded so that its next outputs are the given words (at most 624 of them;
// the state text with its position is the standard library's own format).
class ScriptedDraws
{
public:
    // One next() that returns the largest double at or below u on a 2^-32 grid.
    ScriptedDraws& real (double u)
    {
        outputs.push_back (0);
        outputs.push_back ((uint32_t) std::floor (u * 4294967296.0));
        return *this;
    }

    ScriptedDraws& reals (std::initializer_list<double> values)
    {
        for (const auto u : values)
            real (u);
        return *this;
    }

    // One nextInt (lo, hi) that returns value.
    ScriptedDraws& integer (int value, int lo)
    {
        outputs.push_back ((uint32_t) (value - lo));
        return *this;
    }

    MidiAlgorithms::RandomGenerator generator() const
    {
        MidiAlgorithms::RandomGenerator random (1);
        std::ostringstream state;
        for (size_t i = 0; i < 624; ++i)
            state << (i < outputs.size() ? untemper (outputs[i]) : 0u) << ' ';
        state << 0;
        std::istringstream in (state.str());
        in >> random.engine;
        return random;
    }

private:
    static uint32_t untemper (uint32_t y)
    {
        y ^= y >> 18;
        y ^= (y << 15) & 0xefc60000u;
        auto x = y;
        for (int i = 0; i < 5; ++i)
            x = y ^ ((x << 7) & 0x9d2c5680u);
        y = x;
        x = y;
        for (int i = 0; i < 3; ++i)
            x = y ^ (x >> 11);
        return x;
    }

    std::vector<uint32_t> outputs;
};
} // namespace quillo::test
