/*
 * Gives each usage-metrics test its own disk state and time. The constructor takes a fresh folder
 * and a shared atomic clock, and every instance from makeMetrics reads both. Consent and endpoint
 * are set through a QuilloSettings on that folder, while readState and writeState go to the counts
 * file directly, so a test can prepare or inspect the disk around an instance's calls.
 */
#include "tests/app/usage/UsageFixture.h"

#include "app/json/JsonFile.h"
#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace quillo::test
{
UsageFixture::UsageFixture (const juce::String& name)
    : folder (freshFolder ("usage-" + name)), clock (std::make_shared<std::atomic<juce::int64>> (startMs))
{
    pointUsageAt (LocalHttpServer::unreachableUrl ("/quillo/usage"));
}

std::unique_ptr<UsageMetrics> UsageFixture::makeMetrics (std::function<bool (int)> isProcessAlive) const
{
    UsageMetrics::Environment environment;
    environment.dataFolder = folder;
    // The lambda holds its own shared pointer, so a later setNow reaches the instance and the
    // clock lives as long as the lambda.
    environment.nowMs = [c = clock] { return c->load(); };
    environment.isProcessAlive = std::move (isProcessAlive);
    return std::make_unique<UsageMetrics> (environment);
}

void UsageFixture::start (UsageMetrics& metrics)
{
    metrics.doInitOnce ("v2.3.1", "Linux 6.1", "VST3", "bitwig");
}

void UsageFixture::setConsent (const juce::String& consent) const
{
    QuilloSettings (folder).setUsageConsent (consent);
}

void UsageFixture::pointUsageAt (const std::string& url) const
{
    QuilloSettings (folder).setValue ("usageIngestUrl", juce::String (url));
}

UsageDiskState UsageFixture::readState() const
{
    return UsageDiskState::fromJson (juce::JSON::parse (countsFile().loadFileAsString()));
}

void UsageFixture::writeState (const UsageDiskState& state) const
{
    quillo::JsonFile::write (countsFile(), state.toJson());
}

UsageDiskState UsageFixture::claimedState (juce::int64 claimedAt, int ownerPid, UsageDiskState::Counts events)
{
    UsageDiskState state;
    // Times run in order before startMs: last send 1000 s back, claimed period 900 to 800 s back,
    // newer counts from 50 s back.
    state.periodStart = startMs - 50000;
    state.sessions = 2;
    state.counts = { { "Browse|later", 4 } };
    state.lastSendMs = startMs - 1000000;
    state.hasClaim = true;
    state.claimedAt = claimedAt;
    state.attempt = 3;
    state.ownerPid = ownerPid;
    state.batchId = "0123456789abcdef0123456789abcdef";
    state.claimEvents = std::move (events);
    state.claimSessions = 7;
    state.claimPeriodStart = startMs - 900000;
    state.claimPeriodEnd = startMs - 800000;
    return state;
}
} // namespace quillo::test
