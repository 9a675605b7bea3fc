#pragma once

#include "app/settings/FolderSelection.h"
#include "ui/fileops/FolderContextMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quillo::ui
{
class FolderTreeNode;
class FolderTreeRefresh;
class LibraryPort;
class QuilloFolderTree;
class SidebarPins;
class WatchedFolderEdits;
class WindowCommands;
struct WindowContext;

// A folder row's click and its context menu: what each entry does to the folder or to
// the files under it, with the bulk confirmation above 50 files and the card that pins a
// folder to a genre. Removal and relocation are the watched folders' own edits.
//
// Threads: message thread. Menu, confirmation and card answers check a weak reference to
// this object and the window's lifetime token first.
class FolderMenu : private FolderMenuActions
{
public:
    // The live folder selection is the one the menu's entries act on.
    FolderMenu (WindowContext& context, const FolderSelection& folderSelection, QuilloFolderTree& tree, FolderTreeRefresh& folders,
                WatchedFolderEdits& edits, SidebarPins& pins);
    ~FolderMenu() override;

    // The menu on a popup click, relocation on a missing root's badge.
    void rowClicked (FolderTreeNode& node, const juce::MouseEvent& e);
    void showMenu (FolderTreeNode& node);
    FolderMenuSnapshot snapshotFor (const FolderTreeNode& node) const;
    // The chosen entry; nothing once the window is closing.
    void chosen (int id, const FolderMenuSnapshot& snapshot);
    void showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genreName) override;
    const juce::PopupMenu& lastMenu() const noexcept { return lastFolderMenu; }

private:
    void openFolderInNewTab (const FolderSelection& selection, const juce::String& title) override;
    void pinFolderPathToTop (const juce::String& path) override;
    void revealFolder (const juce::File& folder) override;
    void copyFolderPath (const juce::String& path) override;
    void scanFolder (const juce::File& folder, juce::int64 id) override;
    void showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths) override;
    void changeFolderLocation (juce::int64 id, const juce::File& folder) override;
    void restoreExcludedSubfolders (juce::int64 folderId, const juce::StringArray& paths) override;
    void toggleFolderDrumMark (const FolderMenuSnapshot& snapshot) override;
    void runFolderFilesAction (const FolderMenuSnapshot& snapshot, FolderMenuActions::FilesAction action, const juce::String& genre) override;
    void renameFilesInFolder (const juce::String& path) override;
    void exportFolderWithChanges (const juce::File& folder) override;
    void transposeFilesInFolder (const juce::String& path, int action, const juce::String& folderName) override;
    // Asks in the confirmation slot (dropped while it is taken); the action runs on a later turn.
    void showBulkActionConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText, std::function<void()> action);

    WindowContext& context;
    LibraryPort& library;
    WindowCommands& commands;
    const FolderSelection& folderSelection;
    QuilloFolderTree& tree;
    FolderTreeRefresh& folders;
    WatchedFolderEdits& edits;
    SidebarPins& pins;
    juce::PopupMenu lastFolderMenu; // the folder menu shown last, for inspection

    JUCE_DECLARE_WEAK_REFERENCEABLE (FolderMenu)
    JUCE_DECLARE_NON_COPYABLE (FolderMenu)
};
} // namespace quillo::ui
