/*
 * Sends feedback to a local HTTP server and compares what arrives there with the result the
 * callback gets and the line the log receives. The endpoints must point at the server before a
 * send starts. Results come through the message loop, so a test has to pump messages until the
 * callback has run. The log is shared between tests, so they look at its last send line or count
 * lines before and after. Reading the tail of a log is tested separately, directly on small files.
 */
#include "app/feedback/FeedbackSender.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/net/TestEndpoints.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using quillo::test::LocalHttpServer;
using quillo::test::memberNames;

namespace
{
FeedbackSender::Payload payload (bool includeLogs)
{
    // The message holds quotes and a line feed, so it arrives intact only if the body escapes
    // both.
    return { "The grid \"froze\"\nafter a drag.", "me@example.org", "v2.3.1", "Linux 6.1", "VST3", includeLogs };
}

FeedbackSender::Result sendOnce (const FeedbackSender::Payload& p)
{
    // The sender must live until the callback has run, since its destructor aborts a running send
    // without calling back.
    FeedbackSender sender;
    std::optional<FeedbackSender::Result> result;
    sender.send (p, [&] (FeedbackSender::Result r) { result = r; });
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return result.has_value(); }, quillo::test::failureDeadline));
    // After a timeout the expectation above has already failed. Success together with an error
    // text is a pair that no test here expects from a real send.
    return result.value_or (FeedbackSender::Result { true, "no result" });
}

juce::String lastSendLine()
{
    const auto lines = quillo::test::logLinesContaining ("FeedbackSender: send ");
    // The search text itself is kept and what stands before it in the line is cut off. With no
    // send line at all the result is empty, and the comparisons in the tests fail.
    return lines.isEmpty() ? juce::String() : lines[lines.size() - 1].fromFirstOccurrenceOf ("FeedbackSender: ", true, false);
}
} // namespace

TEST (FeedbackSender, ATailStartsAtTheFirstWholeLine)
{
    const auto file = quillo::test::freshFolder ("tail").getChildFile ("some.log");
    struct Case { std::string bytes; int max; const char* tail; };
    // A file longer than max loses its first bytes, and then everything up to and including the
    // first line feed in the rest, as the rest may begin in the middle of a line. Take
    // "ab\ncdefghij", 11 bytes with a max of 10: the rest is "b\ncdefghij" and the tail
    // "cdefghij".
    const Case cases[] = {
        { "0123456789", 10, "0123456789" },    // exactly the limit: whole
        { "a\nbcdefghij", 10, "bcdefghij" },   // the first byte is cut off with its line
        { "ab\ncdefghij", 10, "cdefghij" },    // the cut line goes up to its line feed
        { "a\n\nbcdefghi", 10, "\nbcdefghi" }, // what is read starts with a line feed: only it goes
        { "abcdefghijk", 10, "" },             // no line feed: nothing
        { "", 10, "" },
    };
    for (const auto& c : cases)
    {
        quillo::test::writeBytes (file, c.bytes);
        EXPECT_EQ (FeedbackSender::readTail (file, c.max), c.tail) << c.bytes;
    }
    // A missing file and a folder both read as empty text.
    EXPECT_EQ (FeedbackSender::readTail (file.getSiblingFile ("missing.log"), 10), "");
    EXPECT_EQ (FeedbackSender::readTail (file.getParentDirectory(), 10), "");

    // At the real limit: 150,000 bytes are sent whole, one more drops the first line.
    std::string big (FeedbackSender::logTailBytes, 'x');
    // The first line is now five x and this line feed, six bytes in all.
    big[5] = '\n';
    quillo::test::writeBytes (file, big);
    EXPECT_EQ (FeedbackSender::readTail (file, FeedbackSender::logTailBytes).length(), FeedbackSender::logTailBytes);
    // The extra byte cuts off only the y. What remains is big, but it now counts as starting
    // inside a line, so its first six bytes go too: 150,000 - 6 = 149,994.
    quillo::test::writeBytes (file, "y" + big);
    EXPECT_EQ (FeedbackSender::readTail (file, FeedbackSender::logTailBytes).length(), FeedbackSender::logTailBytes - 6);
}

