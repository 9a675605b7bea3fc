#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/scan/ScanPlan.h"

#include <functional>

namespace LibraryScan
{
// Compares a walk of the folder with its library rows. wholeWatchedFolder reads every
// row of the watched folder (full scans), otherwise only the rows in the folder's path
// range that belong to folderId. force puts every found file with a row into toUpdate.
// The connection's thread (the scanner worker).
ScanPlan planFolder (QuilloDatabase& db, const juce::File& folder, std::int64_t folderId, bool wholeWatchedFolder,
                     bool force, const std::function<bool()>& shouldStop);
} // namespace LibraryScan
