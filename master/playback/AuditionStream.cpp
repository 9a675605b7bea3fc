#include "master/playback/AuditionStream.h"
#include "master/playback/RingEntry.h"

namespace quillo::master
{
using quillo::registry::MidiStreamProducer;

void AuditionStream::beginBlock (uint64_t target, bool flushRequested, quillo::registry::RegistryFileLayout* registry) noexcept
{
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

void AuditionStream::stream (const juce::MidiBuffer& audition, int numSamples,
                             quillo::registry::RegistryFileLayout* registry) noexcept
{
    if (lastTarget == noTarget)
        return;
    MidiStreamProducer::countBlock (registry, lastTarget);
    for (const auto meta : audition)
    {
        if (meta.samplePosition >= numSamples || meta.numBytes < 1 || meta.numBytes > 3)
            continue;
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
            for (size_t i = 0; i < batched; ++i)
                MidiStreamProducer::append (*slot, batch[i].sampleOffset, batch[i].data, batch[i].length);
    batched = 0;
}

void AuditionStream::flushStreamTarget (uint64_t target, quillo::registry::RegistryFileLayout* registry) noexcept
{
    if (target != noTarget && registry != nullptr)
        if (auto* slot = MidiStreamProducer::targetSlot (registry, target))
            MidiStreamProducer::appendFlush (*slot, held);
    held = {};
}
} // namespace quillo::master
