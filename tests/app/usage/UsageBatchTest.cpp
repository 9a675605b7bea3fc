/*
 * Checks how counted usage becomes a batch sent over HTTP, and how a claim in the state file keeps
 * several instances from sending the same counts twice. A test writes a state file, starts a
 * metrics object against a local server, waits for its sender and reads the file again. Counts
 * first move into a claim, then the request goes out, and a 2xx answer removes the claim; after a
 * failure it stays for a later try. Time comes from the fixture's clock, so limits are tested to
 * the millisecond without waiting. The consent, the state and the server address must be in place
 * before the metrics start.
 */
#include "app/usage/UsageBatch.h"
#include "app/usage/UsageMetrics.h"

#include "app/json/JsonReader.h"
#include "app/platform/BinaryInfo.h"
#include "app/platform/ProcessInfo.h"
#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/language/ScopedLocale.h"
#include "tests/app/usage/UsageFixture.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using quillo::test::LocalHttpServer;
using quillo::test::UsageFixture;

namespace
{
LocalHttpServer::Reply answer (int status)
{
    return { status, "" };
}

// A granted fixture whose counts are due for a batch: counted, last sent long ago.
UsageFixture grantedWithCounts (const juce::String& name, juce::int64 sinceLastSend)
{
    // The period began one hour before the fixture's start time. Three sessions are on file, so
    // the one a test starts makes four.
    UsageFixture fixture (name);
    fixture.setConsent ("granted");
    UsageDiskState state;
    state.periodStart = UsageFixture::startMs - 3600000;
    state.sessions = 3;
    state.counts = { { "Browse|file.select", 2 }, { "Library|scan.start", 1 } };
    state.lastSendMs = UsageFixture::startMs - sinceLastSend;
    fixture.writeState (state);
    return fixture;
}

// The id of a process that has ended.
int endedProcessId()
{
    quillo::test::ChildProcessPipe child;
    // If the child cannot be started the answer is 0, which the caller's test also uses as the
    // unknown owner, so the test then covers that case twice.
    if (! child.start ("/bin/true"))
        return 0;
    const int pid = (int) child.processId();
    // Waiting for the exit is what makes the id that of an ended process.
    child.waitForExit (quillo::test::failureDeadline);
    return pid;
}

// The body is raw bytes, so it is decoded with its length and needs no terminator.
juce::var bodyOf (const LocalHttpServer::Request& request)
{
    return juce::JSON::parse (juce::String::fromUTF8 (request.body.data(), (int) request.body.size()));
}

// Puts the id, attempt, time and owner of a claim in one line, so a single comparison shows that
// none of the four changed.
std::string claimText (const UsageDiskState& s)
{
    if (! s.hasClaim)
        return "no claim";
    return s.batchId.toStdString() + " attempt " + std::to_string (s.attempt) + " at " + std::to_string (s.claimedAt)
           + " by " + std::to_string (s.ownerPid);
}
} // namespace

TEST (UsageBatch, NothingCountedMeansNothingClaimedOrSent)
{
    UsageFixture fixture ("empty");
    fixture.setConsent ("granted");
    LocalHttpServer server ([] (const auto&) { return answer (204); });
    fixture.pointUsageAt (server.url ("/quillo/usage"));

    auto metrics = fixture.makeMetrics();
    // Starting counts a session and some events, but with nothing on file that alone must not lead
    // to a batch.
    UsageFixture::start (*metrics); // the session's events stay in memory
    metrics->waitForSender();
    EXPECT_TRUE (server.requests().empty());
    EXPECT_FALSE (fixture.readState().hasClaim);
}

