/*
 * Implements the live widgets inside the browse table's cells. refreshComponentForCell is the way
 * in: it picks a cell class by column, reuses or replaces the component the table offers, and
 * binds it to a row. Binding overwrites the row, file id and hooks, so one component serves
 * different rows in turn, and a row that isn't loaded is bound with id 0. The Comments cell can
 * hold unsaved typing between bindings and commits it before it changes file. Some cells keep a
 * reference or pointer to the model, so the model must outlive them.
 */
#include "ui/browse/FileTableCellComponents.h"

#include "core/analysis/MidiClassification.h"
#include "ui/browse/FileTableCells.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace Cells = FileTableCells;

namespace
{
juce::Colour drumsAccent()
{
    // Finds the colour by type name, ignoring case. Without such a type the result is the same
    // orange that the play icon normally uses.
    for (const auto& info : MidiClassification::getAllTypes())
        if (info.name.equalsIgnoreCase ("drums"))
            return juce::Colour (info.accentColour);
    return juce::Colour (0xffff8c00);
}

bool isTypeShiftClick (const juce::ModifierKeys& mods)
{
    // Ctrl and the right button are excluded so that Ctrl+Shift clicks and context clicks still go
    // through the ordinary row handling.
    return mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isRightButtonDown();
}

template <typename Cell>
Cell* reuseOrCreate (juce::Component* existing)
{
    // The table hands over ownership of the old component, so one of another class has to be
    // deleted here. A null pointer fails the cast, its delete does nothing, and a new cell is
    // made.
    if (auto* same = dynamic_cast<Cell*> (existing))
        return same;
    delete existing;
    return new Cell();
}
} // namespace

//==== Binding =====================================================================
juce::Component* FileTableModel::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // Null for a row that isn't loaded. The cell is still created and bound, with id 0 and empty
    // contents.
    const auto* loaded = tableRows.rowAt (row);
    switch (columnId)
    {
        case Cells::play:
        {
            auto* cell = reuseOrCreate<PlayCell> (existing);
            cell->bind (*this, row, loaded != nullptr ? loaded->id : 0);
            return cell;
        }
        case Cells::type:
        {
            auto* cell = reuseOrCreate<TypeCell> (existing);
            cell->bind (*this, row, loaded);
            return cell;
        }
        case Cells::dragHandle:
        {
            auto* cell = reuseOrCreate<DragHandleCell> (existing);
            cell->bind (*this, row, loaded);
            return cell;
        }
        case Cells::comments:
        {
            auto* cell = reuseOrCreate<NotesCell> (existing);
            cell->bind (*this, row, loaded);
            return cell;
        }
        case Cells::octave:
        {
            auto* cell = reuseOrCreate<OctaveCellComponent> (existing);
            cell->bind (*this, row, loaded);
            return cell;
        }
        case Cells::semitone:
        {
            auto* cell = reuseOrCreate<SemitoneCellComponent> (existing);
            cell->bind (*this, row, loaded);
            return cell;
        }
        // The remaining columns have no live component. The one passed in belongs to this method,
        // so returning null without deleting it would leak it.
        default: delete existing; return nullptr;
    }
}

//==== Play ========================================================================
void FileTableModel::PlayCell::bind (FileTableModel& model, int newRow, std::int64_t newFileId)
{
    row = newRow;
    fileId = newFileId;
    onRowClicked = model.tableHooks().onRowClicked;
    onPlayClicked = model.playbackHooks().onPlayClicked;
    onContextMenu = model.tableHooks().onContextMenu;
    isGmDrumsPreview = model.playbackHooks().isGmDrumsPreview;
    // These three look into the model each time they are called, so a repaint shows the present
    // playback state without a new binding. The hooks above are copies and change only when the
    // cell is bound again.
    auditionFileId = [&model] { return model.playback.auditionFileId; };
    armedFileId = [&model] { return model.playback.armedFileId; };
    pulsePhase = [&model] { return model.playback.pulsePhase; };
    pictures = &model.cellPictures;
}

