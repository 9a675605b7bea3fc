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
    model.totalRows = juce::jmax<std::int64_t> (0, total);
    model.totalIsLowerBound = false;
    model.awaitingAnswer = false;
    if (rows.empty())
        return;
    overlayAll (rows, overlay);
    model.insertPage (0, std::move (rows));
}

void takeFirstPage (FileTableModel& model, std::int64_t totalAtLeast, Rows rows, const RowOverlay& overlay)
{
    model.totalRows = juce::jmax<std::int64_t> (0, totalAtLeast);
    model.totalIsLowerBound = true;
    model.awaitingAnswer = false;
    overlayAll (rows, overlay);
    model.insertPage (0, std::move (rows));
}

bool takePage (FileTableModel& model, int page, Rows rows, const RowOverlay& overlay)
{
    overlayAll (rows, overlay);
    const bool full = (int) rows.size() == FileTableModel::kFileTablePageSize;
    model.insertPage (page, std::move (rows));
    const auto pageEnd = (std::int64_t) page * FileTableModel::kFileTablePageSize + FileTableModel::kFileTablePageSize;
    if (! model.totalIsLowerBound || ! full || model.totalRows >= pageEnd)
        return false;
    model.totalRows = pageEnd;
    return true;
}
} // namespace quillo::ui::TabResults
