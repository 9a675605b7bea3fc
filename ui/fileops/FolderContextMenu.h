#pragma once

#include "app/settings/FolderSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The folder context menu's item ids. The genre entries of "Set Genre" and
// "Pin folder to Genre" and the restore entries have ranges of their own, so no
// number of genres or excluded subfolders reaches another entry's id.
namespace FolderMenuId
{
enum : int
{
    scan = 1,
    reveal = 2,
    copyPath = 3,
    rootRemove = 4,
    subfolderDrum = 4,
    rootDrum = 5,
    changeLocation = 6,
    subfolderRemove = 7,
    pinToTop = 50,
    openInNewTab = 51,
    clearGenre = 199,
    setType = 300,
    renameFiles = 301,
    exportWithChanges = 302,
    restoreAll = 5000,
    restoreFirst = 5001, // + index in the excluded subfolders
    restoreLast = 99999,
    transposeFirst = 100000, // + transpose action 0..5
    transposeLast = 100005,
    genreFirst = 200000, // + index in the enabled genres
    genreLast = 299999,
    pinGenreFirst = 300000, // + index in the enabled genres
    pinGenreLast = 399999
};
}

// Everything the menu and its result need, copied from the clicked row when the
// menu opens: the tree may be rebuilt while it is open.
struct FolderMenuSnapshot
{
    juce::File folder;
    juce::String path; // the folder's full path
    bool isSubfolder = false;
    juce::int64 folderId = 0; // a subfolder carries its root's id
    juce::String name;
    bool isDrum = false;
    juce::StringArray genres;             // enabled genres, in menu order
    juce::StringArray excludedSubfolders; // a root's, ascending
    FolderSelection selection;            // the window's folder selection

    // Roots plus subfolders in the selection.
    int selectionCount() const { return (int) (selection.folderIds.size() + selection.folderPathPrefixes.size()); }
    bool isInSelection() const;
};

// Texts translated (genre names and paths as they are); every entry enabled.
juce::PopupMenu buildFolderContextMenu (const FolderMenuSnapshot& snapshot,
                                        const std::function<void (juce::PopupMenu&)>& addTransposeMenu);

// What the chosen entries do, each called with the snapshot's own copies. The sidebar
// does them; the menu only maps its ids onto them.
class FolderMenuActions
{
public:
    // The genre and type actions: the genre is empty for Clear Genre and Set Type.
    enum class FilesAction { clearGenre, setGenre, setType };

    virtual ~FolderMenuActions() = default;

    virtual void openFolderInNewTab (const FolderSelection& selection, const juce::String& title) = 0;
    virtual void pinFolderPathToTop (const juce::String& path) = 0;
    virtual void revealFolder (const juce::File& folder) = 0;
    virtual void copyFolderPath (const juce::String& path) = 0;

    // What changes the folder in the library.
    virtual void scanFolder (const juce::File& folder, juce::int64 id) = 0;
    virtual void showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths) = 0;
    virtual void changeFolderLocation (juce::int64 id, const juce::File& folder) = 0;
    virtual void restoreExcludedSubfolders (juce::int64 id, const juce::StringArray& paths) = 0;
    virtual void toggleFolderDrumMark (const FolderMenuSnapshot& snapshot) = 0;
    virtual void showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genre) = 0;

    // What acts on the files under the folder.
    virtual void runFolderFilesAction (const FolderMenuSnapshot& snapshot, FilesAction action, const juce::String& genre) = 0;
    virtual void renameFilesInFolder (const juce::String& path) = 0;
    virtual void exportFolderWithChanges (const juce::File& folder) = 0;
    virtual void transposeFilesInFolder (const juce::String& path, int action, const juce::String& folderName) = 0;
};

// Runs the entry of `id`; 0, unknown ids and ids beyond their list do nothing.
void dispatchFolderMenuResult (int id, const FolderMenuSnapshot& snapshot, FolderMenuActions& actions);
} // namespace quillo::ui
