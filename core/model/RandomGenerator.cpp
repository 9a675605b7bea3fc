/*
 * Turns a seed into repeatable integers, reals and Markov settings. Every draw advances the one
 * engine, so the number and order of draws are part of the result: adding or moving one changes
 * all that follow for the same seed.
 */
#include "core/model/RandomGenerator.h"

#include <array>
#include <cmath>

namespace MidiAlgorithms
{
namespace
{
    uint32_t lowByteOfHash (const juce::String& text)
    {
        return (uint32_t) text.hashCode() & 0xffu;
    }
} // namespace

uint64_t makeTimeSeedAt (uint64_t millisSinceEpoch, const juce::String& path, const juce::String& tag)
{
    // Clock 0x12345 leaves 0x2345; a path byte of 0x0f makes it 0x2c45, and a tag byte of 0xab
    // then gives 0xab2c45.
    auto seed = millisSinceEpoch & 0xffffu;

    if (path.isNotEmpty())
        seed ^= (uint64_t) lowByteOfHash (path) << 8;

    if (tag.isNotEmpty())
        seed = (seed & ~(uint64_t) 0xff0000u) | ((uint64_t) lowByteOfHash (tag) << 16);

    return seed;
}

uint64_t makeTimeSeed (const juce::String& path, const juce::String& tag)
{
    return makeTimeSeedAt ((uint64_t) juce::Time::currentTimeMillis(), path, tag);
}

int uniformInt (std::mt19937& engine, int lo, int hi)
{
    if (hi <= lo)
        return lo;

    // Taken in 64 bits, since hi - lo can overflow an int.
    const auto span = (uint64_t) ((int64_t) hi - (int64_t) lo); // r - 1
    if (span >= 0xffffffffu)
        return (int) ((int64_t) lo + (int64_t) engine());

    int bits = 0;
    // The smallest mask covering span: 5 needs 3 bits, so the mask is 7 and draws of 6 or 7 are
    // repeated.
    while (bits < 32 && (span >> bits) != 0)
        ++bits;
    const auto mask = bits >= 32 ? 0xffffffffu : ((1u << bits) - 1u);

    for (;;)
    {
        const uint64_t value = (uint32_t) engine() & mask;
        if (value <= span)
            return (int) ((int64_t) lo + (int64_t) value);
    }
}

double RandomGenerator::UnitDistribution::operator() (std::mt19937& engine) const
{
    // Separate statements fix which output is the low half; inside one expression the order of the
    // calls would be unspecified.
    const auto a = (double) engine();
    const auto b = (double) engine();
    auto sum = a;
    sum += b * 4294967296.0;
    auto value = sum / 18446744073709551616.0;
    // Rounding can reach 1.0 exactly; the interval stays half-open.
    if (value >= 1.0)
        value = std::nextafter (1.0, 0.0);
    return low + (high - low) * value;
}

// The engine is built from the stored seed, so seed must stay declared before it. Only the low 32
// bits reach the engine.
RandomGenerator::RandomGenerator (uint64_t requestedSeed)
    : seed (requestedSeed != 0 ? requestedSeed : makeTimeSeed()),
      engine ((uint32_t) (seed & 0xffffffffu))
{
}

double RandomGenerator::next()
{
    return unitDistribution (engine);
}

int RandomGenerator::nextInt (int lo, int hi)
{
    return uniformInt (engine, lo, hi);
}

MarkovParams RandomGenerator::generateMarkovParams()
{
    static const std::array<const char*, 6> filters { "random", "weak-velocity", "offbeat",
                                                      "density-based", "melodic-contour", "harmonic-importance" };
    MarkovParams params;
    params.randomness = next();
    params.filterStrength = next();
    params.filterType = filters[(size_t) nextInt (0, 5)];
    return params;
}
} // namespace MidiAlgorithms
