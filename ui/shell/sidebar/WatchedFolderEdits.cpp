/*
 * Carries out changes to the set of watched folders: removing roots or subfolders, relocating a
 * root and adding a new one. Each starts with a question to the user, and the answer arrives in a
 * callback that first checks the window's lifetime flag and a weak reference to this object, or,
 * for relocation, is handled by a helper built on first use. Successful removals and additions go
 * through the library first, and then the tree and section buttons are brought up to date.
 * Outcomes are reported to the user through one receipt command.
 */
#include "ui/shell/sidebar/WatchedFolderEdits.h"

#include "app/platform/UserFolders.h"
#include "app/platform/VolumeClassifier.h"
#include "master/libraryops/FolderRelocation.h"
#include "master/libraryops/FolderRemoval.h"
#include "master/libraryops/WatchedFolders.h"
#include "ui/fileops/FolderRemovalPrompt.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/FolderQuestions.h"
#include "ui/sidebar/FolderRelocate.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/RootPresence.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
namespace
{
// Drops the folder itself and everything beneath it from the selected paths. The added "/" keeps
// siblings with a common beginning apart: removing "/Music/House" also drops "/Music/House/Deep"
// but leaves "/Music/House2" selected.
void eraseFolderFromSelection (FolderSelection& selection, const juce::String& rootPath)
{
    auto& paths = selection.folderPathPrefixes;
    paths.erase (std::remove_if (paths.begin(), paths.end(),
                                 [&] (const juce::String& p) { return p == rootPath || p.startsWith (rootPath + "/"); }),
                 paths.end());
}
} // namespace

WatchedFolderEdits::WatchedFolderEdits (WindowContext& contextToUse, BrowseSource& sourceToUse, QuilloFolderTree& treeToUse,
                                        CollectionsListBox& collectionsListToUse, FolderTreeRefresh& foldersToUse, RootPresence& presenceToUse,
                                        Sidebar sidebarToUse)
    : context (contextToUse),
      library (context.library),
      commands (context.commands),
      source (sourceToUse),
      activeCollections (sourceToUse.get().activeCollections),
      folderSelection (sourceToUse.get().folderSelection),
      tree (treeToUse),
      collectionsList (collectionsListToUse),
      folders (foldersToUse),
      presence (presenceToUse),
      sidebar (std::move (sidebarToUse)),
      folderQuestions (makeWindowFolderQuestions (context.editor))
{
}

WatchedFolderEdits::~WatchedFolderEdits() = default;

void WatchedFolderEdits::setFolderQuestions (std::unique_ptr<FolderQuestions> questions)
{
    // The relocator was built on the current questions object, so it has to go before that object
    // is replaced. getFolderRelocator builds another with the new questions when it is next
    // needed.
    folderRelocator.reset();
    folderQuestions = std::move (questions);
}

void WatchedFolderEdits::showRemoveFolderConfirmation (const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths)
{
    // Folders cannot be removed during a library scan; the request ends without a dialog or
    // receipt.
    if (library.isLibraryScanning())
        return;
    auto prompt = buildFolderRemovalPrompt (library.getWatchedFolders(), ids, paths);
    if (prompt.total == 0)
        return;

    // The dialog answers later, so the callback holds its own copies of the roots, subfolders and
    // total. What is removed is therefore what the prompt described, even if the tree's selection
    // has changed in the meantime.
    QuilloMessageDialog::showOkCancel (
        &context.editor, prompt.title, prompt.message, TRANS ("Remove"), TRANS ("Cancel"),
        [self = juce::WeakReference<WatchedFolderEdits> (this), lifetime = context.lifetime, roots = prompt.roots, subfolders = prompt.subfolders,
         total = prompt.total] (bool ok)
        {
            if (! ok || lifetime->load() || self == nullptr)
                return;
            auto& edits = *self;
            auto& library = edits.library;
            // Two copies are taken: before stays untouched for the comparisons further down, and
            // selection is trimmed as removals succeed. The live source is not touched until all
            // removals are done.
            const auto before = edits.folderSelection;
            auto selection = before;
            int done = 0;
            juce::String name;
            for (const auto& root : roots)
            {
                // A root the library does not remove is left in the selection and out of the
                // count, while the loop carries on with the others.
                if (! library.removeWatchedFolder (root.id))
                    continue;
                ++done;
                name = watchedFolderName (root);
                auto& rootIds = selection.folderIds;
                rootIds.erase (std::remove (rootIds.begin(), rootIds.end(), root.id), rootIds.end());
                // Subfolders selected under the removed root must go too, or the source would
                // still point into a folder that is no longer watched.
                eraseFolderFromSelection (selection, juce::File (root.folderPath).getFullPathName());
            }
            if (! subfolders.empty())
            {
                // Only what was written counts: a path that failed stays in the library.
                const int excluded = library.excludeSubfolders (subfolders);
                if (excluded > 0)
                {
                    // With two roots and three subfolders asked for, one root failing and all
                    // three exclusions written, done is 4 and total 5; the receipt is built from
                    // both numbers.
                    done += excluded;
                    name = juce::File (subfolders.back()).getFileName();
                    auto& prefixes = selection.folderPathPrefixes;
                    for (const auto& path : subfolders)
                        prefixes.erase (std::remove (prefixes.begin(), prefixes.end(), path), prefixes.end());
                }
            }

            if (done == 0)
                edits.showReceipt (TRANS ("Folder remove failed"));
            else
            {
                // True only if this removal took away the last selected folder. If root 3 was
                // selected and root 3 is removed, it is true; if root 5 is removed instead, or no
                // folder was selected before, it is false and the file and row selections stay.
                const bool emptied = selection.isEmpty() && ! before.isEmpty();
                if (emptied)
                    edits.source.setSelectedFile (0, edits.source.get().selectionFromGalaxy);
                // The browse area stores the source that is left.
                if (selection.folderIds != before.folderIds || selection.folderPathPrefixes != before.folderPathPrefixes)
                    edits.source.amendSource (edits.activeCollections, selection);
                if (emptied)
                {
                    edits.tree.clearSelectedItems();
                    // With collections still active they remain the source, so the list falls back
                    // to its first row only when nothing else is selected.
                    if (edits.activeCollections.empty())
                        edits.collectionsList.selectRow (0, true, false);
                }
                edits.showReceipt (folderRemovalReceipt (done, total, name));
                // The tree, the collection buckets and the listeners are told last, when the
                // library and the source already agree on what remains.
                edits.folders.refreshFolders (! subfolders.empty());
                edits.sidebar.refreshCollectionBuckets();
                edits.context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
            }
            edits.sidebar.updateSectionButtons();
        });
}

