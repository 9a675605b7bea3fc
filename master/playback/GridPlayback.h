#pragma once

#include "core/stack/MidiStackCell.h"
#include "master/playback/GridLaunchTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quillo::master
{
struct GridContext;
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
// and writes, snapshots are built and published outside it.
class GridPlayback
{
public:
    GridPlayback (GridContext& context, PendingLaunches& pending, StackFollowEngine& follow);

    void playStackCell (int row, int column);
    void playStackColumn (int column);
    void playStackAll();
    void stopStack();
    void stopRow (int row);
    void stopStackColumn (int column);
    void commitStackAllPlaybackStateNoPublish();
    void publishStackScene (const GridScene& scene, double sceneTicks, double launchPpq, bool publishPlayhead,
                            int chordFitColumn);

private:
    struct Launch
    {
        double launchPpq = 0.0;
        bool quantisedOnInternal = false;
    };

    // The launch position, then the DAW-sync and internal-clock rules.
    double launchPositionFor (bool quantisedOnInternal);
    // Restart request, follow re-anchor, synthesiser readiness; returns publishPlayhead.
    bool launchTail (double launchPpq, bool quantisedOnInternal, int column, int row, bool resetSynth);
    void readySynth (bool resetSynth);
    double playheadPosition (double launchPpq, bool publishPlayhead);
    GridScene activeVariationSceneLocked() const;

    GridContext& context;
    PendingLaunches& pending;
    StackFollowEngine& follow;
};
} // namespace quillo::master
