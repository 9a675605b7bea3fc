/*
 * Encodes and decodes the link's frames and moves bytes over a socket without blocking past a
 * deadline. encodeFrame yields one buffer that writeAll can send whole; on the receiving side, the
 * decoded header gives the length to request from readExactly and pass to parseFrameObject. Both
 * directions share transferAll, which asks nextWaitMs before each wait whether to go on.
 * decodeFrameHeader only reports what it finds: acting on a wrong magic or a length above the
 * limit is left to its caller.
 */
#include "app/net/LoopbackFrame.h"

#include "app/json/JsonReader.h"
#include "app/text/Utf8Text.h"

#include <algorithm>
#include <cstring>

namespace quillo::loopback
{
namespace
{
constexpr uint8_t magic[4] = { 'Q', 'L', 'K', '1' };

// The next wait, or -1 when the transfer must end with `outcome`.
int nextWaitMs (const platform::LoopbackSocket& socket, Clock::time_point deadline, int sliceMs,
                const std::function<bool()>& shouldStop, Transfer& outcome)
{
    // The order decides the result when several conditions hold: a stop request wins over a passed
    // deadline, and that wins over a lost connection.
    if (shouldStop != nullptr && shouldStop())
    {
        outcome = Transfer::stopped;
        return -1;
    }
    // The cast drops fractions, so 0.8 ms left counts as 0 and ends the transfer as timed out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    if (left <= 0)
    {
        outcome = Transfer::timedOut;
        return -1;
    }
    if (! socket.isConnected() || socket.isListener())
    {
        outcome = Transfer::failed;
        return -1;
    }
    // With a slice of 50, 1200 ms left gives a wait of 50 and 20 ms left gives 20.
    return (int) std::min<long long> (left, sliceMs);
}
} // namespace

juce::MemoryBlock encodeFrame (const juce::String& text)
{
    // Counts UTF-8 bytes without the terminating null, not characters: the single letter "é" gives
    // 2.
    const auto length = (uint32_t) text.getNumBytesAsUTF8();
    juce::MemoryBlock frame (frameHeaderSize + length);
    auto* bytes = static_cast<uint8_t*> (frame.getData());
    std::memcpy (bytes, magic, 4);
    // Lowest byte first, whatever the machine's own order: a length of 300 (0x012C) is written as
    // 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (uint8_t) (length >> (8 * i));
    std::memcpy (bytes + frameHeaderSize, text.toRawUTF8(), length);
    return frame;
}

// The pointer must lead to at least frameHeaderSize readable bytes; no length is passed to check
// that.
FrameHeader decodeFrameHeader (const uint8_t* header)
{
    FrameHeader decoded;
    decoded.magicMatches = std::memcmp (header, magic, 4) == 0;
    // Each byte is widened to 32 unsigned bits before the shift, as a plain int could not hold a
    // byte of 0x80 or more moved up by 24. The bytes 2C 01 00 00 give 0x2C + 0x100 = 300.
    for (int i = 0; i < 4; ++i)
        decoded.length |= (uint32_t) header[4 + i] << (8 * i);
    return decoded;
}

namespace
{
// Moves `size` bytes one transfer at a time, each after a bounded wait for readiness.
template <typename WaitFn, typename MoveFn>
Transfer transferAll (platform::LoopbackSocket& socket, size_t size, Clock::time_point deadline, int sliceMs,
                      const std::function<bool()>& shouldStop, WaitFn waitReady, MoveFn move)
{
    size_t done = 0;
    // A size of 0, as for an empty payload, is done at once without looking at the stop request,
    // the deadline or the socket.
    while (done < size)
    {
        Transfer outcome = Transfer::done;
        const int waitMs = nextWaitMs (socket, deadline, sliceMs, shouldStop, outcome);
        if (waitMs < 0)
            return outcome;
        const auto ready = waitReady (waitMs);
        if (ready == platform::LoopbackSocket::Wait::failed)
            return Transfer::failed;
        // A slice that ran out is no failure; going round again checks the stop request and the
        // deadline before the next wait.
        if (ready == platform::LoopbackSocket::Wait::timedOut)
            continue;
        const long n = move (done, size - done);
        if (n <= 0)
            return Transfer::failed;
        // One call may move only part: after 60 of 100 bytes, the next asks for 40 at offset 60.
        done += (size_t) n;
    }
    return Transfer::done;
}
} // namespace

bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

juce::var parseFrameObject (const void* payload, size_t size)
{
    juce::var parsed;
    if (quillo::json::parse (text::decodeUtf8Replacing (payload, size), parsed).failed() || ! isJsonObject (parsed))
        return {};
    return parsed;
}

Transfer readExactly (platform::LoopbackSocket& socket, void* data, size_t size, Clock::time_point deadline, int sliceMs,
                      const std::function<bool()>& shouldStop)
{
    auto* bytes = static_cast<uint8_t*> (data);
    return transferAll (
        socket, size, deadline, sliceMs, shouldStop, [&] (int ms) { return socket.waitReadable (ms); },
        [&] (size_t offset, size_t count) { return socket.receive (bytes + offset, count); });
}

Transfer writeAll (platform::LoopbackSocket& socket, const void* data, size_t size, Clock::time_point deadline,
                   int sliceMs, const std::function<bool()>& shouldStop)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    return transferAll (
        socket, size, deadline, sliceMs, shouldStop, [&] (int ms) { return socket.waitWritable (ms); },
        [&] (size_t offset, size_t count) { return socket.send (bytes + offset, count); });
}
} // namespace quillo::loopback
