#include "ui/midistack/GridCommands.h"

#include "ui/midistack/GridRowVariations.h"
#include "ui/midistack/GridSuggestions.h"

bool GridCommands::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        bool any = false;
        for (const auto& [r, c] : view.selectedCells)
            any = any || view.cellFilled (r, c);
        if (! any)
            return false;
        view.pushStackUndoWithOverlays();
        const auto cells = view.selectedCells;
        for (const auto& [r, c] : cells)
            if (view.cellFilled (r, c))
                view.grid.clearStackCell (r, c);
        view.selectedCells.clear();
        view.refreshAfterMutation();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        if (view.learnModeOn())
        {
            if (view.controller->getLearnState().learning)
                view.controller->cancelLearning();
            else
                view.controller->exitLearnMode();
            view.repaint();
        }
        else if (! view.selectedCells.empty())
        {
            view.selectedCells.clear();
            view.repaint();
        }
        else
        {
            stopEverything();
        }
        return true;
    }
    const bool isZ = code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'z';
    if (isZ && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier))
    {
        undoLastEdit();
        return true;
    }
    return false;
}

void GridCommands::undoLastEdit()
{
    if (! view.grid.hasUndoSnapshot())
        return;
    for (auto& flag : view.rowVariationCancelFlags)
        if (flag != nullptr)
            flag->store (true);
    if (view.grid.applyUndoSnapshot())
    {
        if (view.undoRerollInfo.has_value())
            view.rerollInfo = std::move (*view.undoRerollInfo);
        view.undoRerollInfo.reset();
        view.grid.republishActiveScene();
    }
    view.refreshAfterMutation();
}

void GridCommands::clearRowFromButton (int row)
{
    view.pushStackUndoWithOverlays();
    view.rowVariations->resetRowJobs (row);
    for (int c = 0; c < 4; ++c)
    {
        view.suggestionEntries[(size_t) row][(size_t) c] = {};
        view.suggestions->resetSimilarEntry (row, c);
        view.suggestions->dropColumnFill (c);
        view.rerollInfo.erase ({ row, c });
        view.selectedCells.erase ({ row, c });
    }
    view.grid.clearStackRow (row);
    view.refreshAfterMutation();
}

void GridCommands::clearGridFromButton()
{
    view.pushStackUndoWithOverlays();
    for (int r = 0; r < 4; ++r)
        view.rowVariations->resetRowJobs (r);
    view.clearCellOverlays();
    view.grid.clearStackAll();
    view.refreshAfterMutation();
}

void GridCommands::stopEverything()
{
    view.grid.stopStackAndPanic();
    view.refresh();
}
