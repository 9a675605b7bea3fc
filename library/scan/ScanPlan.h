#pragma once

#include "library/scan/CorruptedFileInfo.h"
#include "library/scan/FileList.h"
#include "library/scan/PathList.h"
#include "library/scan/RefusedLink.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace LibraryScan
{
// A folder walk compared with the folder's library rows: what to analyse and
// add, what to analyse and update, and which rows to delete. Filled by one
// scan on one thread and then handed on; a plain value.
struct ScanPlan
{
    FileList toAdd;    // found, no row
    FileList toUpdate; // row whose time or size no longer matches (all rows on a forced rescan)
    juce::StringArray toDelete;        // rows the walk did not find
    juce::File root;
    PathList existingPaths;            // rows compared (those under excluded subfolders left out)
    int existingCount = 0;
    int unchangedCount = 0;
    bool rootMissing = false;          // not an existing folder (an offline volume); nothing else planned
    bool cancelled = false;            // cut short: the lists are incomplete and not applied
    // The library's data version as the plan began to read the rows (-1: unknown). While it
    // has not moved, no other connection has written since the plan saw the rows.
    std::int64_t libraryDataVersion = -1;
    double dbLoadMs = 0.0;
    double walkMs = 0.0;
    std::vector<CorruptedFileInfo> unnamable; // found MIDI files whose path is not valid UTF-8: rejects, not rows
    std::vector<RefusedLink> refusedLinks;    // links out of the folder not followed; rows below them left out
    std::vector<CorruptedFileInfo> unreadableFolders; // folders the walk could not list: rejects; rows below them left out
};
} // namespace LibraryScan
