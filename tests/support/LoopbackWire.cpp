/*
 * Plays the client of the loopback command link, down to the raw bytes. Text is packed into a
 * frame, with a true or a false length, and sent over a fresh socket; whatever comes back is
 * gathered until the server closes or time runs out, then read as a single frame. The other
 * exchange functions are layers over exchangeRaw.
 */
#include "tests/support/LoopbackWire.h"

#include "app/net/LoopbackFrame.h"
#include "app/platform/LoopbackSocket.h"
#include "tests/support/MessagePump.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace quillo::test
{
juce::MemoryBlock frameOf (const juce::String& text)
{
    return loopback::encodeFrame (text);
}

juce::MemoryBlock frameWithLength (uint32_t length, const juce::String& payload)
{
    juce::MemoryBlock frame = loopback::encodeFrame (payload);
    auto* bytes = static_cast<uint8_t*> (frame.getData());
    // Overwrites the length field, bytes 4 to 7 of the header, lowest byte first: 258 becomes 02
    // 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (uint8_t) (length >> (8 * i));
    return frame;
}

WireReply exchangeRaw (int port, const juce::MemoryBlock& bytes, std::chrono::milliseconds timeout)
{
    using namespace loopback;
    WireReply reply;
    const auto start = Clock::now();
    platform::LoopbackSocket socket;
    reply.connected = socket.connect (port, 2000);
    if (! reply.connected)
        return reply;
    // Measured from before the connect, so a slow connection uses up part of the time-out.
    const auto deadline = start + timeout;
    writeAll (socket, bytes.getData(), bytes.getSize(), deadline, 200, nullptr);

    juce::MemoryBlock received;
    char chunk[65536];
    for (;;)
    {
        // Worked out again each round, so a server that sends a little at a time cannot stretch
        // the total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        if (left <= 0 || socket.waitReadable ((int) left) != platform::LoopbackSocket::Wait::ready)
            break;
        const auto n = socket.receive (chunk, sizeof (chunk));
        // An orderly end and a receive error both count as closed.
        if (n <= 0)
        {
            reply.closed = true;
            break;
        }
        received.append (chunk, (size_t) n);
    }
    reply.elapsedMs = std::chrono::duration<double, std::milli> (Clock::now() - start).count();

    if (received.getSize() >= frameHeaderSize)
    {
        const auto header = decodeFrameHeader (static_cast<const uint8_t*> (received.getData()));
        // The size must match exactly: a cut-off frame, or bytes after the frame, leave replied
        // false.
        if (header.magicMatches && received.getSize() == frameHeaderSize + header.length)
        {
            reply.replied = true;
            reply.payload = juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + frameHeaderSize,
                                                    (int) header.length);
            reply.json = juce::JSON::fromString (reply.payload);
        }
    }
    return reply;
}

WireReply exchange (int port, const juce::String& jsonText)
{
    return exchangeRaw (port, frameOf (jsonText));
}

WireReply exchangeWhilePumping (int port, const juce::String& jsonText)
{
    WireReply reply;
    std::atomic<bool> finished { false };
    std::thread client ([&] {
        reply = exchange (port, jsonText);
        finished = true;
    });
    pumpMessagesUntil ([&] { return finished.load(); }, std::chrono::seconds (20));
    // The join makes reply readable here without a lock, and must come before the locals captured
    // by reference go away.
    client.join();
    return reply;
}
} // namespace quillo::test
