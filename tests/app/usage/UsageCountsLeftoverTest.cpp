// A tool program killed with SIGKILL while it rewrites the shared counts file: the
// counts stay whole, and the next process that counts removes the half-written file.
#include "app/paths/TemporaryFiles.h"
#include "app/settings/QuilloSettings.h"
#include "app/usage/UsageMetrics.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
juce::Array<juce::File> leftoversBeside (const juce::File& countsFile)
{
    return countsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                           "." + countsFile.getFileName() + ".*");
}
} // namespace

// Child side: counts one tool call; with the role "killed" it dies as its new counts
// file is about to replace the old one.
TEST (AppChildProcess, UsageCountsWriter)
{
    const auto role = quillo::test::childRole();
    if (role != "killed" && role != "counting")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    if (role == "killed")
        quillo::TemporaryFiles::Staged::setPlaceHook ([] (const juce::File&) { std::raise (SIGKILL); });
    UsageMetrics::recordToolUse ("child");
    quillo::TemporaryFiles::Staged::setPlaceHook (nullptr);
}

TEST (UsageCountsLeftover, AKilledWriteKeepsTheCountsAndTheNextProcessRemovesItsFile)
{
    if (! quillo::test::usageMetricsUseThisTestsFolder())
        GTEST_SKIP() << quillo::test::usageMetricsOfAnotherTest;
    QuilloSettings (quillo::test::usageMetricsFolder()).setUsageConsent ("unset");
    UsageMetrics::recordToolUse ("parent");
    const auto countsFile = UsageMetrics::instance().files().countsFile();
    const auto before = countsFile.loadFileAsString();
    ASSERT_TRUE (before.contains ("mcp.parent"));

    EXPECT_EQ (quillo::test::runChildTest ("AppChildProcess.UsageCountsWriter", { "QUILLO_TEST_CHILD_ROLE=killed" }),
               std::optional<int> (128 + SIGKILL));
    ASSERT_EQ (leftoversBeside (countsFile).size(), 1) << "the child died with its new counts written aside";
    EXPECT_TRUE (quillo::TemporaryFiles::isTemporaryName (leftoversBeside (countsFile)[0].getFileName()));
    EXPECT_EQ (countsFile.loadFileAsString(), before);

    EXPECT_EQ (quillo::test::runChildTest ("AppChildProcess.UsageCountsWriter", { "QUILLO_TEST_CHILD_ROLE=counting" }),
               std::optional<int> (0));
    EXPECT_TRUE (leftoversBeside (countsFile).isEmpty());
    EXPECT_TRUE (countsFile.loadFileAsString().contains ("mcp.child"));
}

// A counts file from before tool names were checked can hold a client's text as a key:
// the next count drops it, so it is neither sent nor read again.
TEST (UsageCountsLeftover, AClientsTextLeftAsAToolKeyIsDroppedAtTheNextCount)
{
    QuilloSettings (quillo::test::usageMetricsFolder()).setUsageConsent ("unset");
    UsageMetrics::recordToolUse ("library_query");
    const auto countsFile = UsageMetrics::instance().files().countsFile();
    auto state = juce::JSON::parse (countsFile);
    auto counts = state.getProperty ("counts", {});
    ASSERT_NE (counts.getDynamicObject(), nullptr);
    const auto clientsText = "mcp." + juce::String::repeatedString ("x", 100000);
    counts.getDynamicObject()->setProperty (juce::Identifier (clientsText), 1);
    counts.getDynamicObject()->setProperty ("env.host.Ardour", 2);
    ASSERT_TRUE (countsFile.replaceWithText (juce::JSON::toString (state)));

    UsageMetrics::recordToolUse ("library_query");
    const auto after = juce::JSON::parse (countsFile).getProperty ("counts", {});
    EXPECT_FALSE (after.hasProperty (juce::Identifier (clientsText)));
    EXPECT_EQ ((int) after.getProperty ("mcp.library_query", 0), 2);
    EXPECT_EQ ((int) after.getProperty ("env.host.Ardour", 0), 2);
    EXPECT_LT (countsFile.getSize(), 10000);
}
