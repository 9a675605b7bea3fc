// The browse table's live cells, bound by the model and driven through their own
// mouse handlers.
#include "ui/browse/FileTableCellComponents.h"

#include "tests/support/MouseEvents.h"
#include "tests/support/ScopedTranslation.h"
#include "ui/browse/FileTableCells.h"

#include <gtest/gtest.h>

#include <memory>

namespace Cells = quillo::ui::FileTableCells;
using quillo::ui::FileTableModel;
using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;

namespace
{
// Builds a row with just a few fields set; the others keep their defaults, and id 0 stands for a
// row without a file.
LibraryBrowse::BrowseRow rowOf (std::int64_t id, juce::String description = {}, juce::String path = {})
{
    LibraryBrowse::BrowseRow row;
    row.id = id;
    row.description = std::move (description);
    row.filePath = std::move (path);
    return row;
}

// Binds a cell through the model, as the table does, and takes ownership of it.
template <typename Cell>
std::unique_ptr<Cell> bound (FileTableModel& model, int row, int column, std::unique_ptr<Cell> existing = {})
{
    // release() hands the old cell to the model, which may give the same one back or replace it.
    // Either way the caller owns the result through the returned pointer; a cell of another class
    // gives null and a failure.
    auto* cell = model.refreshComponentForCell (row, column, false, existing.release());
    auto* typed = dynamic_cast<Cell*> (cell);
    EXPECT_NE (typed, nullptr);
    return std::unique_ptr<Cell> (typed);
}
} // namespace

TEST (FileTableCellComponents, EachColumnGetsItsOwnComponentAndTheRestNone)
{
    FileTableModel model;
    model.rows().setLocalRows ({ rowOf (1) });
    model.rows().setTotal (1, false);
    struct Case
    {
        int column;
        bool (*is) (juce::Component*);
    };
    for (const auto& c : { Case { Cells::play, [] (juce::Component* x) { return dynamic_cast<FileTableModel::PlayCell*> (x) != nullptr; } },
                           Case { Cells::type, [] (juce::Component* x) { return dynamic_cast<FileTableModel::TypeCell*> (x) != nullptr; } },
                           Case { Cells::dragHandle, [] (juce::Component* x) { return dynamic_cast<FileTableModel::DragHandleCell*> (x) != nullptr; } },
                           Case { Cells::comments, [] (juce::Component* x) { return dynamic_cast<FileTableModel::NotesCell*> (x) != nullptr; } },
                           Case { Cells::octave, [] (juce::Component* x) { return dynamic_cast<FileTableModel::OctaveCellComponent*> (x) != nullptr; } },
                           Case { Cells::semitone, [] (juce::Component* x) { return dynamic_cast<FileTableModel::SemitoneCellComponent*> (x) != nullptr; } } })
    {
        std::unique_ptr<juce::Component> cell (model.refreshComponentForCell (0, c.column, false, nullptr));
        EXPECT_TRUE (c.is (cell.get())) << c.column;
        // Reused while of the right class.
        auto* same = cell.get();
        // Ownership goes to the model and comes back with the result, so the pointer is released
        // first and taken up again afterwards to delete the cell once.
        EXPECT_EQ (model.refreshComponentForCell (0, c.column, false, cell.release()), same);
        cell.reset (same);
    }
    // A column without a component never keeps one offered for reuse.
    EXPECT_EQ (model.refreshComponentForCell (0, Cells::name, false, new FileTableModel::PlayCell()), nullptr);
    EXPECT_EQ (model.refreshComponentForCell (0, Cells::rating, false, nullptr), nullptr);
}

