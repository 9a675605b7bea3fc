// Folders dropped from the file manager onto the window become watched folders;
// MIDI files dropped onto a folder row are copied or moved in; the smart import
// offer follows the dropped folders' first scans.
#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "core/rename/RenameSettingsJson.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/sidebar/FolderDropClassifier.h"
#include "ui/sidebar/FolderDropOverlay.h"
#include "ui/sidebar/FolderFileImport.h"
#include "ui/sidebar/SmartImportOffer.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <map>

using quillo::ui::FolderDropClassifier;

// Creates the drop overlay and the import offer and sets the callbacks that use them. It must run
// before a drag reaches the window, because the drag handlers use windowDropOverlay without a null
// check.
void QuilloBrowseEditor::wireFilesInOut()
{
    windowDropOverlay = std::make_unique<quillo::ui::FolderDropOverlay>();
    // Added as a hidden child; fileDragEnter is what shows it.
    content->addChildComponent (*windowDropOverlay);

    quillo::ui::SmartImportOffer::Hooks hooks;
    hooks.loadInputsUnderFolder = [this] (const juce::String& path, std::function<void (RenameInputs)> receiver)
    { processorRef.getLibraryOperations().loadBatchRenameInputsUnderFolder (path, std::move (receiver)); };
    hooks.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String& ok, const juce::String& cancel,
                                std::function<void (bool)> answer)
    { quillo::ui::QuilloMessageDialog::showOkCancel (this, title, message, ok, cancel, std::move (answer)); };
    hooks.openRename = [this] (int count, RenameInputs inputs)
    {
        // The false return tells the offer that no dialog was opened.
        if (! canOpenBatchRenameDialog())
            return false;
        const auto state = QuilloRename::withFileInfoWithoutOldName (settings.getBatchRename());
        // Opening the dialog returns a receiver, which is called at once because the inputs are
        // already loaded.
        openBatchRenameDialog (count, state) (std::move (inputs));
        return true;
    };
    smartImportOffer = std::make_unique<quillo::ui::SmartImportOffer> (std::move (hooks), closedFlag);

    // One system chooser at a time; it is destroyed only after its own callback returned.
    chooseExportTarget = [this] (std::function<void (juce::File)> done)
    {
        // A request made while a chooser is open is dropped, and its done callback is never
        // called.
        if (activeFileChooser != nullptr)
            return;
        activeFileChooser = std::make_unique<juce::FileChooser> (TRANS ("Choose a target folder..."));
        activeFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                        [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag,
                                         done = std::move (done)] (const juce::FileChooser& chooser)
                                        {
                                            if (closed->load() || safe == nullptr)
                                                return;
                                            const auto result = chooser.getResult();
                                            // The reset is posted, so it runs after done has
                                            // returned. Until then activeFileChooser is still set,
                                            // and a done that asks for another chooser straight
                                            // away is turned down by the check above. A cancelled
                                            // chooser also reaches done, with an empty file.
                                            juce::MessageManager::callAsync ([safe, closed]
                                            {
                                                if (! closed->load() && safe != nullptr)
                                                    safe->activeFileChooser.reset();
                                            });
                                            done (result);
                                        });
    };
    processorRef.getLibraryOperations().callbacks().onFolderScanFinished = [this] (std::int64_t id, bool ok, bool changed)
    { onFolderScanFinished (id, ok, changed); };
}

bool QuilloBrowseEditor::isInterestedInFileDrag (const juce::StringArray& paths)
{
    return FolderDropClassifier::payloadHasDirectory (paths) && ! isCurrentlyBlockedByAnotherModalComponent();
}

void QuilloBrowseEditor::fileDragEnter (const juce::StringArray& paths, int, int)
{
    // This check only decides what the overlay says; filesDropped works out its own list.
    const auto acceptable = FolderDropClassifier::acceptableFolderDrops (paths, currentWatchedRoots());
    const auto verdict = FolderDropClassifier::verdictFor (paths, acceptable);
    QuilloLog::write ("[WindowDrop] enter accepted=" + juce::String (acceptable.size()) + " payload=" + paths.joinIntoString (" | "));
    windowDropOverlay->setBounds (content->getLocalBounds());
    windowDropOverlay->setVerdict (verdict.accepted, verdict.text);
    windowDropOverlay->setVisible (true);
    windowDropOverlay->toFront (false);
    windowDropOverlay->repaint();
}

void QuilloBrowseEditor::fileDragMove (const juce::StringArray&, int, int)
{
    // A dialog that opens during the drag hides the overlay, and it stays hidden until the next
    // drag enters.
    if (isCurrentlyBlockedByAnotherModalComponent())
        windowDropOverlay->setVisible (false);
}

void QuilloBrowseEditor::fileDragExit (const juce::StringArray&)
{
    QuilloLog::write ("[WindowDrop] exit");
    windowDropOverlay->setVisible (false);
}

