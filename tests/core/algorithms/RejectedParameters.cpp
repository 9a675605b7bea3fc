/*
 * Runs process() once per table row against a source path inside the fixtures, then once more with
 * value-initialised Parameters. The JSON text labels each check, so a failure names its row.
 */
#include "tests/core/algorithms/RejectedParameters.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

namespace quillo::test
{
void expectRejected (BaseAlgorithm& algorithm, const std::vector<RejectedParameters>& cases)
{
    const auto missing = fixtureFile ("rejected/" + algorithm.getName() + "/Missing.mid");
    for (const auto& c : cases)
    {
        const auto results = algorithm.process (missing, missing.getParentDirectory(), { juce::JSON::parse (c.json), 1 });
        // Stops this helper before results[0] is read from an empty list; later rows are then not
        // run.
        ASSERT_EQ (results.size(), 1u) << c.json;
        EXPECT_EQ (results[0].error, c.error) << c.json;
        EXPECT_FALSE (results[0].success) << c.json;
        EXPECT_TRUE (results[0].outputPath.isEmpty()) << c.json;
        EXPECT_TRUE (results[0].variantLabel.isEmpty()) << c.json;
        EXPECT_FALSE (results[0].isNoop) << c.json;
    }
    // A default var is void, not an object.
    EXPECT_EQ (algorithm.process (missing, missing.getParentDirectory(), {}).front().error, "Parameters must be an object");
}
} // namespace quillo::test
