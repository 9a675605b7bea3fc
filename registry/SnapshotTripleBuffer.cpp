#include "registry/SnapshotTripleBuffer.h"

#include "registry/RegistryAtomics.h"
#include "registry/RegistryFileLayout.h"
#include "registry/SnapshotIndexWord.h"
#include "registry/audio/CellSnapshotSanitiser.h"

#include <cstring>

namespace quillo::registry
{
bool SnapshotTripleBuffer::publish (ReceiverSlot& slot, SnapshotProducerCursor& cursor, const CellSnapshot& snapshot,
                                    CellSnapshot& scratch) noexcept
{
    if (cursor.index > 2)
        return false;

    // Sanitised aside and then stored word by word: a consumer still copying across
    // an owner change may read this buffer at the same time.
    std::memcpy (&scratch, &snapshot, sizeof (CellSnapshot));
    sanitiseCellSnapshot (scratch);

    // Such a consumer must see the owner change's generation once it sees these words.
    atomicCopyReleasing (slot.snapshots[cursor.index], scratch);

    const auto generation = atomicLoad (slot.streamGeneration);
    const auto old = atomicExchange (slot.snapshotIndexWord, SnapshotIndexWord::make (cursor.index, true, generation));
    // A damaged word can name buffer 3; the cursor then stays invalid until the next owner change.
    cursor.index = SnapshotIndexWord::middle (old);
    return true;
}

uint32_t SnapshotTripleBuffer::handOver (ReceiverSlot& slot, Pending pending) noexcept
{
    // Odd while the buffers change: the consumer leaves them alone and drops any copy
    // it made across this.
    const uint32_t resetting = (atomicLoad (slot.streamGeneration) + 1) | 1u;
    // 0 means "no generation" to every reader, so the wrap skips it.
    const uint32_t settled = resetting + 1 != 0 ? resetting + 1 : 2;
    // The buffers' words are stored releasing: a consumer that reads one of them then
    // reads this generation, or a later one, afterwards.
    atomicStore (slot.streamGeneration, resetting);

    const auto& empty = emptyCellSnapshot();
    const auto word = atomicLoad (slot.snapshotIndexWord);
    const auto middle = SnapshotIndexWord::middle (word);
    const bool keepMiddle = pending == Pending::keep && SnapshotIndexWord::isFresh (word) && middle != 3;

    if (keepMiddle && middle != 2)
        atomicCopyReleasing (slot.snapshots[2], slot.snapshots[middle]);
    for (int i = 0; i < 3; ++i)
        if (! (keepMiddle && i == 2))
            atomicCopyReleasing (slot.snapshots[i], empty);

    // The new generation goes into the word too, so a consumer's swap prepared
    // against the old word fails.
    atomicStore (slot.snapshotIndexWord,
                 SnapshotIndexWord::make ((uint32_t) RegistryFileLayout::idleSnapshotIndexWord, keepMiddle, settled));
    atomicStore (slot.streamGeneration, settled);
    return settled;
}
} // namespace quillo::registry
