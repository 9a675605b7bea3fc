/*
 * Keeps one producer cursor per slot, created on first use and realigned to the slot's generation
 * at each lookup.
 */
#include "registry/SnapshotProducerCursors.h"

#include "registry/SessionRegistry.h"

namespace quillo::registry
{
SnapshotProducerCursor& SnapshotProducerCursors::cursorFor (const SessionRegistry* registry, int slot)
{
    // The returned reference stays valid until retainOnly erases this slot; map insertions don't
    // move it.
    auto& cursor = cursors[slot];
    cursor.align (registry != nullptr ? registry->streamGeneration (slot) : 0);
    return cursor;
}

void SnapshotProducerCursors::retainOnly (const std::set<int>& activeSlots)
{
    for (auto it = cursors.begin(); it != cursors.end();)
        it = activeSlots.count (it->first) != 0 ? std::next (it) : cursors.erase (it);
}
} // namespace quillo::registry
