#pragma once

#include "core/collections/FlexibleCollection.h"
#include "library/records/BrowseQuery.h"
#include "library/records/ColumnFilterState.h"

#include <memory>

// A query taken on the message thread for a worker job, with private copies of its
// column filters and smart collection that its pointers are re-pointed at. Copies share
// those (read-only) copies, so the pointers of every copy stay valid for as long as any
// copy lives; nothing the browser edits afterwards reaches the job. Any thread once made.
struct BrowseQuerySnapshot
{
    LibraryBrowse::BrowseQuery query;
    std::shared_ptr<const ColumnFilterState> filters; // none when no filter is applied
    std::shared_ptr<const FlexibleCollection> collection;

    // Message thread: reads the caller's collection (when the query points at one).
    static BrowseQuerySnapshot take (const LibraryBrowse::BrowseQuery& query, const ColumnFilterState& filters,
                                     bool filtersActive);
};
