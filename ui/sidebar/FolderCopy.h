#pragma once

#include "ui/fileops/FolderCopyCard.h"
#include "ui/sidebar/FolderCopyJob.h"

#include <atomic>
#include <functional>
#include <memory>

namespace quillo::ui
{
class LibraryPort;
class WindowCommands;
struct WindowContext;

// Copying a folder into a folder from the sidebar: the checks, the confirmation
// of large copies, the timed steps with a progress card, the rescan and the
// receipt. Message thread.
class FolderCopy
{
public:
    static constexpr int confirmThreshold = 500;

    // What only the window's other parts answer.
    struct Hooks
    {
        std::function<bool()> exportOverlayOpen;
        // The enabled tool transforms and output options, in order ("DrumMap", "Key Shift", ...,
        // "Drums on channel 10"); translated.
        std::function<juce::StringArray()> activeToolChanges;
        // Whether a copy with changes would write any file differently from its original.
        std::function<bool (const std::vector<LibraryBrowse::FolderFileItem>&)> wouldChange;
        std::function<bool (const juce::String& path)> hasLoopRegion;
        // Answer 1 with changes, 2 originals, anything else cancel; threeButtons when the copy would change files.
        std::function<void (const juce::String& message, bool threeButtons, std::function<void (int)> onAnswer)> confirm;
        std::function<void (FolderCopyCard&)> showCard; // adds, lays out and fronts it
        // The changed copy of a library file and its name, or an empty file when unchanged.
        std::function<juce::File (juce::int64 id, juce::String& outName)> changedCopy;
    };

    // The watched folders, the files under the source and the target's rescan come from the
    // context's library port; the receipts and the new folder's reveal in the tree are the
    // window's commands; every step checks the window's lifetime.
    FolderCopy (WindowContext& context, Hooks hooks);
    ~FolderCopy();

    void copyFolderIntoFolder (const juce::File& source, const juce::File& target);
    // The translated names of what a copy with changes would change; empty when nothing.
    juce::StringArray changeNames (const std::vector<LibraryBrowse::FolderFileItem>& items) const;
    static juce::String shortName (const juce::String& name);

    std::shared_ptr<BulkExportJob> bulkExportJob;
    std::unique_ptr<FolderCopyCard> folderCopyCard;
    double stepBudgetMs = 30.0;

private:
    void start (const juce::File& source, const juce::File& target, std::shared_ptr<std::vector<LibraryBrowse::FolderFileItem>> items,
                bool withChanges, bool asked);
    void runBulkExportStep (std::shared_ptr<BulkExportJob> job);
    void finish (BulkExportJob& job, const juce::File& target, juce::int64 targetId);
    bool gone() const { return goneFlag->load(); }

    void showReceipt (const juce::String& text);

    juce::int64 watchedFolderIdForFolder (const juce::File& folder) const;

    LibraryPort& library;
    WindowCommands& commands;
    Hooks hooks;
    std::shared_ptr<std::atomic<bool>> goneFlag;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace quillo::ui
