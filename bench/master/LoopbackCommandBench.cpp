// One authenticated loopback command through the message-thread hand-off, from
// the client's connect to the whole reply, with the message loop otherwise idle
// (target: median under 2 ms). The client runs on its own thread and times each
// round trip; this thread is the message thread and pumps.
#include "bench/BenchRuns.h"
#include "master/loopback/LoopbackCommandServer.h"

#include "app/net/LoopbackFrame.h"
#include "app/platform/LoopbackSocket.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The token is "5a" written 32 times, 64 characters. The server is built with it and the frame
// carries it in its auth field, so both must come from this one constant or the command is not
// authenticated.
const juce::String token = juce::String::repeatedString ("5a", 32);

// One round trip: connect, send, read until the server closes.
double roundTripMs (int port, const juce::MemoryBlock& frame)
{
    using namespace quillo::loopback;
    // The clock starts before the socket exists, so the time to connect is part of the result.
    const auto start = Clock::now();
    quillo::platform::LoopbackSocket socket;
    // A negative time stands for failure here and below; the benchmark loop tests for it before it
    // uses the value.
    if (! socket.connect (port, 1000))
        return -1.0;
    writeAll (socket, frame.getData(), frame.getSize(), start + std::chrono::seconds (2), 200, nullptr);
    char sink[4096];
    size_t received = 0;
    // The loop ends when receive returns zero or less, or when nothing becomes readable within two
    // seconds. The bytes are counted and thrown away.
    while (socket.waitReadable (2000) == quillo::platform::LoopbackSocket::Wait::ready)
    {
        const auto n = socket.receive (sink, sizeof (sink));
        if (n <= 0)
            break;
        received += (size_t) n;
    }
    // A reply must be longer than its header to count as one. Its content is not looked at.
    if (received <= frameHeaderSize)
        return -1.0;
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void BM_LoopbackAuthedCommand (benchmark::State& state)
{
    LoopbackCommandServer::Dispatches dispatches;
    // The handler returns a small fixed state, so the figure is about the transport and the
    // hand-off and not about building a real document. The juce::var takes over the
    // reference-counted object.
    dispatches.getState = [] {
        auto* s = new juce::DynamicObject();
        s->setProperty ("outputMode", "systemSynth");
        s->setProperty ("tempo", 120.0);
        RemoteAuditionResult r;
        r.ok = true;
        r.state = juce::var (s);
        return r;
    };
    const auto runtime = quillo::bench::scratchFolder ("quillo-bench-runtime");
    LoopbackCommandServer server (1, "bench0000bench0000bench0000bench", token, "AU", runtime, std::move (dispatches));
    if (! server.startListening())
    {
        state.SkipWithError ("the server did not start");
        return;
    }
    // The frame is encoded once, outside the timed round trips, and the client thread only reads
    // it.
    const auto frame = quillo::loopback::encodeFrame ("{\"cmd\":\"get_state\",\"auth\":\"" + token + "\",\"reqId\":1}");

    // The mutex guards requested, quit and lastMs. The finished flag is atomic so that the pumping
    // thread can poll it without the lock.
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false, quit = false;
    std::atomic<bool> finished { false };
    double lastMs = 0.0;
    std::thread client ([&] {
        std::unique_lock<std::mutex> held (mutex);
        for (;;)
        {
            // The predicate covers a request made before the client first waits, as well as
            // spurious wakes.
            wake.wait (held, [&] { return requested || quit; });
            if (quit)
                return;
            requested = false;
            held.unlock();
            const double ms = roundTripMs (server.getPort(), frame);
            held.lock();
            lastMs = ms;
            finished = true;
        }
    });

    auto* messageManager = juce::MessageManager::getInstance();
    std::vector<double> samples;
    for (auto _ : state)
    {
        {
            const std::lock_guard<std::mutex> held (mutex);
            requested = true;
            // The flag is cleared before the client is woken. Left true from the previous pass, it
            // would end the pump at once and the old time would be read.
            finished = false;
        }
        wake.notify_one();
        while (! finished.load())
            messageManager->runDispatchLoopUntil (1);
        double ms = 0.0;
        {
            const std::lock_guard<std::mutex> held (mutex);
            ms = lastMs;
        }
        if (ms < 0.0)
        {
            state.SkipWithError ("a round trip failed");
            break;
        }
        state.SetIterationTime (ms / 1000.0);
        samples.push_back (ms);
    }
    {
        // This also runs after a failed round trip, because leaving the function with the thread
        // still joinable would terminate the process.
        const std::lock_guard<std::mutex> held (mutex);
        quit = true;
    }
    wake.notify_one();
    client.join();

    if (! samples.empty())
    {
        std::sort (samples.begin(), samples.end());
        state.counters["median_ms"] = samples[samples.size() / 2];
        // With 2,000 samples this is index 1,980 of the sorted times; with a single sample it is
        // index 0.
        state.counters["p99_ms"] = samples[std::min (samples.size() - 1, samples.size() * 99 / 100)];
    }
}
} // namespace

BENCHMARK (BM_LoopbackAuthedCommand)->Iterations (quillo::bench::smokeRuns (2000))->UseManualTime()->Unit (benchmark::kMillisecond);
