/*
 * Checks usage counting by what it leaves on disk: a test starts an instance, dispatches events,
 * flushes, then parses the counts file and compares it. Those tests use a fixture folder and a
 * clock they set. The tool-call tests near the end go through the process-wide instance instead,
 * so they compare against a snapshot taken beforehand. Consent shapes the expected results: unset
 * counts without sending, denied purges and stops counting, and granted brings in the session and
 * the environment keys held back until then.
 */
#include "app/usage/UsageMetrics.h"

#include "app/settings/QuilloSettings.h"
#include "app/usage/UsageBatch.h"
#include "app/usage/UsageEnvironment.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/language/ScopedLocale.h"
#include "tests/app/usage/UsageFixture.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <thread>

using quillo::test::UsageFixture;

namespace
{
// The event names no metrics instance. It goes out through the static QuilloActivity::dispatch and
// a started instance picks it up, so the tests call this after start.
void dispatch (ActivityCategory category, const juce::String& name)
{
    QuilloActivity::dispatch ({ category, name, {}, {} });
}

// An absent key reads as 0, so callers can expect 0 for something not counted and subtract a
// snapshot that lacks the key.
int count (const UsageDiskState::Counts& counts, const juce::String& key)
{
    const auto found = counts.find (key);
    return found == counts.end() ? 0 : found->second;
}

// Parses the file afresh on each call, so the result includes what other processes have written
// since the last one.
UsageDiskState::Counts processCounts()
{
    const auto file = UsageMetrics::instance().files().countsFile();
    return UsageDiskState::fromJson (juce::JSON::parse (file.loadFileAsString())).counts;
}

int countWithPrefix (const UsageDiskState::Counts& counts, const juce::String& prefix)
{
    // Counts distinct keys and ignores their values: one matching key with the value 5 adds 1.
    int n = 0;
    for (const auto& [key, value] : counts)
        n += key.startsWith (prefix) ? 1 : 0;
    return n;
}
} // namespace

TEST (UsageMetrics, UnsetConsentCountsIntoTheFileButNeverSends)
{
    const UsageFixture fixture ("unset");
    // A server that really answers is needed here: with the fixture's closed port, an attempted
    // send would leave no trace to check.
    quillo::test::LocalHttpServer server ([] (const auto&) { return quillo::test::LocalHttpServer::Reply { 204, "" }; });
    fixture.pointUsageAt (server.url ("/quillo/usage"));
    const quillo::test::ScopedLocale german ("de");

    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    dispatch (ActivityCategory::Browse, "file.select");
    dispatch (ActivityCategory::Browse, "file.select");
    // The flush brings the dispatched counts into the file. As no library size was reported, it
    // also adds env.library.unknown, which is expected below.
    metrics->doFlush();

    const auto state = fixture.readState();
    EXPECT_EQ (state.sessions, 1);
    EXPECT_EQ (state.periodStart, UsageFixture::startMs);
    EXPECT_FALSE (state.hasClaim);
    EXPECT_EQ (count (state.counts, "Browse|file.select"), 2);
    for (const auto* key : { "System|env.host.bitwig", "System|env.arch.x86_64", "System|env.uilang.auto",
                             "System|env.uilangactive.de", "System|env.oslang.de", "System|env.library.unknown" })
        EXPECT_EQ (count (state.counts, key), 1) << key;
    // German is available as an interface language, so the active language equals the system's and
    // no fallback key appears. The Chinese locale in the next test shows the other case.
    EXPECT_EQ (countWithPrefix (state.counts, "System|env.uilangfallback."), 0);

    // Nothing is claimed however much is counted and however long ago the last send was.
    fixture.setNow (UsageFixture::startMs + 10 * UsageBatch::claimTimeToLiveMs);
    metrics->startSenderIfEligible();
    // Waiting comes before the checks, so that a sender still at work could not make its request
    // after the list was found empty.
    metrics->waitForSender();
    EXPECT_TRUE (server.requests().empty());
    EXPECT_FALSE (fixture.readState().hasClaim);

    // The file's form: members in order, counts sorted by their characters, CR LF.
    const auto text = fixture.countsFile().loadFileAsString();
    // Parsing would hide member order and line ends, so the raw text is compared. The beginning is
    // enough to show the sorting: Browse comes before System, and env.arch leads the System keys.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"periodStart\": 1700000000000,\r\n  \"sessions\": 1,\r\n  \"lastSendMs\": 0,\r\n  \"counts\": {\r\n    \"Browse|file.select\": 2,\r\n    \"System|env.arch.x86_64\": 1,"))
        << text;
    EXPECT_FALSE (text.contains ("\"claim\""));
    EXPECT_TRUE (fixture.folder.getChildFile ("usage_install.json").existsAsFile());
}

