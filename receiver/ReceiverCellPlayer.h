#pragma once

#include "receiver/ReceiverCellScheduler.h"
#include "registry/RegistryFileLayout.h"
#include "registry/audio/SnapshotConsumer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

struct ReceiverStatus;
struct ReceiverDiagnostics;

// The grid row routed to a Receiver: takes the newest cell snapshot from its slot
// and plays it with the Receiver's own scheduler against the host transport.
// Built on the message thread; prepare() on the preparing thread; the rest on the
// audio thread only (no lock, no allocation beyond the output's growth).
class ReceiverCellPlayer
{
public:
    ReceiverCellPlayer();
    ~ReceiverCellPlayer();

    // Forgets the snapshot and the scheduler's state.
    void prepare();

    // The slot's newest snapshot, when one was published since the last block. One
    // launched on the Doruvu's internal clock is taken muted: the stream plays it.
    void takeSnapshot (quillo::registry::RegistryFileLayout* file, int slot) noexcept;

    void schedule (const juce::AudioPlayHead::PositionInfo& position, int numSamples, double sampleRate,
                   juce::MidiBuffer& out, bool isBitwigHost, bool stopped, ReceiverStatus& status,
                   ReceiverDiagnostics& diagnostics) noexcept;

    const CellSnapshot& snapshot() const noexcept { return consumer.current(); }
    int pendingNoteCount() const noexcept { return state->heldCount; }

private:
    quillo::registry::SnapshotConsumer consumer;
    std::unique_ptr<ReceiverCellScheduler::State> state;
};
