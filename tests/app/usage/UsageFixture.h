#pragma once

#include "app/usage/UsageMetrics.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace quillo::test
{
// A data folder of its own for usage-metrics instances, a clock the test sets,
// and readers and writers of the counts file. The usage endpoint starts out
// pointing at a closed local port.
struct UsageFixture
{
    explicit UsageFixture (const juce::String& name);

    juce::File folder;
    std::shared_ptr<std::atomic<juce::int64>> clock;

    static constexpr juce::int64 startMs = 1700000000000;

    juce::int64 now() const { return clock->load(); }
    void setNow (juce::int64 ms) const { clock->store (ms); }

    // An instance over this folder and clock; the owner probe may be replaced.
    std::unique_ptr<UsageMetrics> makeMetrics (std::function<bool (int)> isProcessAlive = {}) const;
    // initOnce with fixed identity texts and the host "bitwig".
    static void start (UsageMetrics& metrics);

    void setConsent (const juce::String& consent) const;
    void pointUsageAt (const std::string& url) const;

    juce::File countsFile() const { return folder.getChildFile ("usage_counts.json"); }
    UsageDiskState readState() const;
    void writeState (const UsageDiskState& state) const;
    // A state with counts and the given claim, as another process might have left it.
    static UsageDiskState claimedState (juce::int64 claimedAt, int ownerPid, UsageDiskState::Counts events);
};
} // namespace quillo::test
