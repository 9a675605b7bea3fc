#include "ui/shell/FilesInOut.h"

namespace quillo::ui
{
FilesInOut::FilesInOut (LibraryPort& libraryToUse, ToolSettingsPort& tools, OutputPort& output, OverlayHost& overlays, WindowEvents& events,
                        std::shared_ptr<std::atomic<bool>> closed, Window window)
    : library (libraryToUse), closedFlag (std::move (closed)), dropWindow (std::move (window.drop))
{
    window.copy.exportOverlayOpen = [this] { return folderExport != nullptr && folderExport->isBusy(); };
    folderCopy = std::make_unique<FolderCopy> (std::move (window.copy), closedFlag);

    folderDrag = std::make_unique<FolderDragOut> (library, tools, output, std::move (window.drag));
    folderDrag->followPoll (events);

    window.exportWindow.copyExportRunning = [this] { return folderCopy->bulkExportJob != nullptr; };
    folderExport = std::make_unique<FolderExport> (library, tools, overlays, closedFlag, std::move (window.exportWindow));
    folderExport->chooseExportTarget = std::move (window.chooseExportTarget);
}

FilesInOut::~FilesInOut() = default;

void FilesInOut::attachDrop (juce::Component& content)
{
    windowFolderDrop = std::make_unique<WindowFolderDrop> (library, content, closedFlag, std::move (dropWindow));
}
} // namespace quillo::ui
