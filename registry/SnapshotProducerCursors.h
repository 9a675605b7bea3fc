#pragma once

#include "registry/SnapshotProducerCursor.h"

#include <map>
#include <set>

class SessionRegistry;

namespace quillo::registry
{
// A Doruvu's producer cursor for each receiver slot it publishes to. Message
// thread, under the processor lock.
class SnapshotProducerCursors
{
public:
    // The slot's cursor, back at buffer 0 when the slot's stream generation changed
    // since it was last used (a missing registry counts as generation 0).
    SnapshotProducerCursor& cursorFor (const SessionRegistry* registry, int slot);

    // Forgets the slots that are no longer active.
    void retainOnly (const std::set<int>& activeSlots);

    bool contains (int slot) const { return cursors.count (slot) != 0; }

private:
    std::map<int, SnapshotProducerCursor> cursors;
};
} // namespace quillo::registry
