/*
 * Turns a looping note snapshot and the transport position into one block of MIDI. schedule takes
 * in a new snapshot as current, pending or armed, works out the block's span in quarter notes,
 * then starts what falls due and renders it. Rendering releases carried notes first, then adds
 * note-ons; notes that end past the block go into the State's held table, which a flush empties
 * when a pattern is cut. The State links one block to the next, so a row needs its blocks passed
 * in playing order with the same State.
 */
#pragma once

// The definitions of CellScheduler's templates; included by CellScheduler.h only.

namespace quillo
{
// The order inside matters: the clock check runs before intake, intake runs before timing because
// the tempo may come from the snapshot just taken, and wasPlaying is written after rendering
// because renderActive still reads the previous block's value.
template <typename Snapshot, const Snapshot& (*emptySnapshot)() noexcept>
void CellScheduler<Snapshot, emptySnapshot>::schedule (const Snapshot& incoming,
                                                      const juce::AudioPlayHead::PositionInfo& position,
                                                      int numSamples, double sampleRate, juce::MidiBuffer& out,
                                                      State& state, bool tombstones, bool internalClock,
                                                      Variant variant)
{
    // Cleared ahead of the early returns, so a block that renders nothing does not repeat the last
    // block's reports.
    state.startedThisBlock = false;
    state.rewoundThisBlock = false;
    state.notesThisBlock = 0;
    state.lastVelocity = 0;

    if (numSamples <= 0 || ! (sampleRate > 0.0))
        return;

    const bool playing = position.getIsPlaying();

    // A position on one clock means nothing on the other, so held notes are released and the
    // current pattern is forgotten with its anchor. A pending launch stays for now and is checked
    // against the clock further down.
    if (state.clockDomainKnown && state.lastClockDomain != internalClock && state.hasCurrent)
    {
        flushAllPending (out, 0, state);
        state.hasCurrent = false;
        state.startedAtTransportStart = false;
        state.sounding = false;
        state.anchorPpq = 0.0;
    }
    state.lastClockDomain = internalClock;
    state.clockDomainKnown = true;

    // A realigning snapshot belongs to one clock: it waits, untaken, while the other runs.
    const bool realignWaits = incoming.realign != 0 && incoming.startWithTransport == 0
                              && realignsOnInternalClock (incoming) != internalClock;
    // An id is taken in once, and id 0 is ignored. A waiting realign leaves lastSeenSnapshotId
    // alone, so the same snapshot is taken in later, when its clock runs.
    if (incoming.snapshotId != 0 && incoming.snapshotId != state.lastSeenSnapshotId && ! realignWaits)
    {
        state.lastSeenSnapshotId = incoming.snapshotId;
        if (incoming.startWithTransport != 0)
        {
            state.armed = incoming;
            state.armed.startWithTransport = 0;
            state.armedValid = incoming.hasNotes != 0;
        }
        else
        {
            state.armedValid = false;
            state.startedAtTransportStart = false;
            const double launch = incoming.launchPpq;
            const bool sameCellAsCurrent = state.hasCurrent && incoming.cellKey != 0
                                           && incoming.cellKey == state.current.cellKey;
            if (incoming.realign != 0)
            {
                // The loop starts again from the anchor (a seek). The same cell at the
                // same anchor is an edit in phase: nothing is cut.
                const bool inPhase = sameCellAsCurrent && state.anchorPpq == incoming.anchorPosition;
                if (! inPhase)
                {
                    flushAllPending (out, 0, state);
                    if (state.sounding)
                        emitOutgoingPitchTombstone (out, state.current, incoming, 0, tombstones);
                }
                state.current = incoming;
                state.anchorPpq = incoming.anchorPosition;
                state.hasCurrent = true;
                state.hasPending = false;
            }
            else if (launch == 0.0 && sameCellAsCurrent)
            {
                // An edit of the playing cell: new notes, same phase, nothing flushed.
                state.current = incoming;
                // A queued copy of this cell is older than the edit and would bring the old notes
                // back at its launch.
                if (state.hasPending && state.pending.cellKey == incoming.cellKey)
                    state.hasPending = false;
            }
            else if (launch > 0.0)
            {
                // Queueing the cell that is already sounding would restart its loop, so such a
                // launch is passed over and the phase stays.
                const bool alreadyAudible = playing && state.hasCurrent && audible (state.current)
                                            && incoming.hasNotes != 0 && sameCellAsCurrent;
                if (! alreadyAudible)
                {
                    state.pending = incoming;
                    state.hasPending = true;
                }
            }
            else if (launch == 0.0)
            {
                // Launch position 0 means now: the swap happens at the block's first sample, and
                // the loop is phased from timeline position 0, not from the playhead. A 4-beat
                // loop taken in at 6.0 is heard from two beats into the loop.
                flushAllPending (out, 0, state);
                if (state.sounding)
                    emitOutgoingPitchTombstone (out, state.current, incoming, 0, tombstones);
                state.current = incoming;
                state.anchorPpq = 0.0;
                state.hasCurrent = true;
                state.hasPending = false;
            }
            else
            {
                state.hasPending = false;
            }
        }
    }

    double tempo = 120.0;
    if (const auto bpm = position.getBpm(); bpm.hasValue() && *bpm > 0.0)
        tempo = *bpm;
    else if (state.hasCurrent && state.current.tempoBpm > 0.0)
        tempo = state.current.tempoBpm;
    else if (! state.hasCurrent && state.hasPending && state.pending.tempoBpm > 0.0)
        tempo = state.pending.tempoBpm;

    // At 48000 Hz and 120 bpm a beat is 24000 samples, so a 480-sample block covers 0.02 beats.
    const double samplesPerBeat = sampleRate * 60.0 / tempo;
    if (! (samplesPerBeat > 0.0))
        return;

    const double start = position.getPpqPosition().orFallback (0.0);
    const double end = start + (double) numSamples / samplesPerBeat;

    if (! playing)
    {
        if (state.wasPlaying)
            state.startFired = false;
        state.playingLastBlock = false;
    }
    else
    {
        // For example a step from 8.0 to -4.0 while playing. startedAtTransportStart limits this
        // to a pattern that came in through the armed path; it is cleared when a later snapshot is
        // taken in without arming.
        if (variant == Variant::receiver && state.startedAtTransportStart && state.startFired
            && state.playingLastBlock && state.lastPlayingPpq >= 0.0 && start < 0.0)
        {
            // The playhead jumped back into a count-in: the armed pattern fires again.
            flushAllPending (out, 0, state);
            state.armedValid = state.armed.hasNotes != 0;
            state.startFired = false;
            state.startedAtTransportStart = false;
            state.sounding = false;
            state.rewoundThisBlock = true;
            state.rewindFromPpq = state.lastPlayingPpq;
            state.rewindToPpq = start;
        }
        state.lastPlayingPpq = start;
        state.playingLastBlock = true;

        if (state.armedValid)
        {
            // An armed pattern waits in silence while the block lies wholly before 0, or when a
            // start has already fired in this run of the transport.
            if (state.startFired || end <= 0.0)
            {
                if (state.sounding)
                    flushAllPending (out, 0, state);
                state.sounding = false;
            }
            else
            {
                if (state.sounding)
                {
                    flushAllPending (out, 0, state);
                    emitOutgoingPitchTombstone (out, state.current, state.armed, 0, tombstones);
                }
                // A block from -0.01 to 0.01 anchors at 0, so the first beat lands mid-block; a
                // start at 8.0 anchors at 8.0 and plays the pattern from its beginning.
                const double anchor = std::max (start, 0.0);
                state.anchorPpq = anchor;
                state.current = state.armed;
                state.hasCurrent = true;
                state.startFired = true;
                state.startedAtTransportStart = true;
                state.hasPending = false;
                state.armedValid = false;
                state.startedThisBlock = true;
                state.startedPpq = anchor;
                state.startedSnapshotId = state.current.snapshotId;
                if (audible (state.current))
                {
                    renderActive (out, state.current, anchor, start, end, numSamples, samplesPerBeat, state);
                    state.sounding = true;
                }
                else
                {
                    state.sounding = false;
                }
            }
            state.wasPlaying = playing;
            return;
        }
    }

    const double launchAt = state.pending.launchPpq;
    if (state.hasPending && launchAt > 0.0 && launchesOnInternalClock (state.pending) != internalClock)
        state.hasPending = false;

    // A launch position already passed also launches, at sample 0. With a block of 480 samples
    // from 3.99 to 4.01, a launch at 4.0 lands on sample 240.
    const bool launches = playing && state.hasPending && end > launchAt;
    int launchSample = 0;
    if (launches && launchAt > start)
        launchSample = std::clamp ((int) std::round ((launchAt - start) / (end - start) * numSamples), 0,
                                   numSamples - 1);

    // The anchor is the planned position, not the block start, so a late launch keeps its phase:
    // planned for 4.0 and taken at 5.0, it plays from one beat into the loop.
    const auto takePending = [&] {
        state.anchorPpq = launchAt;
        state.current = state.pending;
        state.hasCurrent = true;
        state.hasPending = false;
    };

    const bool renderable = state.hasCurrent && playing && audible (state.current);
    if (renderable)
    {
        if (launches)
        {
            // The old pattern is rendered with the launch position as its block end, so none of
            // its notes starts later, and notes reaching past that point are held and then cut by
            // the flush. The offs go in before the new pattern's note-ons because events at one
            // sample keep the order they were added in.
            renderActive (out, state.current, state.anchorPpq, start, launchAt, numSamples, samplesPerBeat, state);
            flushAllPending (out, launchSample, state);
            emitOutgoingPitchTombstone (out, state.current, state.pending, launchSample, tombstones);
            takePending();
            if (! audible (state.current))
            {
                state.sounding = false;
            }
            else
            {
                renderActive (out, state.current, launchAt, start, end, numSamples, samplesPerBeat, state);
                state.sounding = true;
            }
        }
        else
        {
            renderActive (out, state.current, state.anchorPpq, start, end, numSamples, samplesPerBeat, state);
            state.sounding = true;
        }
    }
    else
    {
        if (state.sounding)
        {
            flushAllPending (out, 0, state);
            if (launches)
                emitOutgoingPitchTombstone (out, state.current, state.pending, launchSample, tombstones);
        }
        state.sounding = false;
        if (launches)
        {
            takePending();
            if (audible (state.current))
            {
                renderActive (out, state.current, launchAt, start, end, numSamples, samplesPerBeat, state);
                state.sounding = true;
            }
        }
    }

    state.wasPlaying = playing;
}

// heldCount equals the number of slots in use, which lets the scan stop early. Slots are freed out
// of order, so the table can have gaps, and the count, not the index, marks the end.
template <typename Snapshot, const Snapshot& (*emptySnapshot)() noexcept>
void CellScheduler<Snapshot, emptySnapshot>::flushAllPending (juce::MidiBuffer& out, int sample, State& state)
{
    if (state.heldCount <= 0)
        return;
    playback::reserveEvents (out, state.heldCount);
    int seen = 0;
    for (auto& held : state.heldNotes)
    {
        if (seen >= state.heldCount)
            break;
        if (! held.inUse)
            continue;
        ++seen;
        playback::addNoteOff (out, held.channel, held.pitch, sample);
        held.inUse = false;
    }
    state.heldCount = 0;
}

// Works in three steps whose order shows in the buffer: carried note-offs, a program change, then
// note-ons. A pitch that ends and starts again on one sample is thus released before it is struck.
template <typename Snapshot, const Snapshot& (*emptySnapshot)() noexcept>
void CellScheduler<Snapshot, emptySnapshot>::renderActive (juce::MidiBuffer& out, const Snapshot& snapshot,
                                                          double anchor, double blockStart, double blockEnd,
                                                          int numSamples, double samplesPerBeat, State& state)
{
    const int heldAtStart = state.heldCount;
    int seen = 0;
    for (auto& held : state.heldNotes)
    {
        if (seen >= heldAtStart)
            break;
        if (! held.inUse)
            continue;
        ++seen;
        if (held.offPpq < blockStart)
            playback::addNoteOff (out, held.channel, held.pitch, 0);
        else if (held.offPpq < blockEnd)
            playback::addNoteOff (out, held.channel, held.pitch,
                                  playback::sampleOfPosition (held.offPpq, blockStart, samplesPerBeat, numSamples));
        else
            continue;
        held.inUse = false;
        --state.heldCount;
    }

    const int channel = std::clamp ((int) snapshot.channel, 1, 16);
    // Sent again when the id, the program or the channel differs from the last one sent, and on
    // the first block after a stop. A program below 0 sends nothing.
    if (snapshot.program >= 0 && snapshot.hasNotes != 0 && snapshot.snapshotId != 0
        && (snapshot.snapshotId != state.lastProgramSnapshotId || snapshot.program != state.lastProgram
            || channel != state.lastProgramChannel || ! state.wasPlaying))
    {
        const int sample = (blockStart <= anchor && anchor < blockEnd)
                               ? playback::sampleOfPosition (anchor, blockStart, samplesPerBeat, numSamples)
                               : 0;
        playback::addProgramChange (out, channel, snapshot.program, sample);
        state.lastProgramSnapshotId = snapshot.snapshotId;
        state.lastProgram = snapshot.program;
        state.lastProgramChannel = channel;
    }

    const int count = noteCountOf (snapshot);
    const double loopLength = snapshot.loopLengthBeats;
    for (int i = 0; i < count; ++i)
    {
        const auto& note = snapshot.notes[i];
        const int pitch = std::clamp ((int) snapshot.transpose + (int) note.note, 0, 127);
        const int velocity = std::clamp ((int) note.velocity, 1, 127);
        const int noteChannel = std::clamp ((int) note.channel, 1, 16);
        // A note of no length still needs an off after its on; 0.001 beats is 24 samples at 24000
        // samples per beat.
        const double length = note.length > 0.0 ? note.length : 0.001;
        const double base = note.start + anchor;

        if (loopLength > 0.0)
        {
            // The first repeat to try is the last one at or before the block start, and not below
            // 0, so nothing repeats back before the anchor. With base 1, a 4-beat loop and a block
            // from 12.99, floor (11.99 / 4) is 2; that gives 9, which is skipped, then 13.
            const double r = std::max (std::floor ((blockStart - base) / loopLength), 0.0);
            for (int k = 0; k < maxOccurrencesPerNote; ++k)
            {
                const double t = base + (r + k) * loopLength;
                if (t >= blockEnd)
                    break;
                if (t < blockStart)
                    continue;
                emitNote (out, t, length, pitch, velocity, noteChannel, blockStart, blockEnd, numSamples,
                          samplesPerBeat, state);
            }
        }
        else if (blockStart <= base && base < blockEnd)
        {
            emitNote (out, base, length, pitch, velocity, noteChannel, blockStart, blockEnd, numSamples, samplesPerBeat,
                      state);
        }
    }
}

// Pairs the note-on with one note-off: in this block if the note ends before blockEnd, else in the
// first free slot of the held table, where a later renderActive or a flush finds it. An off
// exactly at blockEnd is held over.
template <typename Snapshot, const Snapshot& (*emptySnapshot)() noexcept>
void CellScheduler<Snapshot, emptySnapshot>::emitNote (juce::MidiBuffer& out, double at, double length, int pitch,
                                                      int velocity, int channel, double blockStart, double blockEnd,
                                                      int numSamples, double samplesPerBeat, State& state)
{
    playback::addNoteOn (out, channel, pitch, velocity,
                         playback::sampleOfPosition (at, blockStart, samplesPerBeat, numSamples));
    ++state.notesThisBlock;
    state.lastVelocity = velocity;

    const double off = at + length;
    if (off < blockEnd)
    {
        playback::addNoteOff (out, channel, pitch,
                              playback::sampleOfPosition (off, blockStart, samplesPerBeat, numSamples));
        return;
    }
    if (state.heldCount < maxHeldNotes)
    {
        for (auto& held : state.heldNotes)
        {
            if (held.inUse)
                continue;
            held = { off, pitch, channel, true };
            ++state.heldCount;
            return;
        }
    }
    // A full table: the note-off goes out at the block's end rather than being lost.
    playback::addNoteOff (out, channel, pitch, std::max (numSamples - 1, 0));
}

// Goes by the outgoing pattern's notes, not by the held table, so it also covers pitches that are
// no longer held. Nothing is sent when either pattern is inaudible or has key 0, or when both are
// the same cell, since an edit keeps its notes sounding.
template <typename Snapshot, const Snapshot& (*emptySnapshot)() noexcept>
void CellScheduler<Snapshot, emptySnapshot>::emitOutgoingPitchTombstone (juce::MidiBuffer& out,
                                                                        const Snapshot& outgoing,
                                                                        const Snapshot& incoming, int sample,
                                                                        bool enabled)
{
    if (! enabled || ! audible (outgoing) || ! audible (incoming) || outgoing.cellKey == 0 || incoming.cellKey == 0
        || outgoing.cellKey == incoming.cellKey)
        return;

    const int count = noteCountOf (outgoing);
    playback::reserveEvents (out, count);
    // One bit per channel and pitch, so a pitch used by many notes gets one off: channel 2, pitch
    // 60 is bit 1 * 128 + 60 = 188.
    std::bitset<16 * 128> sent;
    for (int i = 0; i < count; ++i)
    {
        const auto& note = outgoing.notes[i];
        const int pitch = std::clamp ((int) outgoing.transpose + (int) note.note, 0, 127);
        const int channel = std::clamp ((int) note.channel, 1, 16);
        const auto bit = (size_t) ((channel - 1) * 128 + pitch);
        if (sent.test (bit))
            continue;
        sent.set (bit);
        playback::addNoteOff (out, channel, pitch, sample);
    }
}
} // namespace quillo
