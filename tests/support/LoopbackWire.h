#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>

namespace quillo::test
{
// One raw exchange over the loopback command link, as a client sees it.
struct WireReply
{
    bool connected = false;
    bool replied = false;  // a whole reply frame arrived
    bool closed = false;   // the server closed the connection (after the reply, or without one)
    juce::String payload;  // the reply text
    juce::var json;        // parsed, when it is JSON
    double elapsedMs = 0.0;
};

juce::MemoryBlock frameOf (const juce::String& text);
// A frame header announcing `length` bytes, followed by `payload` (which may be shorter or longer).
juce::MemoryBlock frameWithLength (uint32_t length, const juce::String& payload);

// Connects to 127.0.0.1:port, sends the bytes and reads until the server closes
// or the time-out passes. Any thread.
WireReply exchangeRaw (int port, const juce::MemoryBlock& bytes, std::chrono::milliseconds timeout = std::chrono::seconds (10));
WireReply exchange (int port, const juce::String& jsonText);

// exchangeRaw on a worker thread while this (message) thread pumps the message
// loop, so commands handed to the message thread can run.
WireReply exchangeWhilePumping (int port, const juce::String& jsonText);
} // namespace quillo::test
