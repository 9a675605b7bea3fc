#pragma once

#include "app/activity/QuilloActivity.h"
#include "app/usage/UsageDiskState.h"
#include "app/usage/UsageSender.h"
#include "app/usage/UsageStore.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>

// The process-wide opt-in usage counter. It counts user actions (as an activity
// sink) and a few environment facts in memory, merges them into the counts file
// that every process of the system shares under "QuilloUsageAnalyticsLock",
// and, only while the consent is "granted", ships them in claimed batches.
// Consent "unset" counts without sending; "denied" counts nothing and purges.
// Never raises errors: failures are log lines. Every operation: any thread.
class UsageMetrics : public QuilloActivity::Sink
{
public:
    using DiskState = UsageDiskState;

    // What an instance works on. The process's instance uses the defaults; tests
    // build their own over a folder, a clock and a liveness probe of their choice.
    struct Environment
    {
        juce::File dataFolder;                       // empty: the user's data folder
        std::function<juce::int64()> nowMs;          // empty: the system clock
        std::function<bool (int pid)> isProcessAlive; // empty: a signal-0 probe
        int processId = 0;                           // 0: this process's id
    };

    // The instance of this process, built on first use, destroyed at exit.
    static UsageMetrics& instance();

    //==== Entry points, on the process's instance ==============================
    // The Doruvu's start: once per process; later calls do nothing.
    static void initOnce (const juce::String& appVersion, const juce::String& os, const juce::String& dawWrapper,
                          const juce::String& hostSlug);
    // The Doruvu's end: the library-unknown event if due, the pending counts
    // merged, the sender stopped.
    static void flush();
    static void onConsentChanged (const juce::String& consent);
    static void reportLibrarySize (int fileCount);
    static void reportOutputSnapshot (const juce::String& outputMode, int connectedReceivers);
    // The tool program's counts, added straight to the file. The tool name is one
    // of the tool table's or the one name every other call counts under, never a
    // client's text: the counts may leave the machine.
    static void recordToolUse (const juce::String& toolName);
    static void recordMcpClient (const juce::String& clientKind);
    // Writes what the next batch would hold; false when not written (or before initOnce).
    static bool writePayloadPreview (const juce::File& file);
    // "usage_send_preview.json" in the user's data folder, where the settings show it.
    static juce::File defaultPreviewFile();

    UsageMetrics();
    explicit UsageMetrics (Environment environment);
    // Unregisters the sink and stops the sender; does not flush.
    ~UsageMetrics() override;

    UsageMetrics (const UsageMetrics&) = delete;
    UsageMetrics& operator= (const UsageMetrics&) = delete;

    void onEvent (const ActivityEvent& event, juce::int64 epochMs) override;

    //==== The instance operations behind the entry points ======================
    void doInitOnce (const juce::String& appVersion, const juce::String& os, const juce::String& dawWrapper,
                     const juce::String& hostSlug);
    void doFlush();
    void doConsentChanged (const juce::String& consent);
    void doReportLibrarySize (int fileCount);
    void doReportOutputSnapshot (const juce::String& outputMode, int connectedReceivers);
    void bumpHelperCounts (const juce::StringArray& keys);
    bool doWritePayloadPreview (const juce::File& file);

    // Claims a batch when one is due and starts the sender for it.
    void startSenderIfEligible();
    // Stops a running sender (its claim stays and goes stale).
    void cancelSender();
    // Waits for a running sender to finish by itself.
    void waitForSender();

    const UsageStore& files() const { return store; }

    // Environment events that may be held while counting is off.
    static constexpr size_t maxDeferredEnvKeys = 32;

private:
    void mergeAndWrite (const DiskState::Counts& counts, int sessionsToAdd);
    void emitEnvSessionEvents (const juce::String& hostSlug);
    DiskState::Counts takePendingCounts();
    juce::String readConsent() const;

    const juce::File dataFolder;
    const std::function<juce::int64()> nowMs;
    const std::function<bool (int)> isProcessAlive;
    const int processId;

    juce::CriticalSection pendingLock; // guards the next two
    DiskState::Counts pendingCounts;
    std::set<juce::String> deferredEnvKeys;

    UsageStore store;                  // the files and their two locks
    std::atomic<bool> filesSet { false }; // initOnce (or a tool count) named the files
    std::atomic<bool> initStarted { false };
    std::atomic<bool> countingEnabled { false };
    std::atomic<bool> libraryReported { false };
    std::atomic<bool> outputReported { false };
    std::atomic<bool> sessionCounted { false };

    juce::CriticalSection identityLock; // guards the next three
    juce::String appVersion, os, dawWrapper;

    UsageSender sender;
};
