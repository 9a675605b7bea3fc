// The server's thread over real connections: one client at a time, the 4000 ms
// request limit, the stop path with a hand-off pending or a blocked accept, a
// host whose message loop is gone, and hang-ups and signals that must not end
// the server or the host.
#include "master/loopback/LoopbackCommandServer.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/LoopbackWire.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <future>
#include <pthread.h>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using quillo::test::authedRequest;

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

bool pings (int port)
{
    return (bool) quillo::test::exchange (port, R"({"cmd":"ping"})").json.getProperty ("ok", false);
}

TEST (LoopbackServerLifecycleTest, ClientsAreServedInTurnAndAStalledOneHoldsTheNextForItsLimit)
{
    auto server = quillo::test::startLoopbackServer();
    const int port = server->getPort();
    EXPECT_TRUE (server->isRunning());
    EXPECT_EQ (server->getThreadName(), "Quillo Loopback 4242-01234567");

    // Two at once: both answered, one after the other.
    auto first = std::async (std::launch::async, [port] { return pings (port); });
    auto second = std::async (std::launch::async, [port] { return pings (port); });
    EXPECT_TRUE (first.get());
    EXPECT_TRUE (second.get());

    // A client that sends only its header is cut 4000 ms after its handling began.
    auto stalled = std::async (std::launch::async, [port] {
        quillo::platform::LoopbackSocket socket;
        socket.connect (port, 1000);
        const auto header = quillo::test::frameWithLength (20, {});
        socket.send (header.getData(), header.getSize());
        const auto start = std::chrono::steady_clock::now();
        char byte = 0;
        socket.waitReadable (10000);
        const bool gotBytes = socket.receive (&byte, 1) > 0;
        return std::make_pair (gotBytes, millisecondsSince (start));
    });
    std::this_thread::sleep_for (300ms);
    const auto next = quillo::test::exchange (port, R"({"cmd":"ping"})");
    const auto [stalledGotBytes, stalledMs] = stalled.get();
    EXPECT_FALSE (stalledGotBytes);
    EXPECT_GT (stalledMs, 3500.0);
    EXPECT_LT (stalledMs, 6000.0);
    EXPECT_TRUE (next.replied);
    EXPECT_GT (next.elapsedMs, 3000.0);
}

TEST (LoopbackServerLifecycleTest, DestroyingWithAHandOffPendingSendsNothingAndRunsNoHandler)
{
    std::atomic<int> handlerRuns { 0 };
    LoopbackCommandServer::Dispatches dispatches;
    dispatches.getState = [&handlerRuns] {
        ++handlerRuns;
        RemoteAuditionResult r;
        r.ok = true;
        r.state = juce::var (new juce::DynamicObject());
        return r;
    };
    auto server = quillo::test::startLoopbackServer (std::move (dispatches));
    const auto file = server->getDiscoveryFile();
    ASSERT_TRUE (file.existsAsFile());

    // This thread does not pump, so the hand-off stays queued.
    auto client = std::async (std::launch::async, [port = server->getPort()] {
        return quillo::test::exchange (port, authedRequest ("get_state"));
    });
    std::this_thread::sleep_for (500ms);
    const auto start = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT (millisecondsSince (start), 1000.0);

    const auto reply = client.get();
    EXPECT_FALSE (reply.replied);
    EXPECT_TRUE (reply.closed);
    quillo::test::drainQueuedMessages(); // a hand-off queued before the server ended
    EXPECT_EQ (handlerRuns.load(), 0);
    EXPECT_FALSE (file.exists());
}

TEST (LoopbackServerLifecycleTest, DestroyingWhileWaitingInAcceptIsPromptAndRemovesTheFile)
{
    auto server = quillo::test::startLoopbackServer();
    const auto file = server->getDiscoveryFile();
    const int port = server->getPort();
    ASSERT_TRUE (file.existsAsFile());
    std::this_thread::sleep_for (100ms);

    const auto start = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT (millisecondsSince (start), 400.0);
    EXPECT_FALSE (file.exists());
    quillo::platform::LoopbackSocket socket;
    EXPECT_FALSE (socket.connect (port, 250));
}