// Follows one cell as it is bound to another row, edited and deleted. Each save must carry the id
// of the file the text was typed for, not of the row the cell shows next.
TEST (FileTableCellComponents, CommentsAreSavedForTheFileTheyWereTypedFor)
{
    FileTableModel model;
    model.rows().setLocalRows ({ rowOf (11, "old A"), rowOf (12, "text of B") });
    model.rows().setTotal (2, false);
    std::vector<std::pair<std::int64_t, juce::String>> saved;
    model.editHooks().onDescriptionChanged = [&] (std::int64_t id, const juce::String& text) { saved.emplace_back (id, text); };

    auto cell = bound<FileTableModel::NotesCell> (model, 0, Cells::comments);
    EXPECT_EQ (cell->editor.getText(), "old A");
    EXPECT_EQ (cell->editor.getTitle(), "Notes, row 1");
    // false suppresses the change message, so the text is an edit that nobody has been told of
    // yet.
    cell->editor.setText ("new A", false);
    // Binding to row 1 first saves the pending text under id 11 and then loads the text of file
    // 12; the other order would lose the edit or store it under the wrong id.
    cell = bound (model, 1, Cells::comments, std::move (cell));
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0], std::make_pair (std::int64_t { 11 }, juce::String ("new A")));
    EXPECT_EQ (cell->editor.getText(), "text of B");
    EXPECT_EQ (cell->fileId, 12);

    // Unchanged text saves nothing; the tooltip starts at 31 characters.
    cell->saveNotes();
    EXPECT_EQ (saved.size(), 1u);
    // setNotesText loads a text as if it came from the file, so it does not count as an edit and
    // nothing is saved. The 600 characters below are cut to 500.
    cell->setNotesText (juce::String::repeatedString ("x", 30));
    EXPECT_TRUE (cell->getTooltip().isEmpty());
    cell->setNotesText (juce::String::repeatedString ("x", 31));
    EXPECT_EQ (cell->getTooltip(), juce::String::repeatedString ("x", 31));
    cell->setNotesText (juce::String::repeatedString ("y", 600));
    EXPECT_EQ (cell->editor.getText().length(), 500);
    EXPECT_EQ (saved.size(), 1u);

    // A cell deleted with an edit in it still stores the edit.
    cell->editor.setText ("typed, then scrolled away", false);
    // The destructor saves through the model's hook, so the model must outlive the cell; here it
    // is declared first.
    cell.reset();
    ASSERT_EQ (saved.size(), 2u);
    EXPECT_EQ (saved[1], std::make_pair (std::int64_t { 12 }, juce::String ("typed, then scrolled away")));
}

TEST (FileTableCellComponents, ACommentBeingTypedIsSavedBeforeTheSelectionMovesOn)
{
    FileTableModel model;
    model.rows().setLocalRows ({ rowOf (11, "old A"), rowOf (12, "text of B") });
    // Both hooks write to one list, because the order of save and selection is the point.
    juce::StringArray told;
    model.editHooks().onDescriptionChanged = [&] (std::int64_t id, const juce::String& text) { told.add ("saved " + juce::String (id) + " " + text); };
    model.tableHooks().onFileSelected = [&] (std::int64_t id) { told.add ("selected " + juce::String (id)); };
    juce::TableListBox table ("Files", &model);
    table.updateContent();

    // A press on the cell opens its editor; the typed text has not lost its focus yet.
    auto cell = bound<FileTableModel::NotesCell> (model, 0, Cells::comments);
    cell->setBounds (0, 0, 180, 28);
    cell->mouseDown (mouseEventAt (*cell, { 1.0f, 1.0f }));
    cell->editor.setText ("new A", false);
    // Selects row 1 by code while the editor of row 0 still holds unsaved text. That text has to
    // be stored under id 11 before the selection of 12 is reported.
    table.selectRow (1);
    EXPECT_EQ (told, juce::StringArray ({ "saved 11 new A", "selected 12" }));
    table.setModel (nullptr);
}

