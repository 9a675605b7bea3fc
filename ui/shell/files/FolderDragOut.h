#pragma once

#include "library/records/FolderFileItem.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/session/WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class FolderDragPreparer;

namespace quillo::ui
{
class FolderDragNotice;
class LibraryPort;
class LoopRegionStore;
class OutputPort;
class ToolSettingsPort;
class WindowWorkers;
struct FolderDragSnapshot;

// A folder dragged out of the window: the snapshot of its files resolved in 8 ms
// slices, the changed copy a FolderDragPreparer renders from it, what the drag hands
// the DAW and the notice that says why.
//
// Threads: message thread. The preparer renders on a lane of the window's workers and is read here
// only through its atomics; destroying it cancels and waits for that job.
class FolderDragOut
{
public:
    // What the window answers a folder drag; all called on the message thread.
    struct Window
    {
        // The window the notice sits over.
        juce::Component* parent = nullptr;
        std::function<bool()> dragActive;
        // How one library file leaves the window, and its display axis in beats (0 unknown).
        std::function<MidiDragExport::DragRenderSpec (juce::int64, const juce::String&)> renderSpec;
        std::function<double (juce::int64, const juce::String&)> loopAxisBeats;
        std::function<const LoopRegionStore*()> loopRegions;
    };

    FolderDragOut (LibraryPort& library, ToolSettingsPort& tools, OutputPort& output, WindowWorkers& workers, Window window);
    ~FolderDragOut();

    // Resets and restarts the preparation for the folder.
    void beginFolderDragPreparation (const juce::File& folder);
    // Resolves files for at most 8 ms; the preparer starts once all are resolved.
    void advanceFolderDragPreparation();
    // Whether the current settings would change any of these files when dragged or exported.
    bool folderExportWouldChange (const std::vector<LibraryBrowse::FolderFileItem>& files) const;
    // What a folder drag leaving the window hands over: the folder, its prepared copy, or nothing.
    juce::StringArray folderDragExportFiles (const juce::File& folder);
    void showFolderDragNotice (const juce::String& text);
    // A drag of any kind started or ended in the window.
    void dragStarted (const juce::var& description);
    void dragEnded();

    FolderDragNotice* getFolderDragNotice() const noexcept { return folderDragNotice.get(); }
    FolderDragPreparer* getFolderDragPreparer() const noexcept { return folderDragPreparer.get(); }
    FolderDragSnapshot* getFolderDragSnapshot() const noexcept { return folderDragSnapshot.get(); }
    bool isFolderDragUnchanged() const noexcept { return folderDragUnchanged; }
    bool isFolderDragTooMany() const noexcept { return folderDragTooMany; }

    // A preparation in progress resolves its next slice on every tick of the poll.
    void followPoll (WindowEvents& events);

private:
    // One slice of the snapshot's files; true once every file is resolved.
    bool resolveSlice (FolderDragSnapshot& snap);

    LibraryPort& library;
    ToolSettingsPort& tools;
    OutputPort& output;
    WindowWorkers& workers;
    Window window;

    std::unique_ptr<FolderDragSnapshot> folderDragSnapshot;
    std::unique_ptr<FolderDragPreparer> folderDragPreparer;
    juce::String folderDragPath;
    int folderDragFileCount = 0;
    bool folderDragUnchanged = false, folderDragTooMany = false;
    // Made on first use and kept, hidden when not needed.
    std::unique_ptr<FolderDragNotice> folderDragNotice;
    std::vector<WindowEventSubscription> pollSubscriptions;

    JUCE_DECLARE_NON_COPYABLE (FolderDragOut)
};
} // namespace quillo::ui
