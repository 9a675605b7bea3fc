// A folder copied into a watched folder is shown in the tree once that folder's
// scan ended; the scan's end also recounts open subfolders and runs the smart import.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/sidebar/FolderCounts.h"
#include "ui/sidebar/FolderReveal.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/SmartImportOffer.h"

void QuilloBrowseEditor::wireFolderReveal()
{
    quillo::ui::FolderReveal::Hooks hooks;
    hooks.treeShown = [this] { return ! foldersCollapsed && ! leftCollapsed && folderTree != nullptr && folderTree->isVisible(); };
    hooks.rootItem = [this] { return folderTree->getRootItem(); };
    hooks.expandTo = [this] (const juce::String& path) { return folderRefresh->expandToFolderNode (folderTree->getRootItem(), path); };
    hooks.scrollIntoView = [this] (quillo::ui::FolderTreeNode& node) { folderTree->scrollToKeepItemVisible (&node); };
    hooks.now = [this] { return pollClock(); };
    folderReveal = std::make_unique<quillo::ui::FolderReveal> (folderRefresh->context, std::move (hooks));
}

void QuilloBrowseEditor::addPendingFolderReveal (juce::int64 folderId, const juce::String& path)
{
    if (folderReveal != nullptr)
        folderReveal->add (folderId, path);
}

void QuilloBrowseEditor::removePendingFolderReveal (juce::int64 folderId, const juce::String& path)
{
    if (folderReveal != nullptr)
        folderReveal->remove (folderId, path);
}

void QuilloBrowseEditor::onFolderScanFinished (juce::int64 folderId, bool completed, bool libraryChanged)
{
    // The folder refresh of the library change already recounted the roots it found changed.
    if (libraryChanged && folderRefresh->rootsToRecount.count (folderId) == 0 && folderCounts != nullptr)
        folderCounts->recountOpenSubfolders (folderId);
    if (folderReveal != nullptr)
        folderReveal->onFolderScanFinished (folderId, completed);
    if (smartImportOffer != nullptr)
        smartImportOffer->onFolderScanFinished (folderId, completed);
}
