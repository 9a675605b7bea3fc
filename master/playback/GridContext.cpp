#include "master/playback/GridContext.h"

#include "core/stack/MidiStackModel.h"
#include "master/playback/CellSnapshotBuilder.h"
#include "master/playback/GridRows.h"
#include "master/processor/BlockClock.h"

namespace quillo::master
{
bool GridContext::internalClock() const noexcept
{
    return rows.internalClockActive();
}

double GridContext::lastTimelinePpq() const noexcept
{
    return clock.clockPpq.load (std::memory_order_relaxed);
}

const TransportSnapshot& GridContext::newestTimeline() const noexcept
{
    return clock.newestTimeline();
}

juce::String GridContext::outputName() const
{
    const int mode = unifiedOutputMode.load();
    return mode == 1 ? "Receiver" : (mode == 2 ? "Direct" : "GM");
}

KeyShiftProcessor::KeyShiftParams GridContext::computeStackKeyShiftParamsForRow (int, const MidiStack::Cell&) const
{
    // The stack's key-shift configuration comes with the transform settings; until then rows play as written.
    return {};
}

MidiStackBuilder::ChordFitParams GridContext::computeStackChordFitParamsForRow (int) const
{
    // Chord fit of the bass and melody rows comes with the transform settings.
    return {};
}

double GridContext::computeSceneTicks (const std::array<MidiStack::Cell, 4>& cells, const RowFlags& participating) const
{
    std::vector<const MidiStack::Cell*> taking;
    for (size_t row = 0; row < 4; ++row)
        if (participating[row])
            taking.push_back (&cells[row]);
    return MidiStackBuilder::calculateMergedLengthTicks (taking);
}

void GridContext::buildRowSnapshot (CellSnapshot& snapshot, int row, int column, const MidiStack::Cell& cell, bool muted,
                                    double lengthOverrideTicks)
{
    buildSnapshotFromCell (snapshot, cell, nextSnapshotId(), computeStackKeyShiftParamsForRow (row, cell), lengthOverrideTicks,
                           (uint64_t) (row * 4 + column + 1), row, computeStackChordFitParamsForRow (row));
    snapshot.muted = muted ? 1 : 0;
}

void GridContext::buildRowSnapshotLocked (CellSnapshot& snapshot, int row, int column, const MidiStack::Cell& cell,
                                          double lengthOverrideTicks)
{
    buildRowSnapshot (snapshot, row, column, cell, stack.isRowEffectivelyMuted (row), lengthOverrideTicks);
}
} // namespace quillo::master