TEST (FileTableCellComponents, OffsetChevronsStopAtTheirRange)
{
    FileTableModel model;
    auto high = rowOf (21);
    // 7 lies beyond the octave limit and -11 is the lowest semitone, so each cell starts at one
    // end of its range.
    high.octaveOffset = 7;
    high.semitoneOffset = -11;
    model.rows().setLocalRows ({ high, rowOf (0) });
    model.rows().setTotal (2, false);
    std::vector<std::pair<std::int64_t, int>> changes;
    model.editHooks().onOctaveChanged = [&] (std::int64_t id, int value) { changes.emplace_back (id, value); };
    // Both hooks share one list; adding -100 marks semitone changes, so -10 is logged as -110.
    model.editHooks().onSemitoneChanged = [&] (std::int64_t id, int value) { changes.emplace_back (id, -100 + value); };

    auto octave = bound<FileTableModel::OctaveCellComponent> (model, 0, Cells::octave);
    EXPECT_EQ (octave->label.getText(), "+4");
    EXPECT_FALSE (octave->upButton.isEnabled());
    EXPECT_TRUE (octave->downButton.isEnabled());
    EXPECT_EQ (octave->upButton.getTitle(), "Octave up, row 1");
    // triggerClick() posts its click, so the message loop runs for 20 ms to let it arrive; the
    // disabled button must ignore it. step (1) then tries the same limit without the button.
    octave->upButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    octave->step (1);
    EXPECT_TRUE (changes.empty());
    // Steps start from the shown, limited value: +4 goes to 3, instead of the stored 7 going to 6.
    octave->step (-1);
    EXPECT_EQ (changes.back(), std::make_pair (std::int64_t { 21 }, 3));
    EXPECT_EQ (octave->label.getText(), "+3");

    auto semitone = bound<FileTableModel::SemitoneCellComponent> (model, 0, Cells::semitone);
    EXPECT_EQ (semitone->label.getText(), "-11");
    EXPECT_FALSE (semitone->downButton.isEnabled());
    EXPECT_EQ (semitone->getTooltip(), "Source semitone shift (applied before Key Shift)");
    semitone->step (1);
    EXPECT_EQ (changes.back(), std::make_pair (std::int64_t { 21 }, -100 - 10));

    // A row without a file shows the change but reports none.
    const auto before = changes.size();
    semitone = bound (model, 1, Cells::semitone, std::move (semitone));
    EXPECT_EQ (semitone->label.getText(), "0");
    semitone->step (1);
    EXPECT_EQ (semitone->label.getText(), "+1");
    EXPECT_EQ (changes.size(), before);
}

TEST (FileTableCellComponents, TheDragHandleStartsOneDragPastFivePixels)
{
    juce::TemporaryFile temp (".mid");
    ASSERT_TRUE (temp.getFile().replaceWithText ("x"));
    FileTableModel model;
    model.rows().setLocalRows ({ rowOf (31, {}, temp.getFile().getFullPathName()) });
    model.rows().setTotal (1, false);
    int drags = 0;
    model.playbackHooks().onDragStarted = [&] (int row, const juce::File& file, std::int64_t id)
    {
        ++drags;
        EXPECT_EQ (row, 0);
        EXPECT_EQ (file, temp.getFile());
        EXPECT_EQ (id, 31);
    };
    auto handle = bound<FileTableModel::DragHandleCell> (model, 0, Cells::dragHandle);
    handle->setSize (40, 28);
    const juce::Point<float> down (10.0f, 10.0f);
    handle->mouseDown (mouseEventAt (*handle, down));
    // From x 10 to 15 is exactly 5 px and still a press; 16 makes it 6 and starts the drag. The
    // move to 30 belongs to the same press and must not start another.
    handle->mouseDrag (mouseEventFrom (*handle, down, { 15.0f, 10.0f }));
    EXPECT_EQ (drags, 0);
    EXPECT_TRUE (handle->pressed);
    handle->mouseDrag (mouseEventFrom (*handle, down, { 16.0f, 10.0f }));
    handle->mouseDrag (mouseEventFrom (*handle, down, { 30.0f, 10.0f }));
    EXPECT_EQ (drags, 1);
    handle->mouseUp (mouseEventFrom (*handle, down, { 30.0f, 10.0f }));

    // A folder never starts a drag.
    model.rows().mutableRowAt (0)->filePath = temp.getFile().getParentDirectory().getFullPathName();
    // The cell is bound again after the row changes, as the table does when it refreshes its
    // cells.
    handle = bound (model, 0, Cells::dragHandle, std::move (handle));
    handle->mouseDown (mouseEventAt (*handle, down));
    handle->mouseDrag (mouseEventFrom (*handle, down, { 30.0f, 10.0f }));
    EXPECT_EQ (drags, 1);
}

