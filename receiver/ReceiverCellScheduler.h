#pragma once

#include "core/playback/CellScheduler.h"
#include "registry/CellSnapshot.h"

// The shared cell scheduler over the registry's snapshot record; a Receiver runs it
// with CellScheduler::Variant::receiver.
using ReceiverCellScheduler = quillo::CellScheduler<CellSnapshot, &emptyCellSnapshot>;
