/*
 * Runs HttpRequest against a local server whose reply each test chooses, and compares both the
 * response and what the server received. A request that gets no answer, or is aborted, reports
 * opened as false. The last test covers RequestWorker, which runs a job on another thread and
 * hands results to the message thread, where a cancel flag can still hold them back.
 */
#include "app/net/HttpRequest.h"
#include "app/net/RequestWorker.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using quillo::net::HttpRequest;
using quillo::test::LocalHttpServer;

namespace
{
// The body is copied into the options by its length, so the caller's string need not outlive the
// call.
HttpRequest::Options postTo (const std::string& url, const std::string& body)
{
    HttpRequest::Options options;
    options.address = url;
    options.extraHeaders = "Content-Type: application/json\r\nx-test: yes";
    options.postBody = juce::MemoryBlock (body.data(), body.size());
    options.readBody = true;
    return options;
}
} // namespace

TEST (HttpRequest, APostArrivesWithItsHeadersAndBodyAndTheAnswerIsRead)
{
    LocalHttpServer server ([] (const auto&) { return LocalHttpServer::Reply { 202, "accepted", "text/plain" }; });
    // Larger than curl's threshold for "Expect: 100-continue".
    const std::string body = "{\"big\": \"" + std::string (5000, 'x') + "\"}";
    HttpRequest request;
    const auto response = request.perform (postTo (server.url ("/in?keep=1"), body));

    EXPECT_TRUE (response.opened);
    EXPECT_EQ (response.status, 202);
    EXPECT_EQ (response.body, "accepted");
    ASSERT_EQ (server.requests().size(), 1u);
    const auto received = server.requests()[0];
    EXPECT_EQ (received.method, "POST");
    EXPECT_EQ (received.target, "/in?keep=1");
    EXPECT_EQ (received.header ("content-type"), "application/json");
    EXPECT_EQ (received.header ("x-test"), "yes");
    EXPECT_EQ (received.body, body);
}

TEST (HttpRequest, NoAnswerMeansNothingOpened)
{
    HttpRequest request;
    // Nothing answers at this address, so the status stays 0 and cannot be mistaken for an HTTP
    // code.
    const auto response = request.perform (postTo (LocalHttpServer::unreachableUrl ("/in"), "{}"));
    EXPECT_FALSE (response.opened);
    EXPECT_EQ (response.status, 0);
}

TEST (HttpRequest, ALongAnswerIsCutAtTheLimit)
{
    LocalHttpServer server ([] (const auto&) { return LocalHttpServer::Reply { 200, std::string (100000, 'a') }; });
    HttpRequest request;
    HttpRequest::Options options;
    options.address = server.url ("/big");
    options.readBody = true;
    // The server sends 100000 characters, of which the first 1000 are kept; the cut is not
    // reported as a failure here.
    options.maxBodyBytes = 1000;
    EXPECT_EQ (request.perform (options).body.length(), 1000);
}

TEST (HttpRequest, AnAbortEndsARequestTheServerNeverAnswers)
{
    // The last field makes the server hold the connection open without answering, so only the
    // abort can end the request.
    LocalHttpServer server ([] (const auto&) { return LocalHttpServer::Reply { 200, "late", "text/plain", true }; });
    HttpRequest request;
    // Starts with opened set to true, so the check below passes only if perform really returned a
    // result.
    quillo::net::HttpResponse response { true, 1, "untouched" };
    std::thread worker ([&] { response = request.perform (postTo (server.url ("/hold"), "{}")); });

    // Waiting until the request has arrived makes the abort hit one that is under way, not one yet
    // to start.
    ASSERT_TRUE (server.waitForRequests (1, std::chrono::seconds (20)));
    request.abort();
    worker.join();
    EXPECT_FALSE (response.opened);
    EXPECT_TRUE (server.waitForHeldClosedByClient (1, std::chrono::seconds (20))) << "the connection was dropped, not answered";

    // Once aborted, nothing more is sent.
    request.perform (postTo (server.url ("/again"), "{}"));
    // The count is still the 1 from "/hold"; the aborted state is not reset by a new perform.
    EXPECT_EQ (server.requests().size(), 1u);
}

TEST (RequestWorker, AStoppedJobDeliversNothing)
{
    quillo::net::RequestWorker worker;
    std::atomic<int> delivered { 0 };
    std::atomic<bool> posted { false };
    worker.start ([&] (const quillo::net::CancelFlag& cancel, HttpRequest&)
    {
        quillo::net::RequestWorker::deliver (cancel, [&] { ++delivered; });
        posted = true;
    });
    worker.wait();
    ASSERT_TRUE (posted);
    // The delivery is queued but has not run, because this thread has not pumped messages yet.
    // Stopping now must cancel it, so draining the queue leaves the count at 0.
    worker.stop(); // after posting, before the message thread ran the delivery
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (delivered, 0);

    // A stopped worker can be started again, with a cancel flag that is not already set. The count
    // reaches 1 from this job alone, as the first delivery was dropped.
    worker.start ([&] (const quillo::net::CancelFlag& cancel, HttpRequest&)
    {
        quillo::net::RequestWorker::deliver (cancel, [&] { ++delivered; });
    });
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return delivered == 1; }, std::chrono::seconds (20)));
}
