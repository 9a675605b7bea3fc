// Counting, consent and the environment events of the usage metrics.
#include "app/usage/UsageMetrics.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/ProcessInfo.h"
#include "app/settings/QuilloSettings.h"
#include "app/usage/UsageEnvironment.h"

namespace
{
juce::File dataFolderOf (const UsageMetrics::Environment& environment)
{
    return environment.dataFolder.getFullPathName().isEmpty() ? PathProvider::defaultDataFolder() : environment.dataFolder;
}

void dispatchEnvEvent (const juce::String& name, const juce::String& message)
{
    // Goes through the activity hub, not straight into the counts, so an environment event comes
    // back through onEvent and meets the same consent check as a user action.
    QuilloActivity::dispatchSystem (name, message);
}
} // namespace

UsageMetrics& UsageMetrics::instance()
{
    static UsageMetrics metrics;
    return metrics;
}

void UsageMetrics::initOnce (const juce::String& version, const juce::String& system, const juce::String& wrapper,
                             const juce::String& hostSlug)
{
    instance().doInitOnce (version, system, wrapper, hostSlug);
}

void UsageMetrics::flush() { instance().doFlush(); }
void UsageMetrics::onConsentChanged (const juce::String& consent) { instance().doConsentChanged (consent); }
void UsageMetrics::reportLibrarySize (int fileCount) { instance().doReportLibrarySize (fileCount); }

void UsageMetrics::reportOutputSnapshot (const juce::String& outputMode, int connectedReceivers)
{
    instance().doReportOutputSnapshot (outputMode, connectedReceivers);
}

void UsageMetrics::recordToolUse (const juce::String& toolName)
{
    // One call raises two counts: the total "mcp.used" and the tool's own key. An empty name
    // raises the total alone.
    juce::StringArray keys { "mcp.used" };
    if (toolName.isNotEmpty())
        keys.add ("mcp." + toolName);
    instance().bumpHelperCounts (keys);
}

void UsageMetrics::recordMcpClient (const juce::String& clientKind)
{
    instance().bumpHelperCounts ({ "mcp.client." + clientKind });
}

bool UsageMetrics::writePayloadPreview (const juce::File& file) { return instance().doWritePayloadPreview (file); }

juce::File UsageMetrics::defaultPreviewFile()
{
    return PathProvider::defaultDataFolder().getChildFile ("usage_send_preview.json");
}

UsageMetrics::UsageMetrics() : UsageMetrics (Environment {}) {}

// Members are initialised in the order the class declares them, not the order of this list:
// dataFolder and nowMs come before store and sender, which copy from them, and store comes before
// sender, which keeps a reference to it.
UsageMetrics::UsageMetrics (Environment environment)
    : dataFolder (dataFolderOf (environment)),
      nowMs (environment.nowMs ? environment.nowMs : [] { return juce::Time::currentTimeMillis(); }),
      isProcessAlive (environment.isProcessAlive ? environment.isProcessAlive : [] (int pid) { return quillo::platform::isProcessAlive (pid); }),
      processId (environment.processId > 0 ? environment.processId : quillo::platform::currentProcessId()),
      store (dataFolder),
      sender (store, dataFolder, nowMs)
{
    // The activity hub and the logger are then built first and so outlive the
    // process's instance, whose destructor still unregisters and may log.
    QuilloActivity::removeSink (nullptr);
    QuilloLog::ensureInstalled();
}

UsageMetrics::~UsageMetrics()
{
    // Unregistered before the sender is stopped and the members go, since the hub holds a plain
    // pointer to this object.
    QuilloActivity::removeSink (this);
    cancelSender();
}

juce::String UsageMetrics::readConsent() const
{
    return QuilloSettings (dataFolder).getUsageConsent();
}

void UsageMetrics::doInitOnce (const juce::String& version, const juce::String& system, const juce::String& wrapper,
                               const juce::String& hostSlug)
{
    // The exchange lets exactly one caller through, even when two threads arrive together.
    if (initStarted.exchange (true))
        return;

    {
        const juce::ScopedLock scope (identityLock);
        appVersion = version;
        os = system;
        dawWrapper = wrapper;
    }
    // Both flags are set before the sink is registered: an event arriving right after addSink must
    // find the consent already applied, or it would be deferred instead of counted. mergeAndWrite
    // below also does nothing until filesSet is true.
    filesSet = true;
    countingEnabled = readConsent() != "denied";
    QuilloActivity::addSink (this);

    store.withLocks ("UsageMetrics: failed to acquire lock for installId init", [this] { store.ensureInstallIdLocked(); });

    if (countingEnabled)
    {
        // The session goes to the file at once, with no counts. sessionCounted then keeps a later
        // grant in doConsentChanged from adding it a second time.
        mergeAndWrite ({}, 1);
        sessionCounted = true;
    }
    // Needs the sink registered above, or these events would pass uncounted. Under "denied" they
    // land in deferredEnvKeys and wait there for a grant.
    emitEnvSessionEvents (hostSlug);
    startSenderIfEligible();
}

