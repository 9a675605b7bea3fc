/*
 * Turns launches and stops on a grid of four rows and four columns into one published snapshot per
 * row. A cell click has its notes read in a background queue and is finished on the message
 * thread; column, whole-stack and stop calls first finish the clicks still being read, so commands
 * take effect in the order they were given. A launch then withdraws an identical waiting one or
 * works out its position, arms or resets the waiting records, updates the scope, prepares clock
 * and synth, and only then publishes. The processor lock is held in short stretches for the model,
 * records and scope, and is released before publishing.
 */
#include "master/playback/GridPlayback.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "core/stack/MidiStackModel.h"
#include "master/playback/BlockClock.h"
#include "master/playback/CellSnapshotBuilder.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridRows.h"
#include "master/playback/PendingLaunches.h"
#include "master/playback/RowPublisher.h"
#include "master/playback/StackFollowEngine.h"
#include "master/synth/SystemSynthEngine.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace quillo::master
{
namespace
{
    constexpr RowFlags allRows { true, true, true, true };

    void dispatchStackEvent (const char* name, const char* message, std::initializer_list<std::pair<const char*, int>> details)
    {
        ActivityEvent event;
        event.category = ActivityCategory::MidiStack;
        event.name = name;
        event.message = message;
        for (const auto& [key, value] : details)
            event.details.set (key, juce::String (value));
        QuilloActivity::dispatch (event);
    }

    // printf's default floating-point form (six significant digits).
    juce::String shortNumber (double value)
    {
        char text[32];
        // 1920.0 prints as 1920, and 1234567.0 as 1.23457e+06.
        std::snprintf (text, sizeof (text), "%g", value);
        return text;
    }

    bool validIndex (int index) { return index >= 0 && index < 4; }
} // namespace

// Keeps row order and the first of equal ids. With all rows taking part, ids 7, 7, 0, 9 and the
// last row muted give just 7: the second is a duplicate, 0 is no database id, and the last row is
// not heard.
std::vector<int64_t> distinctPlaybackDbIds (const std::array<MidiStack::Cell, 4>& cells, const RowFlags& participating,
                                            const RowFlags& muted)
{
    std::vector<int64_t> ids;
    for (size_t row = 0; row < 4; ++row)
    {
        const auto id = cells[row].dbId;
        if (participating[row] && ! muted[row] && id > 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    return ids;
}

GridPlayback::GridPlayback (GridContext& c, PendingLaunches& p, StackFollowEngine& f) : context (c), pending (p), follow (f) {}

// The result 0 means at once. On the internal clock a launch waits for a grid line only when the
// caller says there is something to be in time with; with DAW sync off it is at once on either
// clock.
double GridPlayback::launchPositionFor (bool quantisedOnInternal)
{
    double launchPpq = pending.computeLaunchPpq();
    if (context.internalClock() && ! quantisedOnInternal)
        launchPpq = 0.0;
    if (! context.dawSyncEnabled.load())
        launchPpq = 0.0;
    return launchPpq;
}

// The programs are marked for resending in either case, but the synth itself is reset only when
// the launch replaces the whole grid. A cell that joins sounding rows passes false, so that their
// notes are not cut.
void GridPlayback::readySynth (bool resetSynth)
{
    context.warmupHeldBlocks = 0;
    context.synth.ensureReadyForAudition();
    if (resetSynth)
        context.synth.synthResetPending = true;
    context.synth.synthProgramsDirty = true;
}

// Call it after the records and scope are settled and before any row is published. The returned
// playhead flag is true only for a launch at once on the host's clock: a waiting launch uses its
// launch position, and a restarted internal clock begins at 0 anyway.
GridPlayback::Tail GridPlayback::launchTail (double launchPpq, bool quantisedOnInternal, int column, int row, bool resetSynth)
{
    const bool internal = context.internalClock();
    // An unquantised launch on the internal clock starts a fresh timeline at 0.
    const bool restart = internal && ! quantisedOnInternal;
    if (restart)
    {
        // Before the rows are published: each of them restarts its loop where it meets
        // the fresh timeline.
        context.clock.internalClockResetRequested = true;
        stepDone();
    }
    follow.noteStackFollowUserLaunch (launchPpq, restart, column, row);
    if (context.outputIsSynth())
        readySynth (resetSynth);
    return { launchPpq == 0.0 && ! internal, restart };
}

void GridPlayback::setStepHook (StepHook hook, void* hookContext) noexcept
{
    stepHook = hook;
    stepHookContext = hookContext;
}

// Runs after the clock reset request and after each row that a launch publishes, so the hook can
// observe the states between those steps. Without a hook it does nothing.
void GridPlayback::stepDone() const
{
    if (stepHook != nullptr)
        stepHook (stepHookContext);
}

// Without the flag the playhead starts at the launch position. With it, it starts at the current
// position, held at 0 or above: a host in pre-roll at -2.0 gives 0.0, as does a stopped one.
double GridPlayback::playheadPosition (double launchPpq, bool publishPlayhead)
{
    if (! publishPlayhead)
        return launchPpq;
    if (context.internalClock())
        return std::max (0.0, context.lastTimelinePpq());
    const auto& timeline = context.newestTimeline();
    return std::max (0.0, timeline.isPlaying && timeline.hasPpq ? timeline.ppq : 0.0);
}

// The caller holds the processor lock. An empty active cell leaves its row out of the scene, which
// makes the row fall silent when the scene is published.
GridScene GridPlayback::activeVariationSceneLocked() const
{
    GridScene scene;
    for (int row = 0; row < 4; ++row)
    {
        const int column = context.stack.getActiveVariation (row);
        scene.cells[(size_t) row] = context.stack.getCell (row, column);
        scene.participating[(size_t) row] = scene.cells[(size_t) row].state != MidiStack::Cell::Empty;
        scene.muted[(size_t) row] = context.stack.isRowEffectivelyMuted (row);
        if (scene.participating[(size_t) row])
            scene.cellIds[(size_t) row] = CellSnapshot::keyOf (row, column);
    }
    return scene;
}

GridPlayback::~GridPlayback()
{
    // The read under way carries copies of all it uses; its answer finds the grid gone.
    gone->store (true);
}

// Copies everything the notes depend on, so that the file can be read without the lock and
// completeRead can later compare the copy with the model. Rows other than 1 and 3 keep the default
// anchor. The caller holds the lock.
GridPlayback::CellRead GridPlayback::cellReadLocked (int row, int column) const
{
    CellRead read;
    read.row = row;
    read.column = column;
    read.cell = context.stack.getCell (row, column);
    read.keyShift = context.computeStackKeyShiftParamsForRow (row, read.cell);
    // Only the bass and melody rows are fitted, to the anchor among the active variations.
    if ((row == 1 || row == 3) && context.stackChordFitEnabled)
        read.anchor = context.chordFitAnchorLocked (false, -1);
    return read;
}

// Uses nothing but the copies in the read, because it runs in the background queue as well as on
// the message thread, when completeRead has to build the notes again. The id for publishing and
// the mute flag come later, from fromNotes.
std::unique_ptr<CellSnapshot> GridPlayback::readCell (const CellRead& read)
{
    auto notes = std::make_unique<CellSnapshot>();
    const auto anchor = GridContext::chordFitDataOf (read.anchor);
    buildSnapshotFromCell (*notes, read.cell, 0, read.keyShift, 0.0, CellSnapshot::keyOf (read.row, read.column), read.row,
                           GridContext::chordFitParamsFor (read.row, anchor));
    return notes;
}

// The active variation changes at the click, not at the launch, so a whole-stack launch right
// afterwards already takes this cell. It stays changed even if the launch is later dropped or
// withdrawn. An empty cell changes nothing.
void GridPlayback::playStackCell (int row, int column)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row) || ! validIndex (column))
        return;
    CellRead read;
    {
        const juce::ScopedLock held (context.lock);
        if (context.stack.getCell (row, column).state == MidiStack::Cell::Empty)
            return;
        context.stack.setActiveVariation (row, column);
        read = cellReadLocked (row, column);
    }
    dispatchStackEvent ("midistack.cell.play", "Played stack cell", { { "row", row }, { "col", column } });

    const auto id = ++lastReadingId;
    auto answer = std::make_shared<ReadAnswer>();
    // Queued before the read is added, so that a start or stop arriving straight after the click
    // finds this launch and can wait for its answer.
    reading.push_back ({ id, read, answer });
    // One read at a time, so the answers come back in the order of the clicks.
    cellReads.add ([this, id, read, answer, goneFlag = gone] {
        // The file is read outside the answer's lock, which guards only the handover. A waiting
        // message thread therefore sleeps on the condition and not on the mutex.
        auto notes = readCell (read);
        {
            const std::lock_guard<std::mutex> held (answer->lock);
            answer->notes = std::move (notes);
        }
        answer->done.notify_all();
        // The flag is tested on the message thread before the object is used, so an answer
        // delivered after the destructor has run does nothing.
        juce::MessageManager::callAsync ([this, id, goneFlag] {
            if (! goneFlag->load())
                readCameBack (id);
        });
    });
}

