// Where the preview and the grid rows sound, as the processor's routing decides it.
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "master/playback/AuditionStream.h"
#include "master/playback/GridRows.h"
#include "master/routing/AuditionReceiverLink.h"
#include "registry/SessionRegistry.h"

#include <gtest/gtest.h>

namespace
{
using Mode = QuilloMasterProcessor::UnifiedOutputMode;

// gtest builds a new fixture for every test, so each one starts with its own processor and none of
// the flags or routes an earlier test left in it. The fatal assertion in SetUp keeps the test body
// from running when the registry is not mapped, because addReceiver writes straight into it.
struct RoutingFixture : ::testing::Test
{
    void SetUp() override
    {
        processor.ensureRegistered();
        ASSERT_TRUE (processor.getSessionRegistry()->isMapped());
    }

    // Takes both steps a Receiver needs to become a target here: it claims a slot under a fresh
    // token, then has this processor's session adopt that slot. The returned uuid is the one the
    // registry assigned in the claim, not the token, and it is what the routing calls expect.
    juce::String addReceiver (const juce::String& name, int row = 0)
    {
        auto& registry = *processor.getSessionRegistry();
        const auto token = juce::Uuid().toString();
        const auto claim = registry.claimReceiverSlot ({}, token, name);
        registry.adoptReceiver (claim.slot, claim.uuid, token, processor.getSessionId(), row);
        return claim.uuid;
    }

    // No audio block runs in these tests, so a raised flag stays up until it is cleared here. Call
    // it before a step whose flushes are to be checked, or a flag from the step before would pass
    // for a new one.
    void clearFlushes()
    {
        for (auto& flag : grid().rowHostFlushPending)
            flag = false;
        for (auto& flag : grid().rowGmFlushPending)
            flag = false;
    }
    quillo::master::GridRows& grid() { return processor.getGridRows(); }

    QuilloMasterProcessor processor;
};

TEST_F (RoutingFixture, LeavingTheHostFlushesItOnceAndLeavingTheSynthFlushesOnlyTheSynth)
{
    const auto receiver = addReceiver ("Keys");
    clearFlushes();
    processor.setRowTarget (1, receiver);
    EXPECT_TRUE (grid().rowHostFlushPending[1].load());
    EXPECT_TRUE (grid().rowReceiverMirror[1].load());
    clearFlushes();
    // Row 1 already plays its Receiver, so a refresh that finds the same route must not ask for a
    // second host flush.
    processor.refreshGridRowReceiverRoutes();
    EXPECT_FALSE (grid().rowHostFlushPending[1].load());

    // Row 2 has not been routed yet and still plays to the host, so moving it to the synth flushes
    // the host.
    processor.setRowGmTarget (2);
    EXPECT_TRUE (grid().rowHostFlushPending[2].load());
    EXPECT_TRUE (grid().rowGmMirror[2].load());
    clearFlushes();
    // Now row 2 leaves the synth, not the host, so only the synth flag may rise. The same call
    // takes the Receiver away from row 1, whose mirror flag drops.
    processor.setRowTarget (2, receiver);
    EXPECT_TRUE (grid().rowGmFlushPending[2].load());
    EXPECT_FALSE (grid().rowHostFlushPending[2].load());
    EXPECT_FALSE (grid().rowGmMirror[2].load());
    EXPECT_TRUE (grid().rowReceiverMirror[2].load());
    EXPECT_FALSE (grid().rowReceiverMirror[1].load()); // a row's Receiver plays one row
}

TEST_F (RoutingFixture, TheRememberedReceiverIsFoundByUuidElseByAUniqueName)
{
    const auto bass = addReceiver ("Bass");
    processor.setRowTarget (1, bass);
    processor.setRowGmTarget (1);
    auto& routes = processor.getReceiverRoutes();
    EXPECT_EQ (routes.rowTarget (1).rememberedTargetUuid, bass);
    EXPECT_EQ (routes.rowTarget (1).rememberedTargetName, "Bass");
    EXPECT_EQ (processor.getRoutingSnapshot().at (bass), -1) << "the Receiver keeps its route, unrouted";
    EXPECT_EQ (processor.resolveRememberedRowTarget (1), bass);

    // A uuid that matches no live Receiver forces the lookup by name. It is ambiguous once a
    // second "Bass" exists, and the answer is then an empty string, not the first match.
    routes.setRememberedTarget (1, "no-longer-live", "Bass");
    const auto second = addReceiver ("Bass");
    // Two live Receivers named "Bass": the uuid alone could have told them apart.
    EXPECT_EQ (processor.resolveRememberedRowTarget (1), juce::String());
    // The padded name still finds "Keys", so spaces around a remembered name do not count.
    routes.setRememberedTarget (1, "no-longer-live", " Keys ");
    const auto keys = addReceiver ("Keys");
    EXPECT_EQ (processor.resolveRememberedRowTarget (1), keys);
    EXPECT_EQ (processor.resolveRememberedRowTarget (7), juce::String());
    juce::ignoreUnused (second);
}

TEST_F (RoutingFixture, ReceiverModeResolvesTheStreamTargetOrReportsItMissing)
{
    // The mode is applied with an unknown uuid: the link and the audition state both report it
    // missing, and the stream word is noTarget.
    processor.setAuditionReceiver ("not-a-receiver");
    processor.applyUnifiedOutputMode (Mode::receiver, true);
    EXPECT_TRUE (processor.getAuditionReceiverLink().auditionReceiverMissing);
    EXPECT_EQ (processor.getAuditionStream().auditionStreamTarget.load(), quillo::master::AuditionStream::noTarget);
    EXPECT_EQ (processor.getAuditionState().receiverMissing, 1);

    // Choosing a live Receiver while the mode is already on resolves the target at once, without
    // applying the mode again. The name is kept trimmed, " Lead " as "Lead".
    const auto receiver = addReceiver (" Lead ");
    processor.setAuditionReceiver (receiver);
    EXPECT_FALSE (processor.getAuditionReceiverLink().auditionReceiverMissing);
    EXPECT_EQ (processor.getAuditionReceiverLink().auditionReceiverName, "Lead");
    EXPECT_NE (processor.getAuditionStream().auditionStreamTarget.load(), quillo::master::AuditionStream::noTarget);

    // Mode 7 lies outside the enum's use here: the setting then reads 2 and the stream lets go of
    // its target. The fallback of -1 tells a setting that was never written from a stored one.
    processor.applyUnifiedOutputMode ((Mode) 7, true);
    EXPECT_EQ ((int) QuilloSettings().getValue ("unifiedOutputMode", -1), 2);
    EXPECT_EQ (processor.getAuditionStream().auditionStreamTarget.load(), quillo::master::AuditionStream::noTarget);
    EXPECT_EQ (processor.getMidiStackRowLabels().size(), 4);
}
} // namespace
