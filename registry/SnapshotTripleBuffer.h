#pragma once

#include "registry/ReceiverSlot.h"
#include "registry/SnapshotProducerCursor.h"

namespace quillo::registry
{
// The producer and owner-change steps of a receiver slot's snapshot triple buffer.
// Message threads of Masters and Receivers, registry lock held; the consumer step
// is the Receiver's audio thread's (SnapshotConsumer).
//
// The three buffer indices (producer's back buffer, middle, consumer's front) must
// stay a permutation of 0, 1, 2. A change of owner puts them back to the known
// start (producer 0, middle 2, consumer 1) and moves the stream generation on
// around that reset: first to an odd value, then to the next even one, so a
// consumer never takes a buffer while a reset runs and drops a copy that
// overlapped one. The index word carries the generation as well
// (SnapshotIndexWord), so a consumer's swap prepared before an owner change
// cannot succeed after it. The buffers are written with relaxed atomic word
// stores, since a consumer's copy may overlap a reset.
struct SnapshotTripleBuffer
{
    // Sanitises the snapshot in `scratch` (the publisher's own record), copies it into
    // the cursor's buffer and makes that the fresh middle buffer; false for a cursor
    // index above 2.
    static bool publish (ReceiverSlot& slot, SnapshotProducerCursor& cursor, const CellSnapshot& snapshot,
                         CellSnapshot& scratch) noexcept;

    enum class Pending
    {
        drop, // every buffer becomes the empty snapshot
        keep  // a snapshot the consumer has not taken yet stays fresh
    };

    // Resets the buffers and index word for a new owner and moves the stream
    // generation on; returns the new generation.
    static uint32_t handOver (ReceiverSlot& slot, Pending pending) noexcept;
};
} // namespace quillo::registry
