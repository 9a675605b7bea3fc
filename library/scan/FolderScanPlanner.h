#pragma once

#include "library/scan/ScanPlan.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

class LibraryConnection;

namespace LibraryScan
{
// Compare a walk of the folder with its library rows; force puts every found file with a
// row into toUpdate. Refusing outside links, the rows below a link that was not
// followed are neither compared nor removed, as below an excluded folder; so are the rows
// below a folder the walk could not list. The connection's thread (scanner worker or
// tool request thread).

// Where the files' status is read: on the calling thread, file after file, or a batch
// at a time on a few threads started for it besides (the scanner's, whose rescans of a
// large library wait mostly on them).
enum class PlanThreads
{
    callingThread,
    statusReaders
};

// Every row of the watched folder (full scans); leaves the timings 0.
ScanPlan computeScanPlan (LibraryConnection& db, const juce::File& folder, std::int64_t folderId, bool force,
                          const std::function<bool()>& shouldStop, OutsideLinks outsideLinks = OutsideLinks::follow,
                          PlanThreads threads = PlanThreads::callingThread);

// Only the rows in the sub-folder's path range that belong to folderId; fills the timings.
ScanPlan computeSubtreeScanPlan (LibraryConnection& db, const juce::File& folder, std::int64_t folderId, bool force,
                                 const std::function<bool()>& shouldStop,
                                 OutsideLinks outsideLinks = OutsideLinks::follow,
                                 PlanThreads threads = PlanThreads::callingThread);
} // namespace LibraryScan