void FileTableModel::PlayCell::paint (juce::Graphics& g)
{
    Cells::PlayState state;
    state.playing = auditionFileId && auditionFileId() == fileId;
    state.armed = armedFileId && armedFileId() == fileId;
    state.active = state.playing || state.armed;
    state.pulsePhase = pulsePhase ? pulsePhase() : 0.0f;
    // paint has no mouse event to take modifiers from, so Shift is read from the live keyboard
    // state. It affects only the cell under the pointer.
    const bool drums = (isGmDrumsPreview && isGmDrumsPreview())
                       || (hovered && juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
    state.accent = drums ? drumsAccent() : juce::Colour (0xffff8c00);
    // Centres the 18 px icon with integer division, which keeps the position on whole pixels as
    // the cached picture requires. A 30 by 28 cell gives 6 and 5.
    Cells::paintPlayIcon (g, (float) ((getWidth() - 18) / 2), (float) ((getHeight() - 18) / 2), state, pictures);
}

void FileTableModel::PlayCell::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void FileTableModel::PlayCell::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FileTableModel::PlayCell::mouseDown (const juce::MouseEvent& e)
{
    repaint();
    // A Shift click leaves the row selection alone. It still reaches onPlayClicked on release,
    // with its modifiers.
    if (! e.mods.isShiftDown() && onRowClicked)
        onRowClicked (row, e.mods, false);
    if (e.mods.isPopupMenu() && onContextMenu)
        onContextMenu (row, e.getScreenPosition());
}

void FileTableModel::PlayCell::mouseUp (const juce::MouseEvent& e)
{
    repaint();
    if (! e.mods.isShiftDown() && onRowClicked)
        onRowClicked (row, e.mods, true);
    // The context menu was already requested on the press, so the release of that click must not
    // start playback.
    if (e.mods.isPopupMenu())
        return;
    if (onPlayClicked)
        onPlayClicked (fileId, e.mods);
}

//==== Drag handle =================================================================
void FileTableModel::DragHandleCell::bind (FileTableModel& model, int newRow, const BrowseRow* loaded)
{
    row = newRow;
    // An unloaded row leaves the path empty, and mouseDrag refuses to start a drag without a path.
    filePath = loaded != nullptr ? loaded->filePath : juce::String();
    fileId = loaded != nullptr ? loaded->id : 0;
    onDragStarted = model.playbackHooks().onDragStarted;
}

void FileTableModel::DragHandleCell::paint (juce::Graphics& g)
{
    if (pressed)
        g.setColour (juce::Colour (0xffff8c00));
    else if (hovered)
        g.setColour (juce::Colours::lightgrey.overlaidWith (juce::Colours::orange.withAlpha (0.6f)));
    else
        g.setColour (juce::Colour (0xff8a8a8a));
    // Six 5 px squares in a centred 26 px box, two across and three down. The 7 px pitch leaves
    // gaps of 2 px.
    const float x0 = (float) ((getWidth() - 26) / 2), y0 = (float) ((getHeight() - 26) / 2);
    for (const float dx : { 7.0f, 14.0f })
        for (const float dy : { 3.5f, 10.5f, 17.5f })
            g.fillRect (x0 + dx, y0 + dy, 5.0f, 5.0f);
}

void FileTableModel::DragHandleCell::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void FileTableModel::DragHandleCell::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    // dragging is left as it is, since only a press or a release resets it. Clearing it here would
    // let one press start a second drag.
    pressed = false;
    repaint();
}

void FileTableModel::DragHandleCell::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    dragging = false;
    repaint();
}

void FileTableModel::DragHandleCell::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    dragging = false;
    repaint();
}

void FileTableModel::DragHandleCell::mouseDrag (const juce::MouseEvent& e)
{
    // Movement under 6 px still counts as a click. The dragging flag limits a press to one
    // onDragStarted call, although mouseDrag arrives for every further movement.
    if (dragging || e.getDistanceFromDragStart() < 6 || filePath.isEmpty())
        return;
    const juce::File file (filePath);
    // The row's path may no longer exist on disk. dragging is still false at this point, so a
    // later movement in the same press checks again.
    if (! file.existsAsFile())
        return;
    pressed = false;
    // Set before the hook runs, so that a mouseDrag delivered while the hook is working returns at
    // once.
    dragging = true;
    repaint();
    if (onDragStarted)
        onDragStarted (row, file, fileId);
}

//==== Comments ====================================================================
FileTableModel::NotesCell::NotesCell()
{
    editor.setMultiLine (false, false);
    editor.setReturnKeyStartsNewLine (false);
    // saveNotes and setNotesText cut to the same limit, so the committed text can't exceed it
    // either.
    editor.setInputRestrictions (kCommentMaxChars, {});
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setFont (uiFont (13.0f));
    editor.onReturnKey = [this]
    {
        // Saving comes first. Moving the focus then fires onFocusLost, whose own saveNotes finds
        // nothing changed, so one Return reports the edit once.
        saveNotes();
        if (auto* parent = getParentComponent())
            parent->grabKeyboardFocus();
    };
    editor.onFocusLost = [this] { saveNotes(); };
    setOpaque (false);
    addAndMakeVisible (editor);
}

