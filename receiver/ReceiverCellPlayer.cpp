#include "receiver/ReceiverCellPlayer.h"

#include "receiver/ReceiverDiagnostics.h"
#include "receiver/ReceiverStatus.h"

ReceiverCellPlayer::ReceiverCellPlayer()
    : state (std::make_unique<ReceiverCellScheduler::State> (ReceiverCellScheduler::emptyState()))
{
}

ReceiverCellPlayer::~ReceiverCellPlayer() = default;

void ReceiverCellPlayer::prepare()
{
    consumer = quillo::registry::SnapshotConsumer();
    *state = ReceiverCellScheduler::emptyState();
}

void ReceiverCellPlayer::takeSnapshot (quillo::registry::RegistryFileLayout* file, int slot) noexcept
{
    if (! consumer.takeNewest (file, slot))
        return;
    // A row the Doruvu launched on its internal clock reaches this Receiver as its
    // stream; playing the snapshot as well would play every note twice. It is kept
    // silent, so it still ends what played before it.
    auto& snapshot = consumer.current();
    if (snapshot.launchOnHost == 0 && snapshot.startWithTransport == 0)
        snapshot.muted = 1;
}

void ReceiverCellPlayer::schedule (const juce::AudioPlayHead::PositionInfo& position, int numSamples,
                                   double sampleRate, juce::MidiBuffer& out, bool isBitwigHost, bool stopped,
                                   ReceiverStatus& status, ReceiverDiagnostics& diagnostics) noexcept
{
    ReceiverCellScheduler::schedule (consumer.current(), position, numSamples, sampleRate, out, *state, isBitwigHost,
                                     stopped, ReceiverCellScheduler::Variant::receiver);
    if (state->notesThisBlock > 0)
    {
        status.noteActivityCount.fetch_add (state->notesThisBlock, std::memory_order_relaxed);
        status.lastNoteVelocity.store (state->lastVelocity, std::memory_order_relaxed);
    }
    if (state->rewoundThisBlock)
    {
        auto& record = diagnostics.stackRearm;
        record.set (ReceiverDiagnostics::rearmGeneration, (double) state->armed.snapshotId);
        record.set (ReceiverDiagnostics::rearmFrom, state->rewindFromPpq);
        record.set (ReceiverDiagnostics::rearmTo, state->rewindToPpq);
        record.publish();
    }
}