TEST (UsageMetrics, GrantingLaterAddsOneSessionAndTheDeferredEnvironmentOnce)
{
    const UsageFixture fixture ("denied-then-granted");
    fixture.setConsent ("denied");
    const quillo::test::ScopedLocale chinese ("zh");

    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    dispatch (ActivityCategory::Browse, "file.select");
    // Start has already deferred its own environment keys, so these 40 overfill the limit of 32.
    // Early ones such as env.test.0 still fit, while env.test.39 comes too late.
    for (int i = 0; i < 40; ++i)
        dispatch (ActivityCategory::System, "env.test." + juce::String (i));
    dispatch (ActivityCategory::Library, "env.not.system");
    metrics->doFlush();
    EXPECT_FALSE (fixture.countsFile().exists()) << "nothing counted while denied";

    // A recent send keeps the grant from starting a batch at once.
    UsageDiskState recent;
    recent.lastSendMs = fixture.now();
    fixture.writeState (recent);
    metrics->doConsentChanged ("granted");
    EXPECT_EQ (QuilloSettings (fixture.folder).getUsageConsent(), "granted");

    const auto state = fixture.readState();
    EXPECT_EQ (state.sessions, 1);
    EXPECT_FALSE (state.hasClaim);
    // Only environment keys are held back while denied. The file.select from that time is lost for
    // good, even after the grant.
    EXPECT_EQ (count (state.counts, "Browse|file.select"), 0);
    EXPECT_EQ (countWithPrefix (state.counts, "System|env."), (int) UsageMetrics::maxDeferredEnvKeys)
        << "the 33rd distinct environment key is dropped";
    // With a Chinese system the interface runs in English, so three keys record it: oslang.zh,
    // uilangactive.en and uilangfallback.zh for the language that was not available.
    for (const auto* key : { "System|env.host.bitwig", "System|env.uilangactive.en", "System|env.oslang.zh",
                             "System|env.uilangfallback.zh", "System|env.test.0" })
        EXPECT_EQ (count (state.counts, key), 1) << key;
    EXPECT_EQ (count (state.counts, "System|env.test.39"), 0);

    // Granting again adds no second session.
    metrics->doConsentChanged ("granted");
    EXPECT_EQ (fixture.readState().sessions, 1);
}

