#pragma once

#include "master/playback/GridCellScheduler.h"
#include "master/playback/RowSnapshots.h"
#include "master/playback/TripleBuffer.h"
#include "registry/RegistryFileLayout.h"
#include "registry/audio/MidiStreamProducer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

namespace quillo::master
{
class SystemSynthEngine;

// The grid-row section of the Doruvu's block: takes the newest snapshot of every
// row, renders rows 0-3 through the cell scheduler on the block's clock and routes
// each row to the host's MIDI output, the synthesiser's feed or, on the internal
// clock, the rings of the Receivers routed to it. It keeps count of the notes it
// holds on the host output so that stuck notes can be released.
//
// Threads: prepare() and reset() on the host's preparing thread while no block runs;
// render() on the audio thread only (no lock, no allocation past the buffers'
// reserve, no system call). The message thread reaches it only through the atomic
// members below (routing mirrors, one-shot requests, restart ids) and the row
// start reports it reads.
class GridRows
{
public:
    static constexpr int numGridRows = RowSnapshots::numGridRows;
    static constexpr int rowChannels[numGridRows] = { 10, 14, 15, 16 }; // synthesiser channel per grid row

    struct RowStartReport
    {
        uint64_t snapshotId = 0;
        double startPpq = 0.0;
    };

    // The block as the clock section decided it.
    struct Block
    {
        int numSamples = 0;
        double sampleRate = 0.0;
        const juce::AudioPlayHead::PositionInfo* hostPosition = nullptr; // null: no host position
        bool internalClock = true;
        double internalClockPpq = 0.0;
        double internalTempo = 120.0;
        int numerator = 4;
        int denominator = 4;
        quillo::registry::RegistryFileLayout* registry = nullptr; // null: no registry mapping
    };

    GridRows();

    // Reserves every buffer for its worst case at this block size.
    void prepare (int maximumBlockSize);
    // Back to the start state: schedulers, note tables, reports, restart requests.
    void reset();

    // Renders the grid rows into `midi` (host rows) and the synthesiser's feed.
    void render (const Block& block, RowSnapshots& rows, juce::MidiBuffer& midi);

    // The synthesiser's input from grid rows in the last block.
    const juce::MidiBuffer& synthBuffer() const noexcept { return gridSynthBuffer; }
    bool rowsOnSynth() const noexcept { return rowsOnSynthFlag; }
    double blockPpq() const noexcept { return gridBlockPpq; }
    bool internalClockActive() const noexcept { return internalClockActiveFlag.load (std::memory_order_relaxed); }
    const GridCellScheduler::State& schedulerState (int row) const { return *schedulerStates[(size_t) row]; }
    const std::array<int32_t, 16>& programTable() const noexcept { return gmProgramTable; }

    // Silences one Receiver stream of a grid row: controllers 64, 123 and 120 and a
    // note-off for each note the row streamed and did not release.
    void flushGridStreamTarget (int row, uint64_t target, quillo::registry::RegistryFileLayout* registry) noexcept;

    //==== Written by the message thread ========================================
    std::array<std::atomic<bool>, numGridRows> rowReceiverMirror {};
    std::array<std::atomic<bool>, numGridRows> rowGmMirror {};
    std::array<std::atomic<bool>, numGridRows> rowHostFlushPending {};
    std::array<std::atomic<bool>, numGridRows> rowGmFlushPending {};
    // A snapshot that restarts its row's loop at the current position when it arrives.
    std::array<std::atomic<uint64_t>, numGridRows> rowRestartSnapshotId {};
    std::atomic<bool> hostPanicRequested { false };

    //==== Read by the message thread ===========================================
    std::array<TripleBuffer<RowStartReport>, numGridRows> rowStartReports;
    std::atomic<int> activeRows { 0 };
    std::atomic<int> gridClockFlushes { 0 };
    std::atomic<int> gridClockFlushedNotes { 0 };
    std::atomic<int> gridBlocksWithEvents { 0 };
    std::atomic<int64_t> gridEvents { 0 };
    std::atomic<int64_t> hostPanicCount { 0 };
    std::atomic<int64_t> ghostMopRuns { 0 };
    std::atomic<int64_t> ghostMopNoteOffs { 0 };

    // Fixed at construction of the processor.
    bool isBitwig = false;
    bool ghostMop = false;
    SystemSynthEngine* synth = nullptr; // takes the programs of rows on the synthesiser

private:
    using NoteBits = std::array<std::bitset<128>, 16>;
    using StreamedNotes = quillo::registry::MidiStreamProducer::SoundingNotes;

    bool hostRouted (int row) const noexcept;
    juce::AudioPlayHead::PositionInfo positionFor (int row, const Block& block) const noexcept;
    void releaseLeftOverHostNotes (juce::MidiBuffer& midi, int numSamples);
    void repeatCollidingNoteOffs (int row, int numSamples);
    void trackHostNotes (int row);
    void streamRow (int row, const Block& block, RowSnapshots& rows);
    void cleanUpStreams (int row, quillo::registry::RegistryFileLayout* registry) noexcept;
    void routeRow (int row, const Block& block, RowSnapshots& rows, juce::MidiBuffer& midi);
    void updateProgramTable();

    std::array<std::unique_ptr<GridCellScheduler::State>, numGridRows> schedulerStates;
    std::unique_ptr<std::array<CellSnapshot, RowSnapshots::numRows>> latestSnapshots;

    std::array<juce::MidiBuffer, numGridRows> rowBuffers;
    std::array<juce::MidiBuffer, numGridRows> rowScratchBuffers;
    juce::MidiBuffer gridMergedBuffer;
    juce::MidiBuffer gridSynthBuffer;
    juce::MidiBuffer hostCleanupBuffer;

    std::array<uint64_t, numGridRows> playingCellKey {};
    bool lastInternalClockFlag = false;
    bool internalClockFlagKnown = false;
    std::atomic<bool> internalClockActiveFlag { true };
    bool cellChanged = false;
    bool rowsOnSynthFlag = false;
    double gridBlockPpq = 0.0;

    std::array<std::array<uint64_t, RowSnapshots::maxStreamTargets>, numGridRows> activeRowStreamTargets {};
    std::array<int, numGridRows> activeRowStreamCount {};
    std::array<StreamedNotes, numGridRows> rowStreamHeld {};
    std::array<quillo::registry::MidiRingEntry, 256> streamBatch {};

    std::array<std::array<int16_t, 128>, 16> hostHeldCount {};
    std::array<std::array<std::array<int8_t, 128>, 16>, numGridRows> rowHostHeld {};
    NoteBits hostNotesStarted {};
    NoteBits hostNotesHeld {};

    std::array<int32_t, 16> gmProgramTable {};
    bool gmProgramTableValid = false;
};
} // namespace quillo::master
