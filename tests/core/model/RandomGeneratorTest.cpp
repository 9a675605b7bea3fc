/*
 * Pins the random draws to exact values, so that a stored seed gives the same variation again.
 * Most tests run a plain std::mt19937 with the same seed beside the generator and repeat its
 * arithmetic by hand. Comparing whole engines afterwards shows that both used the same number of
 * outputs; one output more or less would shift every later draw. The last test covers seeds built
 * from a clock reading, a path and a tag.
 */
#include "core/model/RandomGenerator.h"

#include <gtest/gtest.h>

using MidiAlgorithms::makeTimeSeed;
using MidiAlgorithms::makeTimeSeedAt;
using MidiAlgorithms::RandomGenerator;
using MidiAlgorithms::uniformInt;

TEST (RandomGenerator, SeedRepeatsDrawsExactly)
{
    RandomGenerator a (12345), b (12345);
    EXPECT_EQ (a.seed, 12345u);
    for (int i = 0; i < 200; ++i)
    {
        const auto x = a.next();
        EXPECT_EQ (x, b.next());
        EXPECT_GE (x, 0.0);
        EXPECT_LT (x, 1.0);
        EXPECT_EQ (a.nextInt (-3, 17), b.nextInt (-3, 17));
    }
    EXPECT_EQ (a.engine, b.engine);
}

TEST (RandomGenerator, DrawsFollowTheFixedRule)
{
    RandomGenerator generator (12345);
    std::mt19937 reference (12345u);

    // A real draw is (a + b * 2^32) / 2^64 of two outputs, a first.
    const double a = reference(), b = reference();
    // The two outputs are taken in separate initialisers, which run left to right. Two calls
    // inside one sum would have no fixed order.
    EXPECT_EQ (generator.next(), (a + b * 4294967296.0) / 18446744073709551616.0);

    // An integer draw keeps the low bits an outcome needs and rejects values out of range.
    for (int round = 0; round < 50; ++round)
    {
        // 10 to 15 has six outcomes, which need three bits. Low bits of 6 or 7 are drawn again and
        // 3 gives 13, so the reference must reject in the same way to stay in step.
        uint32_t value;
        do
            value = reference() & 7u;
        while (value > 5u);
        EXPECT_EQ (generator.nextInt (10, 15), 10 + (int) value);
    }

    // Golden values: later variations must repeat these on every compiler.
    RandomGenerator golden (42);
    // These three draws share one engine, so their order is part of the expected values.
    EXPECT_EQ (golden.engine(), 1608637542u);
    EXPECT_EQ (golden.nextInt (0, 99), 51);
    EXPECT_EQ (golden.next(), 0.18343478789336848);
}

TEST (RandomGenerator, IntegerDrawEdges)
{
    std::mt19937 engine (7u), untouched (7u);
    EXPECT_EQ (uniformInt (engine, 4, 4), 4);
    // A reversed range returns its first bound.
    EXPECT_EQ (uniformInt (engine, 9, 2), 9);
    EXPECT_EQ (engine, untouched); // nothing drawn

    // The whole 32-bit range returns one output unchanged.
    const auto output = untouched();
    // The sum is made in 64 bits because an output can exceed the int range: output 0 gives the
    // lowest int, 2^31 gives 0.
    EXPECT_EQ (uniformInt (engine, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
               (int) ((int64_t) std::numeric_limits<int>::min() + (int64_t) output));
    EXPECT_EQ (engine, untouched);
}

TEST (RandomGenerator, MarkovParamsUseFiveOutputsWhenTheNameIsAcceptedAtOnce)
{
    // The order matters: the drawn index picks the name.
    const std::vector<juce::String> names { "random", "weak-velocity", "offbeat", "density-based", "melodic-contour", "harmonic-importance" };
    int acceptedAtOnce = 0;

    for (uint64_t seed = 1; seed <= 64; ++seed)
    {
        RandomGenerator generator (seed);
        std::mt19937 reference ((uint32_t) seed);
        // Four outputs are used before the name is drawn. Each rejected index costs one more, so a
        // seed uses 5 + extra outputs.
        for (int i = 0; i < 4; ++i)
            reference();
        int extra = 0;
        uint32_t index;
        while ((index = reference() & 7u) > 5u)
            ++extra;

        const auto draw = generator.generateMarkovParams();
        EXPECT_EQ (draw.filterType, names[index]);
        EXPECT_EQ (generator.engine, reference) << seed;
        acceptedAtOnce += extra == 0 ? 1 : 0;
    }
    // Makes sure that at least one seed took the path without a rejection.
    EXPECT_GT (acceptedAtOnce, 0);
}

TEST (RandomGenerator, TimeSeeds)
{
    const juce::String path ("/music/a.mid"), tag ("markov");
    // hashCode is signed, so it is made unsigned before its low byte is taken.
    const auto pathByte = (uint64_t) ((uint32_t) path.hashCode() & 0xffu);
    const auto tagByte = (uint64_t) ((uint32_t) tag.hashCode() & 0xffu);

    // The clock keeps its low 16 bits. The path byte is XORed into bits 8 to 15, so 0x0f would
    // turn 0x5678 into 0x5978; the tag byte fills bits 16 to 23.
    EXPECT_EQ (makeTimeSeedAt (0x12345678u, {}, {}), 0x5678u);
    EXPECT_EQ (makeTimeSeedAt (0x12345678u, path, {}), 0x5678u ^ (pathByte << 8));
    EXPECT_EQ (makeTimeSeedAt (0x12345678u, {}, tag), 0x5678u | (tagByte << 16));
    EXPECT_EQ (makeTimeSeedAt (0x12345678u, path, tag), (0x5678u ^ (pathByte << 8)) | (tagByte << 16));
    // Any clock reading, even one past the signed range, stays within 24 bits.
    EXPECT_LT (makeTimeSeedAt (std::numeric_limits<uint64_t>::max(), path, tag), 1u << 24);

    // These read the real clock, so only the range can be checked: 16 bits without a tag, 24 with
    // one.
    EXPECT_LT (makeTimeSeed(), 65536u);
    EXPECT_LT (makeTimeSeed (path, tag), 1u << 24);

    const RandomGenerator clockSeeded (0);
    EXPECT_LT (clockSeeded.seed, 65536u);
}