TEST (UsageMetrics, DenyingPurgesTheCountsAndTheClaimButKeepsTheLastSend)
{
    const UsageFixture fixture ("deny");
    // Both halves of the state hold something to purge: claimedState puts 4 under Browse|later in
    // the open counts, and the claim carries 3 of Browse|x.
    auto before = UsageFixture::claimedState (fixture.now(), 4242, { { "Browse|x", 3 } });
    before.lastSendMs = 123;
    fixture.writeState (before);

    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    const auto installId = fixture.folder.getChildFile ("usage_install.json").loadFileAsString();
    // An unknown consent text must leave the stored setting alone. It still reads unset, since
    // this fixture wrote none, so the purge checked below comes from the denial.
    metrics->doConsentChanged ("nonsense");
    EXPECT_EQ (QuilloSettings (fixture.folder).getUsageConsent(), "unset");
    metrics->doConsentChanged ("denied");

    const auto after = fixture.readState();
    EXPECT_TRUE (after.counts.empty());
    EXPECT_EQ (after.sessions, 0);
    EXPECT_EQ (after.periodStart, 0);
    EXPECT_FALSE (after.hasClaim);
    // The last send survives the purge, so denying and then granting does not make the next batch
    // due earlier.
    EXPECT_EQ (after.lastSendMs, 123);
    EXPECT_EQ (fixture.folder.getChildFile ("usage_install.json").loadFileAsString(), installId);

    dispatch (ActivityCategory::Browse, "file.select");
    metrics->doFlush();
    EXPECT_TRUE (fixture.readState().counts.empty()) << "nothing is counted after denying";
}

TEST (UsageMetrics, DenyingWritesThePurgedStateEvenWithoutACountsFile)
{
    const UsageFixture fixture ("deny-fresh");
    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    const auto countsFile = fixture.countsFile();
    // Start has already written its session into the file, so the deletion must follow it for the
    // denial to find no file.
    countsFile.deleteFile();
    metrics->doConsentChanged ("denied");

    // Existence is asserted first because the checks after it look only for empty and zero values,
    // which would prove little without a file.
    ASSERT_TRUE (countsFile.existsAsFile());
    const auto after = fixture.readState();
    EXPECT_TRUE (after.counts.empty());
    EXPECT_EQ (after.sessions, 0);
    EXPECT_EQ (after.periodStart, 0);
    EXPECT_FALSE (after.hasClaim);
}

TEST (UsageMetrics, BucketsOfTheLibraryAndTheReceivers)
{
    // Values sit at bucket edges, such as 999 and 1000. A negative library size falls into "0",
    // whereas a negative receiver count below means "unknown".
    const std::pair<int, const char*> library[] = { { -5, "0" }, { 0, "0" }, { 1, "1-999" }, { 999, "1-999" }, { 1000, "1k-9999" },
                                                    { 9999, "1k-9999" }, { 10000, "10k-99999" }, { 999999, "100k-999999" },
                                                    { 1000000, "1m_plus" } };
    for (const auto& [files, bucket] : library)
        EXPECT_EQ (UsageEnvironment::libraryBucket (files), bucket) << files;
    const std::pair<int, const char*> receivers[] = { { -1, "unknown" }, { 0, "0" }, { 1, "1" }, { 2, "2" }, { 3, "3plus" }, { 5, "3plus" } };
    for (const auto& [n, bucket] : receivers)
        EXPECT_EQ (UsageEnvironment::receiverBucket (n), bucket) << n;
}

TEST (UsageMetrics, LibraryAndOutputFactsAreReportedOncePerProcess)
{
    const UsageFixture fixture ("once");
    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    metrics->doReportLibrarySize (1000);
    // The first report wins. A size of 5 would add env.library.1-999 beside the 1k-9999 from the
    // 1000 before it.
    metrics->doReportLibrarySize (5);
    metrics->doReportOutputSnapshot ("receiver", 5);
    // Also ignored, or it would add env.output.direct next to env.output.receiver, whose 5
    // receivers became 3plus.
    metrics->doReportOutputSnapshot ("direct", -1);
    metrics->doFlush();

    const auto counts = fixture.readState().counts;
    EXPECT_EQ (count (counts, "System|env.library.1k-9999"), 1);
    EXPECT_EQ (countWithPrefix (counts, "System|env.library."), 1) << "no second size and no unknown at flush";
    EXPECT_EQ (count (counts, "System|env.output.receiver"), 1);
    EXPECT_EQ (count (counts, "System|env.receivers.3plus"), 1);
    EXPECT_EQ (countWithPrefix (counts, "System|env.output."), 1);
}

