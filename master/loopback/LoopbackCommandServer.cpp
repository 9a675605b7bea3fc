#include "master/loopback/LoopbackCommandServer.h"

#include "app/log/QuilloLog.h"
#include "app/net/LoopbackFrame.h"
#include "core/collections/SingleLineJson.h"
#include "master/loopback/LoopbackCommandTable.h"
#include "master/loopback/LoopbackDiscoveryFile.h"

#include <juce_events/juce_events.h>

namespace
{
constexpr int requestTimeMs = 4000;
constexpr int pollSliceMs = 200;

const char* const badLengthReply = R"({"ok":false,"error":"bad payload length"})";
const char* const invalidJsonReply = R"({"ok":false,"error":"invalid JSON"})";
const char* const badRequestIdReply = R"({"ok":false,"error":"missing or non-integer reqId"})";

juce::String threadNameFor (juce::int64 pid, const juce::String& ownerToken)
{
    return "Quillo Loopback " + juce::String (pid) + "-" + ownerToken.substring (0, 8);
}

// The framework's one-line writer, UTF-8 kept as it is.
juce::String jsonToString (const juce::var& value)
{
    return SingleLineJson::toText (value);
}
} // namespace

LoopbackCommandServer::LoopbackCommandServer (juce::int64 pid_, const juce::String& ownerToken_,
                                              const juce::String& authToken_, const juce::String& wrapperName_,
                                              const juce::File& runtimeFolder_, Dispatches dispatches_)
    : juce::Thread (threadNameFor (pid_, ownerToken_)), pid (pid_), ownerToken (ownerToken_), authToken (authToken_),
      wrapperName (wrapperName_), runtimeFolder (runtimeFolder_), dispatches (std::move (dispatches_))
{
}

LoopbackCommandServer::~LoopbackCommandServer()
{
    shutdownFlag->exchange (true);
    stopping.exchange (true);
    signalThreadShouldExit();

    {
        const std::lock_guard<std::mutex> pendingHeld (pendingMutex);
        if (currentPending != nullptr)
        {
            const std::lock_guard<std::mutex> stateHeld (currentPending->mutex);
            currentPending->done = true;
            currentPending->cancelled = true;
            currentPending->condition.notify_all();
        }
    }

    if (published)
        discoveryFile.deleteFile();

    wakeListener();
    // Shut down, not closed: the thread may still be inside accept on it.
    listener.interrupt();
    {
        const std::lock_guard<std::mutex> connectionHeld (connectionMutex);
        if (activeConnection != nullptr)
            activeConnection->interrupt();
    }
    stopThread (-1);
}

bool LoopbackCommandServer::startListening()
{
    if (! listener.listen (0, 128))
        return false;
    const int bound = listener.boundPort();
    port = bound;
    if (bound <= 0)
    {
        listener.close();
        return false;
    }
    if (! startThread (juce::Thread::Priority::normal))
    {
        listener.close();
        return false;
    }
    if (! publishDiscoveryFile())
    {
        stopThreadAfterFailedStart();
        return false;
    }
    published = true;
    running = true;
    QuilloLog::write ("LoopbackCommandServer: listening on 127.0.0.1:" + juce::String (bound) + " pid=" + juce::String (pid)
                      + " wrapper=" + wrapperName);
    return true;
}

bool LoopbackCommandServer::publishDiscoveryFile()
{
    const quillo::loopback::DiscoveryRecord record { pid, ownerToken, authToken, port.load(), wrapperName };
    discoveryFile = quillo::loopback::discoveryFileFor (runtimeFolder, pid, ownerToken);
    return quillo::loopback::publishDiscoveryFile (runtimeFolder, record);
}

void LoopbackCommandServer::stopThreadAfterFailedStart()
{
    signalThreadShouldExit();
    wakeListener();
    listener.interrupt();
    stopThread (-1);
    listener.close();
}

void LoopbackCommandServer::wakeListener()
{
    const int target = port.load();
    if (target <= 0)
        return;
    quillo::platform::LoopbackSocket wake;
    wake.connect (target, 250);
}

void LoopbackCommandServer::run()
{
    serverThread.bindToCurrentThread();
    while (! threadShouldExit() && listener.isConnected() && listener.isListener())
    {
        auto connection = listener.accept();
        if (! connection.isOpen() || threadShouldExit())
            break;
        {
            const std::lock_guard<std::mutex> held (connectionMutex);
            activeConnection = &connection;
        }
        handleConnection (connection);
        {
            const std::lock_guard<std::mutex> held (connectionMutex);
            activeConnection = nullptr;
        }
    }
    running = false;
}

