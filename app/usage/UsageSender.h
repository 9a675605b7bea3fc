#pragma once

#include "app/net/RequestWorker.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

class UsageStore;

// The background sender of this process's claimed usage batch: at most one
// thread, which posts the batch to the usage-ingest endpoint and records the
// result in the counts file, unless another process took the claim over
// meanwhile. A cancelled sender leaves its claim to go stale. Fail-silent.
// start, cancel and wait: any thread, serialised by the sender mutex (never
// taken while the usage file locks are held).
class UsageSender
{
public:
    struct Batch
    {
        juce::String payload;
        juce::String batchId;
        juce::int64 claimedAt = 0;
        int ownerPid = 0;
    };

    static constexpr int connectionTimeoutMs = 10000;

    UsageSender (UsageStore& store, juce::File dataFolder, std::function<juce::int64()> nowMs);
    ~UsageSender();

    UsageSender (const UsageSender&) = delete;
    UsageSender& operator= (const UsageSender&) = delete;

    // Stops a running sender, then starts one for `batch` when `stillEligible` holds.
    void start (Batch batch, const std::function<bool()>& stillEligible);
    // Cancels the running sender and waits for it; its request is aborted.
    void cancel();
    // Waits for the running sender to finish by itself.
    void wait();

private:
    static void senderThreadMain (const quillo::net::CancelFlag& cancel, quillo::net::HttpRequest& request, UsageStore& store,
                                  const juce::File& dataFolder, const std::function<juce::int64()>& nowMs, const Batch& batch);

    UsageStore& store;
    const juce::File dataFolder;
    const std::function<juce::int64()> nowMs;
    std::mutex senderMutex;
    quillo::net::RequestWorker worker; // the cancel flag and the thread
};
