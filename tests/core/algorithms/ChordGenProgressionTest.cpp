#include "core/algorithms/ChordGenAlgorithm.h"
#include "core/algorithms/ChordGenProgression.h"

#include <gtest/gtest.h>

using ChordGen::Context;
using ChordGen::Progression;
using ChordGen::Slot;

namespace
{
// A slot of one bar with these weights per pitch class (C = 0).
Slot slotWith (std::initializer_list<std::pair<int, double>> weights, int index = 0)
{
    Slot slot;
    slot.start = index * 1920;
    slot.end = slot.start + 1920;
    for (const auto& [pitchClass, weight] : weights)
        slot.weights[(size_t) pitchClass] = weight;
    slot.hasNotes = weights.size() > 0;
    if (slot.hasNotes)
        slot.lowestPitch = 72;
    return slot;
}

Context cMajorContext (std::vector<Slot> slots)
{
    Context context;
    context.slots = std::move (slots);
    return context;
}

ChordGen::UsageCounts unused (size_t slots)
{
    return ChordGen::UsageCounts (slots);
}
} // namespace

TEST (ChordGenProgression, DiatonicIntervals)
{
    const struct
    {
        int degree;
        bool minor;
        bool raise;
        const char* type;
        std::vector<int> intervals;
    } cases[] = {
        { 0, false, false, "9th", { 0, 4, 7, 11, 14 } },
        { 0, false, false, "triad", { 0, 4, 7 } },
        { 1, false, false, "7th", { 0, 3, 7, 10 } },
        { 2, false, false, "9th", { 0, 3, 7, 10 } },  // iii: a minor ninth, left out
        { 6, false, false, "triad", { 0, 3, 6 } },
        { 6, false, false, "9th", { 0, 3, 6, 10 } },
        { 4, true, true, "7th", { 0, 4, 7, 10 } },
        { 4, true, false, "7th", { 0, 3, 7, 10 } },
        { 4, true, true, "9th", { 0, 4, 7, 10 } },
        { 4, true, true, "triad", { 0, 4, 7 } },
        { 0, true, true, "triad", { 0, 3, 7 } },      // only V is raised
        { 2, true, false, "9th", { 0, 4, 7, 11, 14 } }, // minor III
        { 1, true, false, "9th", { 0, 3, 6, 10 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ChordGenAlgorithm::diatonicIntervals (c.degree, c.minor, c.raise, c.type), c.intervals)
            << c.degree << (c.minor ? " minor " : " major ") << c.raise << " " << c.type;

    EXPECT_EQ (ChordGen::chordFor (4, 0, false, false, "triad").rootPitchClass, 7);
    EXPECT_EQ (ChordGen::chordFor (2, 9, true, false, "triad").rootPitchClass, 0);
    EXPECT_EQ (ChordGen::chordFor (6, 11, false, false, "triad").rootPitchClass, 10);
}

TEST (ChordGenProgression, FitOfEveryDegreeToACAndESlot)
{
    const auto slot = slotWith ({ { 0, 1.0 }, { 4, 1.0 } });
    const double expected[] = { 1.0, 0.0, 0.25, 0.5, -0.25, 1.0, -0.25 }; // I ii iii IV V vi vii
    for (int degree = 0; degree < 7; ++degree)
    {
        const auto chord = ChordGen::chordFor (degree, 0, false, false, "triad");
        EXPECT_DOUBLE_EQ (ChordGen::fitScore (slot, chord), expected[degree]) << degree;
    }
    EXPECT_DOUBLE_EQ (ChordGen::score (slot, ChordGen::chordFor (6, 0, false, false, "triad")), -0.25 - 0.15);
    EXPECT_DOUBLE_EQ (ChordGen::fitScore (slotWith ({}), ChordGen::chordFor (0, 0, false, false, "triad")), 0.0);
}

TEST (ChordGenProgression, TiesGoToTheLowerDegree)
{
    MidiAlgorithms::RandomGenerator random (1);
    // Every fit 0: the prior and the first slot's bonus make it I.
    EXPECT_EQ (ChordGen::chooseProgression (cMajorContext ({ slotWith ({}) }), "triad", 0, random, unused (1), 0.3), Progression { 0 });
    // F and G: IV and V both fit 0.5 and share a prior; the lower final degree wins.
    EXPECT_EQ (ChordGen::chooseProgression (cMajorContext ({ slotWith ({ { 5, 1.0 }, { 7, 1.0 } }) }), "triad", 0, random, unused (1), 0.3),
               Progression { 3 });
}

TEST (ChordGenProgression, RepeatsAreCheapOnlyWithoutMelody)
{
    MidiAlgorithms::RandomGenerator random (1);
    // I fits the first bar; the empty second bar keeps I for +0.15 over the listed moves.
    EXPECT_EQ (ChordGen::chooseProgression (cMajorContext ({ slotWith ({ { 0, 1.0 }, { 4, 1.0 }, { 7, 1.0 } }), slotWith ({}, 1) }), "triad", 0,
                                            random, unused (2), 0.3),
               (Progression { 0, 0 }));
    // C and E twice: I and vi fit alike; I -> vi earns 0.05 where I -> I costs 0.05.
    const auto ce = slotWith ({ { 0, 1.0 }, { 4, 1.0 } });
    auto second = ce;
    second.start = 1920;
    second.end = 3840;
    EXPECT_EQ (ChordGen::chooseProgression (cMajorContext ({ ce, second }), "triad", 0, random, unused (2), 0.3), (Progression { 0, 5 }));
}

TEST (ChordGenProgression, UsedGoodDegreesLowerTheBar)
{
    // I and vi fit 1.0, IV 0.7: IV only comes in once I and vi have both been used here.
    const auto context = cMajorContext ({ slotWith ({ { 0, 0.7 }, { 4, 0.3 } }) });
    MidiAlgorithms::RandomGenerator random (1);

    ChordGen::UsageCounts bothUsed (1);
    bothUsed[0][0] = bothUsed[0][5] = 1;
    EXPECT_EQ (ChordGen::chooseProgression (context, "triad", 0, random, bothUsed, 1.0), Progression { 3 });

    ChordGen::UsageCounts oneUsed (1);
    oneUsed[0][0] = 1;
    EXPECT_EQ (ChordGen::chooseProgression (context, "triad", 0, random, oneUsed, 1.0), Progression { 5 });
}

TEST (ChordGenProgression, NoiseDrawsSevenValuesPerSlot)
{
    const auto context = cMajorContext ({ slotWith ({}), slotWith ({}, 1), slotWith ({}, 2) });
    MidiAlgorithms::RandomGenerator used (99), reference (99);
    ChordGen::chooseProgression (context, "triad", 2, used, unused (3), 0.3);
    for (int i = 0; i < 21; ++i)
        reference.next();
    EXPECT_EQ (used.next(), reference.next());

    MidiAlgorithms::RandomGenerator quiet (99), untouched (99);
    ChordGen::chooseProgression (context, "triad", 0, quiet, unused (3), 0.3);
    EXPECT_EQ (quiet.next(), untouched.next()); // variant 0 draws nothing
}

TEST (ChordGenProgression, AFourthDuplicateIsAccepted)
{
    // Only I reaches 0.6 of the best fit, so every attempt repeats variant 0.
    const auto context = cMajorContext ({ slotWith ({ { 0, 1.0 }, { 4, 1.0 }, { 7, 1.5 } }) });
    ChordGen::ProgressionSearch search (context);
    MidiAlgorithms::RandomGenerator first (1);
    EXPECT_EQ (search.next ("triad", 0, first), Progression { 0 });

    MidiAlgorithms::RandomGenerator second (5), reference (5);
    EXPECT_EQ (search.next ("triad", 1, second), Progression { 0 });
    for (int i = 0; i < 4 * 7; ++i) // four attempts of seven draws
        reference.next();
    EXPECT_EQ (second.next(), reference.next());
    EXPECT_EQ (search.usageCounts()[0][0], 2);
    EXPECT_EQ (search.historySoFar().size(), 2u);
}

TEST (ChordGenProgression, LaterVariantsAvoidEarlierProgressions)
{
    std::vector<Slot> slots;
    for (int i = 0; i < 4; ++i)
        slots.push_back (slotWith ({ { 0, 1.0 }, { 4, 1.0 }, { 9, 0.5 } }, i));
    const auto context = cMajorContext (slots);
    ChordGen::ProgressionSearch search (context);
    std::vector<Progression> seen;
    for (int v = 0; v < 4; ++v)
    {
        MidiAlgorithms::RandomGenerator random (1000 + (uint64_t) v);
        const auto progression = search.next ("triad", v, random);
        EXPECT_EQ (std::find (seen.begin(), seen.end(), progression), seen.end()) << "variant " << v;
        seen.push_back (progression);
    }
}
