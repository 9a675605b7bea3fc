#pragma once

// A loopback peer that plays a Doruvu the test scripts: a real listening socket on
// 127.0.0.1 and a thread of its own.
#include "app/net/LoopbackFrame.h"
#include "app/platform/LoopbackSocket.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace quillo::test
{
// Accepts connections on its own thread; for each, reads one request frame and
// writes what `answer` returns for it (nothing at all for an empty block), then
// closes the connection.
class ScriptedPeer
{
public:
    explicit ScriptedPeer (std::function<juce::MemoryBlock (const juce::var&)> answer_) : answer (std::move (answer_))
    {
        listener.listen (0, 16);
        port = listener.boundPort();
        thread = std::thread ([this] { serve(); });
    }

    ~ScriptedPeer()
    {
        stopping = true;
        listener.interrupt();
        thread.join();
    }

    int port = 0;

private:
    void serve()
    {
        using namespace quillo::loopback;
        using namespace std::chrono_literals;
        while (! stopping)
        {
            auto connection = listener.accept();
            if (! connection.isOpen())
                return;
            const auto deadline = Clock::now() + 2s;
            uint8_t header[frameHeaderSize];
            if (readExactly (connection, header, sizeof (header), deadline, 100, nullptr) != Transfer::done)
                continue;
            juce::HeapBlock<char> payload (decodeFrameHeader (header).length + 1);
            readExactly (connection, payload.get(), decodeFrameHeader (header).length, deadline, 100, nullptr);
            const auto reply = answer (parseFrameObject (payload.get(), decodeFrameHeader (header).length));
            writeAll (connection, reply.getData(), reply.getSize(), Clock::now() + 5s, 100, nullptr);
        }
    }

    std::function<juce::MemoryBlock (const juce::var&)> answer;
    quillo::platform::LoopbackSocket listener;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

// A ping reply as a live Doruvu of that pid and owner token gives it.
inline juce::MemoryBlock pingAnswer (juce::int64 pid, const juce::String& ownerToken)
{
    return quillo::loopback::encodeFrame ("{\"ok\":true,\"pid\":" + juce::String (pid) + ",\"ownerToken\":\"" + ownerToken
                                          + "\",\"proto\":2}");
}
} // namespace quillo::test
