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

// What the chosen entries do, each called with the snapshot's own copies.
struct FolderMenuActions
{
    std::function<void (const FolderSelection&, const juce::String& title)> openInNewTab;
    std::function<void (const juce::String& path)> pinToTop;
    std::function<void (const juce::File&)> reveal;
    std::function<void (const juce::String& path)> copyPath;
    // What changes the folder in the library.
    struct Library
    {
        std::function<void (const juce::File&, juce::int64 id)> scan;
        std::function<void (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths)> remove;
        std::function<void (juce::int64 id, const juce::File&)> changeLocation;
        std::function<void (juce::int64 id, const juce::StringArray& paths)> restore;
        std::function<void (const FolderMenuSnapshot&)> toggleDrum;
        std::function<void (const juce::File&, const juce::String& genre)> pinToGenre;
    };
    // The genre and type actions: the genre is empty for Clear Genre and Set Type.
    enum class FilesAction { clearGenre, setGenre, setType };
    // What acts on the files under the folder.
    struct Files
    {
        std::function<void (const FolderMenuSnapshot&, FilesAction, const juce::String& genre)> filesAction;
        std::function<void (const juce::String& path)> renameFiles;
        std::function<void (const juce::File&)> exportWithChanges;
        std::function<void (const juce::String& path, int action, const juce::String& folderName)> transpose;
    };
    Library library;
    Files files;
};

// Runs the entry of `id`; 0, unknown ids, ids beyond their list and missing actions do nothing.
void dispatchFolderMenuResult (int id, const FolderMenuSnapshot& snapshot, const FolderMenuActions& actions);
} // namespace quillo::ui
