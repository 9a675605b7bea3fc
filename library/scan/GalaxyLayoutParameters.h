#pragma once

#include "core/galaxy/GalaxyLayoutEngine.h"

namespace LibraryScan
{
// The layout every galaxy build and stale recompute asks for: 15 neighbours, minimum
// distance 0.3, seed 42.
GalaxyLayoutEngine galaxyLayoutEngine();
} // namespace LibraryScan
