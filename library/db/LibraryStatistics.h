#pragma once

#include "library/records/LibraryStatisticsCounts.h"

class LibraryConnection;

namespace LibraryStatistics
{
// The counts of the whole library, read on the connection's own thread. Zeros and empty
// lists where a query does not run.
Counts read (const LibraryConnection& db);
} // namespace LibraryStatistics
