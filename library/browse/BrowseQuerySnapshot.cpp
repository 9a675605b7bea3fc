/*
 * Copies the query whole, then replaces its two borrowed pointers with ones into copies the
 * snapshot owns.
 */
#include "library/browse/BrowseQuerySnapshot.h"

BrowseQuerySnapshot BrowseQuerySnapshot::take (const LibraryBrowse::BrowseQuery& query, const ColumnFilterState& filters,
                                               bool filtersActive)
{
    BrowseQuerySnapshot snapshot;
    snapshot.query = query;
    if (filtersActive)
        snapshot.filters = std::make_shared<const ColumnFilterState> (filters);
    if (query.flexibleCollection != nullptr)
        snapshot.collection = std::make_shared<const FlexibleCollection> (*query.flexibleCollection);
    // Assigned even when no copy was made: get() is then null, which clears the caller's pointer.
    snapshot.query.columnFilters = snapshot.filters.get();
    snapshot.query.flexibleCollection = snapshot.collection.get();
    return snapshot;
}
