/*
 * Counts how many of the tables the schema requires exist, 0 without a database.
 */
#include "library/db/LibrarySchema.h"
#include "library/db/QuilloDatabase.h"

int QuilloDatabase::getReadyTableCount() const
{
    if (db == nullptr)
        return 0;

    int count = 0;
    for (auto* table : LibrarySchema::requiredTables)
        if (hasTable (table))
            ++count;
    return count;
}
