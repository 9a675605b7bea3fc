#include "ui/midistack/GridTransforms.h"

#include "app/log/QuilloLog.h"
#include "ui/midistack/GridTransformThumbs.h"
#include "ui/notes/NotePatternCache.h"

quillo::master::AnchorResolution GridTransforms::resolveAnchorForSnapshot() const
{
    const bool columnScope = view.snapshot.columnLaunch && view.snapshot.playingColumn >= 0;
    return view.grid.resolveStackChordFitAnchor (columnScope, columnScope ? view.snapshot.playingColumn : -1);
}

juce::String GridTransforms::computeTransformInputSignature() const
{
    const bool chordFit = view.stackChordFitOn();
    const auto keyShift = view.toolSettings.getKeyShiftConfig();
    if (! chordFit && ! keyShift.enabled)
        return "off";
    juce::String s;
    if (chordFit)
    {
        const auto anchor = resolveAnchorForSnapshot();
        s << "s=" << view.grid.getStackChordFitAnchorRow() << ":a=" << (anchor.found ? anchor.row : -1) << ":"
          << (anchor.found ? anchor.cell.filePath : juce::String()) << ":c"
          << (view.snapshot.columnLaunch ? view.snapshot.playingColumn : -1) << "|";
    }
    if (keyShift.enabled)
        s << "k=" << keyShift.algorithm << ":" << keyShift.targetRoot << ":" << keyShift.scaleType << ":"
          << keyShift.foreignNotesMode << ":" << keyShift.transposeScaleMode << "|";
    s << "g=" << view.patternCache.getGeneration() << "|";
    for (const auto& row : view.snapshot.cells)
        for (const auto& cell : row)
            s << (cell.state == 0 || cell.fileMissing ? (int64_t) 0 : cellPatternKey (cell)) << "," << cell.key << ","
              << (cell.keyShiftEnabled ? "1" : "0") << ";";
    return s;
}

void GridTransforms::regenerateTransformThumbnails()
{
    for (auto& row : view.transformThumbnails)
        for (auto& pattern : row)
            pattern.reset();
    if (view.transformCancelFlag != nullptr)
        view.transformCancelFlag->store (true);
    const int generation = ++view.transformGeneration;
    view.transformWorkerRunning = false;
    view.repaint();
    if (view.onCellDisplayPatternsChanged)
        view.onCellDisplayPatternsChanged();

    const bool chordFit = view.stackChordFitOn();
    if (! chordFit && ! view.keyShiftOn())
        return;
    auto anchor = chordFit ? resolveAnchorForSnapshot() : quillo::master::AnchorResolution {};
    anchor.found = chordFit && anchor.found;
    view.resolvedAnchorRow = anchor.found ? anchor.row : -1;
    view.anchorHasChords = false;
    view.anchorStateKnown = ! anchor.found;

    std::vector<quillo::ui::gridjobs::TransformCell> cells;
    for (int r = 1; r < 4; ++r)
    {
        const bool fit = anchor.found && r != 2 && r != anchor.row;
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = view.snapshot.cells[(size_t) r][(size_t) c];
            if (cell.state == 0 || cell.filePath.isEmpty() || cell.fileMissing)
                continue;
            const auto modelCell = view.grid.getStackCell (r, c);
            const auto params = view.grid.computeStackKeyShiftParamsForRow (r, modelCell);
            if (params.enabled || fit)
                cells.push_back ({ r, c, cell, params, fit });
        }
    }
    if (cells.empty() && ! anchor.found)
        return;
    view.transformCancelFlag = std::make_shared<std::atomic<bool>> (false);
    view.transformWorkerRunning = true;
    quillo::ui::gridjobs::startTransforms (view.transformCancelFlag, view.destroyedFlag, std::move (cells), std::move (anchor),
                                           [this, generation] (quillo::ui::gridjobs::TransformRun run)
                                           {
                                               if ((! view.stackChordFitOn() && ! view.keyShiftOn()) || generation != view.transformGeneration.load())
                                                   return;
                                               view.transformWorkerRunning = false;
                                               view.resolvedAnchorRow = run.anchorRow;
                                               view.anchorHasChords = run.anchorHasChords;
                                               view.anchorStateKnown = true;
                                               for (auto& result : run.results)
                                                   view.transformThumbnails[(size_t) result.row][(size_t) result.column] = std::move (result.pattern);
                                               QuilloLog::write ("MidiStack transform thumbs: applied " + juce::String ((int) run.results.size())
                                                                 + " cell(s), keyShift=" + (view.keyShiftOn() ? "1" : "0")
                                                                 + " chordFit=" + (view.stackChordFitOn() ? "1" : "0"));
                                               view.repaint();
                                               if (view.onCellDisplayPatternsChanged)
                                                   view.onCellDisplayPatternsChanged();
                                           });
}
