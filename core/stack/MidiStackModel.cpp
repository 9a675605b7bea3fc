/*
 * Holds the 4 x 4 grid and the rules for editing it. The row maps own the channel and the
 * instrument; filling or clearing a cell copies both from its row, so a caller's own values for
 * them are overwritten. Real edits raise dirty, while placing a suggestion or repeating a setting
 * leaves it alone. Indexes outside 0..3 are ignored or answered with a neutral value, except in
 * getCell and getCellsForRow, which just assert. Undo runs through makeSnapshot and applySnapshot,
 * which carry the cells, the active variations and the anchor row, but no other row setting.
 */
#include "core/stack/MidiStackModel.h"

#include <algorithm>

using MidiStack::Cell;

namespace
{
Cell defaultCellForRow (int channel, int instrument)
{
    Cell cell;
    cell.assignedChannel = channel;
    cell.systemSynthInstrument = instrument;
    return cell;
}
} // namespace

MidiStackModel::MidiStackModel()
{
    // A plain Cell starts with channel -1 and instrument 0, so the row values must be copied in
    // before the grid is used.
    for (int row = 0; row < numRows; ++row)
        applyRowToCells (row);
}

// Must run after each change to channelMap or systemSynthInstrumentMap, or the cells keep the old
// values. It leaves dirty to the caller, which lets the constructor and fromJson use it too.
void MidiStackModel::applyRowToCells (int row)
{
    for (auto& cell : grid[(size_t) row])
    {
        cell.assignedChannel = channelMap[(size_t) row];
        cell.systemSynthInstrument = systemSynthInstrumentMap[(size_t) row];
    }
}

// Indexes must be 0..3: the assertion is active in debug builds, and there is no fallback cell to
// return.
const Cell& MidiStackModel::getCell (int row, int col) const
{
    jassert (isValidIndex (row) && isValidIndex (col));
    return grid[(size_t) row][(size_t) col];
}

void MidiStackModel::setCell (int row, int col, const Cell& cell)
{
    if (! isValidIndex (row) || ! isValidIndex (col))
        return;

    auto& target = grid[(size_t) row][(size_t) col];
    // The whole cell is copied first and the row's channel and instrument are written over it; in
    // the other order the caller's values would win.
    target = cell;
    target.assignedChannel = channelMap[(size_t) row];
    target.systemSynthInstrument = systemSynthInstrumentMap[(size_t) row];
    if (cell.state != Cell::Suggestion)
        dirty = true;
}

void MidiStackModel::clearCell (int row, int col)
{
    if (! isValidIndex (row) || ! isValidIndex (col))
        return;

    auto& target = grid[(size_t) row][(size_t) col];
    // Read before the reset below wipes the state. Clearing an empty cell or a suggestion changes
    // nothing that would be saved, so dirty stays as it was.
    const bool wasFilled = target.isFilled();
    target = defaultCellForRow (channelMap[(size_t) row], systemSynthInstrumentMap[(size_t) row]);
    if (wasFilled)
        dirty = true;
}

void MidiStackModel::clearColumn (int col)
{
    for (int row = 0; row < numRows; ++row)
        clearCell (row, col);
}

void MidiStackModel::setCellTotalNotes (int row, int col, int totalNotes)
{
    if (isValidIndex (row) && isValidIndex (col))
        grid[(size_t) row][(size_t) col].totalNotes = std::max (totalNotes, 0);
}

bool MidiStackModel::isColumnFilled (int col) const
{
    if (! isValidIndex (col))
        return false;
    for (const auto& row : grid)
        if (row[(size_t) col].state == Cell::Empty)
            return false;
    return true;
}

bool MidiStackModel::columnHasAnyCell (int col) const
{
    if (! isValidIndex (col))
        return false;
    for (const auto& row : grid)
        if (row[(size_t) col].state == Cell::Filled)
            return true;
    return false;
}

bool MidiStackModel::rowHasAnyCell (int row) const
{
    if (! isValidIndex (row))
        return false;
    const auto& cells = grid[(size_t) row];
    return std::any_of (cells.begin(), cells.end(), [] (const Cell& cell) { return cell.state == Cell::Filled; });
}

std::array<const Cell*, MidiStackModel::numColumns> MidiStackModel::getCellsForRow (int row) const
{
    jassert (isValidIndex (row));
    const auto& cells = grid[(size_t) row];
    // The pointers lead into the grid itself, so later edits show through them and they must not
    // outlive the model.
    return { &cells[0], &cells[1], &cells[2], &cells[3] };
}