TEST (UsageMetrics, ABrokenCountsFileIsReplacedAndAMissingInstallIdIsMade)
{
    const UsageFixture fixture ("broken");
    // The outer brace is never closed. The 5 inside looks readable, but nothing is rescued from a
    // file that does not parse.
    quillo::test::writeBytes (fixture.countsFile(), "{\"counts\": {\"Browse|x\": 5},");
    // This file does parse, yet an empty id counts as missing and is replaced.
    quillo::test::writeBytes (fixture.folder.getChildFile ("usage_install.json"), "{\"installId\": \"\"}");

    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    const auto state = fixture.readState();
    EXPECT_TRUE (state.counts.empty());
    EXPECT_EQ (state.sessions, 1);

    const auto id = juce::JSON::parse (fixture.folder.getChildFile ("usage_install.json").loadFileAsString())["installId"].toString();
    // A version 4 id is random, so only its form can be checked: five groups, 8 characters in the
    // first, 12 in the last, and a third group starting with 4.
    const auto parts = juce::StringArray::fromTokens (id, "-", "");
    ASSERT_EQ (parts.size(), 5) << id;
    EXPECT_EQ (parts[0].length(), 8);
    EXPECT_EQ (parts[4].length(), 12);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef-"));
    EXPECT_EQ (parts[2][0], '4') << "version 4";

    // A good id is never changed.
    auto again = fixture.makeMetrics();
    UsageFixture::start (*again);
    EXPECT_EQ (juce::JSON::parse (fixture.folder.getChildFile ("usage_install.json").loadFileAsString())["installId"].toString(), id);
}

TEST (UsageMetrics, ANumberNoMemberHoldsReadsAsMissing)
{
    // 1e300 as a member's number leaves the member at 0; a 64-bit integer past the
    // int range still saturates an int member.
    struct Case
    {
        const char* number;
        juce::int64 asInt64;
        int asInt;
    };
    // 4294967297 is 2^32 + 1, so plain truncation to 32 bits would give 1, and INT_MAX proves
    // saturation. 1e300 lies beyond even the 64-bit range, and 12.7 loses its fraction.
    const Case cases[] { { "1e300", 0, 0 }, { "-1e300", 0, 0 }, { "4294967297", 4294967297, INT_MAX }, { "12.7", 12, 12 } };
    const UsageFixture fixture ("huge");
    for (const auto& c : cases)
    {
        const juce::String n (c.number);
        // The same number goes into every numeric member at once, in the open counts and in the
        // claim, so one read covers them all.
        quillo::test::writeBytes (fixture.countsFile(),
                                  ("{\"periodStart\": " + n + ", \"sessions\": " + n + ", \"lastSendMs\": " + n
                                   + ", \"counts\": {\"Browse|x\": " + n + "}, \"claim\": {\"claimedAt\": " + n + ", \"attempt\": " + n
                                   + ", \"ownerPid\": " + n + ", \"batchId\": \"\", \"sessions\": " + n + ", \"periodStart\": " + n
                                   + ", \"periodEnd\": " + n + ", \"events\": {\"Browse|y\": " + n + "}}}")
                                      .toStdString());
        const auto state = fixture.readState();
        // A braced list needs a single element type, so the 64-bit times are checked here and the
        // int members in the loop after it.
        for (const auto value : { state.periodStart, state.lastSendMs, state.claimedAt, state.claimPeriodStart, state.claimPeriodEnd })
            EXPECT_EQ (value, c.asInt64) << c.number;
        for (const auto value : { state.sessions, state.attempt, state.ownerPid, state.claimSessions, count (state.counts, "Browse|x"),
                                  count (state.claimEvents, "Browse|y") })
            EXPECT_EQ (value, c.asInt) << c.number;
    }
}