// Ids rise with each click. With clicks 5, 6 and 7 queued, the answer for 6 finishes 5 and 6 and
// leaves 7. If a stop has already settled all three, the queue is empty or starts at 8 or later,
// and a late answer for 6 does nothing.
void GridPlayback::readCameBack (uint64_t id)
{
    context.messageThread.assertCurrentThread();
    // A launch already settled by a later start or stop is gone from the queue.
    while (! reading.empty() && reading.front().id <= id)
    {
        const auto launch = std::move (reading.front());
        // Removed before it is completed, because an answer can be taken only once.
        reading.pop_front();
        completeRead (launch);
    }
}

// Finishes all clicks still being read, oldest first, and blocks the message thread until each
// answer is there. Starts and stops call it before they look at the model or records: a click
// followed at once by a stop is launched and then stopped, instead of starting to sound after the
// stop.
void GridPlayback::settleReadingLaunches()
{
    while (! reading.empty())
    {
        const auto launch = std::move (reading.front());
        reading.pop_front();
        completeRead (launch);
    }
}

namespace
{
    // Compares field by field. A new parameter that affects the notes must be added here, or a
    // read made with its old value would still be launched after a change.
    bool sameKeyShift (const KeyShiftProcessor::KeyShiftParams& a, const KeyShiftProcessor::KeyShiftParams& b)
    {
        return a.enabled == b.enabled && a.algorithm == b.algorithm && a.targetRoot == b.targetRoot
               && a.sourceRoot == b.sourceRoot && a.scaleIntervals == b.scaleIntervals && a.scaleMode == b.scaleMode
               && a.transposeScaleMode == b.transposeScaleMode && a.sourceRootKnown == b.sourceRootKnown;
    }

