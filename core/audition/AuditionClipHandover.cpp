#include "core/audition/AuditionClipHandover.h"

void AuditionClipHandover::publish (std::unique_ptr<AuditionClip> clip)
{
    clip->generation = nextGeneration.fetch_add (1, std::memory_order_acq_rel);

    launchMode.store ((int32_t) clip->launchMode, std::memory_order_release);
    dbId.store (clip->dbId, std::memory_order_release);
    resumeInPlace.store (clip->resumeInPlace, std::memory_order_release);
    lengthBeats.store (clip->lengthBeats, std::memory_order_release);
    sequence.fetch_add (1, std::memory_order_acq_rel);

    // The clip this slot held retired earlier; it is destroyed here, on the message thread.
    slots[(size_t) writeSlot] = std::move (clip);
    const int32_t old = publishedWord.exchange (writeSlot | freshBit, std::memory_order_acq_rel);
    writeSlot = old & indexMask;
}