TEST (UsageBatch, ANewBatchWaitsFiveMinutesAfterTheLastSend)
{
    // Both sides of the limit: 299999 ms after the last send is too early, 300000 ms is just
    // enough.
    for (const auto& [since, sent] : { std::pair<juce::int64, bool> { 299999, false }, { 300000, true } })
    {
        auto fixture = grantedWithCounts ("spacing", since);
        LocalHttpServer server ([] (const auto&) { return answer (204); });
        fixture.pointUsageAt (server.url ("/quillo/usage"));

        auto metrics = fixture.makeMetrics();
        UsageFixture::start (*metrics);
        metrics->waitForSender();
        ASSERT_EQ (server.requests().size(), sent ? 1u : 0u) << since;
        const auto state = fixture.readState();
        EXPECT_FALSE (state.hasClaim) << since;
        if (! sent)
        {
            // Too early: both counts stay in the file. The session is still added, 3 + 1 = 4, so
            // it is not lost to the later batch.
            EXPECT_EQ (state.counts.size(), 2u);
            EXPECT_EQ (state.sessions, 4);
            continue;
        }

        // Sent and recorded: the counts moved into the batch, a new period began.
        EXPECT_TRUE (state.counts.empty());
        EXPECT_EQ (state.sessions, 0);
        // The new period starts at the very moment the batch was sent, leaving no gap between the
        // two.
        EXPECT_EQ (state.periodStart, fixture.now());
        EXPECT_EQ (state.lastSendMs, fixture.now());

        const auto request = server.requests()[0];
        EXPECT_EQ (request.method, "POST");
        EXPECT_EQ (request.target, "/quillo/usage");
        EXPECT_EQ (request.header ("content-type"), "application/json");
        const auto token = QuilloSettings (fixture.folder).getUsageIngestToken();
        EXPECT_EQ (request.header ("x-quillo-ingest"), token.toStdString());
        // The token is 64 lower-case hex digits. The header above is compared with the one read
        // from the same settings folder.
        EXPECT_TRUE (token.length() == 64 && token.containsOnly ("0123456789abcdef"));
        EXPECT_EQ (request.body.find ('\n'), std::string::npos) << "one line";

        const auto body = bodyOf (request);
        // The names are compared as a list, so the order of the members counts as well as their
        // presence.
        EXPECT_EQ (quillo::test::memberNames (body), juce::StringArray ({ "installId", "appVersion", "os", "dawWrapper", "periodStart",
                                                                          "periodEnd", "sessions", "batchId", "events" }));
        // The id is read back from its own file, which ties the sent batch to what is stored on
        // disk.
        const auto installId = juce::JSON::parse (fixture.folder.getChildFile ("usage_install.json").loadFileAsString())["installId"];
        EXPECT_EQ (body["installId"], installId);
        EXPECT_EQ (body["appVersion"].toString(), "v2.3.1");
        EXPECT_EQ (body["os"].toString(), "Linux 6.1");
        EXPECT_EQ (body["dawWrapper"].toString(), "VST3");
        EXPECT_EQ ((juce::int64) body["periodStart"], UsageFixture::startMs - 3600000);
        EXPECT_EQ ((juce::int64) body["periodEnd"], fixture.now());
        // The three sessions on file plus the one just started.
        EXPECT_EQ ((int) body["sessions"], 4);
        EXPECT_EQ (body["batchId"].toString().length(), 32);
        EXPECT_TRUE (body["batchId"].toString().containsOnly ("0123456789abcdef"));
        // Only the two counts from the file are in the batch; events of the session that has just
        // begun are not.
        EXPECT_EQ (juce::JSON::toString (body["events"], true), R"({"Browse|file.select": 2, "Library|scan.start": 1})");

        const auto okLines = quillo::test::logLinesContaining ("UsageMetrics: usage batch sent ok (batchId=" + body["batchId"].toString() + ")");
        EXPECT_EQ (okLines.size(), 1);
        EXPECT_FALSE (quillo::test::logLinesContaining (token).size() > 0) << "the token is never logged";
    }
}