    // Everything of the cell its notes come from; the note total is the publisher's report.
    bool sameCellSource (const MidiStack::Cell& a, const MidiStack::Cell& b)
    {
        // Tempo, ticks and loop bounds are compared exactly, since both sides are copies of the
        // same model values and any difference means an edit.
        return a.state == b.state && a.filePath == b.filePath && a.dbId == b.dbId && a.assignedChannel == b.assignedChannel
               && a.systemSynthInstrument == b.systemSynthInstrument && a.octaveOffset == b.octaveOffset
               && a.loopStartBeats == b.loopStartBeats && a.loopLenBeats == b.loopLenBeats
               && a.keyShiftEnabled == b.keyShiftEnabled && a.tempo == b.tempo && a.key == b.key && a.type == b.type
               && a.bars == b.bars && a.fileMissing == b.fileMissing && a.rawTicks == b.rawTicks
               && a.snappedTicks == b.snappedTicks && a.snappedBars == b.snappedBars && a.wasSnapped == b.wasSnapped;
    }

    // When neither side found an anchor, the cell and key shift are not looked at, so leftovers in
    // them cannot force a second read.
    bool sameAnchor (const AnchorResolution& a, const AnchorResolution& b)
    {
        return a.found == b.found && a.row == b.row && (! a.found || (sameCellSource (a.cell, b.cell) && sameKeyShift (a.keyShift, b.keyShift)));
    }
} // namespace

