#pragma once

#include "core/rename/RenamePreview.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

class LibraryConnection;

// One library file to offer for a batch rename. A plain value for any thread.
struct RenameInputItem
{
    std::int64_t id = 0;
    juce::String path;
};

// What a rename preview needs: the files' inputs in item order, the names already in
// each of their folders, and whether a loader filled the value at all (false as
// loadRenameInputs returns it; the caller that opened the connection sets it).
struct RenameInputs
{
    std::vector<QuilloRename::PreviewInput> inputs;
    std::map<juce::String, juce::StringArray> folderNames;
    bool loaded = false;
};

// Builds the inputs of the items from their library rows and their folders on disk,
// listing each folder once. Reads only; on the thread that owns the connection.
RenameInputs loadRenameInputs (const LibraryConnection& db, const std::vector<RenameInputItem>& items);
