#pragma once

#include "app/threads/ThreadRole.h"
#include "core/stack/MidiStackBuilder.h"
#include "core/stack/MidiStackCell.h"
#include "core/stack/MidiStackModel.h"
#include "core/theory/KeyShiftProcessor.h"
#include "master/playback/GridLaunchTypes.h"
#include "master/playback/RowPublisher.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillo::master
{
class BlockClock;
class GridRows;
class SystemSynthEngine;
class ToolConfigurations;

// The cell chosen as the grid chord fit's anchor.
struct AnchorResolution
{
    bool found = false;
    int32_t row = -1;
    MidiStack::Cell cell;
    KeyShiftProcessor::KeyShiftParams keyShift;
};

// The chords the grid's chord fit uses, shared with every snapshot built from them.
struct StackChordFitAnchorData
{
    bool found = false;
    int32_t anchorRow = -1;
    std::shared_ptr<const MidiAlgorithms::ChordFitData> chords;
};

// The key-shift report of one grid cell for the grid's display.
struct StackKeyShiftCellDisplay
{
    enum Status : int32_t
    {
        drumsBypass = 0,
        none = 1,
        shifting = 2,
        alreadyInKey = 3,
        snappedToScale = 4,
        skippedNoKey = 5,
        cellOff = 6
    };
    int32_t status = none;
    juce::String keyText;    // the cell's own key as cached in the cell
    juce::String targetText; // the target key: a note name, then the scale
};

// What the grid's launch engine, edits, follow modes and snapshot share of the
// processor: its lock and stack model, row publishing, the audio thread's clock
// hand-overs and the settings mirrors. The parts of the grid are built on one
// context and hold no copies of each other's state.
// Message thread only; the lock (recursive) guards the model and every grid record.
struct GridContext
{
    juce::CriticalSection& lock;
    MidiStackModel& stack;
    RowPublisher& publisher;
    BlockClock& clock;
    GridRows& rows;
    SystemSynthEngine& synth;
    const ToolConfigurations& tools;
    std::atomic<int>& launchQuantization;
    std::atomic<bool>& dawSyncEnabled;
    std::atomic<bool>& autoFollowDAWTransport;
    std::atomic<int>& unifiedOutputMode;
    std::atomic<int32_t>& warmupHeldBlocks;
    std::function<bool()> auditionGate; // the browser audition plays or waits on the internal clock
    std::function<void (std::vector<int64_t>)> trackPlayback;
    std::function<void()> refreshTransportStartArm;
    // The stack chord-fit switch (processor lock).
    bool stackChordFitEnabled = false;
    // The grid's single undo step (processor lock); a new or loaded set drops it.
    std::optional<MidiStackModel::Snapshot> stackUndoSnapshot {};
    // Every grid operation runs here; the test build aborts on any other thread.
    ThreadRole messageThread { "Doruvu grid (message thread)" };

    bool internalClock() const noexcept;
    double lastTimelinePpq() const noexcept;
    const HostTimeline& newestTimeline() const noexcept;
    uint64_t nextSnapshotId() noexcept { return publisher.nextSnapshotId(); }
    bool publish (int row, const CellSnapshot& snapshot, const PlayheadPublish* playhead)
    {
        return publisher.publishLocallyAndBroadcast (row, snapshot, playhead);
    }
    bool publishForRow (int row) { return publisher.publishForRow (row); }
    const CellSnapshot& published (int row) const { return publisher.lastPublished (row); }
    bool outputIsSynth() const noexcept { return unifiedOutputMode.load() != 1 && unifiedOutputMode.load() != 2; }
    juce::String outputName() const;

    // The cell's own key is the source; the drum row is never shifted.
    KeyShiftProcessor::KeyShiftParams computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const;
    // Only the bass and melody rows are fitted, never to themselves; the anchor is
    // found among the active variations.
    MidiStackBuilder::ChordFitParams computeStackChordFitParamsForRow (int row) const;
    // The same rule against an anchor already resolved.
    static MidiStackBuilder::ChordFitParams chordFitParamsFor (int row, const StackChordFitAnchorData& anchor);
    // The anchor in the launched column for a column launch, else in the active variations.
    AnchorResolution chordFitAnchorLocked (bool columnScope, int column) const;
    // Reads the anchor's file with the lock released.
    StackChordFitAnchorData resolveStackChordFitData (bool columnScope, int column) const;
    // The chords of an anchor already resolved, read from its file. Any thread.
    static StackChordFitAnchorData chordFitDataOf (const AnchorResolution& anchor);
    StackKeyShiftCellDisplay stackKeyShiftCellDisplay (int row, int column) const;
    double computeSceneTicks (const std::array<MidiStack::Cell, 4>& cells, const RowFlags& participating) const;

    // A row's snapshot of one of its cells: a fresh id, the row's key shift and chord
    // fit, the cell id and the row's effective mute; launch position 0. Lock held.
    void buildRowSnapshotLocked (CellSnapshot& snapshot, int row, int column, const MidiStack::Cell& cell,
                                 double lengthOverrideTicks = 0.0);
    // Same, for a cell the caller copied; `muted` is the row's effective mute. With
    // `anchor` the row is fitted to that resolved anchor (a column launch's), else to
    // the one among the active variations.
    void buildRowSnapshot (CellSnapshot& snapshot, int row, int column, const MidiStack::Cell& cell, bool muted,
                           double lengthOverrideTicks = 0.0, const StackChordFitAnchorData* anchor = nullptr);
};
} // namespace quillo::master
