#pragma once

#include "ui/session/WindowWorkers.h"
#include "ui/sidebar/FolderTreeNode.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quillo::ui
{
class WindowCommands;

// A request is dropped while the window's probe lane holds this many jobs.
constexpr int netProbeJobCap = 8;

// Keeps the watched roots' online state in line with the disk: the presence check of
// every root, and the probe of one network root that wakes the share and tries once
// more. Disk work on the window's probe lane; everything else on the message thread.
class RootPresence
{
public:
    struct Hooks
    {
        std::function<FolderTreeNode*()> rootNode; // the tree's invisible root
        std::function<void (juce::int64 folderId, bool online)> setWatchedFolderOnline;
        std::function<void()> repaintTree;
        // The library holds files under the path (message thread).
        std::function<bool (const juce::String& path)> hasFilesUnderPath;
        std::function<bool (const juce::String& path)> isExternalOrNetwork;
        // When things happen: the delays and the clock (tests set their own).
        struct Timing
        {
            // Unset: timers of this object, dropped with it, so nothing waits past the window.
            std::function<void (int ms, std::function<void()>)> callAfterDelay;
            std::function<std::int64_t()> nowMs = [] { return juce::Time::currentTimeMillis(); };
        };
        Timing timing;
    };

    static constexpr int timeoutMs = 10000;
    static constexpr int reconnectDelayMs = 5000;
    static constexpr std::int64_t periodMs = 10000;

    // A root back online drops the window's note patterns through the commands.
    RootPresence (WindowCommands& commands, WindowWorkers& workers, Hooks hooks, std::shared_ptr<std::atomic<bool>> editorGoneFlag);
    ~RootPresence();

    // The window's lane for disk checks that may hang (presence checks, network probes,
    // relocation volume searches): two at a time. Its jobs carry all they use, so this
    // object's going never waits on a hung volume; the module's unload still waits for
    // them (bounded) rather than let them run on in unloaded code.
    WindowWorkers::Lane& probeLane() noexcept { return probes; }

    void startWatchedRootPresenceCheck (const std::vector<std::pair<juce::int64, juce::String>>& roots);
    void startNetworkFolderProbe (const juce::String& path, juce::int64 folderId, bool reconnect);
    void applyNetworkProbeResult (const juce::String& path, juce::int64 folderId, juce::int64 token, bool online, bool reconnect);
    // Every third window tick: a check of the rows below the root, at most every 10 s.
    void periodicStart();

    struct Result
    {
        juce::int64 folderId = 0;
        juce::String path;
        bool present = false;
    };
    void applyPresenceResults (juce::int64 generation, const std::vector<Result>& results);

    std::map<juce::String, juce::int64> networkProbeTokens;
    juce::int64 networkProbeSequence = 0;
    juce::int64 rootPresenceGeneration = 0;
    bool rootPresenceInFlight = false;
    std::int64_t lastRootPresenceCheckMs = 0;

private:
    // Runs on the message thread unless the window is closing or this object is gone.
    std::function<void()> guarded (std::function<void (RootPresence&)> f);
    static void resetChildren (FolderTreeNode& row);
    void after (int ms, std::function<void()> f);

    struct DelayedCall : juce::Timer
    {
        DelayedCall (RootPresence& o, std::function<void()> f) : owner (o), call (std::move (f)) {}
        void timerCallback() override;
        RootPresence& owner;
        std::function<void()> call;
    };
    std::vector<std::unique_ptr<DelayedCall>> delayedCalls;

    WindowCommands& commands;
    Hooks hooks;
    std::shared_ptr<std::atomic<bool>> gone;
    WindowWorkers::Flag destroyed = std::make_shared<std::atomic<bool>> (false);
    WindowWorkers::Lane probes;
};
} // namespace quillo::ui
