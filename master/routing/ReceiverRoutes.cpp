/*
 * Changes the uuid-to-route map and the per-row targets under the processor lock, then works out
 * from them where each grid row plays. Choosing a Receiver for a row runs through
 * setRowForReceiver for each Receiver that moves, and the registry slot and the snapshots follow
 * only after the map has changed. Route changes end in refreshGridRowReceiverRoutes, which
 * compares the new flags with the last ones to decide which output must release its notes.
 * restoreLocked is the exception and leaves that refresh to its caller.
 */
#include "master/routing/ReceiverRoutes.h"

#include "master/playback/GridRows.h"
#include "registry/SessionRegistry.h"

namespace quillo::master
{
ReceiverRoutes::ReceiverRoutes (Owner o) : owner (std::move (o)) {}

void ReceiverRoutes::endGmTargetLocked (int row)
{
    // The row is used as an index unchecked, so callers test for 0 to 3 first. The old target is
    // read before it is cleared, so a row that was not on the synthesiser raises no request.
    auto& target = rows[(size_t) row];
    if (target.rowGmTarget)
        owner.grid.rowGmFlushPending[(size_t) row].store (true);
    target.rowGmTarget = false;
}

void ReceiverRoutes::setRowTarget (int row, juce::String uuid)
{
    if (row < 0 || row >= numGridRows)
        return;
    uuid = uuid.trim();
    {
        const juce::ScopedLock held (owner.lock);
        endGmTargetLocked (row);
        rows[(size_t) row].rememberedTargetUuid = {};
        rows[(size_t) row].rememberedTargetName = {};
    }
    // Walks a copy, because setRowForReceiver locks and changes the map itself. If A holds row 2
    // and B is chosen, A goes to -1 before B gets row 2; with an empty uuid each holder of the row
    // is unrouted.
    for (const auto& [holder, holderRow] : getRoutingSnapshot())
        if (holderRow == row && holder != uuid)
            setRowForReceiver (holder, -1);
    if (uuid.isNotEmpty())
        setRowForReceiver (uuid, row);
    refreshGridRowReceiverRoutes();
}

bool ReceiverRoutes::setRowForReceiver (const juce::String& uuidIn, int row)
{
    const auto uuid = uuidIn.trim();
    if (uuid.isEmpty())
        return false;
    if (owner.registry == nullptr)
        owner.registry = std::make_unique<SessionRegistry>();
    auto& registry = *owner.registry;
    // Returning here leaves the map as it was, unlike the failures further down, which come after
    // the route is stored.
    if (! registry.isMapped())
        return false;

    const auto sessionId = owner.sessionId();
    int slot = -1;
    if (sessionId.isNotEmpty())
    {
        const auto found = registry.collect ([&] (const SessionRegistry::ReceiverSlot&, const SessionRegistry::ReceiverInfo& entry) {
            return entry.uuid == uuid && entry.sessionId == sessionId;
        });
        if (! found.isEmpty())
            slot = found.getFirst().slot;
    }

    // Read again: the slot may have changed hands since it was found.
    juce::String name;
    if (slot >= 0)
    {
        const auto again = registry.collect ([&] (const SessionRegistry::ReceiverSlot&, const SessionRegistry::ReceiverInfo& entry) {
            return entry.slot == slot;
        });
        if (! again.isEmpty() && again.getFirst().uuid == uuid && again.getFirst().sessionId == sessionId)
            name = again.getFirst().name;
    }

    int oldRow = -1;
    {
        const juce::ScopedLock held (owner.lock);
        // The route is stored even when no slot was found, so the choice waits for the Receiver. A
        // new uuid starts at row -1, so no old row is published for it.
        auto& route = routes[uuid];
        oldRow = route.row;
        if (row >= 0 && row < numGridRows)
            endGmTargetLocked (row);
        route.row = row;
        // The name is empty when the slot was not found or changed hands; the name remembered
        // earlier then stays.
        if (name.isNotEmpty())
            route.name = name;
    }
    refreshGridRowReceiverRoutes();

    if (sessionId.isEmpty())
        return false;
    if (slot < 0)
        return true;
    if (! registry.setRowIdForSlot (slot, uuid, sessionId, row))
        return false;
    // Both rows need a new snapshot after a move: going from 2 to 5 publishes 2, then 5. Setting
    // row 2 again publishes it once.
    if (oldRow >= 0 && oldRow <= 15)
        owner.publishForRow (oldRow);
    if (row >= 0 && row <= 15 && row != oldRow)
        owner.publishForRow (row);
    return true;
}

void ReceiverRoutes::refreshGridRowReceiverRoutes()
{
    std::array<bool, numGridRows> toReceiver {}, toSynth {};
    {
        // The flags are worked out into local arrays under the lock, so one pass sees routes and
        // targets that belong together.
        const juce::ScopedLock held (owner.lock);
        for (const auto& [uuid, route] : routes)
            if (route.row >= 0 && route.row < numGridRows)
                toReceiver[(size_t) route.row] = true;
        // A Receiver route wins over the synthesiser target.
        for (size_t row = 0; row < (size_t) numGridRows; ++row)
            toSynth[row] = rows[row].rowGmTarget && ! toReceiver[row];
    }
    // The last flags need no lock, as only this method uses them. A row going from host output to
    // the synthesiser raises the host release; one going from the synthesiser to a Receiver raises
    // the synthesiser release. Both requests are raised before the mirrors change.
    for (size_t row = 0; row < (size_t) numGridRows; ++row)
    {
        // A row that leaves the host output releases what it still holds there.
        if (! lastToReceiver[row] && ! lastToSynth[row] && (toReceiver[row] || toSynth[row]))
            owner.grid.rowHostFlushPending[row].store (true);
        if (lastToSynth[row] && ! toSynth[row])
            owner.grid.rowGmFlushPending[row].store (true);
        owner.grid.rowReceiverMirror[row].store (toReceiver[row]);
        owner.grid.rowGmMirror[row].store (toSynth[row]);
        lastToReceiver[row] = toReceiver[row];
        lastToSynth[row] = toSynth[row];
    }
}

std::map<juce::String, int> ReceiverRoutes::getRoutingSnapshot() const
{
    std::map<juce::String, int> copy;
    const juce::ScopedLock held (owner.lock);
    for (const auto& [uuid, route] : routes)
        copy[uuid] = route.row;
    return copy;
}

Routes ReceiverRoutes::copyRoutes() const
{
    const juce::ScopedLock held (owner.lock);
    return routes;
}

void ReceiverRoutes::replaceRoutes (Routes restored)
{
    {
        const juce::ScopedLock held (owner.lock);
        routes = std::move (restored);
    }
    refreshGridRowReceiverRoutes();
}

void ReceiverRoutes::restoreLocked (Routes restored, const std::array<RowTarget, numGridRows>& restoredRows)
{
    // A synthesiser target replaced here raises no release request by itself; the caller's refresh
    // does, as it still has the row's previous flags.
    routes = std::move (restored);
    rows = restoredRows;
}

juce::Array<ReceiverChoice> ReceiverRoutes::getLiveReceiverChoices() const
{
    juce::Array<ReceiverChoice> choices;
    // Listing never creates the registry, so the list is empty until something else has.
    if (owner.registry == nullptr || ! owner.registry->isMapped())
        return choices;
    const auto sessionId = owner.sessionId();
    if (sessionId.isEmpty())
        return choices;
    const auto live = owner.registry->collect ([&] (const SessionRegistry::ReceiverSlot& slot, const SessionRegistry::ReceiverInfo& entry) {
        return entry.sessionId == sessionId && SessionRegistry::isReceiverAlive (slot);
    });
    for (const auto& entry : live)
        choices.add ({ entry.uuid, entry.name, entry.slot });
    return choices;
}

ReceiverRoutes::RowTarget ReceiverRoutes::rowTarget (int row) const
{
    const juce::ScopedLock held (owner.lock);
    return row >= 0 && row < numGridRows ? rows[(size_t) row] : RowTarget {};
}

void ReceiverRoutes::setRowGmTarget (int row, bool gm)
{
    if (row < 0 || row >= numGridRows)
        return;
    {
        const juce::ScopedLock held (owner.lock);
        // Switching the target on does not unroute a Receiver: the refresh keeps the row on the
        // Receiver while a route points to it.
        if (gm)
            rows[(size_t) row].rowGmTarget = true;
        else
            endGmTargetLocked (row);
    }
    refreshGridRowReceiverRoutes();
}

void ReceiverRoutes::setRememberedTarget (int row, const juce::String& uuid, const juce::String& name)
{
    if (row < 0 || row >= numGridRows)
        return;
    const juce::ScopedLock held (owner.lock);
    rows[(size_t) row].rememberedTargetUuid = uuid;
    rows[(size_t) row].rememberedTargetName = name;
}
} // namespace quillo::master
