#pragma once

#include "master/playback/RandomSets.h"

#include <vector>

class QuilloDatabase;

namespace quillo::master
{
struct GridContext;
class PendingLaunches;

// Writes a random set's picks into the grid as one undo step: each pick whose
// record and file still exist becomes a loaded cell; the first cell of an empty
// grid sets the master tempo and key; every touched row plays column 0 next and
// is republished. Returns how many picks became cells.
// Message thread only; the processor lock is held for the undo step and the model
// and released before publishing.
int applyRandomSetToGrid (GridContext& context, PendingLaunches& pending, QuilloDatabase* db,
                          const std::vector<RandomSetPlacement>& picks);
} // namespace quillo::master
