/*
 * Pins down how one class index is drawn from a row of logits: a temperature of zero or below
 * takes the maximum, otherwise top-k and top-p narrow the classes and the engine decides. One draw
 * cannot show which classes a filter kept, so the filter tests collect the results of many seeds
 * and compare the set with the classes that should remain.
 */
#include "core/neural/Sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
// The classes drawn from one logit vector over many engine seeds.
std::set<int> drawnClasses (const std::vector<float>& logits, double temperature, int topK, double topP)
{
    std::set<int> seen;
    // Fixed seeds make the set repeatable. 400 draws are enough for the rarest class expected
    // here: logit 1 beside 5, 4 and 4 has a share of about 1 percent, some four hits.
    for (uint32_t seed = 1; seed <= 400; ++seed)
    {
        std::mt19937 engine (seed);
        seen.insert (Sampler::sample (logits.data(), (int) logits.size(), temperature, topK, topP, &engine));
    }
    return seen;
}

// At temperature 1 the softmax of these logs gives back the probabilities passed in, as long as
// they sum to 1.
std::vector<float> logitsOf (const std::vector<double>& probabilities)
{
    std::vector<float> logits;
    for (const auto p : probabilities)
        logits.push_back ((float) std::log (p));
    return logits;
}
} // namespace

TEST (Sampler, GreedyTakesTheFirstMaximumWithoutTheEngine)
{
    const std::vector<float> tie { 1.0f, 3.0f, 3.0f };
    std::mt19937 engine (5);
    const auto before = engine;
    EXPECT_EQ (Sampler::sample (tie.data(), 3, 0.0, 0, 0.0, &engine), 1);
    EXPECT_EQ (Sampler::sample (tie.data(), 3, -1.0, 0, 0.0, &engine), 1);
    // Comparing the engines compares their whole state, so even one number drawn would show.
    EXPECT_EQ (engine, before);

    const float single = 7.0f;
    EXPECT_EQ (Sampler::sample (&single, 1, 0.0, 0, 0.0, &engine), 0);
    EXPECT_EQ (Sampler::sample (&single, 1, 1.0, 0, 0.0, &engine), 0);
}

TEST (Sampler, TopKKeepsEveryClassEqualToTheThreshold)
{
    // The second largest logit is 4 and two classes hold it, so k = 2 leaves three classes. k = 0
    // switches the filter off.
    EXPECT_EQ (drawnClasses ({ 5.0f, 4.0f, 4.0f, 1.0f }, 1.0, 2, 0.0), (std::set<int> { 0, 1, 2 }));
    EXPECT_EQ (drawnClasses ({ 5.0f, 4.0f, 4.0f, 1.0f }, 1.0, 0, 0.0), (std::set<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (drawnClasses ({ 1.0f, 2.0f, 1.5f }, 1.5, 1, 0.0), (std::set<int> { 1 }));
}

TEST (Sampler, TopPKeepsTheSmallestHeadReachingIt)
{
    const auto logits = logitsOf ({ 0.6, 0.3, 0.1 });
    // 0.6 alone reaches 0.5, while 0.7 needs 0.6 + 0.3.
    EXPECT_EQ (drawnClasses (logits, 1.0, 0, 0.5), (std::set<int> { 0 }));
    EXPECT_EQ (drawnClasses (logits, 1.0, 0, 0.7), (std::set<int> { 0, 1 }));
    // 1 and 0 switch the filter off.
    EXPECT_EQ (drawnClasses (logits, 1.0, 0, 1.0), (std::set<int> { 0, 1, 2 }));
    EXPECT_EQ (drawnClasses (logits, 1.0, 0, 0.0), (std::set<int> { 0, 1, 2 }));
}

TEST (Sampler, EqualEnginesGiveEqualPicksAndANullEngineIsSeededWithZero)
{
    std::vector<float> logits (40);
    for (size_t i = 0; i < logits.size(); ++i)
        logits[i] = (float) (i % 7) * 0.3f;

    // Both engines must advance by the same amount in each call, or the picks would part within
    // the 200 rounds.
    std::mt19937 a (1234), b (1234);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (Sampler::sample (logits.data(), 40, 0.9, 0, 0.0, &a), Sampler::sample (logits.data(), 40, 0.9, 0, 0.0, &b));

    std::mt19937 zero (0);
    const auto expected = Sampler::sample (logits.data(), 40, 0.9, 0, 0.0, &zero);
    // Each call without an engine starts again from seed 0, so the pick repeats and does not move
    // on.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (Sampler::sample (logits.data(), 40, 0.9, 0, 0.0, nullptr), expected);
}

TEST (Sampler, LargeLogitsDoNotOverflowAndTemperatureShapesTheDraw)
{
    // exp (10000) overflows a double. The gap of 50 divided by 1.5 leaves class 1 a share near
    // e^-33, too small to turn up.
    EXPECT_EQ (drawnClasses ({ 10000.0f, 9950.0f, -10000.0f }, 1.5, 0, 0.0), (std::set<int> { 0 }));

    // Over the same engines, a low temperature picks the leader more often than a high one.
    const std::vector<float> logits { 1.0f, 0.5f, 0.0f };
    int sharp = 0, flat = 0;
    for (uint32_t seed = 1; seed <= 2000; ++seed)
    {
        // Equal seeds leave the temperature as the one difference. Class 0 has a share of about 67
        // percent at 0.5 and 45 percent at 1.5, so the expected gap of some 430 picks clears the
        // margin of 200.
        std::mt19937 e1 (seed), e2 (seed);
        sharp += Sampler::sample (logits.data(), 3, 0.5, 0, 0.0, &e1) == 0;
        flat += Sampler::sample (logits.data(), 3, 1.5, 0, 0.0, &e2) == 0;
    }
    EXPECT_GT (sharp, flat + 200);
}
