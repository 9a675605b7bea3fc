/*
 * Posts a claimed usage batch on a background worker and records the result in the counts file.
 * start and cancel stop the previous worker under the sender mutex before anything else, so one
 * sender object never has two requests running. The thread takes the file locks only after the
 * request has ended. The claim in the file, not this object, decides whether the result still
 * counts.
 */
#include "app/usage/UsageSender.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "app/usage/UsageBatch.h"
#include "app/usage/UsageStore.h"

UsageSender::UsageSender (UsageStore& s, juce::File folder, std::function<juce::int64()> clock)
    : store (s), dataFolder (std::move (folder)), nowMs (std::move (clock))
{
}

UsageSender::~UsageSender()
{
    // The thread uses the store, folder and clock through this object, so it must have ended
    // before they go.
    cancel();
}

void UsageSender::start (Batch batch, const std::function<bool()>& stillEligible)
{
    const std::lock_guard<std::mutex> guard (senderMutex);
    worker.stop();
    // Asked after the stop, which may take a while, and under the mutex. A denial clears the flag
    // and then calls cancel, so either the flag is seen here or that cancel stops the new worker.
    if (! stillEligible())
        return;
    worker.start ([this, batch = std::move (batch)] (const quillo::net::CancelFlag& cancelled, quillo::net::HttpRequest& request)
    {
        senderThreadMain (cancelled, request, store, dataFolder, nowMs, batch);
    });
}

void UsageSender::cancel()
{
    const std::lock_guard<std::mutex> guard (senderMutex);
    worker.stop();
}

void UsageSender::wait()
{
    const std::lock_guard<std::mutex> guard (senderMutex);
    worker.wait();
}

void UsageSender::senderThreadMain (const quillo::net::CancelFlag& cancel, quillo::net::HttpRequest& request, UsageStore& store,
                                    const juce::File& dataFolder, const std::function<juce::int64()>& nowMs, const Batch& batch)
{
    if (cancel->load())
        return;

    const QuilloSettings settings (dataFolder);
    quillo::net::HttpRequest::Options options;
    options.address = settings.getUsageIngestUrl();
    options.extraHeaders = "Content-Type: application/json\r\nx-quillo-ingest: " + settings.getUsageIngestToken();
    options.postBody = juce::MemoryBlock (batch.payload.toRawUTF8(), batch.payload.getNumBytesAsUTF8());
    options.connectTimeoutMs = connectionTimeoutMs;
    // A redirect is not followed, so its 3xx status falls outside the range below and counts as a
    // failure: 204 succeeds, 302 does not.
    options.followRedirects = false;
    const auto response = request.perform (options);
    if (cancel->load())
        return;

    const bool success = response.opened && response.status >= 200 && response.status <= 299;
    store.withLocks ("UsageMetrics: failed to acquire lock for send-result", [&]
    {
        auto state = store.readCountsLocked();
        // The claim may have been taken over or purged during the request. Id, time and process
        // must all match, or this result would clear a claim that belongs to another sender.
        if (! UsageBatch::holdsClaim (state, batch.batchId, batch.claimedAt, batch.ownerPid))
            return;
        if (success)
        {
            QuilloLog::write ("UsageMetrics: usage batch sent ok (batchId=" + batch.batchId + ")");
            state.clearClaim();
        }
        else
        {
            QuilloLog::write ("UsageMetrics: usage batch send failed, will retry after TTL (fail-silent)");
        }
        // Recorded after a failure too. The claim and its counts then stay in the file for a later
        // attempt, while a success has removed them.
        state.lastSendMs = nowMs();
        store.writeCountsLocked (state);
    });
}
