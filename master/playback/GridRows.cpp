/*
 * Turns each row's latest cell snapshot into MIDI for one audio block and sends it to one of three
 * places: the host's MIDI output, the built-in synthesiser or the Receivers' streams. In each
 * block, render takes fresh snapshots, releases notes nobody holds any more, schedules the rows
 * into their own buffers, then merges and routes them. The tables of held notes carry over between
 * blocks, and they are what lets a row change destination, clock or cell without leaving notes
 * hanging. The order inside render matters, because each step reads buffers and tables the
 * previous ones filled. Buffers are sized in prepare, ahead of the blocks.
 */
#include "master/playback/GridRows.h"

#include "master/playback/RingEntry.h"
#include "master/synth/SystemSynthEngine.h"

#include "core/playback/CellSchedulerMidi.h"

#include <algorithm>
#include <cmath>

namespace quillo::master
{
namespace
{
    using quillo::registry::MidiStreamProducer;

    bool isNoteOff (const uint8_t* d, int size) noexcept { return isNoteMessage (d, size) && ! isNoteOn (d, size); }

    void addController (juce::MidiBuffer& buffer, int channel, int controller, int sample)
    {
        const uint8_t bytes[3] = { (uint8_t) (0xb0 | quillo::playback::channelNibble (channel)), (uint8_t) controller, 0 };
        buffer.addEvent (bytes, 3, sample);
    }

    // Sustain goes up first (64), since a held pedal could keep notes ringing after all-notes-off
    // (123). All-sound-off (120) then cuts the tails as well.
    void addSilencingControllers (juce::MidiBuffer& buffer, int channel, int sample)
    {
        for (const int controller : { 64, 123, 120 })
            addController (buffer, channel, controller, sample);
    }

