/*
 * Turns keys and button presses into edits of the stack grid. An edit takes the undo snapshot
 * first, because that must hold the state to return to, then changes the grid and refreshes the
 * view. Undo puts the grid back before the model's own part of the step.
 */
#include "ui/midistack/GridCommands.h"


bool GridCommands::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        // Without a filled cell in the selection the key stays unconsumed and no undo step is
        // spent.
        if (! model.anySelectedFilled())
            return false;
        view.pushStackUndoWithOverlays();
        const auto cells = model.selection();
        for (const auto& [r, c] : cells)
            if (model.cellFilled (r, c))
                parts.grid.clearStackCell (r, c);
        model.clearSelection();
        view.refreshAfterMutation();
        return true;
    }
    // Backs out one level per press: a running learn, then learn mode, then the selection, and at
    // last playback.
    if (code == juce::KeyPress::escapeKey)
    {
        if (view.learnModeOn())
        {
            if (parts.controller->getLearnState().learning)
                parts.controller->cancelLearning();
            else
                parts.controller->exitLearnMode();
            view.repaint();
        }
        else if (model.clearSelection())
        {
            view.repaint();
        }
        else
        {
            stopEverything();
        }
        return true;
    }
    const bool isZ = code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'z';
    // The modifiers must equal command alone, so command+shift+Z is not taken as undo.
    if (isZ && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier))
    {
        undoLastEdit();
        return true;
    }
    return false;
}

void GridCommands::undoLastEdit()
{
    if (! parts.grid.hasUndoSnapshot())
        return;
    model.cancelAllRowJobs();
    // The model follows only when the grid took its snapshot back, which keeps the two in step.
    if (parts.grid.applyUndoSnapshot())
    {
        model.restoreUndo();
        parts.grid.republishActiveScene();
    }
    view.refreshAfterMutation();
}

void GridCommands::clearRowFromButton (int row)
{
    view.pushStackUndoWithOverlays();
    model.restartRowJobs (row);
    model.clearRowOverlays (row);
    parts.grid.clearStackRow (row);
    view.refreshAfterMutation();
}

void GridCommands::clearGridFromButton()
{
    view.pushStackUndoWithOverlays();
    for (int r = 0; r < 4; ++r)
        model.restartRowJobs (r);
    model.clearCellOverlays();
    parts.grid.clearStackAll();
    view.refreshAfterMutation();
}

void GridCommands::stopEverything()
{
    parts.grid.stopStackAndPanic();
    view.refresh();
}
