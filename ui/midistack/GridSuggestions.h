#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// Column fills with suggested files and the similar-file browsing of one cell: the
// library queries run on window workers and answer by generation.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridSuggestions
{
public:
    GridSuggestions (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    void autoFillColumn (int column);
    void columnFillDone (int column, int generation,
                         const std::optional<std::array<std::vector<LibraryBrowse::SuggestionRecord>, 4>>& results);
    void clearColumnSuggestions (int column);
    void acceptSuggestion (int row, int column);
    void cycleSuggestion (int row, int column);
    void rejectSuggestion (int row, int column);
    void advanceSimilarCell (int row, int column);
    void similarQueryDone (int row, int column, int generation,
                           const std::optional<std::vector<LibraryBrowse::SuggestionRecord>>& list);

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
};
