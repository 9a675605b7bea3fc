#pragma once

#include "app/usage/UsageDiskState.h"

#include <juce_core/juce_core.h>

#include <functional>

// The rules of a usage batch: when one is claimed inside the counts file, what
// is sent for it, and what the preview shows. Stateless; any thread.
namespace UsageBatch
{
// A claim younger than this, held by a live process, is left alone.
constexpr juce::int64 claimTimeToLiveMs = 600000;
// New batches start at most this often after the last send attempt.
constexpr juce::int64 minimumSpacingMs = 300000;

// What the sending process puts in every batch.
struct Identity
{
    juce::String installId;
    juce::String appVersion;
    juce::String os;
    juce::String dawWrapper;
};

enum class ClaimOutcome
{
    none,         // nothing due; the state is unchanged
    removedStale, // a stale claim with no events was dropped; write the state
    claimed       // the state holds this process's claim; write it, then send
};

// Applies the claim rules to a state read under the usage locks, at `nowMs`.
ClaimOutcome claim (UsageDiskState& state, juce::int64 nowMs, int ownPid, const std::function<bool (int pid)>& isProcessAlive);

// Whether the state still holds the claim a sender was started with.
bool holdsClaim (const UsageDiskState& state, const juce::String& batchId, juce::int64 claimedAt, int ownerPid);

// The one-line JSON sent for the claimed batch.
juce::String buildPayload (const UsageDiskState& claimed, const Identity& identity);

// What the next batch would hold: the claimed batch while one is out, else the
// current counts with "(assigned at send time)" for the batch id.
juce::String previewText (const UsageDiskState& state, const Identity& identity, juce::int64 nowMs);

// A random version-4 UUID in its dashed lower-case form (the install id).
juce::String newInstallId();
// A random version-4 UUID as 32 hexadecimal digits (a batch id).
juce::String newBatchId();
} // namespace UsageBatch
