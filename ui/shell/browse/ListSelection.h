#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
class BrowseSource;
class FileTableBox;
class FileTableModel;
struct WindowContext;

// The library file the transpose triggers act on: the last selected row; 0 for none
// and while the centre shows the galaxy (centerTab 1).
juce::int64 transposeTargetFileId (int centerTab, FileTableModel* model, const FileTableBox& table);

// The list's selected rows and the window's selected file: a row selected in the list
// becomes the selected file (the galaxy, the inspector and the audition follow), a
// galaxy pick or a followed file selects its row without a selection callback, and the
// keys step the selection. Works on the list the browse source shows.
//
// Threads: message thread.
class ListSelection
{
public:
    // selectionShown tells the banner the selection changed.
    ListSelection (WindowContext& context, BrowseSource& browseSource, std::function<void()> selectionShown);

    // A file selected in the list becomes the window's selected file.
    void applySelectionEffect (juce::int64 fileId);
    // A galaxy pick becomes the selected file, in the list when it is loaded there.
    void selectGalaxyPick (juce::int64 fileId);
    // Another area's file, selected in the list at the row it found.
    void selectFollowedRow (juce::int64 fileId, int row);
    // The row becomes the table's one selected row without a selection callback.
    void selectRowSilently (int row);
    // Adds the row (clamped to the table) to the selection and scrolls it into view;
    // false for an empty table.
    bool selectLibraryFileRow (int row);
    // A key's step of the selection, in the list view only.
    void stepListSelection (int action);

private:
    WindowContext& context;
    BrowseSource& browseSource;
    std::function<void()> selectionShown;

    JUCE_DECLARE_NON_COPYABLE (ListSelection)
};
} // namespace quillo::ui
