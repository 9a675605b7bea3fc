// The Receiver's heartbeat thread against a real registry file: the status the
// window shows, and the repair of a lost slot.
#include "receiver/ReceiverProcessor.h"

#include "registry/ReceiverRegistration.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;

namespace
{
bool waitFor (const std::function<bool()>& condition, int ms = 5000)
{
    for (int waited = 0; waited < ms; waited += 10)
    {
        if (condition())
            return true;
        juce::Thread::sleep (10);
    }
    return condition();
}
} // namespace

TEST (ReceiverHeartbeatThread, PublishesTheStatusOfItsDoruvuSession)
{
    SessionRegistry registry;
    QuilloReceiverProcessor receiver;
    receiver.prepareToPlay (48000.0, 512);
    ASSERT_EQ (receiver.getSlotIndex(), 0);
    ASSERT_TRUE (receiver.hasHeartbeatThread());
    auto& status = receiver.getStatus();

    // Not adopted: status known, row -1, no Doruvu, count 0.
    ASSERT_TRUE (waitFor ([&] { return status.statusKnown.load(); }));
    EXPECT_FALSE (status.masterAlive.load());
    EXPECT_EQ (status.assignedRow.load(), -1);
    EXPECT_EQ (status.sessionReceiverCount.load(), 0);

    // A live Doruvu adopts it on row 2, beside another Receiver of its session.
    const auto master = registry.registerMaster ("session-hb", "master-token");
    ASSERT_GE (master.slot, 0);
    ASSERT_TRUE (registry.adoptReceiver (0, receiver.getReceiverUuid(), receiver.getRegistration().getOwnerToken(),
                                         master.sessionId, 2));
    const auto other = quillo::test::claimAndAdopt (registry, master.sessionId, 3);
    ASSERT_GE (other.slot, 0);
    EXPECT_TRUE (waitFor ([&] { return status.masterAlive.load() && status.sessionReceiverCount.load() == 2; }));
    EXPECT_EQ (status.assignedRow.load(), 2);

    // The heartbeat is stamped.
    atomicStore (registry.layout()->receivers[0].heartbeat, (int64_t) 1);
    EXPECT_TRUE (waitFor ([&] { return atomicLoad (registry.layout()->receivers[0].heartbeat) > 1; }));
}

TEST (ReceiverHeartbeatThread, ALostSlotIsClaimedAgainAndLogged)
{
    SessionRegistry registry;
    QuilloReceiverProcessor receiver;
    receiver.prepareToPlay (48000.0, 512);
    ASSERT_EQ (receiver.getSlotIndex(), 0);
    const auto uuid = receiver.getReceiverUuid();
    ASSERT_TRUE (waitFor ([&] { return receiver.getStatus().statusKnown.load(); }));

    // A Doruvu reaped it (its heartbeat looked dead, say) and another Receiver took slot 0.
    quillo::test::LogMark log;
    auto& slot = registry.layout()->receivers[0];
    quillo::registry::writeText (slot.ownerToken, juce::String ("someone-else"));
    quillo::registry::writeText (slot.uuid, juce::String ("someone-else"));

    ASSERT_TRUE (waitFor ([&] { return receiver.getSlotIndex() == 1; }));
    EXPECT_EQ (receiver.getReceiverUuid(), uuid);
    EXPECT_EQ (receiver.getDisplayName(), "Receiver 2");
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->receivers[1].uuid), uuid);
    EXPECT_TRUE (waitFor ([&] { return log.count ("QuilloReceiverHB lost slot -> recovered slot=1 uuid=" + uuid) == 1; }));
}
