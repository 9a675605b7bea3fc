/*
 * Finds the layout that a newer one replaces by looking strictly below its version, so gaps in the
 * numbering do not matter.
 */
#include "library/db/LibraryConnection.h"
#include "library/galaxy/GalaxyRows.h"

std::int64_t GalaxyRows::getGalaxyLayoutVersionBelow (const LibraryConnection& database, std::int64_t layoutVersion)
{
    LibraryStatement query (database.connection(), "SELECT MAX(layout_version) FROM galaxy_layout WHERE layout_version < ?1");
    if (! query)
        return 0;
    query.bind (1, layoutVersion);
    // MAX over no matching rows still returns one row, holding NULL.
    if (! query.stepRow() || query.isNull (0))
        return 0;
    return query.columnInt64 (0);
}
