#pragma once

#include "library/rename/RenameInputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
class FolderDropOverlay;
class LibraryPort;
class SmartImportOffer;
struct WindowContext;

// Files coming into the window: folders dropped from the file manager become watched
// folders under the drop overlay, MIDI files dropped on a folder row are copied or
// moved in, changed copies are saved beside their files, and the smart import offer
// follows the dropped folders' first scans.
//
// Threads: message thread. The offer's answers come back through the message loop
// and are dropped once the window is closing.
class WindowFolderDrop
{
public:
    // What the window answers a drop; all called on the message thread.
    struct Window
    {
        // A collapsed sidebar opens for the folders added.
        std::function<void()> expandSidebar;
        // The most specific watched folder that is the folder or holds it; 0 when none.
        std::function<juce::int64 (const juce::File&)> watchedFolderIdForFolder;
        // The changed copy of a library file with its name (no extension), or an empty File.
        std::function<juce::File (juce::int64, juce::String&)> changedCopy;
        // Opens the batch-rename dialog with the inputs; false when a rename still runs.
        std::function<bool (int, RenameInputs)> openBatchRename;
    };

    // The drop overlay joins content, hidden; questions sit over the context's editor.
    WindowFolderDrop (WindowContext& context, juce::Component& content, Window window);
    ~WindowFolderDrop();

    bool isInterestedInFileDrag (const juce::StringArray& paths) const;
    void fileDragEnter (const juce::StringArray& paths);
    void fileDragMove();
    void fileDragExit();
    void filesDropped (const juce::StringArray& paths);
    // MIDI files dropped onto a folder row; ids are -1 where a file has none.
    void importMidiFilesToFolder (const juce::StringArray& paths, const juce::Array<juce::int64>& ids, const juce::File& folder, bool move);
    // A changed copy of each file written next to it.
    void saveChangedCopies (const std::vector<juce::int64>& ids);
    // The smart import step of a finished folder scan.
    void onFolderScanFinished (juce::int64 folderId, bool completed);

    FolderDropOverlay* getWindowDropOverlay() const noexcept { return windowDropOverlay.get(); }
    SmartImportOffer& getSmartImportOffer() const noexcept { return *smartImportOffer; }

private:
    WindowContext& context;
    LibraryPort& library;
    juce::Component& content;
    Window window;
    std::unique_ptr<FolderDropOverlay> windowDropOverlay;
    std::unique_ptr<SmartImportOffer> smartImportOffer;

    JUCE_DECLARE_NON_COPYABLE (WindowFolderDrop)
};
} // namespace quillo::ui
