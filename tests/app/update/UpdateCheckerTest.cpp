/*
 * Checks the update check from end to end: a local HTTP server plays the update site, the settings
 * are pointed at it, and the answer is picked up by pumping the message loop. The callback arrives
 * through that loop, so a test that does not pump sees no result. Other tests look at the version
 * comparison alone, at cancelling by a second check or by destruction, and at the default
 * addresses. Endpoints have to be set before a check starts, because the checker is given no
 * address of its own.
 */
#include "app/update/UpdateChecker.h"

#include "app/settings/QuilloSettings.h"

#include "tests/app/net/TestEndpoints.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using quillo::test::LocalHttpServer;

namespace
{
// Runs one check against the current settings and waits for its answer.
UpdateChecker::Result checkOnce()
{
    // The callback writes to a local by reference, which holds because the checker is a local too
    // and ends with this function.
    UpdateChecker checker;
    std::optional<UpdateChecker::Result> result;
    checker.checkForUpdate ([&] (UpdateChecker::Result r) { result = r; });
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return result.has_value(); }, quillo::test::failureDeadline));
    // After a timeout the caller gets a default result, and the failed expectation above marks the
    // test.
    return result.value_or (UpdateChecker::Result {});
}
} // namespace

TEST (UpdateChecker, VersionsCompareFieldByFieldAsNumbers)
{
    const std::pair<const char*, bool> cases[] = {
        { "2.3.2", true },  { "2.4", true },    { "2.4.0", true },  { "3.0", true },     { "2.10.0", true },
        { " 2.3.9", true }, { "2.3.2-beta", true }, { "2.3.1.9", false }, { "2.3.1", false }, { "2.3", false },
        { "2.2.9", false }, { "1.9.9", false }, { "2", false },     { "", false },       { "v9.0.0", false },
        { "x3.5", false },  { "-3.9", false },  { "2.3.", false },  { "99999999999999.0", true },
    };
    for (const auto& [version, newer] : cases)
        EXPECT_EQ (UpdateChecker::isNewerVersion (version), newer) << version;
}

TEST (UpdateChecker, TheAnswerOfTheServerBecomesTheResult)
{
    struct Case { int status; const char* body; bool available; const char* latest; const char* error; };
    // 70000 open brackets: nesting this deep has to end as an invalid response and not exhaust the
    // stack. The string must outlive the table, which keeps a pointer into it.
    const std::string deep (70000, '[');
    // The body decides the error, not the status: a 500 with nothing in it is an empty response, a
    // 404 with HTML an invalid one. A version given as a number is accepted and read as "2.4",
    // while an empty string or an object is an invalid version.
    const Case cases[] = {
        { 200, R"({"version": "2.4.0", "notes": "x"})", true, "2.4.0", "" },
        { 200, R"({"version": "2.3.1"})", false, "2.3.1", "" },
        { 200, R"({"version": 2.4})", true, "2.4", "" },
        { 404, "<html><body>Not Found</body></html>", false, "", UpdateChecker::invalidResponse },
        { 200, "", false, "", UpdateChecker::emptyResponse },
        { 500, "", false, "", UpdateChecker::emptyResponse },
        { 200, "[1, 2]", false, "", UpdateChecker::invalidResponse },
        { 200, R"({"latest": "9.0"})", false, "", UpdateChecker::invalidResponse },
        { 200, R"({"version": ""})", false, "", UpdateChecker::invalidVersion },
        { 200, R"({"version": {"major": 9}})", false, "", UpdateChecker::invalidVersion },
        { 200, deep.c_str(), false, "", UpdateChecker::invalidResponse },
    };
    for (const auto& c : cases)
    {
        LocalHttpServer server ([&] (const auto&) { return LocalHttpServer::Reply { c.status, c.body }; });
        quillo::test::pointEndpointsAt (server.url (""));
        const auto result = checkOnce();
        EXPECT_EQ (result.updateAvailable, c.available) << c.body;
        EXPECT_EQ (result.latestVersion, c.latest) << c.body;
        EXPECT_EQ (result.error, c.error) << c.body;

        ASSERT_EQ (server.requests().size(), 1u);
        const auto request = server.requests()[0];
        EXPECT_EQ (request.method, "GET");
        const std::string prefix = "/downloads/version.json?t=";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ (request.target.rfind (prefix, 0), 0u) << request.target;
        EXPECT_GT (std::stoll (request.target.substr (prefix.size())), 1600000000000LL) << "a cache buster in ms";
    }
}

