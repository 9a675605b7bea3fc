/*
 * Builds the folder context menu from a snapshot and turns the chosen item id into a call on
 * FolderMenuActions. Both steps need the same snapshot, because ids in the genre and restore
 * ranges are offsets into its lists and would point to other entries in a different one. Root and
 * subfolder menus differ, and one id has a different meaning in each, so the dispatch checks
 * isSubfolder again before such entries act.
 */
#include "ui/fileops/FolderContextMenu.h"

#include "app/platform/DesktopOpen.h"

namespace quillo::ui
{
namespace
{
// Both ends of the range are inclusive, hence the + 1. Capping the count keeps a very long genre
// list from running into the ids of the next range.
int genreCount (const FolderMenuSnapshot& s, int first, int last) { return juce::jmin (s.genres.size(), last - first + 1); }

// The plural text appears only if the clicked folder belongs to a selection of several; a click
// outside the selection concerns that folder alone.
juce::String removeText (const FolderMenuSnapshot& s)
{
    const int n = s.selectionCount();
    if (n > 1 && s.isInSelection())
        return TRANS ("Remove %d Folders").replace ("%d", juce::String (n));
    return TRANS ("Remove Folder");
}

void removeFolder (const FolderMenuSnapshot& s, FolderMenuActions& actions)
{
    if (! s.isSubfolder)
    {
        // The selection can mix roots and subfolders, so ids and paths are passed on together.
        if (s.selectionCount() > 1 && s.isInSelection())
            return actions.showRemoveFolderConfirmation (s.selection.folderIds, s.selection.folderPathPrefixes);
        return actions.showRemoveFolderConfirmation (std::vector<juce::int64> { s.folderId }, std::vector<juce::String>());
    }
    if (s.selection.hasSubfolder (s.path))
        return actions.showRemoveFolderConfirmation (s.selection.folderIds, s.selection.folderPathPrefixes);
    // A subfolder is named by its path only: its folderId is the root's, and passing that would
    // ask to remove the root.
    actions.showRemoveFolderConfirmation (std::vector<juce::int64>(), std::vector<juce::String> { s.path });
}
} // namespace

// The two kinds are looked up separately because a subfolder carries its root's id and would
// otherwise count as selected whenever its root is.
bool FolderMenuSnapshot::isInSelection() const
{
    if (isSubfolder)
        return selection.hasSubfolder (path);
    return std::find (selection.folderIds.begin(), selection.folderIds.end(), folderId) != selection.folderIds.end();
}

juce::PopupMenu buildFolderContextMenu (const FolderMenuSnapshot& s, const std::function<void (juce::PopupMenu&)>& addTransposeMenu)
{
    using namespace FolderMenuId;
    juce::PopupMenu menu;
    menu.addItem (openInNewTab, TRANS ("Open in new tab"));
    menu.addSeparator();
    menu.addItem (pinToTop, TRANS ("Pin to top"));
    menu.addSeparator();
    menu.addItem (scan, TRANS ("Scan This Folder"));
    menu.addItem (reveal, quillo::platform::inFileManagerText (TRANS ("Open in {fileManager}")));
    menu.addItem (copyPath, TRANS ("Copy path to clipboard"));
    if (s.isSubfolder)
        menu.addItem (subfolderRemove, removeText (s));
    else
    {
        menu.addItem (changeLocation, TRANS ("Change Location..."));
        menu.addItem (rootRemove, removeText (s));
        const int excluded = juce::jmin (s.excludedSubfolders.size(), restoreLast - restoreFirst + 1);
        if (excluded > 0)
        {
            juce::PopupMenu restore;
            // With a single excluded subfolder, Restore All would do the same as the one entry
            // below it.
            if (excluded >= 2)
            {
                restore.addItem (restoreAll, TRANS ("Restore All (%d)").replace ("%d", juce::String (excluded)));
                restore.addSeparator();
            }
            // The id carries the index and the label shows the path relative to the root, so the
            // order here must stay that of excludedSubfolders.
            for (int i = 0; i < excluded; ++i)
                restore.addItem (restoreFirst + i, juce::File (s.excludedSubfolders[i]).getRelativePathFrom (s.folder));
            menu.addSubMenu (TRANS ("Restore Removed Subfolders"), restore);
        }
    }
    menu.addSeparator();
    // A negative folder id gets no drum entry at all.
    if (s.folderId >= 0)
        menu.addItem (s.isSubfolder ? subfolderDrum : rootDrum, s.isDrum ? TRANS ("Unmark as Drums") : TRANS ("Mark as Drums"));
    menu.addSeparator();
    menu.addItem (setType, TRANS ("Set Type..."));
    menu.addItem (renameFiles, TRANS ("Rename files in folder..."));
    menu.addItem (exportWithChanges, TRANS ("Export Folder with Transformations..."));

    juce::PopupMenu setGenre;
    for (int i = 0; i < genreCount (s, genreFirst, genreLast); ++i)
        setGenre.addItem (genreFirst + i, s.genres[i]);
    setGenre.addSeparator();
    setGenre.addItem (clearGenre, TRANS ("Clear Genre"));
    menu.addSubMenu (TRANS ("Set Genre"), setGenre);

    // The same genres appear a second time under another id range, which is how the dispatch tells
    // pinning from setting.
    juce::PopupMenu pinGenre;
    for (int i = 0; i < genreCount (s, pinGenreFirst, pinGenreLast); ++i)
        pinGenre.addItem (pinGenreFirst + i, s.genres[i]);
    menu.addSubMenu (TRANS ("Pin folder to Genre"), pinGenre);

    // Entries added here reach the transpose action only with ids from transposeFirst to
    // transposeLast, whose offset is the action number. An empty function adds nothing.
    if (addTransposeMenu)
        addTransposeMenu (menu);
    return menu;
}

void dispatchFolderMenuResult (int id, const FolderMenuSnapshot& s, FolderMenuActions& actions)
{
    using namespace FolderMenuId;
    using FilesAction = FolderMenuActions::FilesAction;
    if (id <= 0)
        return;
    if (id >= genreFirst && id <= genreLast)
    {
        // The range is wider than the list, so the index is checked as well: with three genres,
        // 200002 picks the last and 200003 does nothing.
        if (id - genreFirst < s.genres.size())
            actions.runFolderFilesAction (s, FilesAction::setGenre, s.genres[id - genreFirst]);
        return;
    }
    if (id >= pinGenreFirst && id <= pinGenreLast)
    {
        if (id - pinGenreFirst < s.genres.size())
            actions.showPinFolderToGenreOverlay (s.folder, s.genres[id - pinGenreFirst]);
        return;
    }
    if (id >= transposeFirst && id <= transposeLast)
        return actions.transposeFilesInFolder (s.path, id - transposeFirst, s.name);
    if (id >= restoreAll && id <= restoreLast)
    {
        if (s.isSubfolder || s.excludedSubfolders.isEmpty())
            return;
        // restoreAll lies one below restoreFirst, so it has to be handled before the subtraction,
        // which would give index -1.
        if (id == restoreAll)
            return actions.restoreExcludedSubfolders (s.folderId, s.excludedSubfolders);
        if (id - restoreFirst < s.excludedSubfolders.size())
            actions.restoreExcludedSubfolders (s.folderId, juce::StringArray (s.excludedSubfolders[id - restoreFirst]));
        return;
    }

    switch (id)
    {
        case openInNewTab:
        {
            // The new tab gets the clicked folder alone, whatever else is selected in the window.
            FolderSelection selection;
            if (! s.isSubfolder)
                selection.setSingleRoot (s.folderId);
            else if (s.path.isNotEmpty())
                selection.folderPathPrefixes.push_back (s.path);
            return actions.openFolderInNewTab (selection, s.name);
        }
        case pinToTop: return actions.pinFolderPathToTop (s.path);
        case scan: return actions.scanFolder (s.folder, s.folderId);
        case reveal: return actions.revealFolder (s.folder);
        case copyPath: return actions.copyFolderPath (s.path);
        // rootRemove and subfolderDrum are both 4, and two case labels of equal value would not
        // compile, so the folder's kind decides here.
        case rootRemove: // also subfolderDrum
            return s.isSubfolder ? actions.toggleFolderDrumMark (s) : removeFolder (s, actions);
        // void() gives both branches the type void and does nothing, so an id meant for the other
        // kind of folder is ignored.
        case rootDrum: return s.isSubfolder ? void() : actions.toggleFolderDrumMark (s);
        case changeLocation: return s.isSubfolder ? void() : actions.changeFolderLocation (s.folderId, s.folder);
        case subfolderRemove: return s.isSubfolder ? removeFolder (s, actions) : void();
        case clearGenre: return actions.runFolderFilesAction (s, FilesAction::clearGenre, juce::String());
        case setType: return actions.runFolderFilesAction (s, FilesAction::setType, juce::String());
        case renameFiles: return actions.renameFilesInFolder (s.path);
        case exportWithChanges: return actions.exportFolderWithChanges (s.folder);
        default: return;
    }
}
} // namespace quillo::ui
