#pragma once

#include "app/platform/LoopbackSocket.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <functional>

// The loopback command link's frame, shared by the Doruvu's server and the tool
// program's client: the four bytes "QLK1", the payload length as an unsigned
// 32-bit little-endian number, then the payload (the UTF-8 text of one JSON
// object). Every transfer is bounded by one deadline; pure functions on the
// caller's thread.
namespace quillo::loopback
{
using Clock = std::chrono::steady_clock;

constexpr size_t frameHeaderSize = 8;
// The largest request the server reads; bounds what a client can make it allocate.
constexpr uint32_t maxRequestPayload = 262144;

// Header and payload in one buffer.
juce::MemoryBlock encodeFrame (const juce::String& text);

struct FrameHeader
{
    bool magicMatches = false;
    uint32_t length = 0;
};
FrameHeader decodeFrameHeader (const uint8_t* header);

// A JSON object proper: the framework counts arrays as objects too.
bool isJsonObject (const juce::var& value);

// A payload decoded as UTF-8 (invalid sequences replaced) and parsed as JSON:
// leading white space skipped, text after the first complete value ignored.
// Void unless the value is an object; read by json::parse, so nesting deeper
// than its limit counts as malformed.
juce::var parseFrameObject (const void* payload, size_t size);

enum class Transfer
{
    done,
    stopped,  // shouldStop said so
    timedOut, // the deadline passed
    failed    // a wait or a transfer failed, or the peer closed
};

// Reads exactly `size` bytes. Each wait lasts at most `sliceMs` and the time
// left, so a stop request is seen within a slice.
Transfer readExactly (platform::LoopbackSocket& socket, void* data, size_t size, Clock::time_point deadline, int sliceMs,
                      const std::function<bool()>& shouldStop);

// Writes every byte, with the same waits.
Transfer writeAll (platform::LoopbackSocket& socket, const void* data, size_t size, Clock::time_point deadline,
                   int sliceMs, const std::function<bool()>& shouldStop);
} // namespace quillo::loopback
