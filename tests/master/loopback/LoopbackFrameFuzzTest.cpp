// A bounded fuzz of the server's frame reader: 20,000 seeded frames over real
// connections (mutated magic, lengths and payloads, truncations, a few slow
// drips). None may crash the server, make it allocate past the request limit or
// reach a handler, and ping must still be answered. Whole payloads stay under
// 64 KiB, so every larger allocation could only come from a claimed length.
#include "master/loopback/LoopbackCommandServer.h"

#include "app/net/LoopbackFrame.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/support/LoopbackWire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <random>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
 // The allocation check relies on AddressSanitizer's malloc hooks. In other builds it is compiled
 // out, and the rest of the fuzz runs unchanged.
 #define QUILLO_FUZZ_WATCHES_ALLOCATIONS 1
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));
#endif

namespace
{
using namespace std::chrono_literals;

#if defined(QUILLO_FUZZ_WATCHES_ALLOCATIONS)
// The largest allocation made on the watched thread.
std::atomic<uintptr_t> watchedThread { 0 };
std::atomic<size_t> largestAllocation { 0 };

// Runs inside malloc on whichever thread allocates, so it must not allocate itself and touches
// only atomics. Allocations of the test's own thread are left out, since building the frames would
// spoil the maximum.
void onMalloc (const volatile void*, std::size_t size)
{
    if (watchedThread.load (std::memory_order_relaxed) == (uintptr_t) pthread_self())
    {
        auto seen = largestAllocation.load (std::memory_order_relaxed);
        // A failed exchange reloads `seen` with the current maximum, so the loop ends once this
        // size is stored or a larger one is already there.
        while (size > seen && ! largestAllocation.compare_exchange_weak (seen, size))
        {
        }
    }
}
void onFree (const volatile void*) {}
#endif

// No template carries the server's real token: it is wrong, of another type or absent. Any command
// but ping must therefore stop at the token check. A template with the real token would break the
// zero count of handler runs.
const juce::StringArray templates {
    R"({"cmd":"ping"})",
    R"({"cmd":"get_state","auth":"wrong","reqId":1})",
    R"({"cmd":"play","path":"/a.mid","reqId":2})",
    R"({"cmd":"set_groove","auth":null,"reqId":3,"swing":50})",
    R"({"cmd":"rename_apply","auth":7,"reqId":4,"rows":[{"path":"/a","new_name":"b"}],"plan_id":"0123456789abcdef","expected_count":1})",
    R"({"cmd":"generate_variations","reqId":1.5,"seed_path":"/s","algorithm_id":"m","out_dir":"/o"})",
    R"({"cmd":"stack_launch","auth":"0f0f","scope":"cell","row":1,"col":2,"reqId":9007199254740991})",
    R"(["cmd","ping"])",
    R"({"cmd":"show_browse","kind":"genre","value":"\u00e9\ud800","reqId":5})",
};

struct Frame
{
    juce::MemoryBlock bytes;
    bool hangUpAfterSending = false; // the announced length is not all sent
    int dripMs = 0;                  // pause between bytes
};

// All choices come from the one generator, so an added or removed draw shifts every later frame of
// the run. The payload is never empty: each case leaves at least one byte.
juce::MemoryBlock mutatedPayload (std::mt19937& rng)
{
    const auto& base = templates[(int) (rng() % (uint32_t) templates.size())];
    std::string payload (base.toRawUTF8());
    switch (rng() % 6)
    {
        case 0: // flip a few bytes
            for (int i = 0, n = 1 + (int) (rng() % 4); i < n; ++i)
                payload[rng() % payload.size()] = (char) rng();
            break;
        case 1: // random bytes, invalid UTF-8 included
            payload.resize (1 + rng() % 4096);
            for (auto& c : payload)
                c = (char) rng();
            break;
        case 2: // cut short
            payload.resize (1 + rng() % payload.size());
            break;
        case 3: // deep nesting
        {
            // At most 12000 levels of up to 5 bytes each, plus a 5-byte start, make 60005 bytes,
            // which stays under 64 KiB. The brackets are never closed.
            const auto depth = 1 + rng() % 12000;
            payload = rng() % 2 == 0 ? "{\"a\":" : "";
            for (uint32_t i = 0; i < depth; ++i)
                payload += rng() % 2 == 0 ? "[" : "{\"k\":";
            break;
        }
        case 4: // a long text member of lone lead bytes
            // 0xC3 starts a two-byte UTF-8 character, but no continuation byte follows, and the
            // string and object are left open as well.
            payload = R"({"cmd":"ping","x":")" + std::string (rng() % 30000, '\xc3');
            break;
        default:
            break; // as it stands
    }
    return juce::MemoryBlock (payload.data(), payload.size());
}

