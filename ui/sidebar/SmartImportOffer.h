#pragma once

#include "library/rename/RenameInputs.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace quillo::ui
{
// After folders dropped on the window are scanned, finds the files with names that
// say nothing about their content and offers once to rename them all. Message
// thread; every callback checks the window's gone flag and this object's life.
class SmartImportOffer
{
public:
    struct Hooks
    {
        // Loads the rename inputs of the library files under a folder on a worker; the
        // receiver runs on the message thread.
        std::function<void (const juce::String& path, std::function<void (RenameInputs)> receiver)> loadInputsUnderFolder;
        // Asks; the answer is true for "Rename...".
        std::function<void (const juce::String& title, const juce::String& message, const juce::String& ok, const juce::String& cancel,
                            std::function<void (bool)> answer)>
            askOkCancel;
        // Opens the batch-rename dialog with the inputs; false when a rename still runs.
        std::function<bool (int count, RenameInputs inputs)> openRename;
    };

    SmartImportOffer (Hooks hooks, std::shared_ptr<std::atomic<bool>> goneFlag);
    ~SmartImportOffer();

    // A folder a window drop added (a second drop of the same id keeps the new path).
    void noteDroppedFolder (juce::int64 watchedFolderId, const juce::String& path);
    // The smart import step of a finished folder scan.
    void onFolderScanFinished (juce::int64 watchedFolderId, bool completed);

    // The rows of inputs whose file names are generic in their own folders; the
    // folder-name map and the flag stay whole.
    static RenameInputs keepGenericRows (RenameInputs inputs);

    const std::map<juce::int64, juce::String>& pendingFolders() const noexcept { return smartImportPendingFolders; }
    int pendingChecks() const noexcept { return smartImportPendingChecks; }

private:
    void checkReturned (const juce::String& path, RenameInputs inputs);
    void offerSmartImportWhenAllChecked();
    void offerSmartImportRename (RenameInputs inputs);

    Hooks hooks;
    std::shared_ptr<std::atomic<bool>> goneFlag;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::map<juce::int64, juce::String> smartImportPendingFolders;
    int smartImportPendingChecks = 0;
    RenameInputs smartImportInputs;
};
} // namespace quillo::ui