// Takes the notes of one click and checks them against the model as it is now, because the message
// thread may have edited the grid since the click. A changed cell drops the launch; a changed key
// shift or anchor only has the notes built again, here on the message thread.
void GridPlayback::completeRead (const Reading& launch)
{
    context.messageThread.assertCurrentThread();
    std::unique_ptr<CellSnapshot> notes;
    {
        // Only a start or stop right after the click waits here, for at most the read.
        std::unique_lock<std::mutex> held (launch.answer->lock);
        // The predicate also covers an answer that came before this wait began. The move below
        // empties the answer, so completing the same launch twice would wait here forever.
        launch.answer->done.wait (held, [&] { return launch.answer->notes != nullptr; });
        notes = std::move (launch.answer->notes);
    }
    const auto& read = launch.read;
    CellRead now;
    {
        const juce::ScopedLock held (context.lock);
        // Gathered by the same method as at the click, so the two copies differ only where the
        // model was edited in between.
        now = cellReadLocked (read.row, read.column);
    }
    if (! sameCellSource (now.cell, read.cell))
    {
        QuilloLog::write ("playStackCell row=" + juce::String (read.row) + " col=" + juce::String (read.column)
                          + ": the cell changed while its file was read; launch dropped");
        return;
    }
    // The key or the chord fit moved meanwhile: the notes a click now would get.
    if (! sameKeyShift (now.keyShift, read.keyShift) || ! sameAnchor (now.anchor, read.anchor))
        notes = readCell (now);
    launchCell (read.row, read.column, now.cell, *notes);
}

// Copies the notes under a fresh snapshot id, with the mute state at launch time and not at the
// click. Launch position and clock are still those of the notes: the caller must set both before
// publishing.
void GridPlayback::fromNotes (CellSnapshot& snapshot, const CellSnapshot& notes, bool muted)
{
    snapshot = notes;
    snapshot.snapshotId = context.nextSnapshotId();
    snapshot.muted = muted ? 1 : 0;
}

// If some row already has notes, the cell joins and only its own row is touched; otherwise it is
// launched as a scene of its own and all four rows are published, three of them empty. The notes
// must already be read and match the cell.
void GridPlayback::launchCell (int row, int column, const MidiStack::Cell& cell, const CellSnapshot& notes)
{
    GridScene scene;
    const auto cellId = CellSnapshot::keyOf (row, column);
    {
        const juce::ScopedLock held (context.lock);
        for (int r = 0; r < 4; ++r)
            scene.muted[(size_t) r] = context.stack.isRowEffectivelyMuted (r);
    }
    scene.cells[(size_t) row] = cell;
    scene.participating[(size_t) row] = true;
    scene.cellIds[(size_t) row] = cellId;

    // A second click on a cell that still waits takes its launch back. Nothing has been counted or
    // armed yet, so returning here leaves scope and generation as they are.
    if (pending.cancelPendingLaunchIfSame (PendingLaunchKind::Cell, row, column, context.lastTimelinePpq()))
        return;

    // Both flags are needed. Additive asks whether a row has notes to join, while a launch that
    // still waits from a silent grid makes this one quantised without making it additive.
    bool additive = false, anyArmed = false;
    {
        const juce::ScopedLock held (context.lock);
        for (int r = 0; r < 4; ++r)
        {
            additive = additive || pending.referenceLocked (r).hasNotes != 0;
            anyArmed = anyArmed || pending.record (r).armed;
        }
    }
    // On the internal clock the first cell of a silent grid starts at once on a fresh timeline; a
    // second one, clicked at 5.0 with 4/4 bars, waits for 8.0.
    const bool quantisedOnInternal = additive || anyArmed || (context.auditionGate != nullptr && context.auditionGate());
    const double launchPpq = launchPositionFor (quantisedOnInternal);
    if (context.trackPlayback != nullptr)
        context.trackPlayback (distinctPlaybackDbIds (scene.cells, scene.participating, scene.muted));

    if (launchPpq > 0.0)
    {
        const bool timelinePlays = context.newestTimeline().isPlaying;
        bool alreadyPlays = false, armed = false;
        PendingLaunchKind kind = PendingLaunchKind::None;
        {
            const juce::ScopedLock held (context.lock);
            const auto& reference = pending.referenceLocked (row);
            // A muted cell does not count as playing. Nor does one that was set to start with the
            // transport while no launch is in the scope, so clicking it makes a real launch.
            alreadyPlays = timelinePlays && reference.hasNotes != 0 && reference.muted == 0 && reference.cellKey == cellId
                           && ! (reference.startWithTransport != 0 && pending.scope.empty());
            armed = pending.record (row).armed;
            kind = pending.record (row).kind;
        }
        if (alreadyPlays)
        {
            // The cell goes on without a restart. If a follow step was about to replace it, the
            // click overrides that step, and the follow engine counts anew from this launch.
            if (armed && kind == PendingLaunchKind::Follow)
            {
                follow.dropStackFollowArmsExcept (-1);
                follow.noteStackFollowUserLaunch (launchPpq, false, column, row);
            }
            return;
        }
    }

    {
        const juce::ScopedLock held (context.lock);
        auto& scope = pending.scope;
        // A cell that joins a column or whole-stack launch leaves that scope in place and only
        // moves the generation: kind 2, column 1, generation 7 becomes generation 8. In the other
        // cases the cell becomes the scope, keeping the raised generation.
        ++scope.generation;
        if (! additive || (scope.kind != 2 && scope.kind != 3))
            scope = { 1, row, column, scope.generation };
    }
    RowFlags onlyRow {};
    onlyRow[(size_t) row] = true;
    if (additive)
        follow.dropStackFollowArmsExcept (row);
    if (launchPpq > 0.0)
    {
        // A joining cell arms its own row alone, so that launches waiting on other rows keep their
        // records. An exclusive one arms all four, because the other rows fall silent at the same
        // position.
        pending.armPendingLaunch (PendingLaunchKind::Cell, row, column, launchPpq, additive ? onlyRow : allRows);
    }
    else
    {
        // A launch at once overrides what was waiting. A record left armed could later be
        // withdrawn and bring back a baseline from before this launch.
        const juce::ScopedLock held (context.lock);
        if (additive)
            pending.resetRecordLocked (row);
        else
            pending.resetAllRecordsLocked();
    }

    QuilloLog::write ("playStackCell row=" + juce::String (row) + " col=" + juce::String (column) + " launchPpq="
                      + juce::String (launchPpq, 3) + " additive=" + (additive ? "1" : "0") + " out=" + context.outputName());
    // Has to come before the publishing below, since a clock restart must be requested before a
    // row meets its new snapshot.
    const auto tail = launchTail (launchPpq, quantisedOnInternal, column, additive ? row : -1, ! additive);
    const bool publishPlayhead = tail.publishPlayhead;

    if (! additive)
    {
        // Calls publishScene and not publishStackScene, which would settle later clicks in the
        // middle of this launch.
        publishScene (scene, 0.0, launchPpq, publishPlayhead, -1, tail.restartClock, &notes);
        return;
    }
    auto snapshot = std::make_unique<CellSnapshot>();
    fromNotes (*snapshot, notes, scene.muted[(size_t) row]);
    const bool internal = context.internalClock();
    snapshot->launchPpq = launchPpq;
    snapshot->launchOnHost = internal ? 0 : 1;
    if (publishPlayhead)
    {
        // The row starts at once, so its playhead begins at the current host position and not at
        // the launch position, which is 0 here.
        const PlayheadPublish playhead { snapshot->loopLengthBeats, playheadPosition (launchPpq, true), internal };
        context.publish (row, *snapshot, &playhead);
    }
    else
    {
        context.publish (row, *snapshot, nullptr);
    }
    stepDone();
}

