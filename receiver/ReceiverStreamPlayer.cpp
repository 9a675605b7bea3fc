/*
 * Moves one slot's live MIDI from the registry's ring into the host's buffer and remembers which
 * notes it left on. Each drain fetches a batch, updates the stall counter and then either plays
 * the batch or replaces it with a panic. Blocks without entries lead to a panic too, if the batch
 * reports a loss or restart, or if held notes outlast both the quiet and the stall limit. The
 * held-note bits tie these paths together: playing sets and clears them, a panic sends their
 * note-offs and empties them.
 */
#include "receiver/ReceiverStreamPlayer.h"

#include "receiver/ReceiverDiagnostics.h"
#include "receiver/ReceiverStatus.h"

#include <algorithm>

namespace
{
// A note-on with velocity 0 counts as a note-off, as MIDI defines it: 0x93 60 0 gives false.
bool isNoteOn (const uint8_t* data, int length) noexcept
{
    return length == 3 && (data[0] & 0xf0) == 0x90 && data[2] > 0;
}

// The test on the note number keeps it inside the 128 bits kept per channel.
bool isNoteMessage (const uint8_t* data, int length) noexcept
{
    const auto kind = data[0] & 0xf0;
    return length == 3 && (kind == 0x90 || kind == 0x80) && data[1] < 128;
}
} // namespace

void ReceiverStreamPlayer::prepare() noexcept
{
    for (auto& channel : streamHeldNotes)
        channel.reset();
    streamQuietSamples = 0;
    samplesSinceMasterBlock = 0;
    // Makes the next drain take its block counter as a new baseline instead of comparing it with
    // one from before.
    masterBlockCountSeen = false;
}

bool ReceiverStreamPlayer::holdsNotes() const noexcept
{
    return std::any_of (streamHeldNotes.begin(), streamHeldNotes.end(), [] (const auto& c) { return c.any(); });
}

void ReceiverStreamPlayer::drain (quillo::registry::RegistryFileLayout* file, int slot, uint32_t registeredGeneration,
                                  juce::MidiBuffer& out, int numSamples, double sampleRate, bool playing,
                                  const ReceiverBlockTiming& timing, ReceiverStatus& status,
                                  ReceiverDiagnostics& diagnostics) noexcept
{
    if (registeredGeneration != knownRegisteredGeneration)
    {
        knownRegisteredGeneration = registeredGeneration;
        consumer.setKnownGeneration (registeredGeneration);
    }
    consumer.drain (file, slot, batch);

    const bool stale = batch.generationChanged;
    const bool overflow = batch.overflow;
    const int n = batch.count;

    // An unchanged counter adds this block's length to the stall time and a changed one sets it to
    // zero. After a restart, or on the first drain, the old counter means nothing and is just
    // replaced.
    if (! stale && masterBlockCountSeen)
    {
        if (batch.blockCounter == lastMasterBlockCount)
            samplesSinceMasterBlock += numSamples;
        else
        {
            lastMasterBlockCount = batch.blockCounter;
            samplesSinceMasterBlock = 0;
        }
    }
    else
    {
        lastMasterBlockCount = batch.blockCounter;
        samplesSinceMasterBlock = 0;
        masterBlockCountSeen = true;
    }

    // Reasons add up: an overflow with 129 entries gives 1 + 4 = 5. Exactly 128 entries are still
    // played.
    const int mask = (overflow ? panicOverflow : 0) | (stale ? panicStale : 0) | (n > maxEntriesPerBlock ? panicBacklog : 0);
    if (n > 0)
    {
        streamQuietSamples = 0;
        // Runs before the panic branch, so a note-on that is about to be dropped is recorded as
        // well.
        if (playing && ! diagnostics.noteRxCaptured)
            captureFirstNoteOn (numSamples, sampleRate, mask != 0, timing, diagnostics);
        // A batch from a lost, restarted or stale stream is dropped whole.
        if (mask != 0)
        {
            emitStreamPanic (out, mask, status, diagnostics);
            return;
        }
        // Reserves once for the batch: an event takes at most 3 data bytes plus JUCE's small
        // header, well under 16.
        out.ensureSize (out.data.size() + (size_t) n * 16);
        const int lastSample = std::max (1, numSamples) - 1;
        for (int i = 0; i < n; ++i)
        {
            const auto& entry = batch.entries[i];
            if (entry.length < 1 || entry.length > 3)
                continue;
            // Keeps the event inside the block: with 512 samples, 600 becomes 511 and -3 becomes
            // 0. An empty block gives 0.
            const int offset = std::clamp ((int) entry.sampleOffset, 0, lastSample);
            if (diagnostics.firstNotePending && ! diagnostics.firstNoteDone
                && diagnostics.endsFirstLocalNote (entry.data, entry.length, true))
                diagnostics.completeFirstNote (offset, ReceiverDiagnostics::endByStream,
                                               (entry.data[0] & 0xf0) == 0xb0 ? 0 : entry.data[2]);
            if (isNoteOn (entry.data, entry.length))
                status.noteSent (entry.data[2]);
            out.addEvent (entry.data, entry.length, offset);
            if (isNoteMessage (entry.data, entry.length))
                streamHeldNotes[(size_t) (entry.data[0] & 0x0f)][entry.data[1]] = isNoteOn (entry.data, entry.length);
        }
        return;
    }

    // A loss or restart can show up without entries, and the notes held from before must still be
    // silenced.
    if (mask != 0)
    {
        emitStreamPanic (out, mask, status, diagnostics);
        return;
    }

    if (! holdsNotes())
        return;
    streamQuietSamples += numSamples;
    const auto limit = (int64_t) (sampleRate * quietPanicSeconds);
    // At 48000 Hz the limit is 9600 samples, reached in the 19th empty block of 512. Both counters
    // must pass it, so a long note survives while the Doruvu's counter keeps moving. Without a
    // valid rate the limit would be 0 and the panic immediate.
    if (sampleRate > 0.0 && streamQuietSamples >= limit && samplesSinceMasterBlock >= limit)
        emitStreamPanic (out, panicQuiet, status, diagnostics);
}

