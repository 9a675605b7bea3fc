/*
 * Moves the playing grid from column to column at period boundaries. A tick reads the newest
 * timeline, anchors a period start, plans the next step and, shortly before the boundary, arms and
 * publishes it. Later ticks watch the step's pending records: once they are gone it has either
 * landed, and the period moves on, or was cancelled, and silenced rows are restored. The runtime
 * state is shared under the processor lock; the tick decides inside it and launches after
 * releasing it.
 */
#include "master/playback/StackFollowEngine.h"

#include "app/log/QuilloLog.h"
#include "core/stack/MidiStackModel.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridContext.h"
#include "master/playback/PendingLaunches.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillo::master
{
namespace
{
    juce::String fixed3 (double value) { return juce::String (value, 3); }

    // Bar length in quarter notes: 6/8 gives 6 * 4 / 8 = 3.0, and a timeline without a time
    // signature counts as 4.0. The floor of 1 keeps a zero denominator out of the division.
    double barLengthOf (const HostTimeline& timeline)
    {
        return timeline.hasTimeSignature ? timeline.numerator * 4.0 / std::max (1, (int) timeline.denominator) : 4.0;
    }

    bool holdsNotes (const CellSnapshot& snapshot) { return snapshot.noteCount > 0; }
} // namespace

StackFollowEngine::StackFollowEngine (GridContext& c, PendingLaunches& p, std::function<bool()> takeover)
    : context (c), pending (p), takeoverPending (std::move (takeover))
{
    resetStackFollowRuntimeLocked();
}

// Occupancy, launching and restoring share this test, so a suggestion or a cell whose file is
// missing is neither planned nor launched. The caller holds the lock.
bool StackFollowEngine::followableLocked (int row, int column) const
{
    const auto& cell = context.stack.getCell (row, column);
    return cell.state != MidiStack::Cell::Empty && cell.state != MidiStack::Cell::Suggestion && ! cell.fileMissing;
}

StackFollow::Occupancy StackFollowEngine::followOccupancy() const
{
    StackFollow::Occupancy occupancy {};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            occupancy[(size_t) row][(size_t) column] = followableLocked (row, column);
    return occupancy;
}

void StackFollowEngine::resetStackFollowRuntimeLocked()
{
    runtime = StackFollowRuntime {};
}

// A held row looks empty to the planner until a launch for it is noted or the runtime is reset. An
// index outside 0 to 3 is ignored.
void StackFollowEngine::holdRowLocked (int row)
{
    if (row >= 0 && row < 4)
        runtime.heldRows[(size_t) row] = true;
}

StackFollow::Input StackFollowEngine::makeStackFollowInputLocked (const HostTimeline& timeline) const
{
    StackFollow::Input input;
    input.mode = context.stack.followMode;
    input.periodBars = context.stack.followPeriodBars;
    input.barPpq = barLengthOf (timeline);
    input.periodStartPpq = runtime.periodStart;
    input.nowPpq = timeline.ppq;
    input.occupancy = followOccupancy();
    int firstLive = -1;
    for (int row = 0; row < 4; ++row)
    {
        const auto& published = context.published (row);
        if (holdsNotes (published))
            input.cellLengthPpq = std::max (input.cellLengthPpq, published.loopLengthBeats);
        const int live = holdsNotes (published) ? cellColumnOf (published, row) : -1;
        input.currentColumns[(size_t) row] = live;
        if (firstLive < 0)
            firstLive = live;
        // Only the occupancy is blanked. The row's loop length and live column were counted above,
        // so a held row can still lengthen the period and supply the current column.
        if (runtime.heldRows[(size_t) row])
            input.occupancy[(size_t) row].fill (false);
    }
    input.currentColumn = runtime.currentColumn >= 0 ? runtime.currentColumn : firstLive;
    return input;
}

void StackFollowEngine::stackFollowTick()
{
    context.messageThread.assertCurrentThread();
    bool discontinuity = false, cancelled = false, launch = false;
    StackFollow::Step toLaunch;
    {
        const juce::ScopedLock held (context.lock);
        if (! context.stack.followEnabled)
            return;
        pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
        const auto timeline = context.newestTimeline();
        if (takeoverPending != nullptr && takeoverPending())
            return;
        if (pending.scope.empty() || ! timeline.isPlaying || ! timeline.hasPpq)
        {
            resetStackFollowRuntimeLocked();
            return;
        }
        // The tick that lifts the suspension still returns: its timeline was read before the
        // restart flag was checked, so anchoring waits for the next tick's reading.
        if (runtime.suspended)
        {
            // The step grid starts again once the audio thread took the restart.
            if (! context.clock.internalClockResetRequested.load())
                runtime.suspended = false;
            return;
        }

        const double now = timeline.ppq;
        const bool internal = context.internalClock();
        const double bar = barLengthOf (timeline);
        // A switch of clock or a move backwards makes the old anchor and boundary useless: 12.0
        // after 15.5 counts, a wobble within 1e-6 does not.
        if (runtime.anchored
            && (runtime.anchorInternal != internal || (runtime.lastPosition >= 0.0 && runtime.lastPosition > now + 1e-6)))
        {
            QuilloLog::write ("[StackFollow] discontinuity now=" + fixed3 (now) + " last=" + fixed3 (runtime.lastPosition)
                              + " domainSwitch=" + (runtime.anchorInternal != internal ? "1" : "0"));
            // Silences survive the reset because the drop after the locked block restores rows
            // from them; held rows survive because a jump is no user launch. The anchor does not,
            // so the period is anchored again in this same tick.
            const auto column = runtime.currentColumn;
            const auto heldRows = runtime.heldRows;
            const auto silence = runtime.silence;
            const auto silenceBoundary = runtime.silenceBoundary;
            resetStackFollowRuntimeLocked();
            runtime.currentColumn = column;
            runtime.heldRows = heldRows;
            runtime.silence = silence;
            runtime.silenceBoundary = silenceBoundary;
            discontinuity = true;
        }

        runtime.lastPosition = now;
        if (! runtime.anchored)
        {
            runtime.anchored = true;
            runtime.anchorInternal = internal;
            // Starts the period on the bar line at or before now. Without a bar start in the
            // timeline, position 9.5 in bars of 4 gives 8.0.
            runtime.periodStart = timeline.hasBarStart ? timeline.barStartPpq : std::floor (now / bar) * bar;
        }

        bool stepPending = false, userPending = false;
        for (int row = 0; row < 4; ++row)
        {
            const auto& record = pending.record (row);
            if (record.armed)
                (record.kind == PendingLaunchKind::Follow ? stepPending : userPending) = true;
        }

        // The step's records are gone. At or past the boundary it has landed, so the boundary
        // becomes the new period start; before it, the arms were cleared early and rows already
        // silenced for the step must come back. With a boundary of 16, now 16.01 is a landing and
        // now 14.5 a cancellation.
        if (runtime.armed && ! stepPending)
        {
            if (now + 1e-9 >= runtime.armedBoundary)
            {
                runtime.periodStart = runtime.armedBoundary;
                runtime.currentColumn = runtime.armedColumn;
            }
            else
            {
                cancelled = true;
            }
            runtime.armed = false;
            runtime.planValid = false;
            runtime.plan = {};
        }

        // Skipped after a discontinuity or cancellation, since expiring the silence columns here
        // could leave the restore below with nothing to bring back.
        if (! discontinuity && ! cancelled)
        {
            if (now + 1e-9 >= runtime.silenceBoundary)
                for (auto& s : runtime.silence)
                    s.column = -1;

            if (! stepPending && ! userPending)
            {
                const auto input = makeStackFollowInputLocked (timeline);
                const double period = StackFollow::periodLengthPpq (input.periodBars, bar, input.cellLengthPpq);
                runtime.barLength = bar;
                runtime.beatLength = 4.0 / std::max (1, (int) timeline.denominator);
                const double boundary = StackFollow::nextBoundaryPpq (runtime.periodStart, period, now);

                // One random choice holds for the whole period, however often the tick runs.
                const bool keep = input.mode == StackFollow::Mode::Random && runtime.planValid
                                  && runtime.planPeriodStart == runtime.periodStart && runtime.plan.boundaryPpq == boundary
                                  && runtime.plan.periodPpq == period;
                if (! keep)
                {
                    const StackFollow::RandomIndex systemPick = [] (int count) {
                        return juce::Random::getSystemRandom().nextInt (std::max (1, count));
                    };
                    runtime.plan = StackFollow::plan (input, randomPick ? randomPick : systemPick);
                    runtime.planValid = true;
                    runtime.planPeriodStart = runtime.periodStart;
                }

                const auto& plan = runtime.plan;
                // The step goes out when the boundary is within 0.15 seconds or one beat,
                // whichever is longer, but still more than two blocks away. At 120 BPM in 4/4 the
                // lead is max (0.3, 1.0) = 1.0, so with blocks of 0.02 a boundary at 16 is taken
                // from 15.0 until just before 15.96.
                const double lead = std::max (timeline.tempoBpm * 0.15 / 60.0, runtime.beatLength);
                const double distance = plan.boundaryPpq - now;
                if (! plan.locked && distance <= lead && distance > 2.0 * timeline.blockPpq + 0.0001)
                {
                    bool anyNew = false, anyStop = false;
                    for (int row = 0; row < 4; ++row)
                    {
                        anyNew = anyNew || plan.nextColumns[(size_t) row] >= 0;
                        anyStop = anyStop || plan.stopRows[(size_t) row];
                    }
                    toLaunch = plan;
                    launch = anyNew || anyStop;
                    // Launches leave pending records, so the period moves on once those clear. A
                    // step with stops alone, or with no change, has none to wait for and advances
                    // to the boundary at once.
                    if (anyNew)
                    {
                        runtime.armed = true;
                        runtime.armedBoundary = plan.boundaryPpq;
                        runtime.armedColumn = plan.column;
                    }
                    else
                    {
                        runtime.periodStart = plan.boundaryPpq;
                        runtime.currentColumn = plan.column;
                        runtime.planValid = false;
                        runtime.plan = {};
                    }
                }
            }
        }
    }

    // Both calls take the lock themselves. A cancelled step has no Follow arms left, so restoring
    // silences is enough; after a discontinuity arms may remain, and dropping them restores the
    // silences too.
    if (discontinuity)
        dropStackFollowArmsExcept (-1);
    if (cancelled)
        restoreStackFollowSilence (-1);
    if (launch)
        launchStackFollowStep (toLaunch);
}

// Carries out a planned step: rows and cell copies are settled under the lock, then the launching
// rows are armed together and their snapshots published for the boundary. Rows that only stop get
// a silent snapshot but no arm, which is why undoing them has its own path in
// restoreStackFollowSilence().
void StackFollowEngine::launchStackFollowStep (const StackFollow::Step& step)
{
    RowFlags launchRows {}, silenced {};
    std::array<MidiStack::Cell, 4> cells;
    std::array<bool, 4> muted {};
    std::array<int, 4> columns { -1, -1, -1, -1 };
    {
        const juce::ScopedLock held (context.lock);
        ++pending.scope.generation;
        for (int row = 0; row < 4; ++row)
        {
            const auto& published = context.published (row);
            const int column = cellColumnOf (published, row);
            if (step.stopRows[(size_t) row] && holdsNotes (published) && column >= 0)
            {
                // Keeps what a restore needs: the column, the playhead before the stop, and an id
                // reserved for the silent snapshot. The id later shows whether that snapshot is
                // still the row's last one.
                runtime.silence[(size_t) row] = { column, context.nextSnapshotId(), context.publisher.rowPlayhead (row) };
                runtime.silenceBoundary = step.boundaryPpq;
                silenced[(size_t) row] = true;
            }
        }
        for (int row = 0; row < 4; ++row)
        {
            const int column = step.nextColumns[(size_t) row];
            // Checked again because the lock was released after planning; a cell that has become
            // unusable since is left out of the launch.
            if (column < 0 || column > 3 || ! followableLocked (row, column))
                continue;
            context.stack.setActiveVariation (row, column);
            cells[(size_t) row] = context.stack.getCell (row, column);
            muted[(size_t) row] = context.stack.isRowEffectivelyMuted (row);
            launchRows[(size_t) row] = true;
            columns[(size_t) row] = column;
        }
        if (pending.scope.kind == 2)
            pending.scope = { 1, -1, -1, pending.scope.generation };
    }

    pending.armPendingLaunch (PendingLaunchKind::Follow, -1, -1, step.boundaryPpq, launchRows);

    const bool internal = context.internalClock();
    auto snapshot = std::make_unique<CellSnapshot>();
    juce::StringArray tokens;
    for (int row = 0; row < 4; ++row)
    {
        if (silenced[(size_t) row])
        {
            *snapshot = emptyCellSnapshot();
            {
                const juce::ScopedLock held (context.lock);
                snapshot->snapshotId = runtime.silence[(size_t) row].snapshotId;
            }
            snapshot->launchPpq = step.boundaryPpq;
            snapshot->launchOnHost = internal ? 0 : 1;
            const PlayheadPublish playhead { 0.0, step.boundaryPpq, internal };
            context.publish (row, *snapshot, &playhead);
            tokens.add ("s");
        }
        else if (launchRows[(size_t) row])
        {
            context.buildRowSnapshot (*snapshot, row, columns[(size_t) row], cells[(size_t) row], muted[(size_t) row]);
            snapshot->launchPpq = step.boundaryPpq;
            snapshot->launchOnHost = internal ? 0 : 1;
            context.publish (row, *snapshot, nullptr);
            tokens.add (juce::String (columns[(size_t) row]));
        }
        else
        {
            tokens.add ("-1");
        }
    }
    QuilloLog::write ("[StackFollow] step boundary=" + fixed3 (step.boundaryPpq) + " now=" + fixed3 (context.lastTimelinePpq())
                      + " targets=" + tokens.joinIntoString (",") + " internal=" + (internal ? "1" : "0"));
}

// Undoes a step that has not landed: rows with a Follow arm go back to the baseline kept in their
// record, except `keepRow`; -1 spares none. Arms of other kinds are left alone.
void StackFollowEngine::dropStackFollowArmsExcept (int keepRow)
{
    context.messageThread.assertCurrentThread();
    restoreStackFollowSilence (keepRow);

    RowFlags dropped {};
    bool any = false;
    auto baselines = std::make_unique<std::array<CellSnapshot, 4>>();
    {
        const juce::ScopedLock held (context.lock);
        for (int row = 0; row < 4; ++row)
        {
            const auto& record = pending.record (row);
            if (row == keepRow || ! record.armed || record.kind != PendingLaunchKind::Follow)
                continue;
            // This refers into the record, so it is copied out before resetRecordLocked() touches
            // that record. The active variation goes back to the column the baseline played.
            const auto& baseline = record.baseline;
            const int column = cellColumnOf (baseline, row);
            if (record.column >= 0 && holdsNotes (baseline) && column >= 0)
                context.stack.setActiveVariation (row, column);
            (*baselines)[(size_t) row] = baseline;
            pending.resetRecordLocked (row);
            dropped[(size_t) row] = any = true;
        }
    }
    if (! any)
        return;
    for (int row = 0; row < 4; ++row)
    {
        if (! dropped[(size_t) row])
            continue;
        auto& baseline = (*baselines)[(size_t) row];
        // A new id and a launchPpq of -1 turn the old snapshot into a new publish with no boundary
        // to wait for.
        baseline.snapshotId = context.nextSnapshotId();
        baseline.launchPpq = -1.0;
        context.publish (row, baseline, nullptr);
    }
    QuilloLog::write ("[StackFollow] dropped follow arms (keepRow=" + juce::String (keepRow) + ")");
    const juce::ScopedLock held (context.lock);
    pending.resetScopeIfSilentLocked();
}

void StackFollowEngine::restoreStackFollowSilence (int skipRow)
{
    context.messageThread.assertCurrentThread();
    juce::String restored;
    auto snapshot = std::make_unique<CellSnapshot>();
    for (int row = 0; row < 4; ++row)
    {
        Silence silence;
        {
            const juce::ScopedLock held (context.lock);
            silence = runtime.silence[(size_t) row];
            // Cleared before the tests, so a record is used once at most: `skipRow`, or a row that
            // fails a test, loses its record without a publish.
            runtime.silence[(size_t) row].column = -1;
            // Never over a user's newer launch: only while the silent snapshot is still the row's.
            if (silence.column < 0 || row == skipRow || context.published (row).snapshotId != silence.snapshotId
                || ! followableLocked (row, silence.column))
                continue;
            const auto cell = context.stack.getCell (row, silence.column);
            context.buildRowSnapshotLocked (*snapshot, row, silence.column, cell);
        }
        snapshot->launchPpq = -1.0;
        // The saved start and loop length let the playhead carry on in phase: a 4-beat loop begun
        // at 8.0 is at beat 2 when the transport reaches 14.0, not back at its start.
        const PlayheadPublish playhead { silence.playback.playheadLoopLengthBeats, silence.playback.playheadStartPpq,
                                         silence.playback.playheadInternalClock };
        context.publish (row, *snapshot, &playhead);
        restored << row << " ";
    }
    if (restored.isNotEmpty())
        QuilloLog::write ("[StackFollow] restored silenced rows " + restored);
}

// Rebuilds the runtime around a user's launch. A launch for one row frees that row and keeps the
// other holds; a `row` outside 0 to 3 drops all of them. The old plan and silences go either way.
void StackFollowEngine::noteStackFollowUserLaunch (double launchPpq, bool restartRequested, int column, int row)
{
    context.messageThread.assertCurrentThread();
    const juce::ScopedLock held (context.lock);
    const auto heldRows = runtime.heldRows;
    resetStackFollowRuntimeLocked();
    if (row >= 0 && row < 4)
    {
        runtime.heldRows = heldRows;
        runtime.heldRows[(size_t) row] = false;
    }
    runtime.anchored = true;
    runtime.anchorInternal = context.internalClock();
    // The given position counts when it is above 0 or comes with a restart; otherwise the period
    // starts at the current timeline position. With the timeline at 13.2, a launch at 0 gives 13.2
    // without a restart and 0 with one. The clamp keeps a negative position out.
    runtime.periodStart = std::max (0.0, restartRequested || launchPpq > 0.0 ? launchPpq : context.lastTimelinePpq());
    runtime.suspended = restartRequested;
    runtime.currentColumn = column;
    // A launch that names no column takes the active variation of the topmost row whose cell can
    // be followed; if there is none, the column stays negative.
    if (column < 0)
        for (int r = 0; r < 4; ++r)
            if (const int active = context.stack.getActiveVariation (r); followableLocked (r, active))
            {
                runtime.currentColumn = active;
                break;
            }
}

void StackFollowEngine::setStackFollowEnabled (bool enabled)
{
    context.messageThread.assertCurrentThread();
    {
        const juce::ScopedLock held (context.lock);
        if (context.stack.followEnabled == enabled)
            return;
        // The order matters: the flag goes first so that a tick returns early, the arms are
        // dropped next, and the runtime is reset last because the drop reads the silences stored
        // in it.
        context.stack.setFollowEnabled (enabled);
    }
    if (! enabled)
        dropStackFollowArmsExcept (-1);
    {
        const juce::ScopedLock held (context.lock);
        resetStackFollowRuntimeLocked();
    }
    QuilloLog::write (juce::String ("[StackFollow] enabled=") + (enabled ? "1" : "0"));
}

bool StackFollowEngine::setStackFollowMode (StackFollow::Mode mode)
{
    context.messageThread.assertCurrentThread();
    const juce::ScopedLock held (context.lock);
    if (context.stack.followMode == mode)
        return false;
    context.stack.setFollowMode (mode);
    // Done under the same lock as the change, so a Random choice kept for the period cannot
    // outlive the mode it was made for.
    invalidatePlanLocked();
    return true;
}

bool StackFollowEngine::setStackFollowPeriodBars (int periodBars)
{
    context.messageThread.assertCurrentThread();
    const juce::ScopedLock held (context.lock);
    if (! StackFollow::isValidPeriod (periodBars) || context.stack.followPeriodBars == periodBars)
        return false;
    context.stack.setFollowPeriodBars (periodBars);
    invalidatePlanLocked();
    return true;
}

StackFollowView StackFollowEngine::getStackFollowView() const
{
    const juce::ScopedLock held (context.lock);
    StackFollowView view;
    view.enabled = context.stack.followEnabled;
    view.mode = (int) context.stack.followMode;
    view.periodBars = context.stack.followPeriodBars;
    view.locked = StackFollow::isLocked (context.stack.followMode, followOccupancy());
    view.active = view.enabled && ! pending.scope.empty();
    // `view.locked` ignores held rows, whereas the plan was made with their occupancy blanked, so
    // the plan's own flag is asked as well before its columns are shown.
    if (view.active && ! view.locked && runtime.planValid && ! runtime.plan.locked)
    {
        view.nextColumns = runtime.plan.nextColumns;
        if (context.stack.followMode == StackFollow::Mode::RoundRobin)
            view.nextColumn = runtime.plan.column;
        if (runtime.lastPosition >= 0.0)
            view.progress = StackFollow::progressAt (runtime.plan.boundaryPpq, runtime.plan.periodPpq, runtime.barLength,
                                                     runtime.beatLength, runtime.lastPosition);
    }
    return view;
}
} // namespace quillo::master