TEST (UsageBatch, AClaimIsLeftAloneForTenMinutesWhileItsOwnerLives)
{
    // The owner is this very process, so it is certainly alive and only the age of the claim can
    // free it.
    const int owner = quillo::platform::currentProcessId();
    // One millisecond under ten minutes the claim is respected; at exactly 600000 ms it is taken
    // over.
    for (const auto& [age, resent] : { std::pair<juce::int64, bool> { 599999, false }, { 600000, true } })
    {
        UsageFixture fixture ("ttl");
        fixture.setConsent ("granted");
        LocalHttpServer server ([] (const auto&) { return answer (500); });
        fixture.pointUsageAt (server.url ("/quillo/usage"));
        const auto before = UsageFixture::claimedState (fixture.now() - age, owner, { { "Browse|x", 9 } });
        fixture.writeState (before);

        auto metrics = fixture.makeMetrics();
        // Called directly with its four texts, the last being the host name, instead of through
        // the fixture's start.
        metrics->doInitOnce ("v2.3.1", "Linux 6.1", "VST3", "bitwig");
        metrics->waitForSender();
        const auto state = fixture.readState();
        ASSERT_EQ (server.requests().size(), resent ? 1u : 0u) << age;
        if (! resent)
        {
            // Id, attempt, time and owner are all as they were written, so a claim that is
            // respected is not touched.
            EXPECT_EQ (claimText (state), claimText (before));
            continue;
        }

        // Sent again as the same batch; the failure keeps the claim for a later try.
        const auto body = bodyOf (server.requests()[0]);
        EXPECT_EQ (body["batchId"].toString(), before.batchId);
        // Sessions, period and events come from the claim as it was stored, not from what has been
        // counted since.
        EXPECT_EQ ((int) body["sessions"], 7);
        EXPECT_EQ ((juce::int64) body["periodStart"], before.claimPeriodStart);
        EXPECT_EQ ((juce::int64) body["periodEnd"], before.claimPeriodEnd);
        EXPECT_EQ (juce::JSON::toString (body["events"], true), R"({"Browse|x": 9})");
        // A take-over keeps the batch id, raises the attempt by one and stamps the claim with the
        // present time and owner, which starts a new ten minutes.
        EXPECT_EQ (claimText (state), before.batchId.toStdString() + " attempt 4 at " + std::to_string (fixture.now()) + " by "
                                          + std::to_string (owner));
        // A failed send also counts as the last send, so it delays the next new batch too.
        EXPECT_EQ (state.lastSendMs, fixture.now());
        EXPECT_EQ (state.counts.at ("Browse|later"), 4) << "what was counted meanwhile waits for the next batch";
        EXPECT_GE (quillo::test::logLinesContaining ("UsageMetrics: usage batch send failed, will retry after TTL (fail-silent)").size(), 1);
    }
}

TEST (UsageBatch, AClaimOfAnEndedOrUnknownOwnerIsTakenAtOnce)
{
    // Either owner frees the claim although it was made this very moment: age plays no part once
    // the owner is known to be gone or was never known.
    for (const int owner : { endedProcessId(), 0 })
    {
        UsageFixture fixture ("dead-owner");
        fixture.setConsent ("granted");
        LocalHttpServer server ([] (const auto&) { return answer (204); });
        fixture.pointUsageAt (server.url ("/quillo/usage"));
        fixture.writeState (UsageFixture::claimedState (fixture.now(), owner, { { "Browse|x", 9 } }));

        auto metrics = fixture.makeMetrics();
        UsageFixture::start (*metrics);
        metrics->waitForSender();
        ASSERT_EQ (server.requests().size(), 1u) << owner;
        // The batch goes out under the id it was claimed with, not under a new one.
        EXPECT_EQ (bodyOf (server.requests()[0])["batchId"].toString(), "0123456789abcdef0123456789abcdef");
        EXPECT_FALSE (fixture.readState().hasClaim) << owner;
    }
}

TEST (UsageBatch, AStaleClaimWithoutEventsIsDroppedAndNothingSent)
{
    UsageFixture fixture ("stale-empty");
    fixture.setConsent ("granted");
    LocalHttpServer server ([] (const auto&) { return answer (204); });
    fixture.pointUsageAt (server.url ("/quillo/usage"));
    // The claim is exactly at its time limit, so it is stale whether or not a process with id 1 is
    // running, and it holds no events.
    fixture.writeState (UsageFixture::claimedState (fixture.now() - UsageBatch::claimTimeToLiveMs, 1, {}));

    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    metrics->waitForSender();
    EXPECT_TRUE (server.requests().empty());
    const auto state = fixture.readState();
    EXPECT_FALSE (state.hasClaim);
    // Dropping the claim must not take the open counts with it; they stay for a later batch.
    EXPECT_EQ (state.counts.at ("Browse|later"), 4);
}

TEST (UsageBatch, OnlyTwoHundredsClearTheClaim)
{
    struct Case { int status; bool cleared; };
    // 0 is no HTTP status: it picks the unreachable address below, so a failed connection is
    // treated like a refused batch.
    for (const auto& c : { Case { 204, true }, Case { 200, true }, Case { 404, false }, Case { 500, false }, Case { 0, false } })
    {
        auto fixture = grantedWithCounts ("status", UsageBatch::minimumSpacingMs);
        LocalHttpServer server ([status = c.status] (const auto&) { return answer (status); });
        fixture.pointUsageAt (c.status == 0 ? LocalHttpServer::unreachableUrl ("/quillo/usage") : server.url ("/quillo/usage"));

        auto metrics = fixture.makeMetrics();
        UsageFixture::start (*metrics);
        metrics->waitForSender();
        const auto state = fixture.readState();
        EXPECT_EQ (state.hasClaim, ! c.cleared) << c.status;
        // Written for every outcome, success or not.
        EXPECT_EQ (state.lastSendMs, fixture.now()) << c.status;
        if (! c.cleared)
        {
            // Both counts moved into the claim and stay there, so a failure loses nothing.
            EXPECT_EQ (state.claimEvents.size(), 2u) << "the counts wait in the claim";
        }
    }
}

