/*
 * Walks the registry's Receiver slots once, with the registry lock held, and collects the active
 * ones whose stored session id equals the trimmed `sessionId`. The entries are copies, so a caller
 * can use them after the lock is released, and each keeps its slot index.
 */
#include "master/playback/SessionReceivers.h"

#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"

namespace quillo::master
{
std::vector<ReceiverInfo> getReceiversForSession (const SessionRegistry& registry, const juce::String& sessionId,
                                                  bool* locked)
{
    std::vector<ReceiverInfo> found;
    if (locked != nullptr)
        *locked = false;
    if (! registry.isMapped())
        return found;

    SessionRegistry::ScopedRegistryLock guard (registry);
    if (! guard.isEntered())
        return found;
    // Set only here, past both early returns, so an empty list with `locked` true means that no
    // slot matched, not that nothing was read.
    if (locked != nullptr)
        *locked = true;

    const auto wanted = sessionId.trim();
    const auto& file = *registry.layout();
    for (int i = 0; i < SessionRegistry::FileLayout::numReceiverSlots; ++i)
    {
        const auto& slot = file.receivers[i];
        if (quillo::registry::atomicLoad (slot.active) == 0)
            continue;
        if (SessionRegistry::readStr (slot.masterSessionId) != wanted)
            continue;
        found.push_back ({ i, SessionRegistry::readStr (slot.uuid), SessionRegistry::readStr (slot.displayName),
                           SessionRegistry::readStr (slot.masterSessionId), SessionRegistry::readStr (slot.ownerToken),
                           (int) quillo::registry::atomicLoad (slot.rowId), (int) quillo::registry::atomicLoad (slot.pid) });
    }
    return found;
}
} // namespace quillo::master
