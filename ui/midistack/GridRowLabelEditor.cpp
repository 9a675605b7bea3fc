/*
 * Runs the in-place text field that renames a grid row. Opening lays a field over the row's label;
 * Return or loss of focus commits the text to the grid, Escape drops it, and both ways end in the
 * same teardown. The closing flag and the null test on labelEditor together let one edit end just
 * once, even when ending it sets off further events.
 */
#include "ui/midistack/GridRowLabelEditor.h"

#include "ui/midistack/GridPalette.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/session/StackRowNames.h"

using quillo::ui::uiFont;

// The row indexes the snapshot without a check, so the caller must pass a valid one.
void GridRowLabelEditor::openRowLabelEditor (int row)
{
    editingRow = row;
    closing = false;
    labelEditor = std::make_unique<juce::TextEditor>();
    auto& field = *labelEditor;
    field.setBounds (view.geometry().rowLabelArea (row));
    field.setFont (uiFont (13.0f, juce::Font::bold));
    field.setJustification (juce::Justification::centredLeft);
    field.setInputRestrictions (16);
    field.setMultiLine (false);
    field.setReturnKeyStartsNewLine (false);
    field.setSelectAllWhenFocused (true);
    const auto accent = GridPalette::rowAccentColour (row);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a1a1a));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::highlightColourId, GridPalette::atAlpha (accent, 0x73));
    field.setColour (juce::TextEditor::outlineColourId, accent);
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field.setText (quillo::ui::shownStackRowLabel (row, model.snapshot().rows[(size_t) row].label), false);
    // Each callback holds its own copy of the flag and tests it before touching this, so an event
    // that comes after the flag is set does nothing.
    const auto flag = parts.destroyedFlag;
    field.onReturnKey = [this, flag]
    {
        if (! flag->load())
            commitRowLabelEdit();
    };
    field.onEscapeKey = [this, flag]
    {
        if (! flag->load())
            cancelRowLabelEdit();
    };
    field.onFocusLost = [this, flag]
    {
        if (! flag->load())
            commitRowLabelEdit();
    };
    view.addAndMakeVisible (field);
    // JUCE asserts when a component that is not showing grabs the keyboard focus.
    if (view.isShowing())
        field.grabKeyboardFocus();
    field.selectAll();
}

void GridRowLabelEditor::cancelRowLabelEdit()
{
    if (closing || labelEditor == nullptr)
        return;
    closing = true;
    teardownRowLabelEditor();
    view.repaint();
}

void GridRowLabelEditor::commitRowLabelEdit()
{
    if (closing || labelEditor == nullptr)
        return;
    // Set before setRowLabel, so a focus loss during that call returns at the guard and does not
    // commit a second time.
    closing = true;
    const auto text = labelEditor->getText();
    if (editingRow >= 0 && editingRow < 4)
    {
        // A default name confirmed as shown keeps its stored form, so routing still knows it.
        const auto& stored = model.snapshot().rows[(size_t) editingRow].label;
        parts.grid.setRowLabel (editingRow, text == quillo::ui::shownStackRowLabel (editingRow, stored) ? stored : text);
    }
    teardownRowLabelEditor();
    view.refresh();
}

void GridRowLabelEditor::teardownRowLabelEditor()
{
    if (labelEditor != nullptr)
    {
        // The callbacks go before the field is hidden, because hiding a focused field takes its
        // focus and would call back into the commit.
        labelEditor->onReturnKey = nullptr;
        labelEditor->onEscapeKey = nullptr;
        labelEditor->onFocusLost = nullptr;
        labelEditor->setVisible (false);
        // Never destroyed here: this may run inside the editor's own key or focus callback.
        std::shared_ptr<juce::TextEditor> retired (labelEditor.release());
        juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
        // The editor goes with the posted call whether or not the grid is still there to repaint.
        quillo::ui::WindowWorkers::postIfAlive ({ parts.windowLifetime, parts.destroyedFlag },
                                                [retired, safe]
                                                {
                                                    if (safe != nullptr)
                                                        safe->repaint();
                                                });
    }
    editingRow = -1;
    // Cleared for the next edit; a late commit or cancel now stops at the null labelEditor.
    closing = false;
}

// Silences the field but, unlike the teardown, neither hides nor releases it and leaves editingRow
// as it is.
void GridRowLabelEditor::detachEditor()
{
    if (labelEditor == nullptr)
        return;
    labelEditor->onReturnKey = nullptr;
    labelEditor->onEscapeKey = nullptr;
    labelEditor->onFocusLost = nullptr;
}