TEST (UsageBatch, ALateResultAfterATakeOverWritesNothing)
{
    auto fixture = grantedWithCounts ("late", UsageBatch::minimumSpacingMs);
    std::atomic<int> served { 0 };
    // The first request hangs until released; the take-over's fails at once.
    LocalHttpServer server ([&] (const auto&) { return ++served == 1 ? LocalHttpServer::Reply { 204, "", "text/plain", true } : answer (500); });
    fixture.pointUsageAt (server.url ("/quillo/usage"));

    auto first = fixture.makeMetrics();
    UsageFixture::start (*first);
    // The request is at the server and held there, so the claim read next is the one made before
    // any answer came.
    ASSERT_TRUE (server.waitForRequests (1, quillo::test::failureDeadline));
    const auto claimedFirst = fixture.readState();
    ASSERT_TRUE (claimedFirst.hasClaim);

    // Another instance, ten minutes later, finds the claim stale and takes it over.
    fixture.setNow (fixture.now() + UsageBatch::claimTimeToLiveMs);
    // Both instances live in this one process, so the owner counts as alive and only the moved
    // clock makes the claim stale.
    auto second = fixture.makeMetrics();
    UsageFixture::start (*second);
    second->waitForSender();
    const auto takenOver = fixture.readState();
    // Same id, second attempt: the server is sent one batch twice and not two different ones.
    EXPECT_EQ (takenOver.batchId, claimedFirst.batchId);
    EXPECT_EQ (takenOver.attempt, 2);
    EXPECT_EQ (takenOver.lastSendMs, fixture.now());

    // The first request now succeeds, but its claim is gone: nothing is recorded.
    server.releaseHeld();
    // The first sender finishes only now, with a 204 that would normally clear the claim. It must
    // notice that the attempt on file is no longer its own.
    first->waitForSender();
    EXPECT_EQ (claimText (fixture.readState()), claimText (takenOver));
    EXPECT_EQ (fixture.readState().lastSendMs, takenOver.lastSendMs);
    // A log line saying "sent ok" would be wrong as well, since that result was not recorded.
    EXPECT_TRUE (quillo::test::logLinesContaining ("usage batch sent ok (batchId=" + claimedFirst.batchId + ")").isEmpty());
}

TEST (UsageBatch, DenyingStopsTheRunningSendAtOnce)
{
    auto fixture = grantedWithCounts ("deny-running", UsageBatch::minimumSpacingMs);
    LocalHttpServer server ([] (const auto&) { return LocalHttpServer::Reply { 204, "", "text/plain", true }; });
    fixture.pointUsageAt (server.url ("/quillo/usage"));

    auto metrics = fixture.makeMetrics();
    UsageFixture::start (*metrics);
    // Consent is withdrawn only once the request is open, so there is a running send to stop.
    ASSERT_TRUE (server.waitForRequests (1, quillo::test::failureDeadline));
    metrics->doConsentChanged ("denied");
    EXPECT_TRUE (server.waitForHeldClosedByClient (1, quillo::test::failureDeadline)) << "the request was aborted, not waited for";
    const auto state = fixture.readState();
    // Denying clears the claim as well as the open counts, so the held batch cannot be picked up
    // again later.
    EXPECT_FALSE (state.hasClaim);
    EXPECT_TRUE (state.counts.empty());
}