void QuilloBrowseEditor::filesDropped (const juce::StringArray& paths, int, int)
{
    windowDropOverlay->setVisible (false);
    // The roots may have changed since the drag entered.
    const auto acceptable = FolderDropClassifier::acceptableFolderDrops (paths, currentWatchedRoots());
    QuilloLog::write ("[WindowDrop] dropped accepted=" + juce::String (acceptable.size()) + " folders=" + acceptable.joinIntoString (" | "));
    if (acceptable.isEmpty())
        return;
    // A collapsed left side is opened first, and the choice is saved, so the user can see the
    // folders that are about to appear.
    if (leftCollapsed)
    {
        leftCollapsed = false;
        settings.setBrowseLeftCollapsed (false);
        layoutContent();
    }

    std::vector<juce::int64> added;
    bool failed = false;
    for (const auto& path : acceptable)
    {
        const auto result = processorRef.getLibraryOperations().watchedFolders().addWatchedFolder (juce::File (path));
        // A folder with any other status than these two is passed over, and the loop goes on with
        // the next path.
        if (result.status == quillo::master::AddFolderStatus::Added)
        {
            added.push_back (result.folderId);
            // The folder is noted under its new id, the same kind of id that onFolderScanFinished
            // receives when a scan ends.
            smartImportOffer->noteDroppedFolder (result.folderId, juce::File (path).getFullPathName());
        }
        else if (result.status == quillo::master::AddFolderStatus::DatabaseNotReady)
        {
            // A database that is not ready ends the loop. Folders added before that stay added and
            // are still shown below.
            failed = true;
            break;
        }
    }
    if (! added.empty())
    {
        refreshFolders (false);
        updateLeftButtons();
        openAddedFoldersInNewTab (added);
    }
    juce::String text;
    // The failure comes first: if two folders were added and the third met a database that was not
    // ready, the receipt reports the failure and not the two. When no folder was added and none
    // failed, the text stays empty and no receipt appears.
    if (failed)
        text = TRANS ("The folder could not be added.");
    else if (added.size() == 1)
        text = TRANS ("Folder added.");
    else if (added.size() > 1)
        text = TRANS ("Folders added: {count}").replace ("{count}", juce::String ((int) added.size()));
    if (text.isNotEmpty())
    {
        showReceipt (text, false);
        repaint();
    }
}

void QuilloBrowseEditor::importMidiFilesToFolder (const juce::StringArray& paths, const juce::Array<juce::int64>& ids, const juce::File& folder,
                                                  bool move)
{
    // An empty path or a folder that no longer exists is ignored without a receipt.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;
    // An id below 1 means that no watched folder covers the target. The import is refused then,
    // since there would be no watched folder to scan for the new files.
    const auto watchedId = watchedFolderIdForFolder (folder);
    if (watchedId < 1)
    {
        showReceipt (TRANS ("Drop target is not watched"), false);
        return;
    }
    // The callback lets the import ask the window for a changed version of a file by its id, and
    // may set the name through the reference.
    const auto outcome = quillo::ui::FolderFileImport::importInto (paths, ids, folder, move, [this] (juce::int64 id, juce::String& name)
                                                                   { return changedExportFile (id, name); });
    if (outcome.imported > 0)
    {
        auto& folders = processorRef.getLibraryOperations().watchedFolders();
        folders.requestLibraryFolderScan (folder, watchedId);
        // Files moved away leave their former folders out of date, so those are scanned too,
        // except the target itself, which is already requested, and folders that are not watched.
        for (const auto& former : outcome.movedFrom)
            if (! quillo::platform::samePath (juce::File (former), folder))
                if (const auto id = watchedFolderIdForFolder (juce::File (former)); id > 0)
                    folders.requestLibraryFolderScan (juce::File (former), id);
    }
    // The receipt is shown even when nothing was imported, so the user learns the outcome either
    // way.
    showReceipt (outcome.statusText(), false);
}

void QuilloBrowseEditor::saveChangedCopies (const std::vector<juce::int64>& ids)
{
    // Paths and ids are grouped by parent folder and grow in step, so the same index names the
    // same file in both. Files 4 and 5 in one folder and 9 in another give two entries, the first
    // with two paths and two ids.
    std::map<juce::String, std::pair<juce::StringArray, juce::Array<juce::int64>>> byFolder;
    for (const auto id : ids)
    {
        const auto path = processorRef.getLibraryOperations().getLibraryFileById (id).filePath;
        // An id without a stored path, or with a relative one, is left out, as it has no folder to
        // save into.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            continue;
        auto& entry = byFolder[juce::File (path).getParentDirectory().getFullPathName()];
        entry.first.add (path);
        entry.second.add (id);
    }
    for (const auto& [folder, entry] : byFolder)
        importMidiFilesToFolder (entry.first, entry.second, juce::File (folder), false);
    // The logged number is that of the ids asked for, including those skipped above; nothing is
    // logged if no id had a usable path.
    if (! byFolder.empty())
        QuilloActivity::logExportBulk ("selection", (int) ids.size());
}
