#pragma once

#include "master/playback/GridLaunchTypes.h"

#include <functional>

class MidiStackModel;

namespace quillo::master
{
struct GridContext;
class PendingLaunches;

// Edits of the grid while it may play: clearing, mute and solo, a cell's octave,
// loop region and key shift, the active variation, the chord-fit anchor and switch
// and the key-shift refresh. Each stores the change in the stack model, then
// republishes the rows that must follow it at once and rebuilds the baselines of
// waiting launches, so that withdrawing one later brings back the edited content.
// Message thread only; the processor lock is held for the model, the records and
// the snapshots built from them, and released before publishing.
class GridEdits
{
public:
    GridEdits (GridContext& context, PendingLaunches& pending, std::function<void()>& onStackChordFitChanged);

    void clearStackCell (int row, int column);
    void clearStackRow (int row);
    void clearStackColumn (int column);
    void clearStackAll();
    void setStackRowMuted (int row, bool muted);
    void setStackRowSoloed (int row, bool soloed);
    void setStackCellOctave (int row, int column, int delta);
    void setStackCellLoopRegion (int row, int column);
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled);
    void selectStackRowActiveVariation (int row, int column);
    void setStackChordFitAnchorRow (int anchorRow);
    void setStackChordFitEnabled (bool enabled);
    void refreshStackForKeyShiftChange();

    void setStackRowLabel (int row, const juce::String& label);
    // The grid's single undo step: taken from the model now, or put back (and emptied);
    // false when there is none.
    void pushStackUndoSnapshot();
    bool hasStackUndoSnapshot() const;
    bool applyStackUndoSnapshot();
    // A change of one row's model and the matching change of its last published
    // snapshot, published at once; a waiting launch keeps its position.
    void republishRowChange (int row, const std::function<void (MidiStackModel&)>& modelChange,
                             const std::function<void (CellSnapshot&, const MidiStackModel&)>& change);

private:
    // Rows republished with publishForRow after a clear.
    void finishClear (const RowFlags& rows);
    void setMuteOrSolo (int row, bool value, bool solo);
    // Octave and loop edits once the model holds the change: the live cell's new
    // snapshot, keeping a waiting launch's position. False when the cell is not live. Lock held.
    bool buildLiveCellLocked (int row, int column, CellSnapshot& snapshot);
    void publishEdited (int row, const CellSnapshot& snapshot);

    GridContext& context;
    PendingLaunches& pending;
    std::function<void()>& onStackChordFitChanged;
};
} // namespace quillo::master
