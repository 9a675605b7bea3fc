// Folders dropped from the file manager onto the window become watched folders;
// MIDI files dropped onto a folder row are copied or moved in; the smart import
// offer follows the dropped folders' first scans.
#include "ui/shell/files/WindowFolderDrop.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "master/libraryops/WatchedFolders.h"
#include "ui/session/LibraryPort.h"
#include "ui/sidebar/FolderDropClassifier.h"
#include "ui/sidebar/FolderDropOverlay.h"
#include "ui/sidebar/FolderFileImport.h"
#include "ui/sidebar/SmartImportOffer.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"

#include <map>

namespace quillo::ui
{
WindowFolderDrop::WindowFolderDrop (WindowContext& contextToUse, juce::Component& contentToUse, Window windowToUse)
    : context (contextToUse), library (contextToUse.library), content (contentToUse), window (std::move (windowToUse))
{
    windowDropOverlay = std::make_unique<FolderDropOverlay>();
    // Added without being made visible; fileDragEnter() shows it.
    content.addChildComponent (*windowDropOverlay);

    // The offer reaches the library, the dialog and the rename card only through these hooks. They
    // capture this object, which owns the offer, and the offer also gets the window's lifetime
    // token.
    SmartImportOffer::Hooks hooks;
    hooks.loadInputsUnderFolder = [this] (const juce::String& path, std::function<void (RenameInputs)> receiver)
    { library.loadBatchRenameInputsUnderFolder (path, std::move (receiver)); };
    hooks.askOkCancel = [this] (const juce::String& title, const juce::String& message, const juce::String& ok, const juce::String& cancel,
                                std::function<void (bool)> answer)
    { QuilloMessageDialog::showOkCancel (&context.editor, title, message, ok, cancel, std::move (answer)); };
    hooks.openRename = [this] (int count, RenameInputs inputs) { return window.openBatchRename (count, std::move (inputs)); };
    smartImportOffer = std::make_unique<SmartImportOffer> (std::move (hooks), context.lifetime);
}

WindowFolderDrop::~WindowFolderDrop() = default;

bool WindowFolderDrop::isInterestedInFileDrag (const juce::StringArray& paths) const
{
    // A payload without a folder is not claimed, and nothing is while another component is modal.
    return FolderDropClassifier::payloadHasDirectory (paths) && ! context.editor.isCurrentlyBlockedByAnotherModalComponent();
}

void WindowFolderDrop::fileDragEnter (const juce::StringArray& paths)
{
    // Judged against the roots watched at this moment. The overlay appears for a refusal as well,
    // so the user sees the reason before letting go.
    const auto acceptable = FolderDropClassifier::acceptableFolderDrops (paths, context.commands.perform (command::WatchedRoots {}));
    const auto verdict = FolderDropClassifier::verdictFor (paths, acceptable);
    QuilloLog::write ("[WindowDrop] enter accepted=" + juce::String (acceptable.size()) + " payload=" + paths.joinIntoString (" | "));
    // Set on every enter, because the content may have been resized since the last drag.
    windowDropOverlay->setBounds (content.getLocalBounds());
    windowDropOverlay->setVerdict (verdict.accepted, verdict.text);
    windowDropOverlay->setVisible (true);
    // False keeps the keyboard focus where it is.
    windowDropOverlay->toFront (false);
    windowDropOverlay->repaint();
}

void WindowFolderDrop::fileDragMove()
{
    // A dialog can open in the middle of a drag. The overlay then stays hidden until the next
    // enter, since this method never shows it again.
    if (context.editor.isCurrentlyBlockedByAnotherModalComponent())
        windowDropOverlay->setVisible (false);
}

void WindowFolderDrop::fileDragExit()
{
    QuilloLog::write ("[WindowDrop] exit");
    windowDropOverlay->setVisible (false);
}

void WindowFolderDrop::filesDropped (const juce::StringArray& paths)
{
    // Hidden ahead of the early return below, so a drop with nothing acceptable clears the overlay
    // too.
    windowDropOverlay->setVisible (false);
    // The roots may have changed since the drag entered.
    const auto acceptable = FolderDropClassifier::acceptableFolderDrops (paths, context.commands.perform (command::WatchedRoots {}));
    QuilloLog::write ("[WindowDrop] dropped accepted=" + juce::String (acceptable.size()) + " folders=" + acceptable.joinIntoString (" | "));
    if (acceptable.isEmpty())
        return;
    window.expandSidebar();

    std::vector<juce::int64> added;
    bool failed = false;
    for (const auto& path : acceptable)
    {
        const auto result = library.addWatchedFolder (juce::File (path));
        if (result.status == quillo::master::AddFolderStatus::Added)
        {
            added.push_back (result.folderId);
            // Registers the folder under its id, so that onFolderScanFinished() can later pass the
            // end of its scan to the offer.
            smartImportOffer->noteDroppedFolder (result.folderId, juce::File (path).getFullPathName());
        }
        else if (result.status == quillo::master::AddFolderStatus::DatabaseNotReady)
        {
            // The remaining folders are not tried. Those added before this one stay added and are
            // still announced and opened below.
            failed = true;
            break;
        }
    }
    if (! added.empty())
    {
        context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::watchedFolders });
        context.commands.perform (command::OpenAddedFoldersInNewTab { added });
    }
    // A failure takes precedence over the count. Three added folders give "Folders added: 3"; when
    // none was added and none failed, the text stays empty and no receipt is shown.
    juce::String text;
    if (failed)
        text = TRANS ("The folder could not be added.");
    else if (added.size() == 1)
        text = TRANS ("Folder added.");
    else if (added.size() > 1)
        text = TRANS ("Folders added: {count}").replace ("{count}", juce::String ((int) added.size()));
    if (text.isNotEmpty())
    {
        context.commands.perform (command::ShowReceipt { text, false });
        context.editor.repaint();
    }
}