TEST (UsageMetrics, ToolCallsCountStraightIntoTheFileUnlessDenied)
{
    // The tool program's own process instance, over the user's data folder.
    QuilloSettings (quillo::test::usageMetricsFolder()).setUsageConsent ("unset");
    // The process-wide file may already hold counts from earlier tests, so the expectations below
    // are differences from this snapshot.
    const auto before = processCounts();
    UsageMetrics::recordToolUse ("search_files");
    // A call without a tool name still counts as use. That is why mcp.used rises by 2 while
    // mcp.search_files rises by 1; the client record below adds only its own key.
    UsageMetrics::recordToolUse ("");
    UsageMetrics::recordMcpClient ("claude");

    // No flush comes before this read: a tool count must be in the file by the time the call
    // returns.
    auto counts = processCounts();
    EXPECT_EQ (count (counts, "mcp.used") - count (before, "mcp.used"), 2);
    EXPECT_EQ (count (counts, "mcp.search_files") - count (before, "mcp.search_files"), 1);
    EXPECT_EQ (count (counts, "mcp.client.claude") - count (before, "mcp.client.claude"), 1);
    // Collects each key whose value moved, so an unexpected extra, such as an environment key,
    // fails the test too.
    juce::StringArray changed;
    for (const auto& [key, value] : counts)
        if (value != count (before, key))
            changed.add (key);
    EXPECT_EQ (changed, juce::StringArray ({ "mcp.client.claude", "mcp.search_files", "mcp.used" })) << "and no session";

    QuilloSettings (quillo::test::usageMetricsFolder()).setUsageConsent ("denied");
    UsageMetrics::recordToolUse ("search_files");
    EXPECT_EQ (count (processCounts(), "mcp.used"), count (counts, "mcp.used"));
    // The folder belongs to the whole process, so consent goes back to unset for the tests that
    // run after this one.
    QuilloSettings (quillo::test::usageMetricsFolder()).setUsageConsent ("unset");
}

// Child side of the test below.
TEST (AppChildProcess, UsageToolCounter)
{
    if (quillo::test::childRole() != "usage-counter")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    // Forty separate calls mean many small updates of the file, which gives them the chance to
    // interleave with the other writers.
    for (int i = 0; i < 40; ++i)
        UsageMetrics::recordToolUse (std::getenv ("QUILLO_TEST_TOOL"));
}

TEST (UsageMetrics, TwoProcessesAndThisOneLoseNoToolCount)
{
    if (! quillo::test::usageMetricsUseThisTestsFolder())
        GTEST_SKIP() << quillo::test::usageMetricsOfAnotherTest;
    QuilloSettings().setUsageConsent ("unset");
    const auto before = processCounts();
    std::vector<std::thread> children;
    // Sized before the threads start: each writes only its own slot, so no lock is needed and the
    // vector never moves. The slots are read only after the joins.
    std::vector<std::optional<int>> exits (2);
    for (int c = 0; c < 2; ++c)
        children.emplace_back ([&, c]
        {
            exits[(size_t) c] = quillo::test::runChildTest ("AppChildProcess.UsageToolCounter",
                                                            { "QUILLO_TEST_CHILD_ROLE=usage-counter",
                                                              "QUILLO_TEST_TOOL=child" + std::to_string (c) });
        });
    // The parent counts while the children may be running, so three writers can compete for one
    // file.
    for (int i = 0; i < 40; ++i)
        UsageMetrics::recordToolUse ("parent");
    for (auto& child : children)
        child.join();
    for (const auto& exit : exits)
        EXPECT_EQ (exit, 0);

    const auto counts = processCounts();
    // Each writer adds 40 under its own key and 40 to the shared mcp.used, which makes 3 * 40 =
    // 120. An update overwritten by another process would leave a total short.
    for (const auto& [key, added] : { std::pair<const char*, int> { "mcp.used", 120 }, { "mcp.parent", 40 }, { "mcp.child0", 40 }, { "mcp.child1", 40 } })
        EXPECT_EQ (count (counts, key) - count (before, key), added) << key;
}
