#pragma once

#include "ui/editor/BrowseEditor.h"
#include "ui/editor/FolderDragPreparer.h"

#include <string>
#include <vector>

// A folder drag's items being resolved on the message thread, a slice per tick.
struct QuilloBrowseEditor::FolderDragSnapshot
{
    juce::String folderPath;
    std::vector<LibraryBrowse::FolderFileItem> files; // by path (exact), then id
    std::vector<FolderDragPreparer::Item> items;      // in the order of files
    std::string key;
    size_t nextIndex = 0;
};