void ReceiverStreamPlayer::captureFirstNoteOn (int numSamples, double sampleRate, bool discarded,
                                               const ReceiverBlockTiming& timing,
                                               ReceiverDiagnostics& diagnostics) const noexcept
{
    // Stops at the first note-on; a batch without one leaves noteRxCaptured unset, so a later
    // block tries again.
    for (int i = 0; i < batch.count; ++i)
    {
        const auto& entry = batch.entries[i];
        if (! isNoteOn (entry.data, entry.length))
            continue;
        auto& record = diagnostics.noteRx;
        using D = ReceiverDiagnostics;
        // Added in 32 bits so that the sequence wraps as an unsigned counter: 4294967295 plus 1
        // gives 0.
        record.set (D::rxSequence, (double) (uint32_t) (batch.firstSequence + (uint32_t) i));
        record.set (D::rxStatus, entry.data[0]);
        record.set (D::rxChannel, (entry.data[0] & 0x0f) + 1);
        record.set (D::rxNote, entry.data[1]);
        record.set (D::rxVelocity, entry.data[2]);
        record.set (D::rxRawOffset, entry.sampleOffset);
        record.set (D::rxAppliedOffset, discarded ? -1 : std::clamp ((int) entry.sampleOffset, 0, std::max (1, numSamples) - 1));
        record.set (D::rxBlockSize, numSamples);
        record.set (D::rxSampleRate, sampleRate);
        record.set (D::rxStart, timing.start);
        record.set (D::rxEnd, timing.end);
        record.set (D::rxDrained, batch.count);
        record.set (D::rxOverflow, batch.overflow ? 1 : 0);
        record.set (D::rxStale, batch.generationChanged ? 1 : 0);
        record.set (D::rxBacklog, batch.count > maxEntriesPerBlock ? 1 : 0);
        record.set (D::rxDecision, discarded ? 1 : 0);
        diagnostics.noteRxCaptured = true;
        record.publish();
        return;
    }
}

void ReceiverStreamPlayer::emitStreamPanic (juce::MidiBuffer& out, int reasonMask, ReceiverStatus& status,
                                            ReceiverDiagnostics& diagnostics) noexcept
{
    size_t held = 0;
    for (const auto& channel : streamHeldNotes)
        held += channel.count();
    // Room for 48 controllers and the note-offs, taken once (a MidiBuffer event is at most 16 bytes here).
    out.ensureSize (out.data.size() + (48 + held) * 16);

    for (int channel = 1; channel <= 16; ++channel)
    {
        // Sustain goes off first, or a held pedal could keep the notes ringing after all notes
        // off. The single note-offs below serve instruments that ignore these controllers.
        out.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
        out.addEvent (juce::MidiMessage::controllerEvent (channel, 123, 0), 0);
        out.addEvent (juce::MidiMessage::controllerEvent (channel, 120, 0), 0);
        const auto& notes = streamHeldNotes[(size_t) channel - 1];
        for (int note = 0; note < 128; ++note)
            if (notes[(size_t) note])
                out.addEvent (juce::MidiMessage::noteOff (channel, note, (uint8_t) 0), 0);
    }

    // Stored before the count rises, so a reader that sees the new count finds this mask or a
    // later one.
    status.lastPanicMask = reasonMask;
    status.panicCount.fetch_add (1);
    if (diagnostics.firstNotePending && ! diagnostics.firstNoteDone)
        diagnostics.completeFirstNote (0, ReceiverDiagnostics::endByPanic, -1);
    // Cleared only after the loop above has read the bits. With nothing held, a stream that stays
    // quiet does not panic again in the next block.
    for (auto& channel : streamHeldNotes)
        channel.reset();
    streamQuietSamples = 0;
}