void WindowFolderDrop::importMidiFilesToFolder (const juce::StringArray& paths, const juce::Array<juce::int64>& ids, const juce::File& folder,
                                                bool move)
{
    // The folder may have vanished since its row was drawn, so it is checked on disk before
    // anything is imported.
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;
    const auto watchedId = window.watchedFolderIdForFolder (folder);
    // Valid ids start at 1. A folder outside the watched ones is refused, because the scan
    // requested below needs the id of a watched folder.
    if (watchedId < 1)
    {
        context.commands.perform (command::ShowReceipt { TRANS ("Drop target is not watched"), false });
        return;
    }
    const auto outcome = FolderFileImport::importInto (paths, ids, folder, move, window.changedCopy);
    if (outcome.imported > 0)
    {
        // A move changes the folders the files came from as well: moving files from A and B into C
        // scans C, then A and B where they are watched. The target is left out of the loop because
        // its scan is already requested.
        library.requestFolderScan (folder, watchedId);
        for (const auto& former : outcome.movedFrom)
            if (! quillo::platform::samePath (juce::File (former), folder))
                if (const auto id = window.watchedFolderIdForFolder (juce::File (former)); id > 0)
                    library.requestFolderScan (juce::File (former), id);
    }
    // Reached with nothing imported as well, so the user gets an answer either way.
    context.commands.perform (command::ShowReceipt { outcome.statusText(), false });
}

void WindowFolderDrop::saveChangedCopies (const std::vector<juce::int64>& ids)
{
    // Grouped by parent folder because importMidiFilesToFolder() takes one target per call, and
    // each copy belongs beside its original. Files 5 and 9 in Drums and 7 in Bass make two calls.
    std::map<juce::String, std::pair<juce::StringArray, juce::Array<juce::int64>>> byFolder;
    for (const auto id : ids)
    {
        const auto path = library.getLibraryFileById (id).filePath;
        // Files without an absolute path have no folder to save into and are left out.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            continue;
        auto& entry = byFolder[juce::File (path).getParentDirectory().getFullPathName()];
        // Path and id are added together, so the same index in both lists means the same file.
        entry.first.add (path);
        entry.second.add (id);
    }
    // False asks for a copy; with true the originals themselves would be moved.
    for (const auto& [folder, entry] : byFolder)
        importMidiFilesToFolder (entry.first, entry.second, juce::File (folder), false);
    if (! byFolder.empty())
        QuilloActivity::logExportBulk ("selection", (int) ids.size());
}

void WindowFolderDrop::onFolderScanFinished (juce::int64 folderId, bool completed)
{
    // Unfinished scans are passed on as well, with completed telling the offer which kind it was.
    smartImportOffer->onFolderScanFinished (folderId, completed);
}
} // namespace quillo::ui
