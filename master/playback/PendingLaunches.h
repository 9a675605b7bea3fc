#pragma once

#include "master/playback/GridLaunchTypes.h"

#include <array>
#include <memory>

namespace quillo::master
{
struct GridContext;

// The message thread's view of the grid launches that wait on the audio thread:
// one record per grid row with the row's pre-arm baseline, and the grid launch
// scope. Finds launch positions on the newest timeline, arms records, drops those
// whose launch happened and withdraws a waiting launch by republishing baselines
// with position -1.
// Message thread only. The records and the scope are guarded by the processor lock
// (members ending in Locked expect it held; the others take it themselves and
// publish without it). The audio thread reaches them only through the clock's
// atomics: the timeline buffer, the clock-domain flag and the reset request.
class PendingLaunches
{
public:
    explicit PendingLaunches (GridContext& context);
    ~PendingLaunches();

    double computeLaunchPpq();
    void armPendingLaunch (PendingLaunchKind kind, int row, int column, double launchPpq, const RowFlags& rows);
    void promoteDuePendingScopeLocked (double nowPpq);
    bool cancelPendingLaunchIfSame (PendingLaunchKind kind, int row, int column, double nowPpq);
    void cancelAllPendingAndRepublishBaselines();
    void refreshPendingBaselineForRowsLocked (const RowFlags& rows);

    // The audio thread's reset request (a stop or a jump back), read and cleared;
    // when it was raised every waiting launch is withdrawn. True when it was.
    bool takeResetRequestAndCancel();

    // Lock held.
    bool nothingSoundsLocked() const;
    void resetScopeIfSilentLocked();
    void resetRecordLocked (int row);
    void resetAllRecordsLocked();
    const PendingLaunch& record (int row) const { return (*records)[(size_t) row]; }
    PendingLaunch& record (int row) { return (*records)[(size_t) row]; }
    // What the row sounds until its waiting launch: the baseline when armed, else the published snapshot.
    const CellSnapshot& referenceLocked (int row) const;
    // The row plays: the grid was launched and the row's published snapshot sounds. A
    // scene armed for the DAW's start waits silent until the start commits it.
    bool rowPlaysLocked (int row) const;
    GridLaunchScope scope;

private:
    void armRowLocked (int row, PendingLaunchKind kind, int column, double launchPpq, bool internal);
    // Republishes the selected rows' baselines (a block of four) with position -1.
    void republishWithdrawn (std::array<CellSnapshot, 4>& baselines, const RowFlags& selected);
    // Copies the selected armed records' baselines into `into` and resets them. Lock held.
    void takeBaselinesLocked (const RowFlags& selected, std::array<CellSnapshot, 4>& into);

    GridContext& context;
    std::unique_ptr<std::array<PendingLaunch, 4>> records;
};
} // namespace quillo::master