// Signals a host sends to its threads interrupt accept; the server keeps serving.
TEST (LoopbackServerLifecycleTest, AnInterruptedAcceptIsRetried)
{
    struct sigaction quiet {};
    quiet.sa_handler = [] (int) {};
    sigemptyset (&quiet.sa_mask);
    quiet.sa_flags = 0; // no SA_RESTART: accept fails with EINTR
    struct sigaction previous {};
    ASSERT_EQ (sigaction (SIGUSR1, &quiet, &previous), 0);

    auto server = quillo::test::startLoopbackServer();
    for (int i = 0; i < 5; ++i)
    {
        std::this_thread::sleep_for (50ms);
        if (server->isThreadRunning())
            pthread_kill ((pthread_t) server->getThreadId(), SIGUSR1);
    }
    std::this_thread::sleep_for (100ms);
    EXPECT_TRUE (server->isRunning());
    EXPECT_TRUE (pings (server->getPort()));
    EXPECT_TRUE (server->getDiscoveryFile().existsAsFile());

    server.reset();
    sigaction (SIGUSR1, &previous, nullptr);
}

// A client that hangs up before a long reply is written must not raise SIGPIPE,
// which would end the host; the host's own signal settings stay as they were.
TEST (LoopbackServerLifecycleTest, AHungUpClientDoesNotKillTheHost)
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&defaultAction.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ (sigaction (SIGPIPE, &defaultAction, &previous), 0);

    std::atomic<bool> clientGone { false }, handled { false };
    LoopbackCommandServer::Dispatches dispatches;
    dispatches.getState = [&clientGone, &handled] {
        while (! clientGone.load())
            std::this_thread::sleep_for (5ms);
        std::this_thread::sleep_for (100ms);
        auto* state = new juce::DynamicObject();
        state->setProperty ("blob", juce::String::repeatedString ("z", 4 * 1024 * 1024));
        RemoteAuditionResult r;
        r.ok = true;
        r.state = juce::var (state);
        handled = true;
        return r;
    };
    auto server = quillo::test::startLoopbackServer (std::move (dispatches));
    const int port = server->getPort();

    std::thread client ([port, &clientGone] {
        quillo::platform::LoopbackSocket socket;
        socket.connect (port, 1000);
        const auto frame = quillo::test::frameOf (authedRequest ("get_state"));
        socket.send (frame.getData(), frame.getSize());
        socket.close();
        clientGone = true;
    });
    quillo::test::pumpMessagesUntil ([&] { return clientGone.load(); }, quillo::test::failureDeadline);
    client.join();
    // The command has been handled: its reply goes to the hung-up client.
    quillo::test::pumpMessagesUntil ([&] { return handled.load(); }, 20s);

    const auto reply = quillo::test::exchangeWhilePumping (port, R"({"cmd":"ping"})");
    EXPECT_TRUE (reply.replied);

    struct sigaction now {};
    sigaction (SIGPIPE, nullptr, &now);
    EXPECT_EQ (now.sa_handler, SIG_DFL);
    server.reset();
    sigaction (SIGPIPE, &previous, nullptr);
}

TEST (LoopbackServerLifecycleTest, WithoutAMessageLoopCommandsAreRefusedAtOnce)
{
    quillo::test::ChildTestProcess child;
    ASSERT_TRUE (child.start ("LoopbackNoMessageLoopChild.Run", "no-message-loop"));
    EXPECT_EQ (child.nextReply (20s), std::optional<std::string> ("message manager unavailable"));
    EXPECT_EQ (child.waitForExit (20s), std::optional<int> (0));
}

TEST (LoopbackNoMessageLoopChild, Run)
{
    if (! quillo::test::ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as a child process of a loopback server test";
    quillo::test::ChildTestProcess::adoptParentHome();
    // As in a host that is shutting down: the message loop has been told to quit.
    juce::MessageManager::getInstance()->stopDispatchLoop();
    auto server = quillo::test::startLoopbackServer();
    const auto start = std::chrono::steady_clock::now();
    const auto reply = quillo::test::exchange (server->getPort(), authedRequest ("get_state"));
    EXPECT_LT (millisecondsSince (start), 1000.0);
    quillo::test::ChildTestProcess::reply (reply.json.getProperty ("error", {}).toString().toStdString());
}
} // namespace
