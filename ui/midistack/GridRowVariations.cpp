/*
 * Starts background jobs that generate MIDI for a row's cells and loads each result into the grid
 * as it arrives. A whole-row run and a single re-roll both end in generatedCellArrived, which also
 * records how the cell was made; rerollCell later repeats that recipe with a new seed. Either
 * start first restarts the row's jobs and then takes the row's flag, so the order of those two
 * calls matters.
 */
#include "ui/midistack/GridRowVariations.h"

#include "app/log/QuilloLog.h"
#include "ui/midistack/GridVariationJobs.h"
#include "ui/toolkit/QuilloMessageDialog.h"

void GridRowVariations::startRowVariations (int row)
{
    if (! GridGeometry::inGrid (row, 0))
        return;
    QuilloLog::write ("Grid: row variations requested row=" + juce::String (row));
    // Read from the processor rather than from the model's copy, so the plan rests on what the
    // cells hold now.
    const auto fresh = parts.grid.getMidiStackGridSnapshot();
    quillo::ui::gridjobs::RowJob job;
    RowSeedPlanner::Filled filled {};
    std::array<juce::String, 4> paths;
    for (int c = 0; c < 4; ++c)
    {
        const auto& cell = fresh.cells[(size_t) row][(size_t) c];
        // Whatever is not Empty counts as filled, so a cell that only shows a suggestion does too.
        filled[(size_t) c] = cell.state != MidiStack::Cell::Empty;
        paths[(size_t) c] = cell.filePath;
        job.tempos[(size_t) c] = cell.tempo;
        job.keys[(size_t) c] = cell.key;
        job.loops[(size_t) c] = quillo::ui::gridjobs::cellLoopRegion (cell);
    }
    // This happens before the plan is known, so a request that ends with an empty plan has still
    // restarted the row's jobs.
    model.restartRowJobs (row);
    const int run = model.nextRowVariationRun (row);
    job.task = buildRowVariationTask (row, filled, paths, run, model.rowVariationMode (row));
    if (job.task.plan.empty())
        return;
    // Pushed only once there is something to generate, and before the job starts, so a request
    // without a plan leaves no undo step and the step holds the row as it was.
    view.pushStackUndoWithOverlays();
    quillo::ui::gridjobs::startRowJob (jobs, parts.variationService, parts.windowLifetime, parts.destroyedFlag, model.rowJobFlag (row), std::move (job),
                                       [this, row] (const auto& cell) { generatedCellArrived (row, cell); });
}

void GridRowVariations::generatedCellArrived (int row, const quillo::ui::gridjobs::GeneratedCell& cell)
{
    if (cell.success && cell.outputPath.isNotEmpty())
    {
        parts.grid.loadGeneratedVariationIntoCell (row, cell.column, juce::File (cell.outputPath), cell.tempo, cell.key,
                                                  cell.loop.start, cell.loop.length, {});
        // Stored only on success, so after a failed job the cell keeps its earlier recipe and can
        // still be re-rolled.
        model.rerollInfo()[{ row, cell.column }] = { cell.sourcePath, cell.algorithmId, cell.variantIndex, cell.seed };
    }
    view.refreshAfterMutation();
}

void GridRowVariations::rerollCell (int row, int column)
{
    const auto found = model.rerollInfo().find ({ row, column });
    // Only cells that generatedCellArrived has recorded can be re-rolled; without a source path or
    // an algorithm there is nothing to repeat.
    if (found == model.rerollInfo().end() || found->second.sourcePath.isEmpty() || found->second.algorithmId.isEmpty())
        return;
    auto& info = found->second;
    // The reference points into the model, so the step lasts: after seed 7 the next requests use 8
    // and then 9, even if the one with 8 fails.
    ++info.seed;
    model.restartRowJobs (row);
    // Tempo, key and loop come from the cell as it is now, while source, algorithm and variant
    // come from the stored recipe.
    const auto cell = parts.grid.getMidiStackGridSnapshot().cells[(size_t) row][(size_t) column];
    quillo::ui::gridjobs::GeneratedCell request;
    request.column = column;
    request.tempo = cell.tempo;
    request.key = cell.key;
    request.loop = quillo::ui::gridjobs::cellLoopRegion (cell);
    request.sourcePath = info.sourcePath;
    request.algorithmId = info.algorithmId;
    request.variantIndex = info.variantIndex;
    request.seed = info.seed;
    quillo::ui::gridjobs::startReroll (jobs, parts.algorithmManager, parts.windowLifetime, parts.destroyedFlag, model.rowJobFlag (row), std::move (request),
                                       [this, row] (const auto& done) { generatedCellArrived (row, done); });
}

void GridRowVariations::askOverwriteRow (int row)
{
    const auto fresh = parts.grid.getMidiStackGridSnapshot();
    bool allFull = true;
    for (const auto& cell : fresh.cells[(size_t) row])
        allFull = allFull && cell.state != 0;
    // One cell with state 0 is enough to start without asking.
    if (! allFull || model.isOverwriteRowConfirmSkipped())
        return startRowVariations (row);
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    quillo::ui::QuilloMessageDialog::showOkCancelWithCheckbox (
        &view, TRANS ("Overwrite Row"), TRANS ("Generate variations for all cells in this row?\nExisting files will be replaced."),
        TRANS ("Generate"), TRANS ("Cancel"), TRANS ("Don't ask again this session"), false, nullptr,
        [safe, flag = parts.destroyedFlag, row] (bool ok, bool ticked)
        {
            // The dialog can be answered after the grid has gone. The lambda therefore holds no
            // this and reaches the row code only through the safe pointer.
            if (flag->load() || safe == nullptr)
                return;
            // Handled before the answer itself, so a ticked box counts even when the dialog is
            // cancelled.
            if (ticked)
                safe->getModel().skipOverwriteRowConfirmation();
            if (ok)
                safe->startRowVariations (row);
        });
}