TEST (FeedbackSender, TheServerReceivesTheMessageTheLogTailsAndTheToken)
{
    LocalHttpServer server ([] (const auto&) { return LocalHttpServer::Reply { 201, "" }; });
    quillo::test::pointEndpointsAt (server.url (""));
    // Both logs get a line to look for. They must be written before the send for the tails to
    // contain them.
    QuilloLog::write ("[FeedbackTest] a line for the tail");
    QuilloActivity::dispatch ({ ActivityCategory::Settings, "settings.feedback.test", "Feedback test", {} });

    const auto result = sendOnce (payload (true));
    EXPECT_TRUE (result.success);
    EXPECT_EQ (result.error, "");

    ASSERT_EQ (server.requests().size(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.target, "/quillo/feedback");
    EXPECT_EQ (request.header ("content-type"), "application/json");
    // A new settings object, created after the send, returns the same token that the server
    // received, so the token is kept in the settings and not made up for each request.
    const auto token = QuilloSettings().getFeedbackToken();
    EXPECT_EQ (request.header ("x-quillo-feedback"), token.toStdString());
    EXPECT_EQ (token.length(), 64);
    EXPECT_TRUE (token.containsOnly ("0123456789abcdef"));

    const auto body = juce::JSON::parse (juce::String::fromUTF8 (request.body.data(), (int) request.body.size()));
    // The comparison covers the order of the members as well as their names.
    EXPECT_EQ (memberNames (body), juce::StringArray ({ "message", "replyEmail", "appVersion", "os", "dawWrapper", "log", "activityLog" }));
    EXPECT_EQ (body["message"].toString(), "The grid \"froze\"\nafter a drag.");
    EXPECT_EQ (body["replyEmail"].toString(), "me@example.org");
    EXPECT_TRUE (body["log"].toString().contains ("[FeedbackTest] a line for the tail"));
    EXPECT_TRUE (body["activityLog"].toString().contains ("settings.feedback.test"));
    // The line feed inside the message is escaped in JSON, so a raw one in the body can only come
    // from the layout.
    EXPECT_EQ (request.body.find ('\n') != std::string::npos, true) << "the framework's multi-line form";

    // The byte count in the log is the size of the body as the server received it.
    EXPECT_EQ (lastSendLine(), "FeedbackSender: send ok (status=201, log=yes, activity=yes, bytes="
                                   + juce::String ((juce::int64) request.body.size()) + ")");
    EXPECT_FALSE (QuilloLog::getLogFile().loadFileAsString().contains (token)) << "the token is never logged";
}

TEST (FeedbackSender, WithoutLogsTheBodyHasExactlyTheFiveFields)
{
    LocalHttpServer server ([] (const auto&) { return LocalHttpServer::Reply { 200, "" }; });
    quillo::test::pointEndpointsAt (server.url (""));
    // Gives the log some content, so that the missing member below is due to the switch and not to
    // an empty log.
    QuilloLog::write ("[FeedbackTest] not sent");

    EXPECT_TRUE (sendOnce (payload (false)).success);
    ASSERT_EQ (server.requests().size(), 1u);
    const auto body = juce::JSON::parse (juce::String (server.requests()[0].body));
    // Without logs the two members are left out altogether, not sent as empty texts.
    EXPECT_EQ (memberNames (body), juce::StringArray ({ "message", "replyEmail", "appVersion", "os", "dawWrapper" }));
    EXPECT_TRUE (lastSendLine().startsWith ("FeedbackSender: send ok (status=200, log=no, activity=no, bytes="));
}

TEST (FeedbackSender, OtherStatusesAndNoConnectionAreFailures)
{
    // A redirect is not followed: the token would go along to the host it names.
    const std::pair<int, const char*> cases[] = { { 500, "HTTP 500" }, { 404, "HTTP 404" }, { 403, "HTTP 403" }, { 307, "HTTP 307" }, { 204, "" } };
    for (const auto& [status, error] : cases)
    {
        // The init capture copies the status, as C++17 does not let a lambda capture a structured
        // binding directly.
        LocalHttpServer server ([status = status] (const LocalHttpServer::Request& request)
        {
            // The target of the redirect is this same server, taken from the host header of the
            // request. A client that followed it would come back here, and the check for exactly
            // one request below would notice.
            return LocalHttpServer::Reply { status, "", "text/plain", false, "http://" + request.header ("host") + "/elsewhere" };
        });
        quillo::test::pointEndpointsAt (server.url (""));
        const auto result = sendOnce (payload (false));
        EXPECT_EQ (result.success, status == 204) << status;
        EXPECT_EQ (result.error, error) << status;
        EXPECT_EQ (server.requests().size(), 1u) << status;
        EXPECT_TRUE (lastSendLine().startsWith (juce::String ("FeedbackSender: send ") + (status == 204 ? "ok" : "failed")
                                                + " (status=" + juce::String (status) + ","));
    }

    // Without a connection there is no HTTP status, so the log line shows 0.
    quillo::test::pointEndpointsAt (LocalHttpServer::unreachableUrl (""));
    const auto result = sendOnce (payload (false));
    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.error, "no connection");
    EXPECT_TRUE (lastSendLine().startsWith ("FeedbackSender: send failed (status=0, log=no, activity=no, bytes="));
}

