// The usage metrics' batches: the claim, the sender and the preview.
#include "app/platform/FileSystem.h"
#include "app/usage/UsageMetrics.h"

#include "app/json/JsonFile.h"
#include "app/usage/UsageBatch.h"

void UsageMetrics::startSenderIfEligible()
{
    // Consent is read from the settings as well, since countingEnabled is also true under "unset",
    // which must not send.
    if (! countingEnabled || ! filesSet || readConsent() != "granted")
        return;

    bool due = false;
    UsageSender::Batch batch;
    store.withLocks ("UsageMetrics: failed to acquire lock for send-claim", [&]
    {
        const auto installId = store.ensureInstallIdLocked();
        auto state = store.readCountsLocked();
        const auto outcome = UsageBatch::claim (state, nowMs(), processId, isProcessAlive);
        // Nothing changed, so nothing is written. Any other outcome is written back, but only a
        // claimed one goes on to be sent.
        if (outcome == UsageBatch::ClaimOutcome::none)
            return;
        // A claim that did not reach the file is not sent: its counts are still
        // there and would be sent twice.
        if (! store.writeCountsLocked (state) || outcome != UsageBatch::ClaimOutcome::claimed)
            return;

        // identityLock is taken inside the file locks here. doInitOnce releases it before it asks
        // for the file locks, so the two orders cannot block each other.
        const juce::ScopedLock scope (identityLock);
        batch = { UsageBatch::buildPayload (state, { installId, appVersion, os, dawWrapper }), state.batchId, state.claimedAt,
                  state.ownerPid };
        due = true;
    });

    // Started only after the file locks are released: start waits for a running sender, which may
    // itself be waiting for those locks to record its result. The callback lets start notice a
    // consent withdrawn since the claim.
    if (due)
        sender.start (std::move (batch), [this] { return countingEnabled.load(); });
}

void UsageMetrics::cancelSender()
{
    sender.cancel();
}

void UsageMetrics::waitForSender()
{
    sender.wait();
}

bool UsageMetrics::doWritePayloadPreview (const juce::File& file)
{
    if (! filesSet)
        return false;

    // Pending counts are merged into the file first, so the preview covers what this process has
    // counted up to now and not just what was flushed earlier.
    const auto taken = takePendingCounts();
    bool stored = true;
    DiskState state;
    juce::String installId;
    const bool locked = store.withLocks ("UsageMetrics: failed to acquire lock for payload preview", [&]
    {
        state = store.readCountsLocked();
        if (! taken.empty())
        {
            if (state.periodStart == 0)
                state.periodStart = nowMs();
            state.addCounts (taken);
            if (! store.writeCountsLocked (state))
            {
                stored = false;
                return;
            }
        }
        installId = store.ensureInstallIdLocked();
    });
    if (! locked || ! stored)
        return false;

    juce::String text;
    {
        const juce::ScopedLock scope (identityLock);
        // Works on the copy of the state read above, so other processes can use the files while
        // the text is built.
        text = UsageBatch::previewText (state, { installId, appVersion, os, dawWrapper }, nowMs());
    }
    if (! quillo::platform::createFolderTree (file.getParentDirectory()))
        return false;
    return quillo::JsonFile::replaceWithText (file, text);
}