Frame nextFrame (std::mt19937& rng, int index)
{
    Frame frame;
    const auto payload = mutatedPayload (rng);
    uint32_t length = (uint32_t) payload.getSize();
    juce::MemoryBlock bytes;
    bytes.append ("QLK1", 4);
    switch (rng() % 5)
    {
        case 0: // mutated magic
            // The value mixed in is 1 to 255 and never 0, so the chosen byte always changes and
            // the magic is always wrong.
            static_cast<uint8_t*> (bytes.getData())[rng() % 4] ^= (uint8_t) (1 + rng() % 255);
            break;
        case 1: // a length the payload does not match
        {
            // Covers both sides of the limit, values with the top bit set, a length a little
            // longer than the payload, and one a byte shorter, which leaves a stray byte after the
            // frame.
            const uint32_t lengths[] = { 0, 262144, 262145, 0xffffffffu, 0x80000000u, length + 1 + (uint32_t) (rng() % 100),
                                         length > 1 ? length - 1 : 1 };
            length = lengths[rng() % 7];
            break;
        }
        default:
            break;
    }
    uint8_t header[4];
    // The length is sent lowest byte first: 262144, or 0x00040000, becomes 00 00 04 00.
    for (int i = 0; i < 4; ++i)
        header[i] = (uint8_t) (length >> (8 * i));
    bytes.append (header, 4);
    bytes.append (payload.getData(), payload.getSize());

    // Truncations anywhere in the frame.
    if (rng() % 8 == 0)
        bytes.setSize (rng() % (bytes.getSize() + 1));

    const bool lengthWithinLimit = length >= 1 && length <= quillo::loopback::maxRequestPayload;
    // Worked out after the truncation, from what is really sent. With 20 payload bytes and a
    // claimed 50, 28 bytes are fewer than 58, so the server would wait for more and the sender has
    // to close. A claimed 262145 is answered from the header alone, so there the sender waits for
    // the close.
    frame.hangUpAfterSending = bytes.getSize() < 8 || (lengthWithinLimit && bytes.getSize() < 8 + (size_t) length);
    frame.bytes = std::move (bytes);
    // Every thousandth frame, 20 in the whole run, is sent byte by byte. The cap of 64 bytes keeps
    // the pauses to about 128 ms per frame.
    if (index % 1000 == 999)
    {
        frame.dripMs = 2;
        frame.bytes.setSize (juce::jmin<size_t> (frame.bytes.getSize(), 64));
        frame.hangUpAfterSending = true;
    }
    return frame;
}

void send (int port, const Frame& frame)
{
    using namespace quillo::loopback;
    quillo::platform::LoopbackSocket socket;
    ASSERT_TRUE (socket.connect (port, 1000));
    const auto* bytes = static_cast<const char*> (frame.bytes.getData());
    if (frame.dripMs > 0)
    {
        // Send results are ignored, because the server may close as soon as it has seen a bad
        // magic or length.
        for (size_t i = 0; i < frame.bytes.getSize(); ++i)
        {
            socket.send (bytes + i, 1);
            std::this_thread::sleep_for (std::chrono::milliseconds (frame.dripMs));
        }
    }
    else
        writeAll (socket, bytes, frame.bytes.getSize(), Clock::now() + 2s, 200, nullptr);
    if (frame.hangUpAfterSending)
        return;
    // Whatever comes back, until the server closes.
    char sink[4096];
    const auto deadline = Clock::now() + 6s;
    // An end of stream or a receive error counts as closed. A full second of silence leaves the
    // loop as well and is reported as a failure; it is not fatal, so the run goes on.
    while (Clock::now() < deadline && socket.waitReadable (1000) == quillo::platform::LoopbackSocket::Wait::ready)
        if (socket.receive (sink, sizeof (sink)) <= 0)
            return;
    ADD_FAILURE() << "the server kept a complete frame open";
}