TEST (FeedbackSender, ASecondSendOrTheDestructorAbortsTheRunningOneSilently)
{
    std::atomic<int> served { 0 };
    // Only the second request is answered, with 202; the first and the third are held open.
    // Members of a braced list are evaluated from left to right, so the increment for the status
    // has happened by the time served is read for the hold flag.
    LocalHttpServer server ([&] (const auto&) { return LocalHttpServer::Reply { ++served == 2 ? 202 : 200, "", "text/plain", served != 2 }; });
    quillo::test::pointEndpointsAt (server.url (""));
    // Earlier tests have logged sends too, so only the difference counts.
    const auto linesBefore = quillo::test::logLinesContaining ("FeedbackSender: send ").size();

    // Declared outside the block so that it outlives the sender, whose callbacks refer to it.
    std::vector<FeedbackSender::Result> results;
    {
        FeedbackSender sender;
        sender.send (payload (false), [&] (FeedbackSender::Result r) { results.push_back (r); });
        // The first request must have arrived before the next send. Otherwise there might be
        // nothing running to abort, and the server's count, which decides which request is
        // answered, would be off.
        ASSERT_TRUE (server.waitForRequests (1, quillo::test::failureDeadline));
        sender.send (payload (false), [&] (FeedbackSender::Result r) { results.push_back (r); });
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! results.empty(); }, quillo::test::failureDeadline));

        // A third send, still held, ends with the sender.
        sender.send (payload (false), [&] (FeedbackSender::Result r) { results.push_back (r); });
        // The same holds here: the sender may end only once the third request is at the server, or
        // the destructor would not be tested against a running send.
        ASSERT_TRUE (server.waitForRequests (3, quillo::test::failureDeadline));
    }
    // The two held connections, first and third, must be closed from the client's side: an abort
    // ends the transfer and does not just drop the callback.
    EXPECT_TRUE (server.waitForHeldClosedByClient (2, quillo::test::failureDeadline));
    quillo::test::drainQueuedMessages(); // what the sender posted before it ended

    // Three callbacks were handed over and one ran, that of the second send. An aborted send does
    // not report a failure either.
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].success);
    EXPECT_EQ (quillo::test::logLinesContaining ("FeedbackSender: send ").size(), linesBefore + 1) << "only the answered send logs";
}
