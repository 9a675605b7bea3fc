/*
 * Builds the window's folder copy, drag-out, export and drop helpers and connects them. Copy and
 * export each ask whether the other is running through callbacks set here, and copy and drop share
 * one lookup of watched folders. The drop helper needs the content component, so it is made later
 * by attachDrop.
 */
#include "ui/shell/FilesInOut.h"

#include "ui/session/LibraryPort.h"
#include "ui/sidebar/FolderFileImport.h"

namespace quillo::ui
{
FilesInOut::FilesInOut (LibraryPort& libraryToUse, ToolSettingsPort& tools, OutputPort& output, OverlayHost& overlays, WindowEvents& events,
                        std::shared_ptr<std::atomic<bool>> closed, Window window)
    : library (libraryToUse), closedFlag (std::move (closed)), dropWindow (std::move (window.drop))
{
    // Each callback must be set before its window struct is moved into the helper below.
    window.copy.watchedFolderIdForFolder = [this] (const juce::File& f) { return watchedFolderIdForFolder (f); };
    dropWindow.watchedFolderIdForFolder = [this] (const juce::File& folder) { return watchedFolderIdForFolder (folder); };
    // The null check is needed because folderCopy receives this callback before folderExport
    // exists.
    window.copy.exportOverlayOpen = [this] { return folderExport != nullptr && folderExport->isBusy(); };
    folderCopy = std::make_unique<FolderCopy> (std::move (window.copy), closedFlag);

    folderDrag = std::make_unique<FolderDragOut> (library, tools, output, std::move (window.drag));
    folderDrag->followPoll (events);

    // folderCopy has already been built at this point, so its job is read directly.
    window.exportWindow.copyExportRunning = [this] { return folderCopy->bulkExportJob != nullptr; };
    folderExport = std::make_unique<FolderExport> (library, tools, overlays, closedFlag, std::move (window.exportWindow));
    folderExport->chooseExportTarget = [this] (std::function<void (juce::File)> done) { chooseExportTarget (std::move (done)); };
}

FilesInOut::~FilesInOut() = default;

juce::int64 FilesInOut::watchedFolderIdForFolder (const juce::File& folder) const
{
    return FolderFileImport::watchedFolderIdForFolder (library.getWatchedFolders(), folder);
}

// The chooser is destroyed only after its own callback returned.
void FilesInOut::chooseExportTarget (std::function<void (juce::File)> done)
{
    // One chooser at a time: a request made while one exists is dropped, and its done is not
    // called.
    if (activeFileChooser != nullptr)
        return;
    activeFileChooser = std::make_unique<juce::FileChooser> (TRANS ("Choose a target folder..."));
    activeFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                    [safe = juce::WeakReference<FilesInOut> (this), closed = closedFlag,
                                     done = std::move (done)] (const juce::FileChooser& chooser)
                                    {
                                        if (closed->load() || safe == nullptr)
                                            return;
                                        const auto result = chooser.getResult();
                                        // The reset waits for a later message, so
                                        // activeFileChooser is still set while done runs. A done
                                        // that asks for another folder straight away is therefore
                                        // turned down by the check above.
                                        juce::MessageManager::callAsync ([safe, closed]
                                        {
                                            if (! closed->load() && safe != nullptr)
                                                safe->activeFileChooser.reset();
                                        });
                                        // Cancelling also arrives here, with an empty File, so
                                        // done has to tell that case apart.
                                        done (result);
                                    });
}

void FilesInOut::attachDrop (juce::Component& content)
{
    // The callbacks stored by the constructor are moved out here, so this is meant to be called
    // once.
    windowFolderDrop = std::make_unique<WindowFolderDrop> (library, content, closedFlag, std::move (dropWindow));
}
} // namespace quillo::ui
