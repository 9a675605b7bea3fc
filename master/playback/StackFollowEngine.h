#pragma once

#include "core/stack/StackFollow.h"
#include "master/playback/GridLaunchTypes.h"
#include "master/playback/RowPublisher.h"

#include <array>
#include <cstdint>
#include <functional>

namespace quillo::master
{
struct GridContext;
class PendingLaunches;

// What stack follow tells the grid view.
struct StackFollowView
{
    bool enabled = false;
    int mode = 0;
    int periodBars = 4;
    bool locked = false;
    bool active = false;
    std::array<int, 4> nextColumns { -1, -1, -1, -1 };
    int nextColumn = -1;
    StackFollow::Progress progress;
};

// Stack follow on the processor side: the 33 ms tick that watches the grid's clock,
// plans a step for the coming period boundary with StackFollow::plan, launches it
// through the pending launches (kind Follow) so that it lands on the boundary,
// keeps a random choice for its whole period, notices time going back or the clock
// changing, and undoes a step that was dropped (silenced rows come back).
// Message thread only; the runtime is guarded by the processor lock and every
// snapshot is published after the lock is released.
class StackFollowEngine
{
public:
    StackFollowEngine (GridContext& context, PendingLaunches& pending, std::function<bool()> takeoverPending);
    // Forgets the follow's anchor, plan, arms and silences (a restored, new or loaded grid
    // starts afresh). Lock held.
    void resetStackFollowRuntimeLocked();

    void stackFollowTick();
    void setStackFollowEnabled (bool enabled);
    // False when the value was already set (or the period is not one of the choices);
    // a change drops the plan so the next tick plans anew.
    bool setStackFollowMode (StackFollow::Mode mode);
    bool setStackFollowPeriodBars (int periodBars);
    StackFollowView getStackFollowView() const;
    void noteStackFollowUserLaunch (double launchPpq, bool restartRequested, int column, int row);
    void dropStackFollowArmsExcept (int keepRow);
    void restoreStackFollowSilence (int skipRow);
    // A row the user stopped stays out of follow until launched again. Lock held.
    void holdRowLocked (int row);
    // The next tick plans afresh (the follow mode or period changed). Lock held.
    void invalidatePlanLocked() { runtime.planValid = false; }

    // Replaces the random pick (tests); empty: the framework's generator.
    StackFollow::RandomIndex randomPick;

    // The 16 followable cells, row by row: filled (not a suggestion) and not missing. Lock held.
    StackFollow::Occupancy followOccupancy() const;

private:
    struct Silence
    {
        int column = -1;
        uint64_t snapshotId = 0;
        RowPlayhead playback;
    };

    struct StackFollowRuntime
    {
        bool anchored = false;
        double periodStart = 0.0;
        bool anchorInternal = false;
        bool suspended = false;
        int currentColumn = -1;
        double lastPosition = -1.0;
        double barLength = 0.0;
        double beatLength = 0.0;
        RowFlags heldRows {};
        bool armed = false;
        double armedBoundary = 0.0;
        int armedColumn = -1;
        bool planValid = false;
        double planPeriodStart = 0.0;
        StackFollow::Step plan;
        std::array<Silence, 4> silence {};
        double silenceBoundary = 0.0;
    };

    StackFollow::Input makeStackFollowInputLocked (const HostTimeline& timeline) const;
    void launchStackFollowStep (const StackFollow::Step& step);
    bool followableLocked (int row, int column) const;

    GridContext& context;
    PendingLaunches& pending;
    std::function<bool()> takeoverPending;
    StackFollowRuntime runtime;
};
} // namespace quillo::master