TEST (UsageBatch, ThePreviewShowsTheNextBatchAndMergesWhatWasInMemory)
{
    // No consent is set in this test: writing the preview does not depend on it, and no server is
    // needed.
    UsageFixture fixture ("preview");
    const auto preview = fixture.folder.getChildFile ("usage_send_preview.json");
    auto metrics = fixture.makeMetrics();
    EXPECT_FALSE (metrics->doWritePayloadPreview (preview)) << "not before initOnce";

    // Set before the start and kept to the end of the test, because the session's events record
    // the language: env.oslang.en and env.uilangactive.en in the text below.
    const quillo::test::ScopedLocale english ("en");
    UsageFixture::start (*metrics);
    QuilloActivity::dispatch ({ ActivityCategory::Playback, "audition.start", {}, {} });
    // Moves the end of the period to 1700000000000 + 5000, so that it differs from the start in
    // the expected text.
    fixture.setNow (fixture.now() + 5000);
    ASSERT_TRUE (metrics->doWritePayloadPreview (preview));

    const auto installId = juce::JSON::parse (fixture.folder.getChildFile ("usage_install.json").loadFileAsString())["installId"].toString();
    // Compared as whole text, which fixes the order of the members, the spacing and the
    // placeholder for the batch id. Only the install id and the architecture vary from run to run
    // and are filled in.
    EXPECT_EQ (preview.loadFileAsString(),
               "{\"installId\": \"" + installId + "\", \"appVersion\": \"v2.3.1\", \"os\": \"Linux 6.1\", \"dawWrapper\": \"VST3\", "
               "\"periodStart\": 1700000000000, \"periodEnd\": 1700000005000, \"sessions\": 1, \"batchId\": \"(assigned at send time)\", "
               "\"events\": {\"Playback|audition.start\": 1, \"System|env.arch." + quillo::platform::binaryArchitecture() + "\": 1, "
               "\"System|env.host.bitwig\": 1, \"System|env.oslang.en\": 1, \"System|env.uilang.auto\": 1, \"System|env.uilangactive.en\": 1}}");
    EXPECT_EQ (fixture.readState().counts.at ("Playback|audition.start"), 1) << "merged into the file by the preview";

    // While a batch is claimed the preview is that batch.
    fixture.writeState (UsageFixture::claimedState (fixture.now(), 4242, { { "Browse|x", 9 } }));
    // The claim written above belongs to another process id, and the preview shows it all the
    // same.
    ASSERT_TRUE (metrics->doWritePayloadPreview (preview));
    const auto claimed = juce::JSON::parse (preview.loadFileAsString());
    EXPECT_EQ (claimed["batchId"].toString(), "0123456789abcdef0123456789abcdef");
    // The end of the claimed period, 800 seconds before the start time, and not the current time
    // the first preview used.
    EXPECT_EQ ((juce::int64) claimed["periodEnd"], UsageFixture::startMs - 800000);
    EXPECT_EQ (juce::JSON::toString (claimed["events"], true), R"({"Browse|x": 9})");
}

