// Row routing to Receivers on a real registry file: exclusive rows, Receivers of
// other sessions, republishing and the pickers' list.
#include "master/processor/MasterProcessor.h"

#include "master/playback/GridRows.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/master/routing/RoutingTestSupport.h"

#include "app/platform/WallClock.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;

namespace
{
// Gives each test its own prepared processor, plus readers for the places a route shows up: the
// Receiver's slot in the registry, the processor's route map and the id of the row's last publish.
// Tests read slot and map separately because a route can be in one and not in the other.
struct RoutingFixture
{
    RoutingFixture() { processor.prepareToPlay (48000.0, 512); }

    SessionRegistry& registry() { return *processor.getSessionRegistry(); }
    int slotRow (const AdoptedReceiver& r) { return atomicLoad (registry().layout()->receivers[r.slot].rowId); }
    // A Receiver missing from the map gives -99, which is neither a row nor the -1 of an entry
    // that is kept but unrouted, so the two cases cannot be mixed up.
    int routeRow (const AdoptedReceiver& r)
    {
        const auto routes = processor.getRoutingSnapshot();
        const auto found = routes.find (r.uuid);
        return found != routes.end() ? found->second : -99;
    }
    uint64_t publishedId (int row) { return processor.getRowPublisher().lastPublished (row).snapshotId; }

    QuilloMasterProcessor processor;
};
} // namespace

TEST (ReceiverRoutes, SetRowTargetKeepsEachRowToOneReceiver)
{
    RoutingFixture f;
    // Both slots start at row -1, so a row read from one later was put there by setRowTarget.
    const auto a = claimAndAdopt (f.registry(), f.processor.getSessionId(), -1);
    const auto b = claimAndAdopt (f.registry(), f.processor.getSessionId(), -1);

    f.processor.setRowTarget (1, a.uuid);
    EXPECT_EQ (f.routeRow (a), 1);
    EXPECT_EQ (f.slotRow (a), 1);
    EXPECT_TRUE (f.processor.getGridRows().rowReceiverMirror[1].load());

    // The padded uuid has to be trimmed before it is used as a key, since routeRow looks B up by
    // its bare uuid.
    f.processor.setRowTarget (1, "  " + b.uuid + " ");
    EXPECT_EQ (f.routeRow (a), -1) << "A keeps its route entry, unrouted";
    EXPECT_EQ (f.slotRow (a), -1);
    EXPECT_EQ (f.routeRow (b), 1);
    EXPECT_EQ (f.slotRow (b), 1);

    // An empty uuid leaves the row without a Receiver, and ends its synthesiser target.
    f.processor.getReceiverRoutes().setRowGmTarget (1, true);
    // Cleared by hand so that the flag read below can only have been raised by the setRowTarget
    // call that follows.
    f.processor.getGridRows().rowGmFlushPending[1] = false;
    f.processor.setRowTarget (1, {});
    EXPECT_EQ (f.routeRow (b), -1);
    EXPECT_EQ (f.slotRow (b), -1);
    EXPECT_FALSE (f.processor.getReceiverRoutes().rowTarget (1).rowGmTarget);
    EXPECT_TRUE (f.processor.getGridRows().rowGmFlushPending[1].load());
    EXPECT_FALSE (f.processor.getGridRows().rowReceiverMirror[1].load());

    // Rows outside the grid change nothing at all.
    const auto before = f.processor.getRoutingSnapshot();
    // Comparing the registry's change counter as well as the map also catches a slot write that
    // the map would not show.
    const auto counter = f.registry().changeCounter();
    // The grid has rows 0 to 3, so 4 and -1 are the nearest values outside it on either side.
    f.processor.setRowTarget (4, a.uuid);
    f.processor.setRowTarget (-1, a.uuid);
    EXPECT_EQ (f.processor.getRoutingSnapshot(), before);
    EXPECT_EQ (f.registry().changeCounter(), counter);
}

TEST (ReceiverRoutes, AReceiverOfAnotherSessionGetsItsRouteButNoWrite)
{
    RoutingFixture f;
    // The slot says row 2 and the call asks for row 1, so the two results differ: the map must
    // read 1 while the slot still reads 2.
    const auto foreign = claimAndAdopt (f.registry(), "another-session", 2);
    const auto counter = f.registry().changeCounter();
    EXPECT_TRUE (f.processor.setRowForReceiver (foreign.uuid, 1));
    EXPECT_EQ (f.routeRow (foreign), 1);
    EXPECT_EQ (f.slotRow (foreign), 2);
    EXPECT_EQ (f.registry().changeCounter(), counter);

    // A uuid of nothing but spaces is empty once trimmed and is refused with false.
    EXPECT_FALSE (f.processor.setRowForReceiver ("   ", 1));
}

