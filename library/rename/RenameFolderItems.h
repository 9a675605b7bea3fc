#pragma once

#include "library/rename/RenameInputs.h"

#include <juce_core/juce_core.h>

#include <vector>

class LibraryConnection;

// Every library file under the folder at any depth, by path in natural order
// ignoring case: the files a folder rename offers. On the connection's thread.
std::vector<RenameInputItem> renameItemsUnderFolder (const LibraryConnection& db, const juce::String& folderPath);
