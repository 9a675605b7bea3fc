/*
 * Turns a block's audition events into ring entries and appends them to the target Receiver's ring
 * in batches. describeBlock sets the block's context, beginBlock settles the target, and stream
 * fills the batches that pushBatch empties. The held bits follow the notes passed on, so a flush
 * can name those still sounding.
 */
#include "master/playback/AuditionStream.h"
#include "master/playback/RingEntry.h"
#include "registry/RegistryAtomics.h"

namespace quillo::master
{
using quillo::registry::MidiStreamProducer;

void AuditionStream::beginBlock (uint64_t target, bool flushRequested, quillo::registry::RegistryFileLayout* registry) noexcept
{
    // The flush goes to the old target, where the held notes are sounding. A stop request in the
    // same block needs no second flush, as nothing has been streamed to the new target yet.
    if (target != lastTarget)
    {
        flushStreamTarget (lastTarget, registry);
        lastTarget = target;
    }
    else if (flushRequested)
    {
        flushStreamTarget (target, registry);
    }
}

void AuditionStream::describeBlock (const BlockContext& block) noexcept
{
    context = block;
    if (! block.hostPlaying)
        firstNoteArmed = true;
}

void AuditionStream::stream (const juce::MidiBuffer& audition, int numSamples,
                             quillo::registry::RegistryFileLayout* registry) noexcept
{
    if (lastTarget == noTarget)
        return;
    if (context.receiverLocalAudition)
    {
        // The Receiver plays the clip itself: silence the stream once.
        if (! streamFlushed)
            flushStreamTarget (lastTarget, registry);
        streamFlushed = true;
        return;
    }
    // Streaming again re-arms the single flush for the next time the Receiver plays the clip
    // itself.
    streamFlushed = false;
    MidiStreamProducer::countBlock (registry, lastTarget);
    for (const auto meta : audition)
    {
        // Messages over three bytes, such as SysEx, and events at or past the block's end are
        // dropped before they can touch the held bits or the first-note index.
        if (meta.samplePosition >= numSamples || meta.numBytes < 1 || meta.numBytes > 3)
            continue;
        if (batchFirstNoteOn < 0 && isNoteOn (meta.data, meta.numBytes) && meta.numBytes == 3)
            batchFirstNoteOn = (int) batched;
        batch[batched++] = ringEntryOf (meta);
        if (isNoteMessage (meta.data, meta.numBytes))
            held[(size_t) (meta.data[0] & 0x0f)].set ((size_t) meta.data[1], isNoteOn (meta.data, meta.numBytes));
        if (batched == batch.size())
            pushBatch (registry);
    }
    pushBatch (registry);
}

void AuditionStream::pushBatch (quillo::registry::RegistryFileLayout* registry) noexcept
{
    if (batched > 0)
        if (auto* slot = MidiStreamProducer::targetSlot (registry, lastTarget))
        {
            const auto firstSequence = quillo::registry::atomicLoad (slot->ringWriteSequence);
            bool allFitted = true;
            // append stands left of the && so that it runs for every entry; the other way round,
            // one failure would keep the rest from being tried.
            for (size_t i = 0; i < batched; ++i)
                allFitted = MidiStreamProducer::append (*slot, batch[i].sampleOffset, batch[i].data, batch[i].length)
                            && allFitted;
            if (allFitted && context.timelinePlaying && firstNoteArmed && batchFirstNoteOn >= 0)
            {
                const auto& entry = batch[(size_t) batchFirstNoteOn];
                auto& note = firstStreamedNote;
                // The note's sequence is the ring's sequence before the batch plus its index in
                // the batch: 100 and index 3 give 103. A refused entry would upset that count,
                // hence the allFitted test; the record then stays armed for a later batch.
                note.ringSequence.store (firstSequence + (uint32_t) batchFirstNoteOn, std::memory_order_relaxed);
                // The target packs the slot in its low 32 bits and the epoch in its high 32:
                // 0x0000000300000002 is slot 2, epoch 3.
                note.slot.store ((int32_t) (lastTarget & 0xffffffffu), std::memory_order_relaxed);
                note.epoch.store ((uint32_t) (lastTarget >> 32), std::memory_order_relaxed);
                note.status.store (entry.data[0], std::memory_order_relaxed);
                note.channel.store ((entry.data[0] & 0x0f) + 1, std::memory_order_relaxed);
                note.pitch.store (entry.data[1], std::memory_order_relaxed);
                note.velocity.store (entry.data[2], std::memory_order_relaxed);
                note.sampleOffset.store (entry.sampleOffset, std::memory_order_relaxed);
                note.blockNumber.store (context.blockNumber, std::memory_order_relaxed);
                note.sampleRate.store (context.sampleRate, std::memory_order_relaxed);
                note.hostPpq.store (context.hostPpq, std::memory_order_relaxed);
                note.hostPpqEnd.store (context.hostPpqEnd, std::memory_order_relaxed);
                // A reader that loads the new count with acquire also sees the relaxed stores
                // above.
                note.count.fetch_add (1, std::memory_order_release);
                firstNoteArmed = false;
            }
        }
    batched = 0;
    batchFirstNoteOn = -1;
}

void AuditionStream::flushStreamTarget (uint64_t target, quillo::registry::RegistryFileLayout* registry) noexcept
{
    if (target != noTarget && registry != nullptr)
        if (auto* slot = MidiStreamProducer::targetSlot (registry, target))
            MidiStreamProducer::appendFlush (*slot, held);
    // Cleared even when no slot was found, so old notes do not carry over to the next target.
    held = {};
}
} // namespace quillo::master