void LoopbackCommandServer::handleConnection (quillo::platform::LoopbackSocket& connection)
{
    using namespace quillo::loopback;
    const auto deadline = Clock::now() + std::chrono::milliseconds (requestTimeMs);
    const auto shouldStop = [this] { return stopping.load() || threadShouldExit(); };

    uint8_t header[frameHeaderSize];
    if (readExactly (connection, header, 4, deadline, pollSliceMs, shouldStop) != Transfer::done)
        return;
    if (! decodeFrameHeader (header).magicMatches)
        return;
    if (readExactly (connection, header + 4, 4, deadline, pollSliceMs, shouldStop) != Transfer::done)
        return;
    const auto length = decodeFrameHeader (header).length;
    if (length == 0 || length > maxRequestPayload)
        return writeFrame (connection, badLengthReply);

    juce::HeapBlock<char> payload (length);
    if (readExactly (connection, payload.get(), length, deadline, pollSliceMs, shouldStop) != Transfer::done)
        return;
    const auto request = parseFrameObject (payload.get(), length);
    if (! isJsonObject (request))
        return writeFrame (connection, invalidJsonReply);

    const auto cmd = request.getProperty ("cmd", {}).toString();
    auto* reply = new juce::DynamicObject();
    const juce::var replyValue (reply);
    if (cmd == "ping")
    {
        reply->setProperty ("ok", true);
        reply->setProperty ("pid", pid);
        reply->setProperty ("ownerToken", ownerToken);
        reply->setProperty ("proto", 2);
        return writeFrame (connection, jsonToString (replyValue));
    }
    if (! isKnownCommand (cmd))
    {
        reply->setProperty ("ok", false);
        reply->setProperty ("error", "unknown command");
        return writeFrame (connection, jsonToString (replyValue));
    }

    juce::int64 reqId = 0;
    const bool reqIdValid = readRequestId (request.getProperty ("reqId", {}), reqId);
    const auto auth = request.getProperty ("auth", {});
    if (! auth.isString() || auth.toString() != authToken)
    {
        if (reqIdValid)
            reply->setProperty ("reqId", reqId);
        reply->setProperty ("ok", false);
        reply->setProperty ("error", "unauthorized");
        return writeFrame (connection, jsonToString (replyValue));
    }
    if (! reqIdValid)
        return writeFrame (connection, badRequestIdReply);

    reply->setProperty ("reqId", reqId);
    carryOutCommand (cmd, request, dispatches, *this, *reply);
    writeFrame (connection, jsonToString (replyValue));
}

void LoopbackCommandServer::writeFrame (quillo::platform::LoopbackSocket& connection, const juce::String& text)
{
    using namespace quillo::loopback;
    const auto frame = encodeFrame (text);
    writeAll (connection, frame.getData(), frame.getSize(), Clock::now() + std::chrono::milliseconds (requestTimeMs),
              pollSliceMs, [this] { return stopping.load() || threadShouldExit(); });
}

RemoteAuditionResult LoopbackCommandServer::runOnMessageThread (std::function<RemoteAuditionResult()> work)
{
    // On the message thread the wait below could never end.
    serverThread.assertCurrentThread();
    auto pending = std::make_shared<PendingState>();
    {
        const std::lock_guard<std::mutex> held (pendingMutex);
        currentPending = pending;
    }

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool posted = messageManager != nullptr && ! messageManager->hasStopMessageBeenSent()
                        && juce::MessageManager::callAsync ([pending, flag = shutdownFlag, work = std::move (work)] {
                               const std::lock_guard<std::mutex> held (pending->mutex);
                               if (flag->load() || work == nullptr)
                                   pending->cancelled = true;
                               else
                                   pending->result = work();
                               pending->done = true;
                               pending->condition.notify_all();
                           });

    RemoteAuditionResult result;
    if (! posted)
        result = RemoteAuditionResult::failure ("message manager unavailable");
    else
    {
        std::unique_lock<std::mutex> held (pending->mutex);
        while (! pending->done && ! stopping.load())
            pending->condition.wait (held);
        result = pending->done && ! pending->cancelled ? pending->result
                                                       : RemoteAuditionResult::failure ("cancelled (shutdown)");
    }

    const std::lock_guard<std::mutex> held (pendingMutex);
    if (currentPending == pending)
        currentPending = nullptr;
    return result;
}

RemoteAuditionResult LoopbackCommandServer::dispatchOnMessageThread (const juce::File& file)
{
    return runOnMessageThread ([play = dispatches.play, file]() -> RemoteAuditionResult {
        if (! play)
            return RemoteAuditionResult::failure ("no audition dispatcher");
        return play (file);
    });
}
