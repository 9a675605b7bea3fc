/*
 * Turns the host transport's starts and stops into starts and stops of the grid and the audition.
 * Each tick works out whether the host really plays, lets the follow state decide, acts on the
 * decision and then moves a waiting takeover forward. A takeover carries rows that already played
 * over to the host's clock: they are captured when the host starts and published again once that
 * clock can be used. While the host is stopped, the scene can be published in advance, and the
 * remembered pre-armed rows tell the tick to commit it instead of launching it.
 */
#include "master/playback/TransportFollow.h"

#include "app/log/QuilloLog.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/PendingLaunches.h"
#include "registry/CellSnapshot.h"

#include "core/stack/MidiStackModel.h"

#include <algorithm>

namespace quillo::master
{
namespace
{
    // This limit is in seconds and the next in milliseconds, matching the values they are compared
    // with. If the block count last changed at 10.00, a tick at 10.20 still sees the host playing
    // and one at 10.30 counts it as stopped.
    constexpr double hostSilentAfterSeconds = 0.25;
    constexpr double takeoverWaitMs = 2000.0;
} // namespace

// The tick and the takeover deadline both read this replaceable counter, so they share one time
// base.
TransportFollow::TransportFollow (Owner o)
    : millisecondCounter ([] { return juce::Time::getMillisecondCounterHiRes(); }), owner (std::move (o))
{
}

TransportFollow::~TransportFollow() = default;

void TransportFollow::log (const juce::String& text) const
{
    QuilloLog::write ((owner.logPrefix != nullptr ? owner.logPrefix() : juce::String()) + text);
}

// The two references are the caller's memory between ticks: the last block count seen and when it
// changed.
void TransportFollow::transportFollowTick (uint32_t& lastAudioBlockCount, double& lastAudioBlockChangeSeconds)
{
    owner.context.messageThread.assertCurrentThread();
    auto& context = owner.context;
    const double now = millisecondCounter() * 0.001;
    const auto count = (uint32_t) context.clock.processBlockCount.load();
    // The exchange reads and clears the request in one step, so one set from another thread is
    // neither lost nor handled twice. The silence timer restarts along with the follow state.
    if (transportFollowResetRequested.exchange (false))
    {
        follow.reset();
        lastAudioBlockCount = count;
        lastAudioBlockChangeSeconds = now;
    }
    // A time of 0.0 marks the first tick, so that the silence is measured from now and not from
    // the counter's origin.
    if (count != lastAudioBlockCount || lastAudioBlockChangeSeconds == 0.0)
    {
        lastAudioBlockCount = count;
        lastAudioBlockChangeSeconds = now;
    }
    // A host that stopped calling the audio thread counts as stopped, whatever its transport says.
    const bool hostPlaying = context.clock.newestHostTransport().isPlaying
                             && now - lastAudioBlockChangeSeconds <= hostSilentAfterSeconds;

    // Runs before the audition's state is read below, so the decision sees the state this step
    // leaves behind.
    if (owner.auditionCommandStep != nullptr)
        owner.auditionCommandStep (hostPlaying);

    const bool sync = context.dawSyncEnabled.load();
    const bool autoFollow = context.autoFollowDAWTransport.load();
    // Reacts to the first playing tick only. The capture comes before the decision, which may
    // start the grid, so it records what the rows played before the host started.
    if (hostPlaying && ! lastRawHostPlaying)
    {
        lastRawHostPlaying = true;
        takeover.reset();
        if (target == AutoFollowTarget::MidiStack && sync && autoFollow)
            captureTakeover();
    }
    else if (! hostPlaying)
    {
        lastRawHostPlaying = false;
        if (target != AutoFollowTarget::Browser && browserTransportStartArmed)
        {
            owner.stopAudition();
            log ("Cleared Browser transport-start clip after source change");
        }
    }

    // True when a grid row or the audition already plays. The audition is asked only if no row
    // plays, and after the lock is released.
    bool local = false;
    {
        const juce::ScopedLock held (context.lock);
        for (int row = 0; row < 4; ++row)
            local = local || owner.pending.rowPlaysLocked (row);
    }
    if (! local && owner.audition != nullptr)
        local = owner.audition().active;

    // Transition 1 is a start and any other non-zero value a stop; action 1 starts playback and 2
    // stops it. Reasons 1 and 2 say that auto-follow or sync is off, and 3 marks a start while
    // something already played.
    const auto decision = follow.update (hostPlaying, now, sync, autoFollow, local);
    if (decision.transition != 0)
    {
        const juce::String word = decision.transition == 1 ? "started" : "stopped";
        if (decision.reason == 1)
            log ("DAW " + word + " but auto-follow disabled in settings");
        else if (decision.reason == 2)
            log ("DAW " + word + " but 'Sync to DAW' master toggle is OFF");
        const auto audition = owner.audition != nullptr ? owner.audition() : AuditionView {};
        QuilloLog::write (juce::String ("[REC-DIAG][FOLLOW] transition=") + (decision.transition == 1 ? "START" : "STOP")
                          + " raw=" + (hostPlaying ? "1" : "0") + " local=" + (local ? "1" : "0") + " action="
                          + (decision.action == 1 ? "start" : (decision.action == 2 ? "stop" : "none"))
                          + " target=" + (target == AutoFollowTarget::Browser ? "browser" : "midistack")
                          + " browserOwned=" + (browserTransportStartArmed ? "1" : "0")
                          + " stagedDbId=" + juce::String (stagedBrowserDbId) + " auditionActive="
                          + (audition.active ? "1" : "0") + " launchArmed=" + (audition.launchArmed ? "1" : "0")
                          + " dbId=" + juce::String (audition.dbId));
    }

    bool browserCommit = false;
    // An armed audition is offered every start, even when the decision asks for no action. If it
    // commits, the grid is not started as well.
    if (decision.transition == 1)
    {
        browserCommit = owner.onCommitArmedAudition != nullptr && owner.onCommitArmedAudition();
        QuilloLog::write (juce::String ("[REC-DIAG][FOLLOW] browserCommit=") + (browserCommit ? "1" : "0"));
    }
    if (decision.action == 1 && ! browserCommit)
    {
        // The start goes to the first taker: the editor's handler, then a pre-armed scene, then
        // the loaded cells.
        if (owner.onHostTransportStart != nullptr && owner.onHostTransportStart())
        {
            log ("Started playback via editor context");
        }
        else
        {
            bool preArmed = false;
            {
                const juce::ScopedLock held (context.lock);
                // Pre-armed rows were already published to start with the transport, so only the
                // playback state is committed. Publishing them again would replace the snapshots
                // the host has just started.
                preArmed = target == AutoFollowTarget::MidiStack
                           && std::find (preArmedScene.begin(), preArmedScene.end(), true) != preArmedScene.end();
            }
            if (preArmed)
            {
                owner.playback.commitStackAllPlaybackStateNoPublish();
                log ("Committed pre-armed MidiStack scene (DAW started)");
            }
            else if (target == AutoFollowTarget::MidiStack && owner.hasLoadedStackCells())
            {
                owner.playback.playStackAll();
                log ("Started playback (DAW started)");
            }
            else
            {
                log ("nothing to start");
            }
        }
    }
    else if (decision.action == 2)
    {
        owner.playback.stopStack();
        owner.stopAudition();
        // Arms the scene again, so that the next host start finds it ready.
        if (context.refreshTransportStartArm != nullptr)
            context.refreshTransportStartArm();
        log ("Stopped playback (DAW stopped)");
    }

    // Comes last, so a takeover captured in this tick is judged by this same tick's decision.
    if (takeover != nullptr)
        runTakeover (decision, hostPlaying);
}

void TransportFollow::captureTakeover()
{
    auto& context = owner.context;
    // Built in a local, so the early returns leave no half-filled takeover behind.
    auto captured = std::make_unique<StackTakeover>();
    bool any = false;
    {
        const juce::ScopedLock held (context.lock);
        // Launches that are already due are promoted first, so the scope and the rows describe
        // what plays now.
        owner.pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
        if (owner.pending.scope.empty())
            return;
        captured->scope = owner.pending.scope;
        for (int row = 0; row < 4; ++row)
        {
            // What the row still plays: the baseline while a launch waits, else what it published.
            const auto& source = owner.pending.referenceLocked (row);
            // A row without notes or without a cell has nothing to carry over.
            if (source.noteCount <= 0 || source.cellKey == 0)
                continue;
            captured->snapshots[(size_t) row] = source;
            // The playhead's cycle is kept beside the snapshot because it can differ from the
            // snapshot's own loop length.
            captured->rowCycleBeats[(size_t) row] = context.publisher.rowPlayhead (row).playheadLoopLengthBeats;
            captured->rowTaken[(size_t) row] = any = true;
        }
    }
    if (! any)
        return;
    // With the counter at 50000 the takeover may wait until 52000.
    captured->deadlineMs = millisecondCounter() + takeoverWaitMs;
    takeover = std::move (captured);
}

void TransportFollow::discardStackTakeover (const char* reason)
{
    if (takeover == nullptr)
        return;
    takeover.reset();
    QuilloLog::write (juce::String ("[StackTakeover] dropped: ") + reason);
}

void TransportFollow::runTakeover (const TransportFollowState::Decision& decision, bool hostPlaying)
{
    auto& context = owner.context;
    // Needed once only: later ticks skip this test, so their decisions can't cancel a confirmed
    // takeover.
    if (! takeover->confirmed)
    {
        // Only a start while the grid already played is a takeover.
        if (decision.reason != 3)
        {
            takeover.reset();
            return;
        }
        takeover->confirmed = true;
    }
    if (! hostPlaying)
        return discardStackTakeover ("DAW stopped again");
    if (! context.dawSyncEnabled.load() || ! context.autoFollowDAWTransport.load())
        return discardStackTakeover ("sync or auto-follow turned off");
    if (target != AutoFollowTarget::MidiStack)
        return discardStackTakeover ("follow source changed");
    // A generation other than the captured one means the launch scope has changed since, and the
    // old rows must not overwrite it.
    int generation = 0;
    {
        const juce::ScopedLock held (context.lock);
        generation = owner.pending.scope.generation;
    }
    if (generation != takeover->scope.generation)
        return discardStackTakeover ("user took over by hand");
    if (millisecondCounter() > takeover->deadlineMs)
        return discardStackTakeover ("timed out waiting for the host clock");

    // Returns without discarding, so the next tick tries again until the deadline passes.
    if (context.internalClock())
        return;
    const double launchPpq = owner.pending.computeLaunchPpq();
    // The negated comparison turns away NaN as well as zero and negative positions. The takeover
    // is tested again after the call because it is used below.
    if (! (launchPpq > 0.0) || takeover == nullptr)
        return;

    // Moved out first, so the member is already empty while the rows are published and the
    // takeover can't run twice.
    auto taken = std::move (takeover);
    const auto kind = taken->scope.kind == 2 ? PendingLaunchKind::Column
                                             : (taken->scope.kind == 3 ? PendingLaunchKind::All : PendingLaunchKind::Cell);
    // The pending launch and all the snapshots below share one position, so the captured rows
    // change over together.
    owner.pending.armPendingLaunch (kind, taken->scope.row, taken->scope.column, launchPpq, taken->rowTaken);
    int published = 0;
    for (int row = 0; row < 4; ++row)
    {
        if (! taken->rowTaken[(size_t) row])
            continue;
        auto& snapshot = taken->snapshots[(size_t) row];
        // A fresh id sets this launch apart from the snapshot it was copied from. The host is
        // already running, so the row starts at a position on its timeline and not with the
        // transport.
        snapshot.snapshotId = context.nextSnapshotId();
        snapshot.launchPpq = launchPpq;
        snapshot.launchOnHost = 1;
        snapshot.startWithTransport = 0;
        // A captured cycle of 16 beats wins over a snapshot loop of 12; a captured 0 falls back to
        // the 12.
        const double cycle = taken->rowCycleBeats[(size_t) row] > 0.0 ? taken->rowCycleBeats[(size_t) row] : snapshot.loopLengthBeats;
        const PlayheadPublish playhead { cycle, launchPpq, false };
        context.publish (row, snapshot, &playhead);
        ++published;
    }
    QuilloLog::write (juce::String ("[StackTakeover] scope=")
                      + (taken->scope.kind == 1 ? "Cell" : (taken->scope.kind == 2 ? "Column" : "All")) + " rows="
                      + juce::String (published) + " launchPpq=" + juce::String (launchPpq, 3) + " out=" + context.outputName());
}

void TransportFollow::setAutoFollowTarget (AutoFollowTarget newTarget)
{
    owner.context.messageThread.assertCurrentThread();
    target = newTarget;
    // Only a silent armed clip is stopped; one that sounds plays on. Without the callback the clip
    // counts as silent.
    if (newTarget != AutoFollowTarget::Browser && browserTransportStartArmed
        && ! (owner.auditionClipSounding != nullptr && owner.auditionClipSounding()))
    {
        owner.stopAudition();
        log ("Cleared silent Browser transport-start clip for non-Browser follow");
    }
    // The target is one of the conditions for pre-arming, so a change can set or clear the arm.
    if (owner.context.refreshTransportStartArm != nullptr)
        owner.context.refreshTransportStartArm();
}
// Publishes the active cells so that they wait for the host's start or, when a condition fails,
// takes such an arm back. It is meant to be called again whenever one of the conditions may have
// changed.
void TransportFollow::refreshTransportStartArm()
{
    auto& context = owner.context;
    context.messageThread.assertCurrentThread();
    const bool hostPlaying = context.clock.newestHostTransport().isPlaying;
    const bool dawSync = context.dawSyncEnabled.load();
    const bool autoFollow = context.autoFollowDAWTransport.load();
    const bool hostPosition = context.clock.hostPositionSeen.load (std::memory_order_relaxed);
    const bool loaded = owner.hasLoadedStackCells != nullptr && owner.hasLoadedStackCells();

    bool gridPlaying = false;
    bool rowSounding = false;
    {
        const juce::ScopedLock held (context.lock);
        gridPlaying = ! owner.pending.scope.empty();
        // A row counts as sounding only while the scope is not empty, and only if it has notes and
        // isn't muted. A scope whose rows are all muted therefore doesn't block the arm.
        for (int row = 0; row < 4 && gridPlaying; ++row)
            rowSounding = rowSounding || (context.published (row).hasNotes != 0 && context.published (row).muted == 0);
    }
    const bool auditionActive = owner.audition != nullptr && owner.audition().active;
    const bool nothingPlays = ! rowSounding && ! auditionActive;

    if (dawSync && autoFollow && target == AutoFollowTarget::MidiStack && hostPosition && loaded && ! hostPlaying
        && nothingPlays)
    {
        // Forgotten here, so the next block is logged even if its reason is the same as before.
        lastPreArmBlockedReason = {};
        std::array<MidiStack::Cell, 4> cells;
        std::array<int, 4> columns {};
        RowFlags taking {};
        RowFlags silent {};
        {
            // The cells are copied under the lock; the snapshots are built and published after its
            // release.
            const juce::ScopedLock held (context.lock);
            for (int row = 0; row < 4; ++row)
            {
                columns[(size_t) row] = context.stack.getActiveVariation (row);
                cells[(size_t) row] = context.stack.getCell (row, columns[(size_t) row]);
                taking[(size_t) row] = cells[(size_t) row].state != MidiStack::Cell::Empty;
                silent[(size_t) row] = context.stack.isRowEffectivelyMuted (row);
            }
        }
        // Worked out over all filled rows, muted ones included, before any row is built, because
        // each snapshot needs the length of the whole scene.
        const double sceneTicks = context.computeSceneTicks (cells, taking);
        // One heap snapshot serves all four rows and is reset to empty for each, so no notes carry
        // over from the row before.
        auto snapshot = std::make_unique<CellSnapshot>();
        int armedRows = 0;
        for (int row = 0; row < 4; ++row)
        {
            *snapshot = emptyCellSnapshot();
            PlayheadPublish playhead;
            playhead.internalClock = context.internalClock();
            if (taking[(size_t) row])
            {
                const auto& cell = cells[(size_t) row];
                context.buildRowSnapshot (*snapshot, row, columns[(size_t) row], cell, silent[(size_t) row], sceneTicks);
                snapshot->startWithTransport = 1;
                // Ticks become beats here: if a quarter had 960 ticks, 15360 snapped ticks would
                // give 16 beats. Without a snapped length the snapshot's own loop is used.
                playhead.loopLengthBeats = cell.snappedTicks > 0.0 ? cell.snappedTicks / MidiStackBuilder::stackTicksPerQuarter
                                                                   : snapshot->loopLengthBeats;
                ++armedRows;
            }
            else
            {
                // Empty rows are published too, under a new id, so that they replace whatever the
                // row held before.
                snapshot->snapshotId = context.nextSnapshotId();
            }
            snapshot->launchPpq = 0.0;
            context.publish (row, *snapshot, &playhead);
        }
        {
            const juce::ScopedLock held (context.lock);
            preArmedScene = taking;
        }
        log ("Pre-armed MidiStack scene rows=" + juce::String (armedRows));
        return;
    }

    if (target == AutoFollowTarget::MidiStack && loaded)
    {
        const auto bit = [] (bool value) { return value ? "1" : "0"; };
        const juce::String reason = juce::String ("standalone=0 dawSync=") + bit (dawSync) + " autoFollow=" + bit (autoFollow)
                                    + " haveHostPos=" + bit (hostPosition) + " hostPlaying=" + bit (hostPlaying)
                                    + " gridPlaying=" + bit (gridPlaying) + " auditionActive=" + bit (auditionActive);
        // Logged only when the reason changes, so repeated calls don't fill the log.
        if (reason != lastPreArmBlockedReason)
        {
            lastPreArmBlockedReason = reason;
            log ("MidiStack pre-arm blocked: " + reason);
        }
    }
    else
    {
        lastPreArmBlockedReason = {};
    }

    // Read before anything is published again. The remembered scene is dropped even if no row is
    // armed, so the tick can't commit a stale one.
    bool armed = false;
    {
        const juce::ScopedLock held (context.lock);
        for (int row = 0; row < 4; ++row)
            armed = armed || context.publisher.rowTransportArmed (row);
        preArmedScene = {};
    }
    // With no row armed nothing is published, which leaves playing rows undisturbed.
    if (! armed)
        return;
    // Publishing all four rows anew replaces the snapshots that were waiting for the transport.
    for (int row = 0; row < 4; ++row)
        context.publishForRow (row);
    log ("Cleared MidiStack transport-start arm");
}
} // namespace quillo::master
