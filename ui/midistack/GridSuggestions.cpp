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

void GridSuggestions::dropColumnFill (int column)
{
    ++view.columnFillGeneration[(size_t) column];
    view.columnFillBusy[(size_t) column] = false;
}

void GridSuggestions::autoFillColumn (int column)
{
    if (! GridGeometry::inGrid (0, column))
        return;
    QuilloLog::write ("Grid click: column-fill col=" + juce::String (column));
    auto plan = quillo::ui::gridjobs::planColumnFill (view.grid.getMidiStackGridSnapshot(), column);
    const int generation = ++view.columnFillGeneration[(size_t) column];
    view.columnFillBusy[(size_t) column] = true;
    view.repaint();
    quillo::ui::gridjobs::startColumnFill (view.destroyedFlag, view.library.getDatabaseFile(), std::move (plan), view.suggestionRotationPick,
                                           [this, column, generation] (const auto& results)
                                           { columnFillDone (column, generation, results); });
}

void GridSuggestions::columnFillDone (int column, int generation,
                                             const std::optional<std::array<std::vector<QuilloDatabase::SuggestionRecord>, 4>>& results)
{
    if (view.destroyedFlag->load() || generation != view.columnFillGeneration[(size_t) column])
        return;
    view.columnFillBusy[(size_t) column] = false;
    if (! results.has_value())
    {
        view.repaint();
        return;
    }
    const auto fresh = view.grid.getMidiStackGridSnapshot();
    for (int r = 0; r < 4; ++r)
    {
        const auto& list = (*results)[(size_t) r];
        if (list.empty() || fresh.cells[(size_t) r][(size_t) column].state != MidiStack::Cell::Empty)
            continue;
        const int chosen = quillo::ui::gridjobs::firstUnusedName (list, fresh, r, column);
        view.suggestionEntries[(size_t) r][(size_t) column] = { list, chosen, true };
        view.grid.setStackSuggestionCell (r, column, list[(size_t) chosen]);
    }
    view.refreshAfterMutation();
}

void GridSuggestions::clearColumnSuggestions (int column)
{
    if (! GridGeometry::inGrid (0, column))
        return;
    QuilloLog::write ("Grid click: column-fill-clear col=" + juce::String (column));
    ++view.columnFillGeneration[(size_t) column];
    for (int r = 0; r < 4; ++r)
    {
        auto& entry = view.suggestionEntries[(size_t) r][(size_t) column];
        if (entry.active)
            view.grid.clearStackCell (r, column);
        entry = {};
    }
    view.refreshAfterMutation();
}

void GridSuggestions::acceptSuggestion (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    const auto cell = view.snapshot.cells[(size_t) row][(size_t) column];
    if (cell.state != MidiStack::Cell::Suggestion)
        return;
    QuilloLog::write ("Grid suggestion: accept " + at (row, column));
    view.suggestionEntries[(size_t) row][(size_t) column] = {};
    view.grid.loadFileIntoGridCell (row, column, juce::File (cell.filePath), cell.dbId, cell.tempo, cell.key, 0.0, 0.0);
    view.refreshAfterMutation();
}

void GridSuggestions::cycleSuggestion (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    auto& entry = view.suggestionEntries[(size_t) row][(size_t) column];
    if (! entry.active || entry.suggestions.empty())
        return;
    entry.index = (entry.index + 1) % (int) entry.suggestions.size();
    QuilloLog::write ("Grid suggestion: cycle " + at (row, column) + " index=" + juce::String (entry.index));
    view.grid.setStackSuggestionCell (row, column, entry.suggestions[(size_t) entry.index]);
    view.refreshAfterMutation();
}

void GridSuggestions::rejectSuggestion (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    QuilloLog::write ("Grid suggestion: reject " + at (row, column));
    view.suggestionEntries[(size_t) row][(size_t) column] = {};
    view.grid.clearStackCell (row, column);
    view.refreshAfterMutation();
}

void GridSuggestions::resetSimilarEntry (int row, int column)
{
    // The generation runs on, so an answer to a query from before the reset never matches.
    auto& entry = view.similarEntries[(size_t) row][(size_t) column];
    const int generation = entry.generation + 1;
    entry = {};
    entry.generation = generation;
}

void GridSuggestions::advanceSimilarCell (int row, int column)
{
    if (! GridGeometry::inGrid (row, column))
        return;
    auto& entry = view.similarEntries[(size_t) row][(size_t) column];
    if (entry.ready && ! entry.candidates.empty())
    {
        std::set<int64_t> taken;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                const auto& cell = view.snapshot.cells[(size_t) r][(size_t) c];
                if ((r != row || c != column) && cell.state == MidiStack::Cell::Filled && cell.dbId > 0)
                    taken.insert (cell.dbId);
            }
        const int n = (int) entry.candidates.size();
        for (int k = 1; k <= n; ++k)
        {
            const int i = (entry.index + k) % n;
            const auto& candidate = entry.candidates[(size_t) i];
            if (candidate.id == entry.sourceId || taken.count (candidate.id) > 0
                || ! quillo::ui::gridjobs::usableFile (candidate.filePath))
                continue;
            entry.index = i;
            entry.currentId = candidate.id;
            QuilloLog::write ("Grid similar: load " + at (row, column) + " index=" + juce::String (i));
            view.grid.loadDroppedFileIntoCell (row, column, juce::File (candidate.filePath), candidate.id, 0.0, 0.0);
            view.refreshAfterMutation();
            return;
        }
        QuilloLog::write ("Grid similar: no valid candidate " + at (row, column));
        return;
    }
    if (entry.busy)
        return;
    const auto& cell = view.snapshot.cells[(size_t) row][(size_t) column];
    if (cell.state != MidiStack::Cell::Filled || (cell.dbId <= 0 && cell.tempo <= 0))
        return;
    const int generation = ++entry.generation;
    entry.busy = true;
    entry.ready = false;
    entry.sourceId = entry.currentId = cell.dbId;
    entry.sourcePath = cell.filePath;
    quillo::ui::gridjobs::SimilarQuery query { row, cell.tempo, cell.key, cell.dbId, {} };
    for (const auto& cells : view.snapshot.cells)
        for (const auto& each : cells)
            if (each.dbId > 0)
                query.excluded.push_back (each.dbId);
    quillo::ui::gridjobs::startSimilarQuery (view.destroyedFlag, view.library.getDatabaseFile(), std::move (query),
                                             [this, row, column, generation] (const auto& list)
                                             { similarQueryDone (row, column, generation, list); });
}

void GridSuggestions::similarQueryDone (int row, int column, int generation,
                                               const std::optional<std::vector<QuilloDatabase::SuggestionRecord>>& list)
{
    auto& entry = view.similarEntries[(size_t) row][(size_t) column];
    if (view.destroyedFlag->load() || generation != entry.generation)
        return;
    view.refresh();
    const auto& cell = view.snapshot.cells[(size_t) row][(size_t) column];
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
    advanceSimilarCell (row, column);
}