// Launches the column as one scene in place of the whole grid. Rows with a cell here take it as
// their active variation; rows without one keep theirs but fall silent.
void GridPlayback::playStackColumn (int column)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (column))
        return;
    settleReadingLaunches();
    dispatchStackEvent ("midistack.column.play", "Played stack column", { { "col", column } });
    GridScene scene;
    {
        const juce::ScopedLock held (context.lock);
        for (int row = 0; row < 4; ++row)
        {
            auto& cell = scene.cells[(size_t) row];
            cell = context.stack.getCell (row, column);
            scene.participating[(size_t) row] = cell.state != MidiStack::Cell::Empty;
            scene.muted[(size_t) row] = context.stack.isRowEffectivelyMuted (row);
            if (scene.participating[(size_t) row])
            {
                context.stack.setActiveVariation (row, column);
                scene.cellIds[(size_t) row] = CellSnapshot::keyOf (row, column);
            }
        }
    }
    const double sceneTicks = context.computeSceneTicks (scene.cells, scene.participating);
    if (pending.cancelPendingLaunchIfSame (PendingLaunchKind::Column, -1, column, context.lastTimelinePpq()))
        return;

    // Unlike a single cell, a column ignores what is already playing: it replaces every row, so on
    // the internal clock it restarts the timeline unless the audition gate answers true.
    const bool quantisedOnInternal = context.auditionGate != nullptr && context.auditionGate();
    const double launchPpq = launchPositionFor (quantisedOnInternal);
    if (context.trackPlayback != nullptr)
        context.trackPlayback (distinctPlaybackDbIds (scene.cells, scene.participating, scene.muted));
    // Rows without a cell here are armed too: they fall silent at the launch.
    if (launchPpq > 0.0)
    {
        pending.armPendingLaunch (PendingLaunchKind::Column, -1, column, launchPpq, allRows);
    }
    else
    {
        const juce::ScopedLock held (context.lock);
        pending.resetAllRecordsLocked();
    }
    {
        const juce::ScopedLock held (context.lock);
        // The new scope replaces the old one whole, but its generation carries on from it: row 2,
        // column 3 at generation 7 becomes column 1 with row -1 at generation 8.
        pending.scope = { 2, -1, column, pending.scope.generation + 1 };
    }

    juce::String participating;
    for (bool taking : scene.participating)
        participating << (taking ? "1" : "0");
    QuilloLog::write ("playStackColumn col=" + juce::String (column) + " sceneTicks=" + shortNumber (sceneTicks) + " launchPpq="
                      + juce::String (launchPpq, 3) + " out=" + context.outputName() + " participating=" + participating);
    const auto tail = launchTail (launchPpq, quantisedOnInternal, column, -1, true);
    publishScene (scene, sceneTicks, launchPpq, tail.publishPlayhead, column, tail.restartClock);
}

