#pragma once

#include "library/records/PathPrefixRelocator.h"
#include "library/records/RelocateItem.h"
#include "library/records/WatchedFolder.h"
#include "master/libraryops/FolderRelocation.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace quillo::ui
{
class FolderQuestions;

// Another missing watched folder considered for the same move.
struct BulkRelocateFolder
{
    juce::int64 folderId = 0;
    juce::String displayName;
    juce::String oldPath;
    juce::String newPath; // empty when the shared change does not apply
    int sampled = 0;
    int found = 0;
    int total = 0;
    bool fitsPathChange = false;
};

// The shared path change of one confirmation and the other missing folders; empty
// when both prefixes are empty and no folders are listed.
struct BulkRelocatePlan
{
    juce::String fromPrefix;
    juce::String toPrefix;
    std::vector<BulkRelocateFolder> folders;

    // Fitting folders: the change applies and their probe found files (or sampled none).
    std::vector<BulkRelocateFolder> fitting() const;
    std::vector<BulkRelocateFolder> rest() const;
};

// The relocation's texts and path arithmetic. Pure functions; any thread.
namespace RelocateTexts
{
// The user text for a failure code; translated.
juce::String folderRelocateFailureText (const juce::String& code);
// The confirming button: "Move %d folders" for more than one with the others, else "Change location".
juce::String relocateRunButtonText (int folderCount, bool alsoMoveOthers);
// Both paths with their common trailing folder names removed; empty prefixes when none.
PathPrefixRelocation sharedPathChange (const juce::String& oldPath, const juce::String& newPath);
// The other enabled, offline folders with the change applied where it applies.
BulkRelocatePlan planFor (juce::int64 folderId, const PathPrefixRelocation& change,
                          const std::vector<LibraryBrowse::WatchedFolder>& watchedFolders);
bool looksForeign (const master::RelocateProbeOutcome& probe);
juce::String confirmationTitle (const juce::File& oldFolder);
juce::String confirmationBody (const juce::File& oldFolder, const juce::File& newFolder, const master::RelocateProbeOutcome& probe,
                               const BulkRelocatePlan& plan, bool foundOnAnotherDrive);
// The receipt of a finished move of n folders.
juce::String doneReceipt (int folders, int movedFiles);
// The directories directly inside the mount folders that are not links, with valid names.
juce::StringArray mountedVolumes (const juce::StringArray& mountFolders);
// The search job: the one existing directory at the old path's place on another volume,
// or empty (the folder is back, none, or several; several are logged). Any thread.
juce::String findVolumeCandidate (const juce::String& oldPath, const juce::StringArray& mountFolders);
} // namespace RelocateTexts

// Repairing a missing watched folder: the search on other volumes with its time-out,
// the folder chooser, the sample probes, the confirmation and the move, with its
// receipt or failure text. Message thread; the search runs on the shared probe pool
// and every answer checks the window's gone flag and this object's life.
class FolderRelocator
{
public:
    struct Hooks
    {
        std::function<std::vector<LibraryBrowse::WatchedFolder>()> watchedFolders;
        std::function<void (juce::int64 id, juce::String newRoot, int samples, std::function<void (master::RelocateProbeOutcome)>)> probe;
        std::function<void (std::vector<LibraryBrowse::RelocateItem>, std::function<void (master::RelocateFoldersResult)>)> relocate;
        std::function<void (const juce::String&)> showReceipt;
        std::function<void()> updateLeftButtons;
        std::function<juce::File()> musicFolder;
        juce::StringArray mountFolders; // where other volumes are looked for
        // Where the volume search runs: the lane of the window's other disk checks that may hang.
        WindowWorkers::Lane* probes = nullptr;
    };

    FolderRelocator (Hooks hooks, FolderQuestions& questions, std::shared_ptr<std::atomic<bool>> goneFlag);
    ~FolderRelocator();

    void beginFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, bool tryVolumeCandidate);
    void findRelocateVolumeCandidate (juce::int64 folderId, const juce::File& oldFolder);
    void applyRelocateVolumeCandidate (juce::int64 folderId, const juce::File& oldFolder, juce::int64 generation,
                                       const juce::String& candidate);
    void proposeFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, const juce::File& newFolder, bool foundOnAnotherDrive);
    void confirmFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, const juce::File& newFolder,
                                const master::RelocateProbeOutcome& probe, const BulkRelocatePlan& plan, bool foundOnAnotherDrive);
    void runFolderRelocate (juce::int64 folderId, const juce::File& oldFolder, const juce::File& newFolder,
                            std::vector<LibraryBrowse::RelocateItem> items);

    bool isChooserOpen() const noexcept { return chooserOpen; }
    bool isVolumeLookupPending() const noexcept { return volumeLookupPending; }
    juce::int64 getVolumeLookupGeneration() const noexcept { return volumeLookupGeneration; }
    int volumeLookupTimeoutMs = 10000;

private:
    void openChooser (juce::int64 folderId, const juce::File& oldFolder);
    // Whether a late answer may still act: the window is open and this object lives.
    std::function<bool()> stillHere() const;

    struct TimeOut : juce::Timer
    {
        std::function<void()> call;
        void timerCallback() override;
    };

    Hooks hooks;
    FolderQuestions& questions;
    std::shared_ptr<std::atomic<bool>> goneFlag;
    WindowWorkers::Flag destroyed = std::make_shared<std::atomic<bool>> (false);
    bool chooserOpen = false;
    bool volumeLookupPending = false;
    juce::int64 volumeLookupGeneration = 0;
    std::set<juce::int64> volumeCandidateOfferedIds;
    TimeOut timeOut;
};
} // namespace quillo::ui
