/*
 * Offers library files for grid cells in two ways: a column fill that puts suggestions into empty
 * cells, and a search that steps one filled cell through similar files. Both start a query with a
 * generation number and finish in a Done method, which drops the answer if the grid has gone or a
 * newer request has taken over. Accepting, cycling or rejecting then works on the suggestion
 * entries the fill left in the model. Changes go to the processor's grid first, and the view
 * refreshes from it afterwards.
 */
#include "ui/midistack/GridSuggestions.h"

#include "app/log/QuilloLog.h"
#include "ui/midistack/GridLibraryJobs.h"

namespace
{
juce::String at (int row, int column)
{
    return "row=" + juce::String (row) + " col=" + juce::String (column);
}
} // namespace

void GridSuggestions::autoFillColumn (int column)
{
    if (! GridGeometry::inGrid (0, column))
        return;
    QuilloLog::write ("Grid click: column-fill col=" + juce::String (column));
    auto plan = quillo::ui::gridjobs::planColumnFill (parts.grid.getMidiStackGridSnapshot(), column);
    // The number travels with the query and comes back to columnFillDone, which uses it to
    // recognise an outdated answer.
    const int generation = model.startColumnFill (column);
    // Shows the column as busy at once; the refresh that follows a change comes only with the
    // answer.
    view.repaint();
    quillo::ui::gridjobs::startColumnFill (parts.library, parts.destroyedFlag, std::move (plan), view.suggestionRotationPick,
                                           [this, column, generation] (const auto& results)
                                           { columnFillDone (column, generation, results); });
}

void GridSuggestions::columnFillDone (int column, int generation,
                                             const std::optional<std::array<std::vector<LibraryBrowse::SuggestionRecord>, 4>>& results)
{
    // The destroyed flag is tested first, so the model is not touched once the grid has gone.
    if (parts.destroyedFlag->load() || ! model.isColumnFillCurrent (column, generation))
        return;
    model.endColumnFill (column);
    // No value means the query gave no answer: the busy state has ended, and the cells stay as
    // they are.
    if (! results.has_value())
    {
        view.repaint();
        return;
    }
    // The user may have filled a cell while the query ran. The fresh snapshot lets the loop skip
    // such a cell instead of overwriting it.
    const auto fresh = parts.grid.getMidiStackGridSnapshot();
    for (int r = 0; r < 4; ++r)
    {
        const auto& list = (*results)[(size_t) r];
        if (list.empty() || fresh.cells[(size_t) r][(size_t) column].state != MidiStack::Cell::Empty)
            continue;
        const int chosen = quillo::ui::gridjobs::firstUnusedName (list, fresh, r, column);
        // The whole list is kept along with the chosen index, so that cycleSuggestion can move on
        // without another query. The last value sets active, which clearColumnSuggestions tests.
        model.suggestion (r, column) = { list, chosen, true };
        parts.grid.setStackSuggestionCell (r, column, list[(size_t) chosen]);
    }
    view.refreshAfterMutation();
}

void GridSuggestions::clearColumnSuggestions (int column)
{
    if (! GridGeometry::inGrid (0, column))
        return;
    QuilloLog::write ("Grid click: column-fill-clear col=" + juce::String (column));
    // Comes before the cells are cleared, so that a fill still under way does not put its
    // suggestions back afterwards.
    model.invalidateColumnFill (column);
    for (int r = 0; r < 4; ++r)
    {
        auto& entry = model.suggestion (r, column);
        // Only cells holding an active suggestion are emptied; files the user loaded stay. The
        // entry is reset in either case.
        if (entry.active)
            parts.grid.clearStackCell (r, column);
        entry = {};
    }
    view.refreshAfterMutation();
}

void GridSuggestions::acceptSuggestion (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    // A copy, because the path and the other values are still needed after the suggestion entry
    // has been reset.
    const auto cell = model.snapshot().cells[(size_t) row][(size_t) column];
    if (cell.state != MidiStack::Cell::Suggestion)
        return;
    QuilloLog::write ("Grid suggestion: accept " + at (row, column));
    // The entry goes before the file is loaded, so the cell is no longer listed as a suggestion
    // and a later clearColumnSuggestions leaves it alone.
    model.suggestion (row, column) = {};
    parts.grid.loadFileIntoGridCell (row, column, juce::File (cell.filePath), cell.dbId, cell.tempo, cell.key, 0.0, 0.0);
    view.refreshAfterMutation();
}

