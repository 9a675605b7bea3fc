#pragma once

#include "master/processor/MasterProcessor.h"

namespace quillo::test
{
// A filled one-bar cell of two notes made the active cell of a grid row, under the
// processor lock. Message thread.
void putRoutingCell (QuilloMasterProcessor& processor, int row);
} // namespace quillo::test