FileTableModel::NotesCell::~NotesCell()
{
    // A cell the table deletes (a column hidden, the table emptied) keeps what was typed.
    saveNotes();
}

void FileTableModel::NotesCell::bind (FileTableModel& owner, int newRow, const BrowseRow* loaded)
{
    model = &owner;
    const std::int64_t newId = loaded != nullptr ? loaded->id : 0;
    // Has to run while fileId still names the old file, or text typed for that file would be
    // reported under the new one.
    if (newId != fileId)
        saveNotes();
    row = newRow;
    fileId = newId;
    editor.setTitle ("Notes, row " + juce::String (row + 1));
    setNotesText (loaded != nullptr ? loaded->description : juce::String());
}

void FileTableModel::NotesCell::commit (const juce::String& text)
{
    // This is the baseline that saveNotes compares the editor with. Text below the tooltip minimum
    // clears the tooltip, so a reused cell doesn't keep the one from its previous row.
    committedText = text;
    setTooltip (text.length() >= kCommentTooltipMinChars ? text : juce::String());
}

void FileTableModel::NotesCell::saveNotes()
{
    const auto text = editor.getText().substring (0, kCommentMaxChars);
    if (text == committedText)
        return;
    // The baseline moves before the hook is called, so a second save triggered from inside the
    // hook sees equal text and returns.
    commit (text);
    // With id 0 there is no file to report to, and the text only becomes the new baseline.
    if (fileId > 0 && model != nullptr && model->editHooks().onDescriptionChanged)
        model->editHooks().onDescriptionChanged (fileId, text);
}

void FileTableModel::NotesCell::setNotesText (const juce::String& text)
{
    if (editor.getText().isNotEmpty() && editor.getText() != committedText)
        saveNotes();
    // The baseline and the editor receive the same shortened text, so the next saveNotes doesn't
    // report text that came from the model as a user's edit.
    commit (text.substring (0, kCommentMaxChars));
    editor.setText (committedText, juce::dontSendNotification);
}

void FileTableModel::NotesCell::resized()
{
    editor.setBounds (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4));
}

void FileTableModel::NotesCell::mouseDown (const juce::MouseEvent&)
{
    if (model != nullptr)
        model->editingNotesCell = this;
    editor.grabKeyboardFocus();
}

//==== Octave and Semitone =========================================================
OffsetCell::ChevronButton::ChevronButton (bool isUp) : juce::Button ({}), up (isUp)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void OffsetCell::ChevronButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The chevron's extent after margins of 5 px at the sides and 4 px above and below. A 20 by 14
    // button gives 10 by 6, so the up arrow runs from (5, 10) over (10, 4) to (15, 10).
    const float b = (float) juce::jmax (getWidth() - 10, 0), c = (float) juce::jmax (getHeight() - 8, 0);
    juce::Path p;
    if (up)
    {
        p.startNewSubPath (5.0f, c + 4.0f);
        p.lineTo (5.0f + b / 2.0f, 4.0f);
        p.lineTo (5.0f + b, c + 4.0f);
    }
    else
    {
        p.startNewSubPath (5.0f, 4.0f);
        p.lineTo (5.0f + b / 2.0f, c + 4.0f);
        p.lineTo (5.0f + b, 4.0f);
    }
    const float alpha = ! isEnabled() ? 0.3f : (highlighted || down ? 1.0f : 0.85f);
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

OffsetCell::OffsetCell (int range) : limit (range)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (uiFont (12.0f, juce::Font::bold));
    // Clicks on the number pass through the label to the cell behind it.
    label.setInterceptsMouseClicks (false, false);
    downButton.onClick = [this] { step (-1); };
    upButton.onClick = [this] { step (1); };
    addAndMakeVisible (label);
    addAndMakeVisible (downButton);
    addAndMakeVisible (upButton);
    // Needed for a fresh cell: bindOffset skips the display when the stored offset equals the
    // initial 0, and the label would stay blank.
    updateDisplay();
}

void OffsetCell::bindOffset (int newRow, std::int64_t newFileId, int stored, const juce::String& titleWord)
{
    row = newRow;
    upButton.setTitle (titleWord + " up, row " + juce::String (row + 1));
    downButton.setTitle (titleWord + " down, row " + juce::String (row + 1));
    fileId = newFileId;
    // Clamping changes only what is shown, since onChanged isn't called from here. With a limit of
    // 4, a stored 7 appears as +4.
    const int clamped = juce::jlimit (-limit, limit, stored);
    if (clamped != value)
    {
        value = clamped;
        updateDisplay();
    }
}