TEST (UpdateChecker, AnUnreachableServerCannotBeConnected)
{
    quillo::test::pointEndpointsAt (LocalHttpServer::unreachableUrl (""));
    const auto result = checkOnce();
    EXPECT_EQ (result.error, UpdateChecker::couldNotConnect);
    EXPECT_FALSE (result.updateAvailable);
    EXPECT_TRUE (result.latestVersion.isEmpty());
}

TEST (UpdateChecker, ASecondCheckCancelsTheFirstAndOnlyItsAnswerArrives)
{
    std::atomic<int> served { 0 };
    LocalHttpServer server ([&] (const auto&)
    {
        // The first request is never answered unless released.
        return ++served == 1 ? LocalHttpServer::Reply { 200, R"({"version": "9.9.9"})", "application/json", true }
                             : LocalHttpServer::Reply { 200, R"({"version": "2.3.5"})" };
    });
    quillo::test::pointEndpointsAt (server.url (""));

    UpdateChecker checker;
    std::vector<UpdateChecker::Result> results;
    checker.checkForUpdate ([&] (UpdateChecker::Result r) { results.push_back (r); });
    // The first request must have reached the server before the second check starts; otherwise the
    // second could be the one counted first and held.
    ASSERT_TRUE (server.waitForRequests (1, quillo::test::failureDeadline));
    checker.checkForUpdate ([&] (UpdateChecker::Result r) { results.push_back (r); });

    EXPECT_TRUE (server.waitForHeldClosedByClient (1, quillo::test::failureDeadline)) << "the first request was aborted";
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! results.empty(); }, quillo::test::failureDeadline));
    server.releaseHeld();
    // The aborted request's answer, were it read, arrives in this time.
    quillo::test::expectNothingHappensFor (std::chrono::milliseconds (50));
    // Exactly one answer, although both callbacks write to the same list: the first callback must
    // not run at all, not even with an error.
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].latestVersion, "2.3.5");
}

TEST (UpdateChecker, DestroyingTheCheckerMidRequestAbortsItWithoutACallback)
{
    LocalHttpServer server ([] (const auto&) { return LocalHttpServer::Reply { 200, R"({"version": "3.0"})", "application/json", true }; });
    quillo::test::pointEndpointsAt (server.url (""));

    bool called = false;
    // Held by pointer so that it can be destroyed while its request is still open.
    auto checker = std::make_unique<UpdateChecker>();
    checker->checkForUpdate ([&] (UpdateChecker::Result) { called = true; });
    ASSERT_TRUE (server.waitForRequests (1, quillo::test::failureDeadline));
    checker.reset();

    // The server sees its connection closed while it still holds the reply, so the destructor gave
    // the request up and did not wait for an answer.
    EXPECT_TRUE (server.waitForHeldClosedByClient (1, quillo::test::failureDeadline));
    quillo::test::drainQueuedMessages(); // what the checker posted before it ended
    EXPECT_FALSE (called);
}

TEST (UpdateChecker, TheAddressesAreSettingsWithTheMakersPaths)
{
    // A folder without settings yields the defaults. The host is left open here; the scheme of the
    // check address and the ends of the paths are fixed.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("no-settings-here");
    const QuilloSettings defaults (folder);
    EXPECT_TRUE (defaults.getUpdateCheckUrl().startsWith ("https://"));
    EXPECT_TRUE (defaults.getUpdateCheckUrl().endsWith ("/downloads/version.json"));
    EXPECT_TRUE (defaults.getChangelogUrl().endsWith ("/downloads/changelog.txt"));
    EXPECT_TRUE (defaults.getDownloadUrl().endsWith ("/downloads/Quillo.dmg"));

    // With the endpoints moved, the static addresses follow the settings and keep the same paths.
    // They are only compared as text.
    quillo::test::pointEndpointsAt ("http://127.0.0.1:9");
    EXPECT_EQ (UpdateChecker::changelogUrl(), "http://127.0.0.1:9/downloads/changelog.txt");
    EXPECT_EQ (UpdateChecker::downloadUrl(), "http://127.0.0.1:9/downloads/Quillo.dmg");
}
