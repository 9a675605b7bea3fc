#include "ui/midistack/GridRowLabelEditor.h"

#include "ui/midistack/GridPalette.h"
#include "ui/toolkit/QuilloFonts.h"

using quillo::ui::uiFont;

void GridRowLabelEditor::openRowLabelEditor (int row)
{
    view.editingLabelRow = row;
    view.rowLabelEditorClosing = false;
    view.rowLabelEditor = std::make_unique<juce::TextEditor>();
    auto& editor = *view.rowLabelEditor;
    editor.setBounds (view.geometry().rowLabelArea (row));
    editor.setFont (uiFont (13.0f, juce::Font::bold));
    editor.setJustification (juce::Justification::centredLeft);
    editor.setInputRestrictions (16);
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setSelectAllWhenFocused (true);
    const auto accent = GridPalette::rowAccentColour (row);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a1a1a));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::highlightColourId, GridPalette::atAlpha (accent, 0x73));
    editor.setColour (juce::TextEditor::outlineColourId, accent);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    editor.setText (view.snapshot.rows[(size_t) row].label, false);
    const auto flag = view.destroyedFlag;
    editor.onReturnKey = [this, flag]
    {
        if (! flag->load())
            commitRowLabelEdit();
    };
    editor.onEscapeKey = [this, flag]
    {
        if (! flag->load())
            cancelRowLabelEdit();
    };
    editor.onFocusLost = [this, flag]
    {
        if (! flag->load())
            commitRowLabelEdit();
    };
    view.addAndMakeVisible (editor);
    if (view.isShowing())
        editor.grabKeyboardFocus();
    editor.selectAll();
}

void GridRowLabelEditor::cancelRowLabelEdit()
{
    if (view.rowLabelEditorClosing || view.rowLabelEditor == nullptr)
        return;
    view.rowLabelEditorClosing = true;
    teardownRowLabelEditor();
    view.repaint();
}

void GridRowLabelEditor::commitRowLabelEdit()
{
    if (view.rowLabelEditorClosing || view.rowLabelEditor == nullptr)
        return;
    view.rowLabelEditorClosing = true;
    const auto text = view.rowLabelEditor->getText();
    if (view.editingLabelRow >= 0 && view.editingLabelRow < 4)
        view.grid.setRowLabel (view.editingLabelRow, text);
    teardownRowLabelEditor();
    view.refresh();
}

void GridRowLabelEditor::teardownRowLabelEditor()
{
    if (view.rowLabelEditor != nullptr)
    {
        view.rowLabelEditor->onReturnKey = nullptr;
        view.rowLabelEditor->onEscapeKey = nullptr;
        view.rowLabelEditor->onFocusLost = nullptr;
        view.rowLabelEditor->setVisible (false);
        // Never destroyed here: this may run inside the editor's own key or focus callback.
        std::shared_ptr<juce::TextEditor> retired (view.rowLabelEditor.release());
        juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
        juce::MessageManager::callAsync ([retired, safe, flag = view.destroyedFlag]
                                         {
                                             if (! flag->load() && safe != nullptr)
                                                 safe->repaint();
                                         });
    }
    view.editingLabelRow = -1;
    view.rowLabelEditorClosing = false;
}