// Gives at most one cell per row, in row order, skipping rows whose active slot is empty. A
// position in the result is therefore not a row number: with rows 0 and 2 filled, the second entry
// is row 2. The pointers lead into the grid.
std::vector<const Cell*> MidiStackModel::getActiveCells() const
{
    std::vector<const Cell*> cells;
    for (int row = 0; row < numRows; ++row)
    {
        const auto col = activeVariation[(size_t) row];
        // The setter stores what it is given; a column outside the grid plays nothing.
        if (! isValidIndex (col))
            continue;
        const auto& cell = grid[(size_t) row][(size_t) col];
        if (cell.state != Cell::Empty)
            cells.push_back (&cell);
    }
    return cells;
}

bool MidiStackModel::isEmpty() const
{
    return getFilledCellCount() == 0;
}

// Counts every state but Empty, so a grid holding one suggestion is not empty to isEmpty.
int MidiStackModel::getFilledCellCount() const
{
    int count = 0;
    for (const auto& row : grid)
        for (const auto& cell : row)
            if (cell.state != Cell::Empty)
                ++count;
    return count;
}

int MidiStackModel::getActiveVariation (int row) const
{
    return isValidIndex (row) ? activeVariation[(size_t) row] : 0;
}

void MidiStackModel::setActiveVariation (int row, int col)
{
    if (! isValidIndex (row) || activeVariation[(size_t) row] == col)
        return;
    activeVariation[(size_t) row] = col;
    dirty = true;
}

// Returns the offset now in force, not the change: at 2, a delta of 5 gives 3, and a further +1
// gives 3 again without raising dirty. Indexes outside the grid give 0.
int MidiStackModel::adjustCellOctave (int row, int col, int delta)
{
    if (! isValidIndex (row) || ! isValidIndex (col))
        return 0;

    auto& cell = grid[(size_t) row][(size_t) col];
    // The sum is made in 64 bits because a large delta could overflow int before the clamp sees
    // it.
    const auto offset = (int32_t) std::clamp<int64_t> ((int64_t) cell.octaveOffset + delta, -3, 3);
    if (offset != cell.octaveOffset)
    {
        cell.octaveOffset = offset;
        dirty = true;
    }
    return offset;
}

// True means the setting really changed; an unchanged value and an index outside the grid both
// give false.
bool MidiStackModel::setCellKeyShiftEnabled (int row, int col, bool enabled)
{
    if (! isValidIndex (row) || ! isValidIndex (col))
        return false;

    auto& cell = grid[(size_t) row][(size_t) col];
    if (cell.keyShiftEnabled == enabled)
        return false;
    cell.keyShiftEnabled = enabled;
    dirty = true;
    return true;
}

void MidiStackModel::markFileMissing (int row, int col)
{
    if (isValidIndex (row) && isValidIndex (col))
        grid[(size_t) row][(size_t) col].fileMissing = true;
}

void MidiStackModel::clearFileMissing (int row, int col)
{
    if (isValidIndex (row) && isValidIndex (col))
        grid[(size_t) row][(size_t) col].fileMissing = false;
}

int MidiStackModel::getMissingFileCount() const
{
    int count = 0;
    for (const auto& row : grid)
        for (const auto& cell : row)
            if (cell.fileMissing)
                ++count;
    return count;
}

MidiStackModel::Snapshot MidiStackModel::makeSnapshot() const
{
    Snapshot snapshot;
    snapshot.cells = grid;
    for (auto& row : snapshot.cells)
        for (auto& cell : row)
            if (cell.state == Cell::Suggestion)
                cell = Cell();
    snapshot.activeVariation = activeVariation;
    snapshot.keyFitAnchorRow = keyFitAnchorRow;
    return snapshot;
}

void MidiStackModel::applySnapshot (const Snapshot& snapshot)
{
    grid = snapshot.cells;
    // Instruments follow the row now; channels stay as the snapshot stored them.
    for (int row = 0; row < numRows; ++row)
        for (auto& cell : grid[(size_t) row])
            cell.systemSynthInstrument = systemSynthInstrumentMap[(size_t) row];
    activeVariation = snapshot.activeVariation;
    keyFitAnchorRow = snapshot.keyFitAnchorRow;
    // Raised even if the restored state equals the saved one, since a snapshot does not record
    // dirty.
    dirty = true;
}

juce::String MidiStackModel::rowName (int row)
{
    static const char* const names[] { "Drums", "Bass", "Harmony", "Melody" };
    return isValidIndex (row) ? names[row] : "Unknown";
}

juce::String MidiStackModel::columnName (int col)
{
    static const char* const names[] { "Main", "Fill", "Breakdown", "Alternative" };
    return isValidIndex (col) ? names[col] : "Unknown";
}

int MidiStackModel::getDefaultSystemSynthInstrumentForRow (int row)
{
    // The same values as the initial systemSynthInstrumentMap in the header; change both together.
    static const int instruments[] { -2, 33, 89, 0 };
    return isValidIndex (row) ? instruments[row] : 0;
}
