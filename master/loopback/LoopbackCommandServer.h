#pragma once

#include "app/platform/LoopbackSocket.h"
#include "app/threads/ThreadRole.h"
#include "master/loopback/RemoteAuditionResult.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The Doruvu's local command server: one thread that listens on 127.0.0.1,
// takes one connection at a time, reads one framed request, checks it and has
// it carried out, and writes one framed reply.
//
// Threads:
// - the server thread (run): accept, frame reading and writing, every argument
//   check, and the direct calls of generateVariations and renameStatus;
// - the message thread: every other dispatcher, reached through
//   runOnMessageThread; the server thread waits for each such call;
// - the owner's thread (the processor's constructor, settings switch or
//   destructor): construction, startListening and destruction. isRunning and
//   getPort may be read on any thread.
// Between them pass only the pending hand-off (its own mutex), the active
// connection pointer (connectionMutex) and the atomic flags.
class LoopbackCommandServer : public juce::Thread
{
public:
    struct StackLoadPlacement
    {
        enum Kind : int32_t
        {
            exactCell = 0,
            rowOnly = 1,
            automatic = 2
        };
        Kind kind = automatic;
        int row = 0;
        int col = 0;
    };

    struct GroovePatch
    {
        std::optional<bool> enabled;
        std::optional<int> swing, timing, velocity, random, quantize;
    };

    struct KeyShiftPatch
    {
        std::optional<bool> enabled;
        std::optional<juce::String> algorithm;
        std::optional<int> targetRoot;
        std::optional<juce::String> scaleType, foreignNotesMode, transposeScaleMode;
    };

    struct DrumMapSelectRequest
    {
        std::optional<juce::String> name;
        std::optional<bool> enabled;
    };

    struct GenerateRequest
    {
        juce::File seedFile;
        juce::String algorithmId;
        juce::File outDir;
        juce::int64 rngSeed = 0;
        std::optional<int> count;
        std::optional<double> temperature;
    };

    struct GenerateVariant
    {
        juce::String path, variantLabel;
        int variantIndex = 0;
        juce::int64 rngSeed = 0;
        bool success = false, isNoop = false;
        juce::String error;
    };

    struct GenerateResult
    {
        juce::String status; // "generated" means success
        juce::String algorithmVersion;
        juce::String error;
        std::vector<GenerateVariant> variants;
    };

    // One handler per command; the Doruvu fills them, any may be empty.
    struct Dispatches
    {
        std::function<RemoteAuditionResult (const juce::File&)> play;
        std::function<RemoteAuditionResult (const juce::String&)> setOutput;
        std::function<RemoteAuditionResult()> getState;
        std::function<RemoteAuditionResult (int, int, int, bool)> midiTrigger;
        std::function<RemoteAuditionResult (const juce::String&, int, int)> stackLaunch;
        std::function<RemoteAuditionResult (const juce::String&, int, int)> stackClear;
        std::function<RemoteAuditionResult (const juce::File&, int, const juce::String&, StackLoadPlacement)> stackLoad;
        std::function<RemoteAuditionResult (const juce::String&)> setReceiver;
        std::function<RemoteAuditionResult (const GroovePatch&)> setGroove;
        std::function<RemoteAuditionResult (const KeyShiftPatch&)> setKeyShift;
        std::function<RemoteAuditionResult (int)> setTempo;
        std::function<RemoteAuditionResult (const DrumMapSelectRequest&)> drumMapSelect;
        std::function<RemoteAuditionResult (const juce::File&)> grooveFromFile;
        std::function<RemoteAuditionResult()> auditionStop;
        std::function<RemoteAuditionResult (double)> auditionSeek;
        std::function<RemoteAuditionResult (bool, std::optional<int>)> stackChordFit;
        std::function<GenerateResult (const GenerateRequest&)> generateVariations;
        std::function<juce::var (const juce::var&)> renameApply;
        std::function<juce::var()> renameUndo;
        std::function<juce::var (juce::int64)> renameStatus;
        std::function<juce::var (const juce::var&)> genreApply;
        std::function<juce::var (const juce::var&)> collectionApply;
        std::function<juce::var (const juce::var&)> showBrowse;
    };

    // One message-thread hand-off, shared by the waiting server thread,
    // currentPending and the posted call.
    struct PendingState
    {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool cancelled = false;
        RemoteAuditionResult result;
    };

    LoopbackCommandServer (juce::int64 pid, const juce::String& ownerToken, const juce::String& authToken,
                           const juce::String& wrapperName, const juce::File& runtimeFolder, Dispatches dispatches);
    // Stops the thread, cancels a waiting hand-off and removes the discovery file.
    ~LoopbackCommandServer() override;

    // Binds the listener, starts the thread and publishes the discovery file;
    // false when any step failed (the thread is stopped again and no file is left).
    bool startListening();

    // Read by the settings page on any thread.
    bool isRunning() const noexcept { return running.load(); }
    int getPort() const noexcept { return port.load(); }
    const juce::File& getDiscoveryFile() const noexcept { return discoveryFile; }

    // Server thread only.
    RemoteAuditionResult runOnMessageThread (std::function<RemoteAuditionResult()> work);
    RemoteAuditionResult dispatchOnMessageThread (const juce::File& file);

private:
    void run() override;
    void handleConnection (quillo::platform::LoopbackSocket& connection);
    void writeFrame (quillo::platform::LoopbackSocket& connection, const juce::String& text);
    void wakeListener();
    bool publishDiscoveryFile();
    void stopThreadAfterFailedStart();

    const juce::int64 pid;
    const juce::String ownerToken;
    const juce::String authToken;
    const juce::String wrapperName;
    const juce::File runtimeFolder;
    const Dispatches dispatches;
    quillo::platform::LoopbackSocket listener;
    std::atomic<int> port { 0 };
    juce::File discoveryFile;
    bool published = false;
    std::atomic<bool> running { false };
    std::atomic<bool> stopping { false };
    std::shared_ptr<std::atomic<bool>> shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    std::mutex pendingMutex;
    std::shared_ptr<PendingState> currentPending;
    std::mutex connectionMutex;
    quillo::platform::LoopbackSocket* activeConnection = nullptr;
    quillo::ThreadRole serverThread { "loopback server thread" };

    JUCE_DECLARE_NON_COPYABLE (LoopbackCommandServer)
};