// Texts no JSON string holds as they stand (control characters, DEL) in the
// identity and in count keys: the batch and its preview stay JSON of the standard
// and carry every text unchanged.
TEST (UsageBatch, ThePayloadAndThePreviewAreStandardJsonForAnyText)
{
    // Three control characters and DEL, then plain text past ASCII with a character outside the
    // basic plane as a counterpart.
    for (const juce::String& odd : { juce::String::charToString (0x07), juce::String::charToString (0x01),
                                    juce::String::charToString (0x1f), juce::String::charToString (0x7f),
                                    juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb9") })
    {
        // Shown as hex because most of these texts cannot be read in a test log.
        SCOPED_TRACE (juce::String::toHexString (odd.toUTF8(), (int) odd.getNumBytesAsUTF8()).toStdString());
        const UsageBatch::Identity identity { "id" + odd, "v1" + odd, "Linux" + odd, "VST3" + odd };
        auto claimed = UsageFixture::claimedState (UsageFixture::startMs, 1, { { "Browse|" + odd, 2 } });
        // The same state without its claim. The events then have to come from the open counts,
        // which is the preview's other path.
        auto unclaimed = claimed;
        unclaimed.clearClaim();
        unclaimed.counts = { { "Browse|" + odd, 3 } };
        // The payload is built from the claim's events and the preview from the counts, so both
        // writers have to escape names and values.
        for (const auto& text : { UsageBatch::buildPayload (claimed, identity), UsageBatch::previewText (unclaimed, identity, 5) })
        {
            juce::var body;
            // A parser held to the standard is used on purpose: a lenient one could accept a raw
            // control character and hide a missing escape.
            ASSERT_TRUE (quillo::json::parseStandard (text, body).wasOk()) << text;
            EXPECT_EQ (body["installId"].toString(), identity.installId);
            EXPECT_EQ (body["appVersion"].toString(), identity.appVersion);
            EXPECT_EQ (body["os"].toString(), identity.os);
            EXPECT_EQ (body["dawWrapper"].toString(), identity.dawWrapper);
            // The odd text sits in a member name here, so names must survive the round trip as
            // well as values.
            EXPECT_EQ (quillo::test::memberNames (body["events"]), juce::StringArray ("Browse|" + odd));
        }
    }
}

// Members of the two usage files that hold what no process writes: an object or
// an array where an id belongs reads as no id, and the lowest 64-bit time as no
// time; a due batch is still sent, with ids that stay the same from read to read.
TEST (UsageBatch, DamagedIdsAndTimesInTheFilesReadAsMissing)
{
    // The id of this process, so the last case has an owner that is alive.
    const auto owner = std::to_string (quillo::platform::currentProcessId());
    // Taking this from any present-day time overflows a signed 64-bit number: 1700000000000 +
    // 9223372036854775808 is above the largest value. An age must not be worked out from it.
    const std::string lowest = "-9223372036854775808";
    // A last send at 0 lies far more than five minutes back, so this state is due at once.
    const std::string due = R"({"periodStart": 1, "sessions": 1, "lastSendMs": 0, "counts": {"Browse|x": 1}})";
    // Builds the file as text, because the damaged values have no place in the typed state. The
    // batch id goes in as raw JSON, so a caller who means a string brings the quotes along.
    const auto claimWith = [] (const std::string& batchId, const std::string& claimedAt, const std::string& ownerPid)
    {
        return R"({"periodStart": 1, "sessions": 0, "lastSendMs": 0, "counts": {}, "claim": {"claimedAt": )" + claimedAt
               + R"(, "attempt": 1, "ownerPid": )" + ownerPid + R"(, "batchId": )" + batchId
               + R"(, "sessions": 2, "periodStart": 3, "periodEnd": 4, "events": {"Browse|y": 5}}})";
    };
    struct Case
    {
        const char* what;
        std::string counts;
        std::string install;
        // The id the server must receive. An empty text stands for a damaged one, which is sent
        // empty and not replaced.
        const char* batchId; // nullptr: a new one
    };
    // The claims with a damaged batch id have time 0 and owner 0, so they are free to take at
    // once. In the last case the owner lives, and only reading the lowest time as no time frees
    // the claim.
    const Case cases[] {
        { "an object as the install id", due, R"({"installId": {"a": 1}})", nullptr },
        { "an array as the install id", due, R"({"installId": [1, 2]})", nullptr },
        { "an object as the batch id", claimWith (R"({"a": 1})", "0", "0"), "", "" },
        { "an array as the batch id", claimWith ("[]", "0", "0"), "", "" },
        { "the lowest time as the last send", R"({"periodStart": 1, "sessions": 1, "lastSendMs": )" + lowest
                                                  + R"(, "counts": {"Browse|x": 1}})",
          "", nullptr },
        { "the lowest time as a live owner's claim", claimWith (R"("0123456789abcdef0123456789abcdef")", lowest, owner), "",
          "0123456789abcdef0123456789abcdef" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UsageFixture fixture ("damaged");
        fixture.setConsent ("granted");
        LocalHttpServer server ([] (const auto&) { return answer (204); });
        fixture.pointUsageAt (server.url ("/quillo/usage"));
        // Written as bytes, past the fixture's own writer, so the damage reaches the reader
        // unchanged.
        quillo::test::writeBytes (fixture.countsFile(), c.counts);
        const auto installFile = fixture.folder.getChildFile ("usage_install.json");
        // Without an install text the file is not written, and the run has to create it.
        if (! c.install.empty())
            quillo::test::writeBytes (installFile, c.install);

        auto metrics = fixture.makeMetrics();
        UsageFixture::start (*metrics);
        metrics->waitForSender();
        ASSERT_EQ (server.requests().size(), 1u);
        const auto body = bodyOf (server.requests()[0]);

        const auto installId = juce::JSON::parse (installFile.loadFileAsString())["installId"];
        // Whatever the file held before, it must hold a string now, so that the next read finds
        // the same id.
        ASSERT_TRUE (installId.isString());
        EXPECT_EQ (installId.toString().length(), 36) << "a new id replaced what was no id";
        // The id sent and the id stored are the same; a new one made at each read would differ
        // here.
        EXPECT_EQ (body["installId"].toString(), installId.toString());
        if (c.batchId == nullptr)
            EXPECT_EQ (body["batchId"].toString().length(), 32);
        else
            EXPECT_EQ (body["batchId"].toString(), c.batchId);
        // This holds for the empty batch id too: the result still finds its claim and clears it,
        // otherwise the batch would be sent again.
        EXPECT_FALSE (fixture.readState().hasClaim) << "the sent batch's result was recorded against its own claim";
    }
}
