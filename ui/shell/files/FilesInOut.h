#pragma once

#include "ui/shell/files/FolderDragOut.h"
#include "ui/shell/files/FolderExport.h"
#include "ui/shell/files/WindowFolderDrop.h"
#include "ui/sidebar/FolderCopy.h"
#include "ui/session/WindowEvents.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include "ui/shell/files/ChangedCopies.h"

namespace quillo::ui
{
class LibraryPort;
struct WindowContext;

// Files in and out of the window: a folder dragged out, folders and files dropped on
// the window, a folder copied into a folder and a folder exported with transformations
// (into a folder the one system chooser picks). The folder copy and the folder export
// never run side by side.
//
// Threads: message thread, like the parts it owns.
class FilesInOut : private juce::ComponentListener
{
public:
    // The folder drag follows the poll from here on. The drop waits for the content
    // (attachDrop): its overlay and the copy's card join the content then. The questions,
    // the receipts, the loop regions and the library's answers the parts need are filled
    // in here from the context and the drag's loop regions.
    // expandSidebar opens a collapsed sidebar for the folders a drop added.
    FilesInOut (WindowContext& context, std::function<void()> expandSidebar);
    ~FilesInOut();

    void attachDrop (juce::Component& content);

    FolderCopy& getFolderCopy() const noexcept { return *folderCopy; }
    FolderDragOut& getFolderDrag() const noexcept { return *folderDrag; }
    WindowFolderDrop& getWindowFolderDrop() const noexcept { return *windowFolderDrop; }
    FolderExport& getFolderExport() const noexcept { return *folderExport; }
    bool hasWindowFolderDrop() const noexcept { return windowFolderDrop != nullptr; }

    void dragStarted (const juce::var& description);
    void dragEnded();
    // The window is closing: a running export stops.
    void closeForWindow();
    // The most specific watched folder that is the folder or holds it; 0 when none.
    juce::int64 watchedFolderIdForFolder (const juce::File& folder) const;

private:
    // The export's target folder; one system chooser at a time.
    void chooseExportTarget (std::function<void (juce::File)> done);
    // The verbs of files in and out: registered as the window's first area is made.
    void handleCommands();
    // The copy's card keeps its corner of the content whatever its size.
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void placeCopyCard();

    WindowContext& context;
    LibraryPort& library;
    ChangedCopies copies;
    WindowFolderDrop::Window dropWindow;
    juce::Component::SafePointer<juce::Component> content;

    std::unique_ptr<FolderCopy> folderCopy;
    std::unique_ptr<FolderDragOut> folderDrag;
    std::unique_ptr<WindowFolderDrop> windowFolderDrop;
    std::unique_ptr<FolderExport> folderExport;
    std::unique_ptr<juce::FileChooser> activeFileChooser;
    std::vector<WindowEventSubscription> commandHandlers; // last: gone before what the handlers use

    JUCE_DECLARE_WEAK_REFERENCEABLE (FilesInOut)

    JUCE_DECLARE_NON_COPYABLE (FilesInOut)
};
} // namespace quillo::ui
