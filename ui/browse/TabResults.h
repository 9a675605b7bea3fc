#pragma once

#include "ui/browse/FileTableModel.h"

#include <functional>
#include <vector>

// How a browse tab's query results land in its model, apart from what the window then
// shows: exact or lower-bound totals and arriving pages with this window's unconfirmed
// edits laid over them. Message thread.
namespace quillo::ui::TabResults
{
using Rows = std::vector<LibraryBrowse::BrowseRow>;
// Applied to every arriving row; empty when there are no pending edits.
using RowOverlay = std::function<void (LibraryBrowse::BrowseRow&)>;

// The final count and page 0 (when it came with the result).
void takeQueryResult (FileTableModel& model, std::int64_t total, Rows rows, const RowOverlay& overlay);
// The provisional page 0 of a running query: the total is a lower bound.
void takeFirstPage (FileTableModel& model, std::int64_t totalAtLeast, Rows rows, const RowOverlay& overlay);
// A page; true when a full page grew a lower-bound total, so the next page can be asked for.
bool takePage (FileTableModel& model, int page, Rows rows, const RowOverlay& overlay);
} // namespace quillo::ui::TabResults
