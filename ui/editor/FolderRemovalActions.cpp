// Removing watched folders and excluding subfolders from the window.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/fileops/FolderRemovalPrompt.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace
{
// Drops the folder and everything below it from the selected paths. The added slash keeps siblings
// with a common beginning: removing "/Music/Drum" also drops "/Music/Drum/Kits" but leaves
// "/Music/Drums".
void eraseFolderFromSelection (FolderSelection& selection, const juce::String& rootPath)
{
    auto& paths = selection.folderPathPrefixes;
    paths.erase (std::remove_if (paths.begin(), paths.end(),
                                 [&] (const juce::String& p) { return p == rootPath || p.startsWith (rootPath + "/"); }),
                 paths.end());
}
} // namespace

void QuilloBrowseEditor::showRemoveFolderConfirmation (juce::int64 id) { showRemoveFolderConfirmation ({ id }, {}); }

// Asks once for watched folders and subfolders together, then removes the first and excludes the
// second. Nothing is asked during a library scan or when the prompt finds nothing to remove.
void QuilloBrowseEditor::showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths)
{
    auto& library = processorRef.getLibraryOperations();
    if (library.libraryOpen().isLibraryScanning())
        return;
    auto prompt = quillo::ui::buildFolderRemovalPrompt (library.getWatchedFolders(), ids, paths);
    if (prompt.total == 0)
        return;

    // The answer comes after this method has returned, so the callback takes copies of the folder
    // lists and checks the window before using it.
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    quillo::ui::QuilloMessageDialog::showOkCancel (
        this, prompt.title, prompt.message, TRANS ("Remove"), TRANS ("Cancel"),
        [safe, closed = closedFlag, roots = prompt.roots, subfolders = prompt.subfolders, total = prompt.total] (bool ok)
        {
            if (! ok || closed->load() || safe == nullptr)
                return;
            auto& editor = *safe;
            auto& removal = editor.processorRef.getLibraryOperations().removal();
            auto& selection = editor.live.folderSelection;
            // A copy of the selection, whereas selection refers to the live one that the loops
            // below edit. Comparing the two later shows whether this removal changed it.
            const auto before = selection;
            int done = 0;
            juce::String name;
            for (const auto& root : roots)
            {
                // A folder that could not be removed stays selected and is not counted, and the
                // remaining ones are still tried.
                if (! removal.removeWatchedFolder (root.id))
                    continue;
                ++done;
                name = quillo::ui::watchedFolderName (root);
                auto& rootIds = selection.folderIds;
                rootIds.erase (std::remove (rootIds.begin(), rootIds.end(), root.id), rootIds.end());
                eraseFolderFromSelection (selection, juce::File (root.folderPath).getFullPathName());
            }
            if (! subfolders.empty())
            {
                // Only what was written counts: a path that failed stays in the library.
                const int excluded = removal.excludeSubfolders (subfolders);
                if (excluded > 0)
                {
                    done += excluded;
                    name = juce::File (subfolders.back()).getFileName();
                    auto& prefixes = selection.folderPathPrefixes;
                    for (const auto& path : subfolders)
                        prefixes.erase (std::remove (prefixes.begin(), prefixes.end(), path), prefixes.end());
                }
            }

            if (done == 0)
                editor.showReceipt (TRANS ("Folder remove failed"), false);
            else
            {
                // Applies when this removal emptied the selection, not when it was empty before.
                // The chosen file and tree rows are cleared, and if no collection is active
                // either, the first collection row is selected so that the window still has
                // something to browse.
                if (selection.isEmpty() && ! before.isEmpty())
                {
                    editor.live.selectedFileId = 0;
                    editor.folderTree->clearSelectedItems();
                    if (editor.live.activeCollections.empty())
                        editor.collectionsList->selectRow (0, true, false);
                }
                if (selection.folderIds != before.folderIds || selection.folderPathPrefixes != before.folderPathPrefixes)
                    editor.persistActiveBrowseSource();
                // done can be below total: with three of four folders removed, the receipt gets 3,
                // 4 and the name of the last one handled.
                editor.showReceipt (quillo::ui::folderRemovalReceipt (done, total, name), false);
                editor.refreshFolders (! subfolders.empty());
                editor.refreshCollectionBuckets();
                editor.refreshFiles();
            }
            // Reached after success and failure alike, but not after a cancelled question.
            editor.updateLeftButtons();
        });
}