TEST (FileTableCellComponents, PlayAndTypeClicksReportRowsMenusAndPlays)
{
    FileTableModel model;
    model.rows().setLocalRows ({ rowOf (41) });
    model.rows().mutableRowAt (0)->classification = "drums;bass";
    model.rows().setTotal (1, false);
    juce::StringArray calls;
    model.tableHooks().onRowClicked = [&] (int row, juce::ModifierKeys, bool up) { calls.add ("row " + juce::String (row) + (up ? " up" : " down")); };
    model.tableHooks().onContextMenu = [&] (int row, juce::Point<int>) { calls.add ("menu " + juce::String (row)); };
    model.playbackHooks().onPlayClicked = [&] (std::int64_t id, juce::ModifierKeys mods) { calls.add ("play " + juce::String (id) + (mods.isShiftDown() ? " shift" : "")); };
    model.editHooks().onTypeCellClicked = [&] (int row, juce::Rectangle<int>) { calls.add ("type " + juce::String (row)); };
    model.editHooks().onShowTypeMenu = [&] { calls.add ("type menu"); };

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    auto play = bound<FileTableModel::PlayCell> (model, 0, Cells::play);
    play->setSize (30, 28);
    // The right click reports row and menu and does not play. The shift click plays with its
    // modifiers and reports no row click.
    for (const auto mods : { right, shift })
    {
        play->mouseDown (mouseEventAt (*play, { 15, 14 }, mods));
        play->mouseUp (mouseEventAt (*play, { 15, 14 }, mods));
    }
    EXPECT_EQ (calls.joinIntoString (", "), "row 0 down, menu 0, row 0 up, play 41 shift");

    calls.clear();
    auto type = bound<FileTableModel::TypeCell> (model, 0, Cells::type);
    type->setSize (80, 28);
    EXPECT_EQ (type->textGetter(), "Drums, Bass");
    // Shift opens the type menu instead of clicking the row: first the row and cell area are
    // reported, then the menu is requested. Right and plain clicks pass through as row clicks, and
    // the right one asks for the context menu between press and release.
    for (const auto mods : { shift, right, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) })
    {
        type->mouseDown (mouseEventAt (*type, { 15, 14 }, mods));
        type->mouseUp (mouseEventAt (*type, { 15, 14 }, mods));
    }
    EXPECT_EQ (calls.joinIntoString (", "), "type 0, type menu, row 0 down, menu 0, row 0 up, row 0 down, row 0 up");
}

TEST (FileTableCellComponents, TypeTextNamesEveryType)
{
    struct Case
    {
        juce::String stored;
        juce::String shown;
    };
    // Types are split at semicolons and trimmed, and empty parts are dropped, so the three parts
    // of the odd thing case give one name. With no name left the cell shows a dash.
    for (const auto& c : { Case { "drums;bass", "Drums, Bass" }, Case { "arpeggios", "Arp" }, Case { " odd thing ;; ", "odd thing" },
                           Case { "", "-" } })
    {
        auto row = rowOf (1);
        row.classification = c.stored;
        EXPECT_EQ (Cells::displayTypeFor (row), c.shown) << c.stored;
    }

    // A file that counts as a song says so last, without "song" stored (the type menu
    // ticks only what is stored).
    auto song = rowOf (2);
    song.classification = "drums;bass";
    song.trackCount = 4;
    EXPECT_EQ (Cells::displayTypeFor (song), "Drums, Bass, Song");
    // trackCount is still 4, yet a stored song is not named twice and keeps its place at the
    // front.
    song.classification = "song;drums";
    EXPECT_EQ (Cells::displayTypeFor (song), "Song, Drums");

    // The names read in the shown language; a token that is no type stays as stored.
    const quillo::test::ScopedTranslation german ("\"Chord\" = \"Akkord\"\n");
    auto row = rowOf (3);
    // Matching ignores case, and repeated types are not merged: chord and Chord both give Akkord.
    row.classification = "chord;Chord;odd";
    EXPECT_EQ (Cells::displayTypeFor (row), "Akkord, Akkord, odd");
}
