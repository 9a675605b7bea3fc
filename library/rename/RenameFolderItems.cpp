/*
 * Turns the library's records under a folder into a sorted list of ids and paths.
 */
#include "library/rename/RenameFolderItems.h"

#include "library/browse/FileRecordReads.h"
#include "library/db/LibraryConnection.h"

#include <algorithm>

std::vector<RenameInputItem> renameItemsUnderFolder (const LibraryConnection& db, const juce::String& folderPath)
{
    std::vector<RenameInputItem> items;
    for (const auto& file : FileRecordReads::getFileItemsUnderPath (db, folderPath))
        items.push_back ({ file.id, file.filePath });
    // Puts "take 2" before "take 10"; paths that compare equal keep the order they were read in.
    std::stable_sort (items.begin(), items.end(), [] (const RenameInputItem& a, const RenameInputItem& b) {
        return a.path.compareNatural (b.path, false) < 0;
    });
    return items;
}