void OffsetCell::updateDisplay()
{
    label.setText (value > 0 ? "+" + juce::String (value) : juce::String (value), juce::dontSendNotification);
    // Each chevron goes dead at its own end of the range: at +4 of 4 only the down button works.
    downButton.setEnabled (value > -limit);
    upButton.setEnabled (value < limit);
}

void OffsetCell::step (int delta)
{
    const int next = value + delta;
    // The buttons are disabled at the ends already. This check keeps the range for other callers
    // of step as well.
    if (next < -limit || next > limit)
        return;
    value = next;
    updateDisplay();
    // Called last, so a hook that binds the cell again finds the new value already in place.
    if (onChanged && fileId > 0)
        onChanged (fileId, value);
}

void OffsetCell::resized()
{
    // The chevrons share a 20 px strip on the right. An odd height leaves its last pixel row
    // unused: 29 gives two buttons of 14.
    const int labelW = juce::jmax (0, getWidth() - 20), h = getHeight();
    label.setBounds (0, 0, labelW, h);
    upButton.setBounds (labelW, 0, 20, h / 2);
    downButton.setBounds (labelW, h / 2, 20, h / 2);
}

void FileTableModel::OctaveCellComponent::bind (FileTableModel& model, int newRow, const BrowseRow* loaded)
{
    bindOffset (newRow, loaded != nullptr ? loaded->id : 0, loaded != nullptr ? loaded->octaveOffset : 0, "Octave");
    onChanged = model.editHooks().onOctaveChanged;
}

FileTableModel::SemitoneCellComponent::SemitoneCellComponent() : OffsetCell (11)
{
    setTooltip (TRANS ("Source semitone shift (applied before Key Shift)"));
}

void FileTableModel::SemitoneCellComponent::bind (FileTableModel& model, int newRow, const BrowseRow* loaded)
{
    bindOffset (newRow, loaded != nullptr ? loaded->id : 0, loaded != nullptr ? loaded->semitoneOffset : 0, "Semitone");
    onChanged = model.editHooks().onSemitoneChanged;
}

//==== Type ========================================================================
void FileTableModel::TypeCell::bind (FileTableModel& model, int newRow, const BrowseRow* loaded)
{
    row = newRow;
    fileId = loaded != nullptr ? loaded->id : 0;
    cachedText = loaded != nullptr ? Cells::displayTypeFor (*loaded) : juce::String();
    // The row is looked up again at each paint, so a changed type shows without a new binding.
    // cachedText stands in once the row is no longer loaded. The closure uses both the model and
    // this cell, so it must not outlive either.
    textGetter = [&model, newRow, this]
    {
        const auto* now = model.rows().rowAt (newRow);
        return now != nullptr ? Cells::displayTypeFor (*now) : cachedText;
    };
    onRowClicked = model.tableHooks().onRowClicked;
    onContextMenu = model.tableHooks().onContextMenu;
    onTypeCellClicked = model.editHooks().onTypeCellClicked;
    onShowTypeMenu = model.editHooks().onShowTypeMenu;
}

void FileTableModel::TypeCell::paint (juce::Graphics& g)
{
    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (textGetter ? textGetter() : cachedText, juce::Rectangle<int> (6, 0, juce::jmax (getWidth() - 12, 0), juce::jmax (getHeight(), 0)),
                juce::Justification::centredLeft, true);
}

void FileTableModel::TypeCell::mouseDown (const juce::MouseEvent& e)
{
    // A Shift click is for editing the type and leaves the selection alone: the press passes the
    // cell's screen bounds on, and the release asks for the menu.
    if (isTypeShiftClick (e.mods))
    {
        if (onTypeCellClicked)
            onTypeCellClicked (row, getScreenBounds());
        return;
    }
    if (onRowClicked)
        onRowClicked (row, e.mods, false);
    if (e.mods.isPopupMenu() && onContextMenu)
        onContextMenu (row, e.getScreenPosition());
}

void FileTableModel::TypeCell::mouseUp (const juce::MouseEvent& e)
{
    // Tested again with the modifiers held at release, so letting go of Shift in between sends the
    // release to the row handling.
    if (isTypeShiftClick (e.mods))
    {
        if (onShowTypeMenu)
            onShowTypeMenu();
        return;
    }
    if (onRowClicked)
        onRowClicked (row, e.mods, true);
}
} // namespace quillo::ui
