/*
 * Puts query answers into a tab's row store: the total is set first, the waiting state ends, and
 * then the rows go in with the overlay applied. takePage delivers further pages and may raise a
 * provisional total.
 */
#include "ui/browse/TabResults.h"

namespace quillo::ui::TabResults
{
namespace
{
void overlayAll (Rows& rows, const RowOverlay& overlay)
{
    if (overlay)
        for (auto& row : rows)
            overlay (row);
}
} // namespace

void takeQueryResult (FileTableModel& model, std::int64_t total, Rows rows, const RowOverlay& overlay)
{
    model.rows().setTotal (juce::jmax<std::int64_t> (0, total), false);
    model.rows().setAwaitingAnswer (false);
    if (rows.empty())
        return;
    overlayAll (rows, overlay);
    model.rows().insertPage (0, std::move (rows));
}

void takeFirstPage (FileTableModel& model, std::int64_t totalAtLeast, Rows rows, const RowOverlay& overlay)
{
    model.rows().setTotal (juce::jmax<std::int64_t> (0, totalAtLeast), true);
    model.rows().setAwaitingAnswer (false);
    overlayAll (rows, overlay);
    model.rows().insertPage (0, std::move (rows));
}

bool takePage (FileTableModel& model, int page, Rows rows, const RowOverlay& overlay)
{
    overlayAll (rows, overlay);
    // Measured before the rows are moved away on the next line.
    const bool full = (int) rows.size() == FileTableRows::kFileTablePageSize;
    model.rows().insertPage (page, std::move (rows));
    // Were the page size 100, a full page 2 would end at 300: a lower bound of 250 grows to 300,
    // while an exact total or a short page changes nothing.
    const auto pageEnd = (std::int64_t) page * FileTableRows::kFileTablePageSize + FileTableRows::kFileTablePageSize;
    if (! model.rows().isTotalLowerBound() || ! full || model.rows().getTotal() >= pageEnd)
        return false;
    model.rows().setTotal (pageEnd, true);
    return true;
}
} // namespace quillo::ui::TabResults
