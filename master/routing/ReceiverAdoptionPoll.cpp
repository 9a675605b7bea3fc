/*
 * Keeps the receiver slots, the row routes and the audition target in step, one pass per call of
 * pollOnce. A pass adopts Receivers without a session, repairs routes whose Receiver came back
 * under another uuid, writes changed rows to the slots, and then resolves the audition Receiver.
 * The order matters: adoption comes before the session's Receivers are listed, and repaired routes
 * are copied again before rows are compared. Shared state is copied or changed under the owner's
 * lock, and whatever fails in one pass is met again by the next.
 */
#include "master/routing/ReceiverAdoptionPoll.h"

#include "app/log/QuilloLog.h"
#include "app/platform/WallClock.h"
#include "master/playback/RowPublisher.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/routing/MasterConflictWarning.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace quillo::master
{
namespace
{
    using ReceiverInfo = SessionRegistry::ReceiverInfo;
    using ReceiverSlot = SessionRegistry::ReceiverSlot;

    int routeRowFor (const Routes& routes, const juce::String& uuid)
    {
        const auto found = routes.find (uuid);
        // A uuid without a route gives -1, the value for "no row". Stored rows are clamped, so 20
        // becomes 15 and -7 becomes -1.
        return found != routes.end() ? juce::jlimit (-1, 15, found->second.row) : -1;
    }

    struct RouteHeal
    {
        int row = -1;
        juce::String name, oldUuid, newUuid;
    };

    // A route is healed when its uuid is no longer listed but its name matches exactly one listed
    // Receiver that has no row yet. If row 4 is routed to "Bass" under uuid A, and the only listed
    // "Bass" is the unrouted uuid B, the result is row 4 from A to B.
    std::vector<RouteHeal> findRouteHeals (const Routes& routes, const juce::Array<ReceiverInfo>& listed)
    {
        std::set<juce::String> listedUuids, routedUuids;
        for (const auto& receiver : listed)
            listedUuids.insert (receiver.uuid);
        for (const auto& [uuid, route] : routes)
            if (route.row >= 0)
                routedUuids.insert (uuid);

        std::vector<RouteHeal> heals;
        std::map<juce::String, int> perNewUuid;
        for (const auto& [uuid, route] : routes)
        {
            const auto name = route.name.trim();
            if (route.row < 0 || listedUuids.count (uuid) != 0 || name.isEmpty())
                continue;
            const auto match = uniqueReceiverNamed (listed, name);
            // A match that already has a row of its own is left alone, so healing never takes a
            // Receiver away from another row.
            if (match.isEmpty() || routedUuids.count (match) != 0)
                continue;
            heals.push_back ({ route.row, name, uuid, match });
            // Counted here and judged after the loop, because a second dead route with the same
            // name may still follow.
            ++perNewUuid[match];
        }
        // A Receiver whose name several dead routes carry takes none of them.
        heals.erase (std::remove_if (heals.begin(), heals.end(), [&] (const RouteHeal& heal) { return perNewUuid[heal.newUuid] != 1; }),
                     heals.end());
        return heals;
    }
} // namespace

ReceiverAdoptionPoll::ReceiverAdoptionPoll (Owner o) : owner (std::move (o)) {}

// Sends the row's last published snapshot to a slot that has just received this row, so the
// Receiver need not wait for the next change. Rows outside 0 to 15 have no snapshot, and a
// snapshot id of 0 means there is nothing to send.
void ReceiverAdoptionPoll::republishRow (int slot, const juce::String& uuid, const juce::String& sessionId, int row)
{
    if (row < 0 || row > 15)
        return;
    const juce::ScopedLock held (owner.lock);
    const auto& snapshot = owner.publisher.lastPublished (row);
    if (snapshot.snapshotId != 0)
        owner.registry->publishSnapshotIfMatches (slot, uuid, sessionId, row, owner.publisher.cursorFor (slot), snapshot);
}

void ReceiverAdoptionPoll::adoptCandidates (const juce::String& sessionId, const Routes& routes)
{
    auto& registry = *owner.registry;
    // The candidates are a list taken earlier, so the uuid and owner token go along with each
    // adoption to identify the Receiver that was seen in the slot. Only a successful adoption is
    // followed by a snapshot.
    const auto candidates = registry.collect ([] (const ReceiverSlot&, const ReceiverInfo& entry) { return entry.sessionId.isEmpty(); });
    for (const auto& candidate : candidates)
    {
        const int row = routeRowFor (routes, candidate.uuid);
        if (registry.adoptReceiver (candidate.slot, candidate.uuid, candidate.ownerToken, sessionId, row))
            republishRow (candidate.slot, candidate.uuid, sessionId, row);
    }
}

void ReceiverAdoptionPoll::pollOnce()
{
    messageThread.assertCurrentThread();
    const QuilloLog::ScopedTimingIfSlow timing ("registry-poll", 50.0);

    // Handled before the registry checks, so a cancel request takes effect even when no registry
    // is mapped. The request callback comes before the check of the cancel callback, so it is
    // called whenever it is set.
    if (owner.takeLaunchCancelRequest != nullptr && owner.takeLaunchCancelRequest()
        && owner.cancelAllPendingAndRepublishBaselines != nullptr)
        owner.cancelAllPendingAndRepublishBaselines();

    if (owner.registry == nullptr)
        owner.registry = std::make_unique<SessionRegistry>();
    auto& registry = *owner.registry;
    // The registry object is kept, and the next poll checks the mapping again.
    if (! registry.isMapped())
        return;

    owner.ensureRegistered();
    registry.cleanupDead();
    // The conflict count is taken before the session check below, so the warning also works while
    // this session has no id.
    owner.conflict.update (registry.countOtherLiveMasters (owner.ownerToken));
    owner.routes.refreshGridRowReceiverRoutes();

    juce::String sessionId, auditionName;
    Routes routes;
    {
        // One lock covers all three copies so that they belong to the same moment; adoption and
        // listing then work from the copies.
        const juce::ScopedLock held (owner.lock);
        sessionId = owner.sessionId();
        routes = owner.routes.copyRoutes();
        auditionName = owner.audition.auditionReceiverName;
    }
    if (sessionId.isEmpty())
        return;

    adoptCandidates (sessionId, routes);

    bool collected = false;
    const auto listed = registry.getReceiversForSession (sessionId, &collected);
    juce::String auditionHeal;
    // A list from a failed collection does not show which Receivers are gone, so it changes
    // neither the live count nor any route.
    if (collected)
    {
        liveReceiverCount = listed.size();
        const auto heals = findRouteHeals (routes, listed);
        const auto wantedName = auditionName.trim();
        if (wantedName.isNotEmpty())
            auditionHeal = uniqueReceiverNamed (listed, wantedName);
        for (const auto& heal : heals)
        {
            owner.routes.setRowTarget (heal.row, heal.newUuid);
            QuilloLog::write ("Routing self-heal: row=" + juce::String (heal.row) + " name=" + heal.name + " " + heal.oldUuid
                              + " -> " + heal.newUuid);
        }
        // Without a fresh copy the loop below would still find no route for the new uuid and would
        // set the healed Receiver's row to -1.
        if (! heals.empty())
            routes = owner.routes.copyRoutes();
    }

    for (const auto& receiver : listed)
    {
        const int row = routeRowFor (routes, receiver.uuid);
        // Only slots whose row differs are written. A listed Receiver without a route ends up at
        // -1, and republishRow then sends nothing.
        if (row == receiver.rowId)
            continue;
        if (registry.setRowIdForSlot (receiver.slot, receiver.uuid, sessionId, row))
            republishRow (receiver.slot, receiver.uuid, sessionId, row);
    }

    juce::String word = "unresolved", name, healedFrom, healedTo;
    int slot = -1;
    bool healed = false;
    {
        const juce::ScopedLock held (owner.lock);
        auto& audition = owner.audition;
        if (owner.unifiedModeIsReceiver() && audition.auditionReceiverUuid.isNotEmpty())
        {
            SessionRegistry::StreamTarget found;
            // The stored uuid goes first; the match by name is used only when that uuid has no
            // live slot. Storing the target again on each poll also picks up a new stream
            // generation for the same uuid.
            if (registry.resolveMidiStreamTarget (sessionId, audition.auditionReceiverUuid, found))
            {
                audition.setAuditionStreamTarget ({ found.slotIndex, found.streamGeneration });
                audition.auditionReceiverMissing = false;
                word = "resolved";
                slot = found.slotIndex;
                name = found.displayName;
            }
            else if (auditionHeal.isNotEmpty() && registry.resolveMidiStreamTarget (sessionId, auditionHeal, found))
            {
                healedFrom = audition.auditionReceiverUuid;
                healedTo = auditionHeal;
                audition.auditionReceiverUuid = auditionHeal;
                audition.auditionReceiverName = found.displayName.trim();
                audition.setAuditionStreamTarget ({ found.slotIndex, found.streamGeneration });
                audition.auditionReceiverMissing = false;
                healed = true;
            }
            else
            {
                // Neither uuid nor name led to a slot. The target goes before the audition is
                // stopped, so nothing more is streamed to the old slot, and the uuid is not reset
                // here so that later polls can resolve it.
                audition.clearAuditionStreamTarget();
                audition.auditionReceiverMissing = true;
                owner.stopAudition();
            }
        }
    }
    if (healed)
        QuilloLog::write ("Audition self-heal: name=" + owner.audition.auditionReceiverName + " " + healedFrom + " -> " + healedTo);

    juce::String uuid;
    {
        const juce::ScopedLock held (owner.lock);
        uuid = owner.audition.auditionReceiverUuid;
    }
    const auto status = word + " uuid=" + uuid.substring (0, 8) + " name=\"" + name + "\" slot=" + juce::String (slot)
                        + " healed=" + (healed ? "1" : "0");
    // Polls repeat, so a line is written only when the status changes, and the slot listing is
    // built only then.
    if (status != lastAuditionTargetStatus)
    {
        lastAuditionTargetStatus = status;
        QuilloLog::write ("[AuditionTarget] " + status + " | slots: " + describeSlots (sessionId));
    }

    pruneCursors();
}

juce::String ReceiverAdoptionPoll::describeSlots (const juce::String& sessionId) const
{
    auto& registry = *owner.registry;
    if (! registry.isMapped())
        return "registry=null";
    juce::StringArray entries;
    bool locked = false;
    const auto nowMs = quillo::platform::wallClockMillis();
    // The filter is used as a visitor: it notes each entry and returns false, so nothing is
    // collected.
    registry.collect (
        [&] (const ReceiverSlot& slot, const ReceiverInfo& entry) {
            const auto heartbeat = quillo::registry::atomicLoad (slot.heartbeat);
            entries.add ("[slot=" + juce::String (entry.slot) + " uuid=" + entry.uuid.substring (0, 8) + " name=\"" + entry.name
                         + "\" mine=" + (entry.sessionId == sessionId ? "1" : "0") + " pid=" + juce::String (entry.pid)
                         + " hbAgeMs=" + juce::String (heartbeat > 0 ? (juce::int64) (nowMs - heartbeat) : (juce::int64) -1)
                         + " alive=" + (SessionRegistry::isReceiverAlive (slot) ? "1" : "0") + "]");
            return false;
        },
        &locked);
    if (! locked)
        return "registry=lock-timeout";
    return entries.isEmpty() ? juce::String ("none") : entries.joinIntoString (" ");
}

void ReceiverAdoptionPoll::pruneCursors()
{
    bool locked = false;
    const auto active = owner.registry->collect ([] (const ReceiverSlot&, const ReceiverInfo&) { return true; }, &locked);
    // A listing without the lock could come back empty, and pruning by it would drop the cursors
    // of Receivers that are still there.
    if (! locked)
        return;
    std::set<int> slots;
    // Receivers of every session count here, so a cursor is dropped only when its slot is not in
    // the listing at all.
    for (const auto& entry : active)
        slots.insert (entry.slot);
    const juce::ScopedLock held (owner.lock);
    owner.publisher.retainCursors (slots);
}
} // namespace quillo::master
