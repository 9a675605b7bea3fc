#pragma once

#include "core/playback/CellScheduler.h"
#include "registry/CellSnapshot.h"

// The cell scheduler over the registry's snapshot record.
using GridCellScheduler = quillo::CellScheduler<CellSnapshot, &emptyCellSnapshot>;
