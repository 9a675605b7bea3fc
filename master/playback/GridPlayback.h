#pragma once

#include "core/stack/MidiStackCell.h"
#include "master/playback/CellReadQueue.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridLaunchTypes.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace quillo::master
{
struct RowPlayhead;
class PendingLaunches;
class StackFollowEngine;

// One launch's rows: the cells, who takes part, the effective mutes and the cell ids.
struct GridScene
{
    std::array<MidiStack::Cell, 4> cells;
    RowFlags participating {};
    RowFlags muted {};
    std::array<uint64_t, 4> cellIds {};
};

// The library ids a scene plays, in row order, each once: muted and soloed-out rows never count.
std::vector<int64_t> distinctPlaybackDbIds (const std::array<MidiStack::Cell, 4>& cells, const RowFlags& participating,
                                            const RowFlags& muted);

// Starting and stopping the grid: a cell, a column or every row's active variation
// launch on the next grid line (or at once), arming the pending launches and
// publishing the rows' snapshots stamped with the launch position; stops publish
// silence. Each launch records its plays, re-anchors stack follow and readies the
// built-in synthesiser when it is the output.
// Message thread only; the processor lock is held around model and record reads
// and writes, snapshots are built and published outside it. A cell launch reads its
// file on the grid's own worker and launches when the read comes back, in the order
// of the clicks. Every other start or stop first lets the launches still reading
// happen (waiting for their reads), so it acts after them as it always did; a launch
// whose cell changed while it was read, or whose grid is gone, does nothing.
class GridPlayback
{
public:
    GridPlayback (GridContext& context, PendingLaunches& pending, StackFollowEngine& follow);
    ~GridPlayback();

    // Makes the cell the row's active variation and reports the press at once; the
    // launch itself (its position on the timeline included) follows once the cell's
    // file is read.
    void playStackCell (int row, int column);
    // Cell launches whose file is still being read.
    int cellLaunchesReading() const noexcept { return (int) reading.size(); }
    // The Doruvu closes: the reads still under way launch nothing.
    void forgetReadingLaunches() noexcept { reading.clear(); }
    void playStackColumn (int column);
    void playStackAll();
    void stopStack();
    void stopRow (int row);
    void stopStackColumn (int column);
    // The row's running clip of this cell starts again so that the current beat of the
    // clock the grid plays on (the host's, else the internal one) falls on `fraction`
    // of its loop (a seek), here and in the row's Receivers. Nothing while the row plays
    // another cell or its clip runs on the other clock. `playhead` is the row's entry
    // of the grid's playback info.
    bool restartCellAt (int row, int column, double fraction, const RowPlayhead& playhead);
    void commitStackAllPlaybackStateNoPublish();
    void publishStackScene (const GridScene& scene, double sceneTicks, double launchPpq, bool publishPlayhead,
                            int chordFitColumn);
    // Every row's active variation as a scene: filled cells take part, with their ids.
    GridScene activeStackScene() const;

    // Called after each step a launch hands the audio thread (a row's snapshot
    // published, the internal clock's restart requested), so a test can run blocks
    // between them. Set it while no launch runs; none by default.
    using StepHook = void (*) (void* context);
    void setStepHook (StepHook hook, void* context) noexcept;

private:
    // What a cell launch reads and builds its row's notes from.
    struct CellRead
    {
        int row = -1;
        int column = -1;
        MidiStack::Cell cell;
        KeyShiftProcessor::KeyShiftParams keyShift;
        AnchorResolution anchor; // the chord fit's anchor; not found when the row is not fitted
    };
    // A read's notes, handed over by the worker.
    struct ReadAnswer
    {
        std::mutex lock;
        std::condition_variable done;
        std::unique_ptr<CellSnapshot> notes;
    };
    struct Reading
    {
        uint64_t id = 0;
        CellRead read;
        std::shared_ptr<ReadAnswer> answer;
    };

    CellRead cellReadLocked (int row, int column) const;
    // The row's notes of the cell, read from its file; no id, mute or launch fields. Any thread.
    static std::unique_ptr<CellSnapshot> readCell (const CellRead& read);
    // The launches up to this read's, in order, as their answers come back.
    void readCameBack (uint64_t id);
    // Every launch still reading, waiting for its read: before any other start or stop.
    void settleReadingLaunches();
    void completeRead (const Reading& launch);
    // The launch as a click makes it, on the notes read for the cell.
    void launchCell (int row, int column, const MidiStack::Cell& cell, const CellSnapshot& notes);
    // A launched row's snapshot from its notes: a fresh id and the row's effective mute.
    void fromNotes (CellSnapshot& snapshot, const CellSnapshot& notes, bool muted);

    // The launch position, then the DAW-sync and internal-clock rules.
    double launchPositionFor (bool quantisedOnInternal);
    struct Tail
    {
        bool publishPlayhead = false;
        bool restartClock = false; // the internal clock's restart is requested
    };
    // The internal clock's restart request, follow re-anchor and synthesiser readiness;
    // whether the launch restarts the internal clock.
    Tail launchTail (double launchPpq, bool quantisedOnInternal, int column, int row, bool resetSynth);
    // A launch's scene: with restartClock, each playing row's snapshot restarts the
    // row's loop where it arrives, on the fresh timeline.
    // `launchedNotes`: the notes already read for the scene's one launched row.
    void publishScene (const GridScene& scene, double sceneTicks, double launchPpq, bool publishPlayhead, int chordFitColumn,
                       bool restartClock, const CellSnapshot* launchedNotes = nullptr);
    void stepDone() const;
    void readySynth (bool resetSynth);
    double playheadPosition (double launchPpq, bool publishPlayhead);
    GridScene activeVariationSceneLocked() const;

    GridContext& context;
    PendingLaunches& pending;
    StackFollowEngine& follow;
    StepHook stepHook = nullptr;
    void* stepHookContext = nullptr;
    std::deque<Reading> reading;
    uint64_t lastReadingId = 0;
    const std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    CellReadQueue cellReads; // last: it goes first, waiting for a read under way
};
} // namespace quillo::master