void GridSuggestions::cycleSuggestion (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    const auto* next = model.cycleSuggestion (row, column);
    // Null means the model has no other suggestion to offer, and the cell stays unchanged.
    if (next == nullptr)
        return;
    QuilloLog::write ("Grid suggestion: cycle " + at (row, column) + " index=" + juce::String (model.suggestion (row, column).index));
    parts.grid.setStackSuggestionCell (row, column, *next);
    view.refreshAfterMutation();
}

void GridSuggestions::rejectSuggestion (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    // The cell's state is not tested here, unlike in acceptSuggestion: whatever the cell holds is
    // cleared, so call this only for a cell that shows a suggestion.
    QuilloLog::write ("Grid suggestion: reject " + at (row, column));
    model.suggestion (row, column) = {};
    parts.grid.clearStackCell (row, column);
    view.refreshAfterMutation();
}

// Works in two phases. With candidates ready it loads the next usable one; otherwise it starts a
// query, and similarQueryDone calls back here to load the first result. One click therefore leads
// to a loaded file in both cases.
void GridSuggestions::advanceSimilarCell (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    auto& entry = model.similarEntry (row, column);
    if (entry.ready && ! entry.candidates.empty())
    {
        if (const auto* candidate = model.advanceSimilar (row, column, quillo::ui::gridjobs::usableFile))
        {
            QuilloLog::write ("Grid similar: load " + at (row, column) + " index=" + juce::String (entry.index));
            parts.grid.loadDroppedFileIntoCell (row, column, juce::File (candidate->filePath), candidate->id, 0.0, 0.0);
            view.refreshAfterMutation();
            return;
        }
        QuilloLog::write ("Grid similar: no valid candidate " + at (row, column));
        return;
    }
    // A query is already running for this cell, so further clicks wait for its answer instead of
    // starting more.
    if (entry.busy)
        return;
    const auto& cell = model.snapshot().cells[(size_t) row][(size_t) column];
    // The search needs something to go by: a library id or a tempo. A file with id 0 and tempo 120
    // is accepted, one with 0 for both is not.
    if (cell.state != MidiStack::Cell::Filled || (cell.dbId <= 0 && cell.tempo <= 0))
        return;
    const int generation = ++entry.generation;
    entry.busy = true;
    entry.ready = false;
    entry.sourceId = entry.currentId = cell.dbId;
    // Kept so that similarQueryDone can tell whether the cell still holds the file the search was
    // made for.
    entry.sourcePath = cell.filePath;
    quillo::ui::gridjobs::SimilarQuery query { row, cell.tempo, cell.key, cell.dbId, {} };
    // Leaves out every library file already in the grid, this cell's own included. Ids of 0 or
    // below do not name a library entry and are not listed.
    for (const auto& cells : model.snapshot().cells)
        for (const auto& each : cells)
            if (each.dbId > 0)
                query.excluded.push_back (each.dbId);
    quillo::ui::gridjobs::startSimilarQuery (parts.library, parts.destroyedFlag, std::move (query),
                                             [this, row, column, generation] (const auto& list)
                                             { similarQueryDone (row, column, generation, list); });
}

void GridSuggestions::similarQueryDone (int row, int column, int generation,
                                               const std::optional<std::vector<LibraryBrowse::SuggestionRecord>>& list)
{
    auto& entry = model.similarEntry (row, column);
    if (parts.destroyedFlag->load() || generation != entry.generation)
        return;
    // Brings the model's snapshot up to date before the cell is compared with the source path.
    view.refresh();
    const auto& cell = model.snapshot().cells[(size_t) row][(size_t) column];
    // An answer for a cell that was emptied or given another file is dropped, but busy must still
    // be cleared or the cell could not search again.
    if (! list.has_value() || cell.state != MidiStack::Cell::Filled || cell.filePath != entry.sourcePath)
    {
        entry.busy = false;
        return;
    }
    entry.busy = false;
    entry.candidates = *list;
    entry.index = 0;
    entry.ready = ! list->empty();
    if (list->empty())
    {
        QuilloLog::write ("Grid similar: no candidates " + at (row, column));
        return;
    }
    QuilloLog::write ("Grid similar: candidates " + at (row, column) + " count=" + juce::String ((int) list->size()));
    // The list is not empty and ready is set, so this call takes the loading branch and cannot
    // start a second query.
    advanceSimilarCell (row, column);
}
