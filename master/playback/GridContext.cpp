/*
 * Works out how a grid cell will sound and packs the result into a row snapshot: its key shift,
 * the chords its row is fitted to, the scene length and the row's mute. For the chord fit, an
 * anchor cell is copied under the lock, its sequence is key-shifted and turned into chords, and
 * these become parameters for each fitted row. Methods ending in `Locked` expect the caller to
 * hold the lock.
 */
#include "master/playback/GridContext.h"

#include "core/analysis/KeyRootParser.h"
#include "core/stack/MidiStackModel.h"
#include "core/theory/PitchClassName.h"
#include "master/playback/BlockClock.h"
#include "master/playback/CellSnapshotBuilder.h"
#include "master/playback/GridRows.h"
#include "master/transforms/ToolConfigurations.h"

namespace quillo::master
{
bool GridContext::internalClock() const noexcept
{
    return rows.internalClockActive();
}

double GridContext::lastTimelinePpq() const noexcept
{
    // Relaxed order is enough for this single value, but it says nothing about other data written
    // along with it.
    return clock.clockPpq.load (std::memory_order_relaxed);
}

const HostTimeline& GridContext::newestTimeline() const noexcept
{
    return clock.newestTimeline();
}

juce::String GridContext::outputName() const
{
    // Loaded once so that both comparisons see the same mode; any value other than 1 and 2 gives
    // "GM".
    const int mode = unifiedOutputMode.load();
    return mode == 1 ? "Receiver" : (mode == 2 ? "Direct" : "GM");
}

KeyShiftProcessor::KeyShiftParams GridContext::computeStackKeyShiftParamsForRow (int row, const MidiStack::Cell& cell) const
{
    const auto record = tools.getKeyShiftConfig();
    KeyShiftProcessor::KeyShiftParams params;
    params.algorithm = 0;
    if (row == 0 || ! record.enabled || ! cell.keyShiftEnabled)
        return params;

    // Clamped, not wrapped: a stored root of 14 becomes 11, not 2.
    params.targetRoot = juce::jlimit (0, 11, (int) record.targetRoot);
    params.algorithm = record.algorithm == "quantize" ? 1 : 0;
    params.scaleIntervals = KeyShiftProcessor::getScaleIntervals (record.scaleType);
    params.scaleMode = record.foreignNotesMode;
    params.transposeScaleMode = record.transposeScaleMode;

    const auto root = KeyRootParser::parseKeyRootLegacy (cell.key);
    // A key that cannot be parsed leaves `sourceRoot` unset, so readers must check
    // `sourceRootKnown` before using it.
    params.sourceRootKnown = root.has_value();
    if (root.has_value())
    {
        params.sourceRoot = *root;
        params.enabled = true;
        return params;
    }
    // Without the cell's key only scale snapping can still act; a plain transposition is skipped.
    const auto acts = [] (const juce::String& mode) { return mode == "filter" || mode == "constrain"; };
    // The foreign-notes mode counts for quantize alone, the transpose scale mode for either
    // algorithm. Without a key, quantize with both modes on "keep" stays disabled, while
    // "constrain" in the transpose mode enables the shift.
    params.enabled = (params.algorithm == 1 && acts (record.foreignNotesMode)) || acts (record.transposeScaleMode);
    return params;
}

// The first matching reason wins, so the order of the tests decides what is shown. An empty cell
// and a switched-off tool both keep the status `none`; the key shift itself is computed after the
// cheaper reasons are ruled out.
StackKeyShiftCellDisplay GridContext::stackKeyShiftCellDisplay (int row, int column) const
{
    StackKeyShiftCellDisplay display;
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return display;
    MidiStack::Cell cell;
    {
        const juce::ScopedLock held (lock);
        cell = stack.getCell (row, column);
    }
    const auto record = tools.getKeyShiftConfig();
    display.keyText = cell.key;
    // The comma operator sets the status first and then returns the whole display; the early
    // returns below use the same form.
    if (row == 0)
        return display.status = StackKeyShiftCellDisplay::drumsBypass, display;
    if (cell.state != MidiStack::Cell::Filled)
    {
        display.keyText = {};
        return display;
    }
    if (! record.enabled)
        return display;
    if (! cell.keyShiftEnabled)
        return display.status = StackKeyShiftCellDisplay::cellOff, display;
    if (record.algorithm == "quantize" && record.foreignNotesMode == "keep")
        return display.status = StackKeyShiftCellDisplay::alreadyInKey, display;

    const auto params = computeStackKeyShiftParamsForRow (row, cell);
    if (! params.enabled)
        return display.status = StackKeyShiftCellDisplay::skippedNoKey, display;
    display.targetText = MidiAlgorithms::pitchClassName (params.targetRoot)
                         + (record.scaleType == "major"   ? juce::String (" maj")
                            : record.scaleType == "minor" ? juce::String (" min")
                                                          : " " + record.scaleType);
    // Quantize counts as shifting whatever the roots are. For a transposition just a zero
    // remainder matters: source 9 to target 0 gives -9 and shifts, source 9 to target 9 gives 0
    // and shifts only if the transpose scale mode is not "keep".
    if (params.algorithm == 1)
        display.status = StackKeyShiftCellDisplay::shifting;
    else if (! params.sourceRootKnown)
        display.status = StackKeyShiftCellDisplay::snappedToScale;
    else if ((params.targetRoot - params.sourceRoot) % 12 != 0)
        display.status = StackKeyShiftCellDisplay::shifting;
    else if (record.transposeScaleMode == "keep")
    {
        display.status = StackKeyShiftCellDisplay::alreadyInKey;
        display.targetText = {};
    }
    else
        display.status = StackKeyShiftCellDisplay::shifting;
    return display;
}

// Tries the chosen anchor row first and falls back to row 2, then row 3, when its cell is empty.
// Row 1 can therefore be the anchor only by explicit choice. A column launch looks in the given
// column, otherwise each row is tried at its own active variation.
AnchorResolution GridContext::chordFitAnchorLocked (bool columnScope, int column) const
{
    const auto attempt = [&] (int row) {
        AnchorResolution resolution;
        const int at = columnScope ? column : stack.getActiveVariation (row);
        if (at < 0)
            return resolution;
        const auto cell = stack.getCell (row, at);
        if (cell.state == MidiStack::Cell::Empty)
            return resolution;
        resolution.found = true;
        resolution.row = row;
        resolution.cell = cell;
        resolution.keyShift = computeStackKeyShiftParamsForRow (row, cell);
        return resolution;
    };
    const int chosen = stack.getKeyFitAnchorRow();
    if (chosen >= 1 && chosen <= 3)
        if (auto resolution = attempt (chosen); resolution.found)
            return resolution;
    for (const int row : { 2, 3 })
        if (auto resolution = attempt (row); resolution.found)
            return resolution;
    // Row 3 is reported even though nothing was found, so callers must test `found` and not the
    // row.
    AnchorResolution none;
    none.row = 3;
    return none;
}

StackChordFitAnchorData GridContext::resolveStackChordFitData (bool columnScope, int column) const
{
    StackChordFitAnchorData result;
    AnchorResolution anchor;
    {
        const juce::ScopedLock held (lock);
        if (! stackChordFitEnabled)
            return result;
        // The resolution holds a copy of the cell and its key shift, so the chords can be worked
        // out after this block ends.
        anchor = chordFitAnchorLocked (columnScope, column);
    }
    return chordFitDataOf (anchor);
}

StackChordFitAnchorData GridContext::chordFitDataOf (const AnchorResolution& anchor)
{
    StackChordFitAnchorData result;
    if (! anchor.found)
        return result;

    // The anchor gets its own key shift before the chords are taken, so other rows are fitted to
    // the harmony that is heard, not the one stored in the file.
    auto sequence = MidiStackBuilder::processCell (anchor.cell);
    if (anchor.keyShift.enabled)
        KeyShiftProcessor::applySequence (sequence, anchor.keyShift);
    // Note-ons and note-offs are paired by pitch, which the shift may have changed, so the pairs
    // are renewed before the chords are read.
    sequence.updateMatchedPairs();
    auto chords = MidiAlgorithms::ChordFitData::fromSequence (sequence, MidiStackBuilder::stackTicksPerQuarter,
                                                              juce::File (anchor.cell.filePath).getFileName());
    // Octaves and unisons alone cannot move a note anywhere useful.
    if (chords.chords.empty() || ! chords.hasChordWithDistinctPitchClasses())
        return result;
    result.found = true;
    result.anchorRow = anchor.row;
    result.chords = std::make_shared<const MidiAlgorithms::ChordFitData> (std::move (chords));
    return result;
}

// Failing any test returns default parameters. With anchor row 2 both row 1 and row 3 are fitted;
// with anchor row 3 just row 1 is.
MidiStackBuilder::ChordFitParams GridContext::chordFitParamsFor (int row, const StackChordFitAnchorData& anchor)
{
    MidiStackBuilder::ChordFitParams params;
    if ((row != 1 && row != 3) || ! anchor.found || anchor.chords == nullptr || anchor.chords->chords.empty()
        || anchor.anchorRow == row)
        return params;
    params.enabled = true;
    params.anchorRow = anchor.anchorRow;
    params.chords = anchor.chords;
    return params;
}

MidiStackBuilder::ChordFitParams GridContext::computeStackChordFitParamsForRow (int row) const
{
    // Tested first so that other rows cost neither the lock nor an anchor lookup. Each call
    // resolves the anchor anew; code that builds several rows can resolve it once and hand it to
    // `buildRowSnapshot`.
    if (row != 1 && row != 3)
        return {};
    {
        const juce::ScopedLock held (lock);
        if (! stackChordFitEnabled)
            return {};
    }
    return chordFitParamsFor (row, resolveStackChordFitData (false, -1));
}

double GridContext::computeSceneTicks (const std::array<MidiStack::Cell, 4>& cells, const RowFlags& participating) const
{
    // Holds pointers into `cells`, which must stay in place until the length is computed.
    std::vector<const MidiStack::Cell*> taking;
    for (size_t row = 0; row < 4; ++row)
        if (participating[row])
            taking.push_back (&cells[row]);
    return MidiStackBuilder::calculateMergedLengthTicks (taking);
}

void GridContext::buildRowSnapshot (CellSnapshot& snapshot, int row, int column, const MidiStack::Cell& cell, bool muted,
                                    double lengthOverrideTicks, const StackChordFitAnchorData* anchor)
{
    // A given anchor with `found` false means no fit at all; the fallback to the active variations
    // needs a null pointer. Each call also draws a new snapshot id.
    buildSnapshotFromCell (snapshot, cell, nextSnapshotId(), computeStackKeyShiftParamsForRow (row, cell), lengthOverrideTicks,
                           CellSnapshot::keyOf (row, column), row,
                           anchor != nullptr ? chordFitParamsFor (row, *anchor) : computeStackChordFitParamsForRow (row));
    snapshot.muted = muted ? 1 : 0;
}

void GridContext::buildRowSnapshotLocked (CellSnapshot& snapshot, int row, int column, const MidiStack::Cell& cell,
                                          double lengthOverrideTicks)
{
    // The mute is read from the stack here, which is one reason the lock must be held.
    buildRowSnapshot (snapshot, row, column, cell, stack.isRowEffectivelyMuted (row), lengthOverrideTicks);
}
} // namespace quillo::master
