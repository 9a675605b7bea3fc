#pragma once

#include "core/stack/MidiStackBuilder.h"
#include "core/stack/MidiStackCell.h"
#include "core/theory/KeyShiftProcessor.h"
#include "master/playback/RowSnapshots.h"
#include "registry/SnapshotProducerCursors.h"
#include "registry/audio/MidiStreamProducer.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <functional>
#include <set>
#include <memory>

class MidiStackModel;
class SessionRegistry;

namespace quillo::master
{
// Where a newly published pattern starts, from callers that know it.
struct PlayheadPublish
{
    double loopLengthBeats = 0.0;
    double startPpq = 0.0;
    bool internalClock = false;
};

// The grid view's playhead record of a grid row.
struct RowPlayhead
{
    bool playing = false;
    // The column whose cell the row plays, from the same publish; -1 for none.
    int column = -1;
    double launchPpq = 0.0;
    double loopLengthBeats = 0.0;
    double playheadLoopLengthBeats = 0.0;
    double playheadStartPpq = 0.0;
    bool playheadInternalClock = false;
    uint64_t snapshotId = 0;

    // Where the row's loop is at `transportPpq`, 0..1; -1 while it does not play
    // there: stopped, not launched yet, no loop length, or scheduled on the other
    // clock than `internalClock` names.
    double loopFraction (double transportPpq, bool internalClock) const noexcept
    {
        if (! playing || playheadLoopLengthBeats <= 0.0 || launchPpq > transportPpq || internalClock != playheadInternalClock)
            return -1.0;
        const double phase = std::fmod (std::max (transportPpq - playheadStartPpq, 0.0), playheadLoopLengthBeats);
        return std::clamp (phase / playheadLoopLengthBeats, 0.0, 1.0);
    }
};

// Hands a row's snapshot to the Doruvu's audio thread (the row's inbox) and to
// every live Receiver routed to the row (its registry slot), and keeps what the
// message thread needs of it: the last published snapshot, the transport arm, the
// playhead and, for grid rows, the Receivers' stream targets.
// Message thread only, under the processor lock (taken inside; recursive), then
// the registry lock.
class RowPublisher
{
public:
    struct Owner
    {
        juce::CriticalSection& lock;
        MidiStackModel& stack;
        std::array<MidiStack::Cell, RowSnapshots::numRows>& headroomCells;
        RowSnapshots& rows;
        std::unique_ptr<SessionRegistry>& registry;
        std::atomic<void*>& audioRegistryLayout; // the mapping the audio thread streams through
        std::function<juce::String()> sessionId;
        std::function<bool()> launchPending;       // a grid launch waits for its position
        std::function<bool()> internalClockActive; // the audio thread's clock of the last block
        // The grid's key shift for a row's cell and its chord fit for a grid row (or
        // for all four, the anchor resolved once), so a row rebuilt from its cell
        // plays what its launch played.
        std::function<KeyShiftProcessor::KeyShiftParams (int row, const MidiStack::Cell& cell)> keyShiftFor;
        std::function<MidiStackBuilder::ChordFitParams (int row)> chordFitFor;
        std::function<std::array<MidiStackBuilder::ChordFitParams, RowSnapshots::numGridRows>()> chordFitForGridRows;
    };

    explicit RowPublisher (Owner owner);
    ~RowPublisher();

    // Opens the session registry when there is none and hands its mapping (which a
    // reopen may have changed) to the audio thread; every publish does it first.
    void ensureRegistry();
    bool publishForRow (int row);
    bool publishLocallyAndBroadcast (int row, const CellSnapshot& snapshot, const PlayheadPublish* playhead);
    // Every in-use row's snapshot into the local inboxes only (the host prepared the Doruvu).
    void publishBaselines();

    uint64_t nextSnapshotId() noexcept { return snapshotCounter.fetch_add (1) + 1; }
    // The Receiver slot's cursor, started again when the slot's stream generation moved on.
    quillo::registry::SnapshotProducerCursor& cursorFor (int slot);
    // Forgets the cursors of slots that are no longer active.
    void retainCursors (const std::set<int>& activeSlots);

    const CellSnapshot& lastPublished (int row) const { return (*lastPublishedSnapshots)[(size_t) row]; }
    bool rowTransportArmed (int row) const { return transportArmed[(size_t) row]; }
    const RowPlayhead& rowPlayhead (int row) const { return playheads[(size_t) row]; }
    // Called after each Receiver's copy of a broadcast, so a test can run audio
    // blocks while a broadcast is under way. Set it while no publish runs; none by default.
    using Hook = void (*) (void* context);
    void setBroadcastHook (Hook hook, void* context) noexcept;

    // Low half: the note count of the last over-long cell; high half: how many there were.
    uint64_t truncationReport() const noexcept { return truncation.load(); }

private:
    // The cell a row plays, its key and mute, copied under the lock.
    bool copyRowCell (int row, MidiStack::Cell& cell, uint64_t& cellKey, bool& muted) const;
    // The adjustment every reader gets: without a pending launch, an immediate
    // snapshot updates what the row holds but never makes it sound; an immediate
    // snapshot of a grid row takes the clock of the audio thread's last block.
    void adjustForReaders (int row, CellSnapshot& copy) const;
    void recordTotals (int row, const CellSnapshot& passed);
    void updatePlayhead (int row, const CellSnapshot& copy, const PlayheadPublish* playhead);
    bool broadcast (int row, const CellSnapshot& copy);

    Owner owner;
    std::atomic<uint64_t> snapshotCounter { 0 };
    std::atomic<uint64_t> truncation { 0 };
    std::unique_ptr<std::array<CellSnapshot, RowSnapshots::numRows>> lastPublishedSnapshots;
    std::array<bool, RowSnapshots::numRows> transportArmed {};
    std::array<RowPlayhead, RowSnapshots::numGridRows> playheads {};
    quillo::registry::SnapshotProducerCursors cursors;
    Hook broadcastHook = nullptr;
    void* broadcastHookContext = nullptr;
};
} // namespace quillo::master
