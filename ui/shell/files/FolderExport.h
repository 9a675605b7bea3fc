#pragma once

#include "library/records/FolderFileItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quillo::ui
{
class FolderExportOverlay;
class LibraryPort;
class OverlayHost;
class ToolSettingsPort;
struct BulkExportJob;

// "Export Folder with Transformations": the card, the choice of the target folder and
// the export job, run in 30 ms steps.
//
// Threads: message thread. Every later step and card callback checks a weak reference
// to this object and the window's lifetime token first.
class FolderExport
{
public:
    // What the window answers the export; all called on the message thread.
    struct Window
    {
        // The changed copy of a library file with its name (no extension), or an empty
        // File when the file leaves unchanged.
        std::function<juce::File (juce::int64, juce::String&)> changedCopy;
        std::function<void (const juce::String&)> showReceipt;
        // A folder copy's export runs: no second export starts beside it.
        std::function<bool()> copyExportRunning;
    };

    FolderExport (LibraryPort& library, ToolSettingsPort& tools, OverlayHost& overlays, std::shared_ptr<std::atomic<bool>> lifetime,
                  Window window);
    ~FolderExport();

    // The card for the folder; nothing while a card or an export is open or running.
    void exportFolderWithChanges (const juce::File& folder);
    void runBulkExportStep (std::shared_ptr<BulkExportJob> job);
    // The card is open or its job runs.
    bool isBusy() const;
    // The running job stops at its next step.
    void cancel();
    // The names of the enabled tools whose changes a copy with transformations carries.
    static juce::StringArray activeToolChanges (const ToolSettingsPort& tools);

    // Asks for the export target folder; calls back with an empty file when cancelled (a test seam).
    std::function<void (std::function<void (juce::File)>)> chooseExportTarget;

private:
    FolderExportOverlay* card() const;

    LibraryPort& library;
    ToolSettingsPort& tools;
    OverlayHost& overlays;
    std::shared_ptr<std::atomic<bool>> lifetime;
    Window window;
    std::shared_ptr<BulkExportJob> folderExportJob;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FolderExport)
    JUCE_DECLARE_NON_COPYABLE (FolderExport)
};
} // namespace quillo::ui