// Built on first use and then kept until setFolderQuestions drops it. The hooks capture this and
// borrow the probe lane owned by presence, so both must outlive the relocator.
FolderRelocator& WatchedFolderEdits::getFolderRelocator()
{
    if (folderRelocator == nullptr)
    {
        FolderRelocator::Hooks hooks;
        hooks.watchedFolders = [this] { return library.getWatchedFolders(); };
        hooks.probe = [this] (juce::int64 id, juce::String root, int samples, std::function<void (quillo::master::RelocateProbeOutcome)> done)
        { library.probeRelocateAsync (id, std::move (root), samples, std::move (done)); };
        hooks.relocate = [this] (std::vector<LibraryBrowse::RelocateItem> items, std::function<void (quillo::master::RelocateFoldersResult)> done)
        { library.relocateFoldersAsync (std::move (items), std::move (done)); };
        hooks.showReceipt = [this] (const juce::String& text) { showReceipt (text); };
        hooks.updateLeftButtons = [this] { sidebar.updateSectionButtons(); };
        hooks.musicFolder = [] { return quillo::platform::userMusicFolder(); };
        hooks.mountFolders = quillo::platform::VolumeClassifier::volumeMountFolders();
        hooks.probes = &presence.probeLane();
        folderRelocator = std::make_unique<FolderRelocator> (std::move (hooks), *folderQuestions, context.lifetime);
    }
    return *folderRelocator;
}

void WatchedFolderEdits::beginFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, bool tryVolumeCandidate)
{
    getFolderRelocator().beginFolderRelocate (folderId, oldFolder, tryVolumeCandidate);
}

void WatchedFolderEdits::showAddFolderDialog()
{
    if (addFolderChooserOpen || folderQuestions == nullptr)
        return;
    // Set before the chooser is opened, so even an immediate answer would find the flag set and
    // clear it. While it is set, further requests to add a folder are ignored.
    addFolderChooserOpen = true;
    folderQuestions->chooseFolder (TRANS ("Select a folder to add"), quillo::platform::userMusicFolder(),
                                   [self = juce::WeakReference<WatchedFolderEdits> (this), lifetime = context.lifetime] (juce::File chosen)
                                   {
                                       if (lifetime->load() || self == nullptr)
                                           return;
                                       // Cleared before the result is looked at, so cancelling
                                       // also lets the chooser be opened again. The buttons are
                                       // updated both here and right after opening, so they can
                                       // follow the flag.
                                       self->addFolderChooserOpen = false;
                                       self->sidebar.updateSectionButtons();
                                       // An empty File means no folder was chosen.
                                       if (chosen != juce::File())
                                           self->addFolderFromPath (chosen);
                                   });
    sidebar.updateSectionButtons();
}

void WatchedFolderEdits::addFolderFromPath (const juce::File& folder)
{
    using Status = quillo::master::AddFolderStatus;
    const auto result = library.addWatchedFolder (folder);
    switch (result.status)
    {
        case Status::Added: showReceipt (TRANS ("Folder added.")); break;
        case Status::AlreadyWatched: showReceipt (TRANS ("This folder is already watched.")); break;
        case Status::InsideWatchedFolder: showReceipt (TRANS ("This folder is already inside a watched folder.")); break;
        case Status::ContainsWatchedFolder: showReceipt (TRANS ("This folder contains an existing watched folder.")); break;
        case Status::NotAdded:
        case Status::DatabaseNotReady: showReceipt (TRANS ("The folder could not be added.")); break;
    }
    // Every status gets its receipt above, but only a folder that was really added goes on to the
    // refresh and the new tab; the other results leave the tree as it was.
    if (result.status != Status::Added)
        return;
    // The tree is refreshed before the new folder's id is handed to the command that opens it in a
    // tab.
    folders.refreshFolders (false);
    sidebar.updateSectionButtons();
    commands.perform (command::OpenAddedFoldersInNewTab { { result.folderId } });
}

void WatchedFolderEdits::showReceipt (const juce::String& text) { commands.perform (command::ShowReceipt { text, false }); }
} // namespace quillo::ui
