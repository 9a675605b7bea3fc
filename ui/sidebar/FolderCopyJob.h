#pragma once

#include "library/records/FolderFileItem.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
// One folder copy (or export): the library files below sourceRoot written to the
// same places below destinationRoot, a few at a time. Message thread.
struct BulkExportJob
{
    std::vector<LibraryBrowse::FolderFileItem> items;
    juce::File sourceRoot, destinationRoot;
    juce::Array<juce::File> createdFolders; // outermost first
    int nextIndex = 0, copiedCount = 0, skippedCount = 0;
    bool cancelled = false, applyChanges = false;
    std::function<void (int done, int total)> onProgress;
    std::function<void (BulkExportJob&)> onFinished;
    // With applyChanges: the changed copy of a file and its name (no extension), or
    // an empty file when the transforms leave the file as it is.
    std::function<juce::File (const LibraryBrowse::FolderFileItem&, juce::String& outName)> writeChangedCopy;

    // Works from nextIndex until done, cancelled or the time budget is spent; true when finished.
    bool runStep (double budgetMs = 30.0);
    // Deletes the folders the job created, innermost first, then the destination (empty folders only).
    void removeCreatedFolders() const;
    // "Copied folder with 3 MIDI files (1 skipped)", "Copy stopped: 2 of 9 files copied", "No files copied".
    juce::String receiptText() const;
};
} // namespace quillo::ui