// Launches each row's active variation as one scene. It follows the same order as a column launch
// but changes no active variation, and neither scope nor waiting record names a row or column.
void GridPlayback::playStackAll()
{
    context.messageThread.assertCurrentThread();
    settleReadingLaunches();
    dispatchStackEvent ("midistack.all.play", "Played whole stack", {});
    GridScene scene;
    {
        const juce::ScopedLock held (context.lock);
        scene = activeVariationSceneLocked();
    }
    const double sceneTicks = context.computeSceneTicks (scene.cells, scene.participating);
    if (pending.cancelPendingLaunchIfSame (PendingLaunchKind::All, -1, -1, context.lastTimelinePpq()))
        return;

    const bool quantisedOnInternal = context.auditionGate != nullptr && context.auditionGate();
    const double launchPpq = launchPositionFor (quantisedOnInternal);
    const auto participatingCount = std::count (scene.participating.begin(), scene.participating.end(), true);
    QuilloLog::write ("playStackAll participating=" + juce::String ((int) participatingCount) + " sceneTicks="
                      + shortNumber (sceneTicks) + " hostPpq=" + juce::String (context.lastTimelinePpq(), 1) + " launchPpq="
                      + juce::String (launchPpq, 1) + (launchPpq > 0.0 ? " -> arm" : " -> immediate(scope=All)"));
    if (context.trackPlayback != nullptr)
        context.trackPlayback (distinctPlaybackDbIds (scene.cells, scene.participating, scene.muted));
    if (launchPpq > 0.0)
    {
        pending.armPendingLaunch (PendingLaunchKind::All, -1, -1, launchPpq, allRows);
    }
    else
    {
        const juce::ScopedLock held (context.lock);
        pending.resetAllRecordsLocked();
    }
    {
        const juce::ScopedLock held (context.lock);
        pending.scope = { 3, -1, -1, pending.scope.generation + 1 };
    }
    const auto tail = launchTail (launchPpq, quantisedOnInternal, -1, -1, true);
    publishScene (scene, sceneTicks, launchPpq, tail.publishPlayhead, -1, tail.restartClock);
}

GridScene GridPlayback::activeStackScene() const
{
    context.messageThread.assertCurrentThread();
    GridScene scene;
    const juce::ScopedLock held (context.lock);
    auto& model = context.stack;
    for (int r = 0; r < 4; ++r)
    {
        const int a = model.getActiveVariation (r);
        const auto cell = model.getCell (r, a);
        const bool filled = cell.state != MidiStack::Cell::Empty;
        scene.cells[(size_t) r] = cell;
        scene.participating[(size_t) r] = filled;
        scene.muted[(size_t) r] = model.isRowEffectivelyMuted (r);
        // Numbers the cells from 1, so that 0 can stand for no cell: row 2, column 3 gives 12,
        // from which publishScene gets the column back as (12 - 1) % 4 = 3.
        scene.cellIds[(size_t) r] = filled && a >= 0 && a < 4 ? (uint64_t) (r * 4 + a + 1) : 0;
    }
    return scene;
}

