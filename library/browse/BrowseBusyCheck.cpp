#include "library/browse/BrowseBusyCheck.h"

#include "library/db/QuilloDatabase.h"

bool isDatabaseBusyOrLocked (const QuilloDatabase& db)
{
    const auto error = db.lastError();
    return error.containsIgnoreCase ("busy") || error.containsIgnoreCase ("locked");
}