    // Worst case of one row's buffer in a block: a whole held-note table flushed,
    // a tombstone of a full pattern, and the block's own notes.
    size_t rowBufferBytes (int blockSize)
    {
        // JUCE stores a three-byte message in 9 bytes (position, length, data), so 12 per event
        // leaves some room.
        const size_t flushAndTombstone = (size_t) (GridCellScheduler::maxHeldNotes + GridCellScheduler::maxNotes) * 12u;
        // The last term is always above 65536, so the per-sample term can only win in blocks
        // longer than 1024 samples. A negative block size counts as zero.
        return std::max ({ (size_t) 64 * (size_t) std::max (blockSize, 0), (size_t) 65536, flushAndTombstone + 65536 });
    }
} // namespace

// The scheduler states must exist before reset runs, because reset writes through their pointers.
GridRows::GridRows() : latestSnapshots (std::make_unique<std::array<CellSnapshot, RowSnapshots::numRows>>())
{
    for (auto& state : schedulerStates)
        state = std::make_unique<GridCellScheduler::State> (GridCellScheduler::emptyState());
    reset();
}

// Reserves the room up front, so that filling the buffers in a block should not have to allocate.
// The merged and synthesiser buffers may receive every row's events, hence the multiplication by
// the row count.
void GridRows::prepare (int maximumBlockSize)
{
    const auto rowBytes = rowBufferBytes (maximumBlockSize);
    for (auto& buffer : rowBuffers)
        buffer.ensureSize (rowBytes);
    for (auto& buffer : rowScratchBuffers)
        buffer.ensureSize (rowBytes);
    gridMergedBuffer.ensureSize (rowBytes * (size_t) numGridRows);
    gridSynthBuffer.ensureSize (rowBytes * (size_t) numGridRows);
    // The second size is one note-off for each of the 16 channels and 128 pitches, the most
    // releaseLeftOverHostNotes can write: 16 * 128 * 12 = 24576 bytes.
    hostCleanupBuffer.ensureSize (std::max ((size_t) 8 * (size_t) std::max (maximumBlockSize, 0), (size_t) 16 * 128 * 12));
}

// Forgets held notes without sending their note-offs, so whatever still sounds has to be silenced
// by other means.
void GridRows::reset()
{
    for (auto& state : schedulerStates)
        *state = GridCellScheduler::emptyState();
    latestSnapshots->fill (emptyCellSnapshot());
    for (auto& report : rowStartReports)
    {
        report.reset ({});
        report.write ({}); // the grid view starts from a fresh zero report
    }
    for (auto& id : rowRestartSnapshotId)
        id.store (0);
    playingCellKey = {};
    // With the flag unknown, the first block after a reset is not taken for a clock flip.
    internalClockFlagKnown = false;
    hostHeldCount = {};
    rowHostHeld = {};
    hostNotesStarted = {};
    hostNotesHeld = {};
    rowStreamHeld = {};
    activeRowStreamCount = {};
    for (auto& list : activeRowStreamTargets)
        list.fill (RowSnapshots::noTarget);
    // An invalid table makes the next updateProgramTable publish even if no row sets a program.
    gmProgramTable.fill (-1);
    gmProgramTableValid = false;
}

// The host is the default destination: a row goes there when neither a Receiver nor the
// synthesiser has claimed it.
bool GridRows::hostRouted (int row) const noexcept
{
    return ! rowReceiverMirror[(size_t) row].load (std::memory_order_relaxed)
           && ! rowGmMirror[(size_t) row].load (std::memory_order_relaxed);
}

// The timeline a row is scheduled on. Without a host position, even a transport-start row gets the
// internal clock, which is reported as playing.
juce::AudioPlayHead::PositionInfo GridRows::positionFor (int row, const Block& block) const noexcept
{
    const auto& snapshot = (*latestSnapshots)[(size_t) row];
    if (block.hostPosition != nullptr && (! block.internalClock || snapshot.startWithTransport != 0))
        return *block.hostPosition; // a transport-start row waits for the host transport

    juce::AudioPlayHead::PositionInfo position;
    // Bar length in quarter notes: 6/8 gives 6 * 4 / 8 = 3, so position 7.5 lies in the bar
    // starting at floor (7.5 / 3) * 3 = 6. A numerator of zero gives no bar length, and the bar
    // start is then left unset.
    const double bar = (double) block.numerator * 4.0 / (double) std::max (block.denominator, 1);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    position.setPpqPosition (block.internalClockPpq);
    if (bar > 0.0)
        position.setPpqPositionOfLastBarStart (std::floor (block.internalClockPpq / bar) * bar);
    position.setBpm (block.internalTempo);
    position.setIsPlaying (true);
    return position;
}

void GridRows::render (const Block& block, RowSnapshots& rows, juce::MidiBuffer& midi)
{
    const int n = block.numSamples;
    for (auto& buffer : rowBuffers)
        buffer.clear();
    gridMergedBuffer.clear();
    gridSynthBuffer.clear();
    rowsOnSynthFlag = false;
    cellChanged = false;

    int active = 0;
    for (int row = 0; row < RowSnapshots::numRows; ++row)
    {
        // A row with nothing new in its inbox keeps playing from the snapshot it took in an
        // earlier block.
        if (const auto* fresh = rows.inboxes[(size_t) row].takeFresh())
            (*latestSnapshots)[(size_t) row] = *fresh;
        const auto& s = (*latestSnapshots)[(size_t) row];
        active += s.snapshotId != 0 && s.hasNotes != 0 && s.muted == 0 ? 1 : 0;
    }
    activeRows.store (active, std::memory_order_relaxed);

    // A clock flip releases everything: the positions of the two clocks do not meet.
    if (internalClockFlagKnown && block.internalClock != lastInternalClockFlag)
    {
        int flushed = 0;
        for (int row = 0; row < numGridRows; ++row)
        {
            auto& state = *schedulerStates[(size_t) row];
            // Read before the flush, so the statistic reports the notes that were held when the
            // clock changed.
            flushed += state.heldCount;
            // The note-offs go into the row's own buffer at sample 0, ahead of what schedule adds
            // later in this block, and reach the row's destination by the usual routing.
            GridCellScheduler::flushAllPending (rowBuffers[(size_t) row], 0, state);
            state.sounding = false;
        }
        gridClockFlushes.fetch_add (1, std::memory_order_relaxed);
        gridClockFlushedNotes.store (flushed, std::memory_order_relaxed);
    }
    lastInternalClockFlag = block.internalClock;
    internalClockFlagKnown = true;
    internalClockActiveFlag.store (block.internalClock, std::memory_order_relaxed);

    // Must run before the rows are scheduled and tracked: the held counts still describe earlier
    // blocks, and the note-offs enter midi ahead of a new note-on at sample 0.
    releaseLeftOverHostNotes (midi, n);

    for (int row = 0; row < numGridRows; ++row)
    {
        const auto& snapshot = (*latestSnapshots)[(size_t) row];
        if (snapshot.snapshotId == 0)
            continue;

        const auto position = positionFor (row, block);
        const bool rowOnHostTimeline = block.hostPosition != nullptr && ! block.internalClock;
        // Left at the value of the last row scheduled. A transport-start row on the internal clock
        // is scheduled on the host position, but this still records the internal one.
        gridBlockPpq = rowOnHostTimeline ? position.getPpqPosition().orFallback (0.0) : block.internalClockPpq;

        auto& state = *schedulerStates[(size_t) row];
        auto& buffer = rowBuffers[(size_t) row];
        // The request names a snapshot, not just the row, so it waits here until the snapshot with
        // that id has arrived.
        const auto restartId = rowRestartSnapshotId[(size_t) row].load (std::memory_order_acquire);
        if (restartId != 0 && restartId == snapshot.snapshotId)
        {
            // The loop starts again here, in the block its snapshot came in, without
            // waiting for a launch point.
            GridCellScheduler::flushAllPending (buffer, 0, state);
            // Marks the snapshot as seen and current before schedule runs, so the state already
            // describes a running loop anchored at this block.
            state.lastSeenSnapshotId = restartId;
            state.current = snapshot;
            // A position before zero, as in a host's pre-roll, anchors the loop at zero.
            state.anchorPpq = std::max (position.getPpqPosition().orFallback (0.0), 0.0);
            state.hasCurrent = true;
            state.hasPending = false;
            state.startedAtTransportStart = false;
            // Consumes the request; otherwise the loop would restart in every following block.
            rowRestartSnapshotId[(size_t) row].store (0, std::memory_order_release);
        }

        const bool tombstones = isBitwig && hostRouted (row);
        GridCellScheduler::schedule (snapshot, position, n, block.sampleRate, buffer, state, tombstones,
                                     block.internalClock);

        if (state.startedThisBlock)
            rowStartReports[(size_t) row].write ({ state.startedSnapshotId, state.startedPpq });

        if (hostRouted (row))
        {
            // Zero stands for no current cell, so starting from silence and falling silent both
            // count as a cell change. Only host-routed rows are compared, because the note-off
            // sweep below serves the host output alone.
            const auto key = state.hasCurrent ? state.current.cellKey : 0;
            cellChanged = cellChanged || key != playingCellKey[(size_t) row];
            playingCellKey[(size_t) row] = key;
            repeatCollidingNoteOffs (row, n);
            trackHostNotes (row);
        }
    }

    // Collects the rows whatever their destination, before routing; the event statistics at the
    // end of the block are taken from it.
    for (const auto& buffer : rowBuffers)
        gridMergedBuffer.addEvents (buffer, 0, n, 0);
    for (int row = 0; row < numGridRows; ++row)
        routeRow (row, block, rows, midi);

    // The exchange takes the request, so one request silences one block. The controllers sit on
    // the last sample to follow the notes of this block, and the held tables are emptied to match.
    if (hostPanicRequested.exchange (false))
    {
        midi.ensureSize ((size_t) midi.data.size() + 192);
        const int last = std::max (n, 1) - 1;
        for (int channel = 1; channel <= 16; ++channel)
            addSilencingControllers (midi, channel, last);
        hostNotesHeld = {};
        hostHeldCount = {};
        rowHostHeld = {};
        hostPanicCount.fetch_add (1, std::memory_order_relaxed);
    }

    // Reads the finished output rather than the row buffers, so it sees exactly the notes handed
    // on, including any that were in midi on entry. Started bits last until reset; held bits
    // follow each note-on and note-off.
    for (const auto meta : midi)
    {
        if (! isNoteMessage (meta.data, meta.numBytes))
            continue;
        const auto channel = (size_t) (meta.data[0] & 0x0f);
        const auto pitch = (size_t) meta.data[1];
        if (isNoteOn (meta.data, meta.numBytes))
        {
            hostNotesStarted[channel].set (pitch);
            hostNotesHeld[channel].set (pitch);
        }
        else
        {
            hostNotesHeld[channel].reset (pitch);
        }
    }

    // Bitwig can keep a note sounding whose note-off crossed a cell switch.
    if (ghostMop && cellChanged)
    {
        midi.ensureSize ((size_t) midi.data.size() + 8192);
        const int last = std::max (n, 1) - 1;
        int offs = 0;
        for (int channel = 0; channel < 16; ++channel)
            for (int pitch = 0; pitch < 128; ++pitch)
                if (hostNotesStarted[(size_t) channel].test ((size_t) pitch)
                    && ! hostNotesHeld[(size_t) channel].test ((size_t) pitch))
                {
                    quillo::playback::addNoteOff (midi, channel + 1, pitch, last);
                    ++offs;
                }
        ghostMopRuns.fetch_add (1, std::memory_order_relaxed);
        ghostMopNoteOffs.fetch_add (offs, std::memory_order_relaxed);
    }

    if (const auto events = gridMergedBuffer.getNumEvents(); events > 0)
    {
        gridBlocksWithEvents.fetch_add (1, std::memory_order_relaxed);
        gridEvents.fetch_add (events, std::memory_order_relaxed);
    }

    updateProgramTable();
}

// Ends host notes that no host-routed row's scheduler holds any more. For example, a row holding
// pitch 60 moves to the synthesiser: the count for 60 is still 1, but the row is skipped below, so
// 60 gets a note-off at sample 0.
void GridRows::releaseLeftOverHostNotes (juce::MidiBuffer& midi, int numSamples)
{
    hostCleanupBuffer.clear();
    NoteBits stillHeld {};
    bool anyCounted = false;
    for (const auto& channel : hostHeldCount)
        for (const auto count : channel)
            anyCounted = anyCounted || count > 0;
    if (! anyCounted)
        return;

    for (int row = 0; row < numGridRows; ++row)
    {
        if (! hostRouted (row))
            continue;
        const auto& state = *schedulerStates[(size_t) row];
        int seen = 0;
        for (const auto& held : state.heldNotes)
        {
            // The table may have gaps, so the scan counts entries in use and stops once heldCount
            // of them have been seen.
            if (seen >= state.heldCount)
                break;
            if (! held.inUse)
                continue;
            ++seen;
            stillHeld[(size_t) std::clamp (held.channel - 1, 0, 15)].set ((size_t) std::clamp (held.pitch, 0, 127));
        }
        // A clock flip already queued these note-offs; one is enough.
        for (const auto meta : rowBuffers[(size_t) row])
            if (isNoteOff (meta.data, meta.numBytes))
                stillHeld[(size_t) (meta.data[0] & 0x0f)].set ((size_t) meta.data[1]);
    }

    for (int channel = 0; channel < 16; ++channel)
        for (int pitch = 0; pitch < 128; ++pitch)
        {
            if (hostHeldCount[(size_t) channel][(size_t) pitch] <= 0 || stillHeld[(size_t) channel].test ((size_t) pitch))
                continue;
            quillo::playback::addNoteOff (hostCleanupBuffer, channel + 1, pitch, 0);
            hostHeldCount[(size_t) channel][(size_t) pitch] = 0;
            // The rows' shares go with the total; a share left behind would later be subtracted in
            // routeRow from notes other rows have started since.
            for (auto& rowTable : rowHostHeld)
                rowTable[(size_t) channel][(size_t) pitch] = 0;
        }
    midi.addEvents (hostCleanupBuffer, 0, numSamples, 0);
}

// Example: at sample 10 a channel has a note-off for 60 and a note-on for 64, so a second note-off
// for 60 is added at sample 11. Needs the row's buffer complete, and runs before it is merged or
// routed so both outputs carry the repeat.
void GridRows::repeatCollidingNoteOffs (int row, int numSamples)
{
    if (numSamples <= 0)
        return;
    auto& buffer = rowBuffers[(size_t) row];

    // A note-off that meets another note-on of its channel at the same sample may be
    // ordered after it by the receiving instrument; a second one a sample later is not.
    const auto collides = [&buffer] (const juce::MidiMessageMetadata& off) {
        const int channel = off.data[0] & 0x0f;
        bool otherOn = false;
        for (const auto other : buffer)
        {
            if (other.samplePosition != off.samplePosition || ! isNoteOn (other.data, other.numBytes)
                || (other.data[0] & 0x0f) != channel)
                continue;
            // The same pitch starts again at this sample, so a repeated note-off would cut the new
            // note.
            if (other.data[1] == off.data[1])
                return false;
            otherOn = true;
        }
        return otherOn;
    };

    // Looks for a first collision before copying, as most of the work is needless when there is
    // none.
    bool any = false;
    for (const auto meta : buffer)
        if (isNoteOff (meta.data, meta.numBytes) && collides (meta))
        {
            any = true;
            break;
        }
    if (! any)
        return;

    // Rebuilt in a second buffer because adding events to the one being iterated would disturb the
    // iteration. The repeat is added before later events are copied, so a note-on of the same
    // pitch one sample later still comes after it.
    auto& scratch = rowScratchBuffers[(size_t) row];
    scratch.clear();
    for (const auto meta : buffer)
    {
        scratch.addEvent (meta.data, meta.numBytes, meta.samplePosition);
        if (isNoteOff (meta.data, meta.numBytes) && collides (meta))
            quillo::playback::addNoteOff (scratch, (meta.data[0] & 0x0f) + 1, meta.data[1],
                                          std::min (meta.samplePosition + 1, numSamples - 1));
    }
    buffer.swapWith (scratch);
}

// Counts instead of flags, because rows can share a pitch: with two rows holding 60 the total is
// 2, and one row's note-off leaves 1. The per-row share lets routeRow withdraw just that row's
// notes.
void GridRows::trackHostNotes (int row)
{
    for (const auto meta : rowBuffers[(size_t) row])
    {
        if (! isNoteMessage (meta.data, meta.numBytes))
            continue;
        const auto channel = (size_t) (meta.data[0] & 0x0f);
        const auto pitch = (size_t) meta.data[1];
        auto& total = hostHeldCount[channel][pitch];
        auto& mine = rowHostHeld[(size_t) row][channel][pitch];
        if (isNoteOn (meta.data, meta.numBytes))
        {
            total = (int16_t) std::min (total + 1, 32767);
            mine = (int8_t) std::min (mine + 1, 127);
        }
        else
        {
            // Never goes below zero, so a note-off without a counted note-on, such as a repeated
            // one, cannot cancel a later note.
            if (total > 0)
                --total;
            if (mine > 0)
                --mine;
        }
    }
}

// Flushes before clearing, since flushGridStreamTarget reads both the row's held notes and the
// targets. Calling it again is harmless: the target count is then zero.
void GridRows::cleanUpStreams (int row, quillo::registry::RegistryFileLayout* registry) noexcept
{
    for (int i = 0; i < activeRowStreamCount[(size_t) row]; ++i)
        flushGridStreamTarget (row, activeRowStreamTargets[(size_t) row][(size_t) i], registry);
    activeRowStreamTargets[(size_t) row].fill (RowSnapshots::noTarget);
    activeRowStreamCount[(size_t) row] = 0;
    rowStreamHeld[(size_t) row] = {};
}

// Sends the row's buffer to one destination; a Receiver takes precedence over the synthesiser, and
// the host gets the rest. Paths that do not stream first call cleanUpStreams, so notes left
// sounding in former targets are released.
void GridRows::routeRow (int row, const Block& block, RowSnapshots& rows, juce::MidiBuffer& midi)
{
    const int n = block.numSamples;
    const auto& snapshot = (*latestSnapshots)[(size_t) row];
    const bool toReceiver = rowReceiverMirror[(size_t) row].load (std::memory_order_relaxed);
    const bool toSynth = rowGmMirror[(size_t) row].load (std::memory_order_relaxed);
    const int synthChannel = rowChannels[row];

    // Silences the channel at sample 0, before this row's own notes are added to the synthesiser
    // buffer. The flag is consumed even if the channel is out of range.
    if (rowGmFlushPending[(size_t) row].exchange (false) && synthChannel >= 1 && synthChannel <= 16)
        addSilencingControllers (gridSynthBuffer, synthChannel, 0);

    const bool hostFlush = rowHostFlushPending[(size_t) row].exchange (false);
    if (hostFlush || toReceiver || toSynth)
    {
        for (int channel = 0; channel < 16; ++channel)
            for (int pitch = 0; pitch < 128; ++pitch)
            {
                auto& mine = rowHostHeld[(size_t) row][(size_t) channel][(size_t) pitch];
                auto& total = hostHeldCount[(size_t) channel][(size_t) pitch];
                // Withdraws this row's share only. With a total of 3 and a share of 1, the 2 notes
                // of other rows stay counted.
                total = (int16_t) std::max (total - mine, 0);
                mine = 0;
            }
        if (hostFlush && snapshot.channel >= 1 && snapshot.channel <= 16)
            addController (midi, snapshot.channel, 123, 0);
    }

    const auto& buffer = rowBuffers[(size_t) row];
    if (! toReceiver && ! toSynth)
    {
        cleanUpStreams (row, block.registry);
        midi.addEvents (buffer, 0, n, 0);
        return;
    }
    if (! toReceiver)
    {
        cleanUpStreams (row, block.registry);
        rowsOnSynthFlag = true;
        for (const auto meta : buffer)
        {
            if (meta.samplePosition < 0 || meta.samplePosition >= n)
                continue;
            // Channel messages move to the row's synthesiser channel by replacing the low nibble
            // of the status byte; the high nibble, the kind of message, stays. Anything else, such
            // as system messages, carries no channel and is copied as it is.
            if (meta.numBytes >= 1 && meta.numBytes <= 3 && meta.data[0] >= 0x80 && meta.data[0] <= 0xef)
            {
                uint8_t moved[3] = { 0, 0, 0 };
                std::copy (meta.data, meta.data + meta.numBytes, moved);
                moved[0] = (uint8_t) ((moved[0] & 0xf0) | quillo::playback::channelNibble (synthChannel));
                gridSynthBuffer.addEvent (moved, meta.numBytes, meta.samplePosition);
            }
            else
            {
                gridSynthBuffer.addEvent (meta.data, meta.numBytes, meta.samplePosition);
            }
        }
        return;
    }
    if (! block.internalClock)
    {
        // On the host clock each Receiver renders the row from its own snapshot.
        cleanUpStreams (row, block.registry);
        return;
    }
    // Without a registry there is nowhere to append note-offs, so the targets and held notes are
    // simply forgotten.
    if (block.registry == nullptr)
    {
        activeRowStreamTargets[(size_t) row].fill (RowSnapshots::noTarget);
        activeRowStreamCount[(size_t) row] = 0;
        rowStreamHeld[(size_t) row] = {};
        return;
    }
    streamRow (row, block, rows);
}

// Writes the row's events to the stream of each target Receiver while the internal clock runs.
void GridRows::streamRow (int row, const Block& block, RowSnapshots& rows)
{
    auto& published = rows.streamTargets[(size_t) row];
    auto& active = activeRowStreamTargets[(size_t) row];
    auto& activeCount = activeRowStreamCount[(size_t) row];

    // A list being rewritten right now counts as unchanged: its old targets still get the block.
    std::array<uint64_t, RowSnapshots::maxStreamTargets> fresh;
    int count = 0;
    const bool whole = published.read (fresh, count);
    // Lists are compared position by position, so the same targets in a different order also count
    // as a change.
    bool changed = whole && count != activeCount;
    for (int i = 0; whole && i < count; ++i)
        changed = changed || fresh[(size_t) i] != active[(size_t) i];
    if (changed)
    {
        // The old targets must be released before the list is replaced. This also resets the
        // unused entries to noTarget and empties the held notes, so targets present in both lists
        // start again with nothing held.
        cleanUpStreams (row, block.registry);
        std::copy (fresh.begin(), fresh.begin() + count, active.begin());
        activeCount = count;
    }

    // Counted even when the row has no events in this block.
    for (int i = 0; i < activeCount; ++i)
        MidiStreamProducer::countBlock (block.registry, active[(size_t) i]);

    auto& held = rowStreamHeld[(size_t) row];
    size_t batched = 0;
    // Appends the batch to one target after another, skipping those without a slot, and empties it
    // for reuse. With nothing batched it appends nothing.
    const auto writeBatch = [&] {
        for (int i = 0; i < activeCount; ++i)
            if (auto* slot = MidiStreamProducer::targetSlot (block.registry, active[(size_t) i]))
                for (size_t e = 0; e < batched; ++e)
                    MidiStreamProducer::append (*slot, streamBatch[e].sampleOffset, streamBatch[e].data,
                                                streamBatch[e].length);
        batched = 0;
    };

    for (const auto meta : rowBuffers[(size_t) row])
    {
        // Only messages of one to three bytes go into the stream; longer ones, such as system
        // exclusive, are dropped.
        if (meta.numBytes < 1 || meta.numBytes > 3)
            continue;
        streamBatch[batched++] = ringEntryOf (meta);
        if (isNoteMessage (meta.data, meta.numBytes))
            held[(size_t) (meta.data[0] & 0x0f)].set ((size_t) meta.data[1], isNoteOn (meta.data, meta.numBytes));
        // A full batch is written at once, which keeps the next index in range and the events in
        // order; the call after the loop writes the remainder.
        if (batched == streamBatch.size())
            writeBatch();
    }
    writeBatch();
}

// The held notes are kept per row, not per target, because each active target is sent the same
// events. A row holding nothing appends no flush.
void GridRows::flushGridStreamTarget (int row, uint64_t target, quillo::registry::RegistryFileLayout* registry) noexcept
{
    if (row < 0 || row >= numGridRows || target == RowSnapshots::noTarget || registry == nullptr)
        return;
    const auto& held = rowStreamHeld[(size_t) row];
    const bool anyHeld = std::any_of (held.begin(), held.end(), [] (const auto& bits) { return bits.any(); });
    if (! anyHeld)
        return;
    if (auto* slot = MidiStreamProducer::targetSlot (registry, target))
        MidiStreamProducer::appendFlush (*slot, held);
}

// Builds the program for each synthesiser channel from the rows playing there; -1 means no row
// sets one. When two rows share a channel, the later row wins.
void GridRows::updateProgramTable()
{
    std::array<int32_t, 16> table;
    table.fill (-1);
    for (int row = 0; row < numGridRows; ++row)
    {
        const auto& snapshot = (*latestSnapshots)[(size_t) row];
        if (rowGmMirror[(size_t) row].load (std::memory_order_relaxed) && snapshot.program >= 0)
            table[(size_t) (rowChannels[row] - 1)] = std::min (snapshot.program, 127);
    }
    // Unchanged tables are not published again, so the synthesiser is not asked to refresh its
    // programs in every block.
    if (gmProgramTableValid && table == gmProgramTable)
        return;
    if (synth != nullptr)
    {
        for (size_t c = 0; c < table.size(); ++c)
            synth->channelProgramOverrides[c].store (table[c], std::memory_order_relaxed);
        // Set after the programs, with release order, so a reader that acquires the flag also sees
        // the new values.
        synth->synthProgramsDirty.store (true, std::memory_order_release);
    }
    gmProgramTable = table;
    gmProgramTableValid = true;
}
} // namespace quillo::master
