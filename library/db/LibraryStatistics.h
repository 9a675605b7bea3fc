#pragma once

#include "library/records/LibraryStatisticsCounts.h"

class QuilloDatabase;

namespace LibraryStatistics
{
// The counts of the whole library, read on the connection's own thread. Zeros and empty
// lists where a query does not run.
Counts read (const QuilloDatabase& db);
} // namespace LibraryStatistics