// Settles waiting clicks first, so that a click made earlier cannot launch over this scene
// afterwards. It never restarts the internal clock; a caller that needs that goes through a
// launch.
void GridPlayback::publishStackScene (const GridScene& scene, double sceneTicks, double launchPpq, bool publishPlayhead,
                                      int chordFitColumn)
{
    settleReadingLaunches();
    publishScene (scene, sceneTicks, launchPpq, publishPlayhead, chordFitColumn, false);
}

// Publishes all four rows, the silent ones as well, with the same launch position, so that they
// change together. If launchedNotes is given, each participating row gets those same notes, so the
// scene may hold only the one row they were read for.
void GridPlayback::publishScene (const GridScene& scene, double sceneTicks, double launchPpq, bool publishPlayhead,
                                 int chordFitColumn, bool restartClock, const CellSnapshot* launchedNotes)
{
    // Only the bass and melody rows are fitted; a column launch fits them to the
    // anchor in that column, the one that sounds with them.
    StackChordFitAnchorData anchor;
    // Notes that were read beforehand are already fitted, and a scene without rows 1 and 3 has
    // nothing to fit, so the anchor is looked up only when it will be used.
    if (launchedNotes == nullptr && (scene.participating[1] || scene.participating[3]))
        anchor = context.resolveStackChordFitData (chordFitColumn >= 0, chordFitColumn);
    const double position = playheadPosition (launchPpq, publishPlayhead);
    const bool internal = context.internalClock();
    auto snapshot = std::make_unique<CellSnapshot>();
    for (int row = 0; row < 4; ++row)
    {
        double playheadLength = 0.0;
        if (scene.participating[(size_t) row])
        {
            const auto& cell = scene.cells[(size_t) row];
            const int column = (int) ((scene.cellIds[(size_t) row] - 1) % 4);
            if (launchedNotes != nullptr)
                fromNotes (*snapshot, *launchedNotes, scene.muted[(size_t) row]);
            else
                context.buildRowSnapshot (*snapshot, row, column, cell, scene.muted[(size_t) row], sceneTicks, &anchor);
            snapshot->cellKey = scene.cellIds[(size_t) row];
            // The snapped length wins when there is one: 1920 ticks at 480 per beat give 4 beats.
            // Otherwise the playhead runs over the snapshot's own loop length.
            playheadLength = cell.snappedTicks > 0.0 ? cell.snappedTicks / 480.0 : snapshot->loopLengthBeats;
        }
        else
        {
            *snapshot = emptyCellSnapshot();
            snapshot->snapshotId = context.nextSnapshotId();
        }
        snapshot->launchPpq = launchPpq;
        snapshot->launchOnHost = internal ? 0 : 1;
        // Stored before the publish below, so that a row meeting this snapshot can already
        // recognise it as the one that begins the fresh timeline.
        if (restartClock && scene.participating[(size_t) row])
            context.rows.rowRestartSnapshotId[(size_t) row].store (snapshot->snapshotId, std::memory_order_release);
        const PlayheadPublish playhead { playheadLength, position, internal };
        context.publish (row, *snapshot, &playhead);
        stepDone();
    }
}

// Brings records, scope and synth to the state of a playing whole stack without publishing a row.
// No launch position is worked out, the follow engine is not told and the generation stays as it
// is, in contrast to playStackAll.
void GridPlayback::commitStackAllPlaybackStateNoPublish()
{
    context.messageThread.assertCurrentThread();
    settleReadingLaunches();
    dispatchStackEvent ("midistack.all.play", "Played whole stack", {});
    GridScene scene;
    {
        const juce::ScopedLock held (context.lock);
        scene = activeVariationSceneLocked();
    }
    if (context.trackPlayback != nullptr)
        context.trackPlayback (distinctPlaybackDbIds (scene.cells, scene.participating, scene.muted));
    {
        const juce::ScopedLock held (context.lock);
        pending.resetAllRecordsLocked();
        pending.scope = { 3, -1, -1, pending.scope.generation };
    }
    if (context.outputIsSynth())
        readySynth (true);
}

// Empties all rows at once and forgets the waiting launches, so none can happen later or bring its
// baseline back. The generation moves on even if nothing was launched, but the event is sent only
// if something was.
void GridPlayback::stopStack()
{
    context.messageThread.assertCurrentThread();
    settleReadingLaunches();
    int previousKind = 0;
    {
        const juce::ScopedLock held (context.lock);
        ++pending.scope.generation;
        previousKind = pending.scope.kind;
        pending.scope.resetKeepingGeneration();
    }
    {
        const juce::ScopedLock held (context.lock);
        pending.resetAllRecordsLocked();
    }
    // An empty scene has no participating row, so each row gets an empty snapshot. Position 0
    // makes that happen at once and not at the next grid line.
    publishStackScene (GridScene {}, 0.0, 0.0, false, -1);
    if (previousKind != 0)
        dispatchStackEvent ("midistack.stop", "Stopped MIDI stack", {});
}

