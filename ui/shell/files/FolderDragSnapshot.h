#pragma once

#include "library/records/FolderFileItem.h"
#include "ui/shell/files/FolderDragPreparer.h"

#include <string>
#include <vector>

namespace quillo::ui
{
// A folder drag's items being resolved on the message thread, a slice per tick.
struct FolderDragSnapshot
{
    juce::String folderPath;
    std::vector<LibraryBrowse::FolderFileItem> files; // by path (exact), then id
    std::vector<FolderDragPreparer::Item> items;      // in the order of files
    std::string key;
    size_t nextIndex = 0;
    // The slowest file of the last slice: the next slice starts no file it would overrun with.
    double slowestFileMs = 0.0;
};
} // namespace quillo::ui
