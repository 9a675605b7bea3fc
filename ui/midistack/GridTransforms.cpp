/*
 * Keeps the transformed cell thumbnails in step with key shift and stack chord fit. A signature
 * string sums up the inputs, so a change in them shows as a different string. Regenerating starts
 * a new generation in the model, collects the cells that will sound different and hands copies to
 * the worker lane. The result comes back on the message thread and is used only if its generation
 * is still current.
 */
#include "ui/midistack/GridTransforms.h"

#include "app/log/QuilloLog.h"
#include "ui/midistack/GridTransformThumbs.h"
#include "ui/notes/NotePatternCache.h"

quillo::master::AnchorResolution GridTransforms::resolveAnchorForSnapshot() const
{
    // The anchor is looked up within one column only while column launch is on and a column is
    // playing. Otherwise -1 goes along as the column.
    const bool columnScope = model.snapshot().columnLaunch && model.snapshot().playingColumn >= 0;
    return parts.grid.resolveStackChordFitAnchor (columnScope, columnScope ? model.snapshot().playingColumn : -1);
}

juce::String GridTransforms::computeTransformInputSignature() const
{
    const bool chordFit = view.stackChordFitOn();
    const auto keyShift = parts.toolSettings.getKeyShiftConfig();
    // With both tools off the signature is one constant, so edits to cells do not change it.
    if (! chordFit && ! keyShift.enabled)
        return "off";
    juce::String s;
    if (chordFit)
    {
        const auto anchor = resolveAnchorForSnapshot();
        s << "s=" << parts.grid.getStackChordFitAnchorRow() << ":a=" << (anchor.found ? anchor.row : -1) << ":"
          << (anchor.found ? anchor.cell.filePath : juce::String()) << ":c"
          << (model.snapshot().columnLaunch ? model.snapshot().playingColumn : -1) << "|";
    }
    if (keyShift.enabled)
        s << "k=" << keyShift.algorithm << ":" << keyShift.targetRoot << ":" << keyShift.scaleType << ":"
          << keyShift.foreignNotesMode << ":" << keyShift.transposeScaleMode << "|";
    s << "g=" << parts.patternCache.getGeneration() << "|";
    // Empty cells and cells with a missing file count as pattern key 0, so a file that goes
    // missing or returns changes the string. The separators keep neighbouring values from running
    // together.
    for (const auto& row : model.snapshot().cells)
        for (const auto& cell : row)
            s << (cell.state == 0 || cell.fileMissing ? (int64_t) 0 : cellPatternKey (cell)) << "," << cell.key << ","
              << (cell.keyShiftEnabled ? "1" : "0") << ";";
    return s;
}

void GridTransforms::regenerateTransformThumbnails()
{
    const int generation = model.restartTransforms();
    // Redraw and notice come before the early returns, so they also happen when both tools have
    // just been switched off.
    view.repaint();
    if (view.onCellDisplayPatternsChanged)
        view.onCellDisplayPatternsChanged();

    const bool chordFit = view.stackChordFitOn();
    if (! chordFit && ! view.keyShiftOn())
        return;
    auto anchor = chordFit ? resolveAnchorForSnapshot() : quillo::master::AnchorResolution {};
    anchor.found = chordFit && anchor.found;
    // A found anchor starts as not known until the worker has read its chords. With none found
    // there is nothing to wait for, so it counts as known at once.
    model.setAnchor ({ anchor.found ? anchor.row : -1, false, ! anchor.found });

    std::vector<quillo::ui::gridjobs::TransformCell> cells;
    // Row 0 is left out, since drums are neither shifted nor fitted.
    for (int r = 1; r < 4; ++r)
    {
        // With row 1 as anchor only row 3 is fitted; with row 2 as anchor rows 1 and 3 are. The
        // anchor itself can still be key shifted.
        const bool fit = anchor.found && r != 2 && r != anchor.row;
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = model.snapshot().cells[(size_t) r][(size_t) c];
            if (cell.state == 0 || cell.filePath.isEmpty() || cell.fileMissing)
                continue;
            const auto modelCell = parts.grid.getStackCell (r, c);
            const auto params = parts.grid.computeStackKeyShiftParamsForRow (r, modelCell);
            if (params.enabled || fit)
                cells.push_back ({ r, c, cell, params, fit });
        }
    }
    // A found anchor is worth a run even with no cells to transform, because only the worker can
    // tell whether it has chords. Returning here would leave it as not known.
    if (cells.empty() && ! anchor.found)
        return;
    quillo::ui::gridjobs::startTransforms (jobs, parts.windowLifetime, model.startTransformWorker(), parts.destroyedFlag, std::move (cells), std::move (anchor),
                                           [this, generation] (quillo::ui::gridjobs::TransformRun run)
                                           {
                                               // Tools may have been switched off or a newer run
                                               // started while this one was under way. Either makes
                                               // its thumbnails stale, so nothing is applied.
                                               if ((! view.stackChordFitOn() && ! view.keyShiftOn()) || ! model.isTransformRunCurrent (generation))
                                                   return;
                                               model.transformRunArrived ({ run.anchorRow, run.anchorHasChords, true });
                                               for (auto& result : run.results)
                                                   model.setTransformThumbnail (result.row, result.column, std::move (result.pattern));
                                               QuilloLog::write ("MidiStack transform thumbs: applied " + juce::String ((int) run.results.size())
                                                                 + " cell(s), keyShift=" + (view.keyShiftOn() ? "1" : "0")
                                                                 + " chordFit=" + (view.stackChordFitOn() ? "1" : "0"));
                                               view.repaint();
                                               if (view.onCellDisplayPatternsChanged)
                                                   view.onCellDisplayPatternsChanged();
                                           });
}