void UsageMetrics::onEvent (const ActivityEvent& event, juce::int64)
{
    // The key is the category name, a bar and the event name. The tool program's keys from
    // bumpHelperCounts carry no category, so the two kinds stay apart in the same map.
    const auto key = activityCategoryName (event.category) + "|" + event.name;
    const juce::ScopedLock scope (pendingLock);
    // While counting is off, only "env." system events are held, because they are reported once
    // and could not be counted after a later grant. They are kept as a set, so a repeated event is
    // held once, and new ones are dropped when the set is full.
    if (countingEnabled)
        DiskState::add (pendingCounts, key, 1);
    else if (event.category == ActivityCategory::System && event.name.startsWith ("env.")
             && deferredEnvKeys.size() < maxDeferredEnvKeys)
        deferredEnvKeys.insert (key);
}

UsageMetrics::DiskState::Counts UsageMetrics::takePendingCounts()
{
    const juce::ScopedLock scope (pendingLock);
    auto taken = std::move (pendingCounts);
    // A moved-from map has no guaranteed content, so it is cleared explicitly; otherwise counts
    // already taken could be merged twice.
    pendingCounts.clear();
    return taken;
}

void UsageMetrics::doFlush()
{
    // Shares its flag with doReportLibrarySize, so an instance dispatches one library event at
    // most. It comes before the pending counts are taken, so that this event can still be part of
    // the final merge.
    if (! libraryReported.exchange (true))
        dispatchEnvEvent ("env.library.unknown", "Env: library size unknown");

    if (const auto taken = takePendingCounts(); ! taken.empty())
        mergeAndWrite (taken, 0);
    cancelSender();
}

void UsageMetrics::doConsentChanged (const juce::String& requested)
{
    const juce::String consent = requested == "granted" || requested == "denied" ? requested : juce::String ("unset");
    QuilloSettings (dataFolder).setUsageConsent (consent);

    if (consent == "denied")
    {
        // Cleared before pendingLock is taken. An event that still saw the flag set has added its
        // count before the clear below, and one that gets the lock afterwards sees it off, so no
        // count survives the denial.
        countingEnabled = false;
        cancelSender();
        {
            const juce::ScopedLock scope (pendingLock);
            pendingCounts.clear();
            deferredEnvKeys.clear();
        }
        // The sender has been stopped by now, and no other lock is held while the file locks are
        // awaited.
        store.withLocks ("UsageMetrics: failed to acquire lock for consent purge", [this] { store.purgeCountsLocked(); });
        return;
    }

    // Both "granted" and "unset" turn counting on, but "unset" returns here: held environment
    // events stay held and nothing is sent until a grant.
    countingEnabled = true;
    if (consent != "granted")
        return;

    DiskState::Counts taken;
    {
        const juce::ScopedLock scope (pendingLock);
        // Each held event becomes one count. Held and pending counts are taken in the same locked
        // step, so an event arriving meanwhile falls wholly before or after it.
        for (const auto& key : deferredEnvKeys)
            DiskState::add (pendingCounts, key, 1);
        deferredEnvKeys.clear();
        taken = std::move (pendingCounts);
        pendingCounts.clear();
    }
    // A session that started under "denied" was not counted, so the first grant adds 1 and later
    // grants add 0. With the session counted and nothing taken, the file is left alone.
    const bool wasCounted = sessionCounted.exchange (true);
    if (! wasCounted || ! taken.empty())
        mergeAndWrite (taken, wasCounted ? 0 : 1);
    startSenderIfEligible();
}

void UsageMetrics::doReportLibrarySize (int fileCount)
{
    if (! libraryReported.exchange (true))
        dispatchEnvEvent ("env.library." + UsageEnvironment::libraryBucket (fileCount), "Env: library size bucket");
}

void UsageMetrics::doReportOutputSnapshot (const juce::String& outputMode, int connectedReceivers)
{
    if (outputReported.exchange (true))
        return;
    dispatchEnvEvent ("env.output." + outputMode, "Env: audition output at first play");
    dispatchEnvEvent ("env.receivers." + UsageEnvironment::receiverBucket (connectedReceivers),
                      "Env: connected receivers at first play");
}

void UsageMetrics::emitEnvSessionEvents (const juce::String& hostSlug)
{
    for (const auto& event : UsageEnvironment::sessionEvents (hostSlug, QuilloSettings (dataFolder).getUiLanguage()))
        dispatchEnvEvent (event.name, event.message);
}

void UsageMetrics::bumpHelperCounts (const juce::StringArray& keys)
{
    store.withLocks ("UsageMetrics: failed to acquire lock for MCP tool tracking", [&]
    {
        // The tool program may never call initOnce, so the files count as named from the first
        // tool count on.
        filesSet = true;
        // Read inside the file locks on purpose: doConsentChanged stores "denied" before it waits
        // for these locks to purge. A count written here is therefore either purged afterwards or
        // not made at all.
        if (readConsent() == "denied")
            return;
        auto state = store.readCountsLocked();
        if (state.periodStart == 0)
            state.periodStart = nowMs();
        for (const auto& key : keys)
            DiskState::add (state.counts, key, 1);
        store.writeCountsLocked (state);
    });
}

void UsageMetrics::mergeAndWrite (const DiskState::Counts& counts, int sessionsToAdd)
{
    if (! filesSet)
        return;
    store.withLocks ("UsageMetrics: failed to acquire lock for merge+write", [&]
    {
        // The file is read again under the locks because other processes add to it too; the counts
        // are added to what is there, not written over it. With 3 stored and 2 pending for a key,
        // 5 is written.
        auto state = store.readCountsLocked();
        if (state.periodStart == 0)
            state.periodStart = nowMs();
        state.addSessions (sessionsToAdd);
        state.addCounts (counts);
        store.writeCountsLocked (state);
    });
}