// Silences one row and drops its waiting launch, leaving the other rows and their records alone.
void GridPlayback::stopRow (int row)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row))
        return;
    settleReadingLaunches();
    auto snapshot = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    snapshot->snapshotId = context.nextSnapshotId();
    {
        const juce::ScopedLock held (context.lock);
        ++pending.scope.generation;
        pending.resetRecordLocked (row);
        follow.holdRowLocked (row);
    }
    context.publish (row, *snapshot, nullptr);
    // Locked again after publishing, so that the test whether the grid is now silent takes this
    // row's empty snapshot into account.
    const juce::ScopedLock held (context.lock);
    pending.resetScopeIfSilentLocked();
}

// Moves a sounding cell to a place in its loop, given as a fraction, without reading its file
// again: the running snapshot is copied and realigned. Returns false and changes nothing when the
// transport stands still, the playhead has not started or is on another clock, or another cell is
// in the row.
bool GridPlayback::restartCellAt (int row, int column, double fraction, const RowPlayhead& playhead)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row) || ! validIndex (column) || ! std::isfinite (fraction))
        return false;
    settleReadingLaunches();
    // The clock the grid plays against: the host's timeline while it plays, else the
    // internal clock (the Standalone's, and a stopped host's).
    const auto clock = context.newestTimeline();
    const double length = playhead.playheadLoopLengthBeats;
    if (! clock.isPlaying || ! clock.hasPpq || ! playhead.playing || ! (length > 0.0) || playhead.playheadStartPpq > clock.ppq
        || playhead.playheadInternalClock != clock.internalClock)
        return false;
    auto copy = std::make_unique<CellSnapshot>();
    {
        const juce::ScopedLock held (context.lock);
        const auto& running = context.published (row);
        const bool thisCell = context.stack.getCell (row, column).state == 1
                              && running.cellKey == CellSnapshot::keyOf (row, column) && running.hasNotes != 0
                              && running.launchPpq >= 0.0;
        if (! thisCell)
            return false;
        *copy = running;
    }
    // The loop start is put back in time so that now falls on the wanted place: at 10.0 with a
    // loop of 4 beats, fraction 0.25 gives a start of 9.0. Clamping keeps the start within one
    // loop length of now; NaN was turned away above, as a clamp would let it through.
    const double start = clock.ppq - std::clamp (fraction, 0.0, 1.0) * length;
    copy->snapshotId = context.nextSnapshotId();
    copy->launchPpq = 0.0;
    copy->startWithTransport = 0;
    copy->realign = 1;
    copy->anchorPosition = start;
    copy->realignOnHost = playhead.playheadInternalClock ? 0 : 1;
    const PlayheadPublish restarted { length, start, playhead.playheadInternalClock };
    return context.publish (row, *copy, &restarted);
}

void GridPlayback::stopStackColumn (int column)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (column))
        return;
    settleReadingLaunches();
    RowFlags playing {};
    bool any = false;
    {
        const juce::ScopedLock held (context.lock);
        for (int row = 0; row < 4; ++row)
        {
            const auto& published = context.published (row);
            playing[(size_t) row] = published.hasNotes != 0 && published.cellKey == CellSnapshot::keyOf (row, column);
            any = any || playing[(size_t) row];
        }
    }
    if (! any)
        return;
    // The rows were collected under the lock and are stopped after its release, because stopRow
    // publishes.
    for (int row = 0; row < 4; ++row)
        if (playing[(size_t) row])
            stopRow (row);
    const juce::ScopedLock held (context.lock);
    auto& scope = pending.scope;
    ++scope.generation;
    // Rows launched from other columns may still play. If column 2 was launched and row 0 then
    // switched to column 1, stopping column 2 leaves row 0 sounding, so the scope becomes a cell
    // launch without a named row instead of nothing.
    if (scope.kind == 2 && scope.column == column)
        scope = { 1, -1, -1, scope.generation };
}
} // namespace quillo::master