TEST (ReceiverRoutes, RoutingToTheCurrentRowRepublishesItOnce)
{
    RoutingFixture f;
    putRoutingCell (f.processor, 2);
    const auto a = claimAndAdopt (f.registry(), f.processor.getSessionId(), -1);
    ASSERT_TRUE (f.processor.setRowForReceiver (a.uuid, 2));
    const auto first = f.publishedId (2);

    // The route does not change here, yet the row must be published again, and exactly once: an id
    // of first + 2 would mean a double publish.
    ASSERT_TRUE (f.processor.setRowForReceiver (a.uuid, 2));
    EXPECT_EQ (f.publishedId (2), first + 1);

    // Moving it republishes the row it left and the row it joined.
    const auto row3 = f.publishedId (3);
    ASSERT_TRUE (f.processor.setRowForReceiver (a.uuid, 3));
    // Row 2 stood at first + 1 after the repeated call, so leaving it adds one publish. Row 3 need
    // only have a higher id than before.
    EXPECT_EQ (f.publishedId (2), first + 2);
    EXPECT_GT (f.publishedId (3), row3);
}

TEST (ReceiverRoutes, ThePickersListOnlyLiveReceiversWhileTheSessionListHasAll)
{
    RoutingFixture f;
    const auto live = claimAndAdopt (f.registry(), f.processor.getSessionId(), -1);
    const auto stale = claimAndAdopt (f.registry(), f.processor.getSessionId(), -1);
    claimAndAdopt (f.registry(), "another-session", -1);
    // Only the heartbeat is aged; the slot stays claimed. That is why the session list below still
    // returns this Receiver while the pickers' list drops it.
    atomicStore (f.registry().layout()->receivers[stale.slot].heartbeat, quillo::platform::wallClockMillis() - 10001);

    const auto choices = f.processor.getLiveReceiverChoices();
    ASSERT_EQ (choices.size(), 1);
    EXPECT_EQ (choices[0].uuid, live.uuid);
    EXPECT_EQ (choices[0].slot, live.slot);
    EXPECT_EQ (choices[0].name, "Receiver");

    bool ok = false;
    const auto listed = f.registry().getReceiversForSession (f.processor.getSessionId(), &ok);
    EXPECT_TRUE (ok);
    ASSERT_EQ (listed.size(), 2);
    EXPECT_EQ (listed[0].slot, live.slot);
    EXPECT_EQ (listed[1].slot, stale.slot);
}

TEST (ReceiverRoutes, WithoutASessionIdTheRouteIsKeptButNothingIsWritten)
{
    // Before registration completed: no session id yet.
    juce::CriticalSection lock;
    auto registry = std::make_unique<SessionRegistry>();
    quillo::master::GridRows grid;
    int publishes = 0;
    // Built by hand from its parts, so the session id can be empty and publishes can be counted.
    // The callback returns true each time, so the false expected below does not come from a failed
    // publish.
    quillo::master::ReceiverRoutes routes ({ lock, registry, [] { return juce::String(); }, [&] (int) { return ++publishes > 0; }, grid });
    const auto receiver = claimAndAdopt (*registry, "some-session", 2);
    const auto counter = registry->changeCounter();

    EXPECT_FALSE (routes.setRowForReceiver (receiver.uuid, 1));
    // The call reports false, yet the map holds row 1 while the slot keeps its 2: the wish is
    // remembered without touching the registry.
    EXPECT_EQ (routes.getRoutingSnapshot().at (receiver.uuid), 1);
    EXPECT_EQ (atomicLoad (registry->layout()->receivers[receiver.slot].rowId), 2);
    EXPECT_EQ (registry->changeCounter(), counter);
    EXPECT_EQ (publishes, 0);
    EXPECT_TRUE (routes.getLiveReceiverChoices().isEmpty());
    EXPECT_TRUE (grid.rowReceiverMirror[1].load()) << "the row now goes to a Receiver";
    EXPECT_TRUE (grid.rowHostFlushPending[1].load()) << "and releases what it held on the host output";
}