TEST (LoopbackFrameFuzzTest, TwentyThousandSeededFramesReachNoHandler)
{
    // Declared before the server, so it outlives the server whose handlers refer to it, and atomic
    // because they need not run on this thread.
    std::atomic<int> handlerRuns { 0 };
    LoopbackCommandServer::Dispatches d;
    const auto count = [&handlerRuns] {
        ++handlerRuns;
        return RemoteAuditionResult();
    };
    // With handlers installed, a command that got through is counted instead of ending in an error
    // such as "no state dispatcher", which would hide it.
    d.play = [count] (const juce::File&) { return count(); };
    d.setOutput = [count] (const juce::String&) { return count(); };
    d.getState = count;
    d.midiTrigger = [count] (int, int, int, bool) { return count(); };
    d.stackLaunch = [count] (const juce::String&, int, int) { return count(); };
    d.stackClear = [count] (const juce::String&, int, int) { return count(); };
    d.stackLoad = [count] (const juce::File&, int, const juce::String&, LoopbackCommandServer::StackLoadPlacement) {
        return count();
    };
    d.setReceiver = [count] (const juce::String&) { return count(); };
    d.setGroove = [count] (const LoopbackCommandServer::GroovePatch&) { return count(); };
    d.setKeyShift = [count] (const LoopbackCommandServer::KeyShiftPatch&) { return count(); };
    d.setTempo = [count] (int) { return count(); };
    d.drumMapSelect = [count] (const LoopbackCommandServer::DrumMapSelectRequest&) { return count(); };
    d.grooveFromFile = [count] (const juce::File&) { return count(); };
    d.auditionStop = count;
    d.auditionSeek = [count] (double) { return count(); };
    d.stackChordFit = [count] (bool, std::optional<int>) { return count(); };
    d.generateVariations = [count] (const LoopbackCommandServer::GenerateRequest&) {
        count();
        return LoopbackCommandServer::GenerateResult();
    };
    const auto countValue = [count] (const juce::var&) { return count().state; };
    d.renameApply = countValue;
    d.genreApply = countValue;
    d.collectionApply = countValue;
    d.showBrowse = countValue;
    d.renameUndo = [count] { return count().state; };
    d.renameStatus = [count] (juce::int64) { return count().state; };

    auto server = quillo::test::startLoopbackServer (std::move (d));
    const int port = server->getPort();
#if defined(QUILLO_FUZZ_WATCHES_ALLOCATIONS)
    // Static, so the hooks are installed once per process even when the test is repeated. The
    // thread is named only afterwards, and until then the hook records nothing.
    static const int installed = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
    ASSERT_NE (installed, 0);
    watchedThread = (uintptr_t) server->getThreadId();
#endif

    // A fixed seed gives the same frames on every run, so the index printed with a failed ping can
    // be reached again.
    std::mt19937 rng (20261219);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i)
    {
        send (port, nextFrame (rng, i));
        if (i % 2000 == 1999)
        {
            // Asked after every 2000 frames, so a server that stopped answering is noticed near
            // the frames that caused it and not only at the end.
            ASSERT_TRUE ((bool) quillo::test::exchange (port, R"({"cmd":"ping"})").json.getProperty ("ok", false)) << i;
        }
        // A fatal assertion inside send() returns only from send(), so the loop has to check for
        // it here.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_TRUE ((bool) quillo::test::exchange (port, R"({"cmd":"ping"})").json.getProperty ("ok", false));
    EXPECT_TRUE (server->isRunning());
    EXPECT_EQ (handlerRuns.load(), 0);
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 60.0);
#if defined(QUILLO_FUZZ_WATCHES_ALLOCATIONS)
    watchedThread = 0;
    // A maximum of zero would mean that the hook never matched the server's thread, and the limit
    // below would then pass without having measured anything.
    EXPECT_GT (largestAllocation.load(), 0u);
    // A claimed length at the limit may be allocated in full, so equality is allowed; a larger
    // claim must be refused before any buffer is made for it.
    EXPECT_LE (largestAllocation.load(), (size_t) quillo::loopback::maxRequestPayload);
#endif
}
} // namespace
