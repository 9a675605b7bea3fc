#pragma once

#include "app/settings/FolderSelection.h"
#include "ui/session/ActiveCollection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class BrowseSource;
class CollectionsListBox;
class FolderQuestions;
class FolderRelocator;
class FolderTreeRefresh;
class LibraryPort;
class QuilloFolderTree;
class RootPresence;
class WindowCommands;
struct WindowContext;

// What changes the library's watched folders from the sidebar: adding a folder through
// the chooser, removing folders and excluding subfolders after a question, and relocating
// a missing folder. The live source drops what was removed through its setters.
//
// Threads: message thread. Dialog and chooser answers check a weak reference to this
// object and the window's lifetime token first.
class WatchedFolderEdits
{
public:
    // What the sidebar does after an edit; called on the message thread.
    struct Sidebar
    {
        std::function<void()> updateSectionButtons;
        std::function<void()> refreshCollectionBuckets;
    };

    // The relocation probes run on the presence checks' lane.
    WatchedFolderEdits (WindowContext& context, BrowseSource& source, QuilloFolderTree& tree, CollectionsListBox& collectionsList,
                        FolderTreeRefresh& folders, RootPresence& presence, Sidebar sidebar);
    ~WatchedFolderEdits();

    void showAddFolderDialog();
    void addFolderFromPath (const juce::File& folder);
    bool isAddFolderChooserOpen() const noexcept { return addFolderChooserOpen; }
    // Asks, then removes the watched folders and excludes the subfolders; nothing while a scan runs.
    void showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths);
    FolderRelocator& getFolderRelocator();
    void beginFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, bool tryVolumeCandidate);
    // The dialogs and choosers of the folder flows (tests put in their own).
    void setFolderQuestions (std::unique_ptr<FolderQuestions> questions);

private:
    void showReceipt (const juce::String& text);

    WindowContext& context;
    LibraryPort& library;
    WindowCommands& commands;
    // The live source, changed through its setters.
    BrowseSource& source;
    const std::vector<ActiveCollection>& activeCollections;
    const FolderSelection& folderSelection;
    QuilloFolderTree& tree;
    CollectionsListBox& collectionsList;
    FolderTreeRefresh& folders;
    RootPresence& presence;
    Sidebar sidebar;
    // Questions before the relocator that asks them.
    std::unique_ptr<FolderQuestions> folderQuestions;
    std::unique_ptr<FolderRelocator> folderRelocator;
    bool addFolderChooserOpen = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (WatchedFolderEdits)
    JUCE_DECLARE_NON_COPYABLE (WatchedFolderEdits)
};
} // namespace quillo::ui
