/*
 * Holds the table's rows in two stores: a flat list of local rows, and pages loaded on demand. A
 * lookup tries the flat list first, then the pages, and stamps the page it touches. Requests mark
 * pages as pending, insertPage settles them, and the least recently used pages are evicted beyond
 * the limit.
 */
#include "ui/browse/FileTableRows.h"

#include <juce_core/juce_core.h>

#include <climits>

namespace quillo::ui
{
int FileTableRows::rowCount() const noexcept
{
    // The total is 64-bit but the table counts in int, so larger totals are cut to INT_MAX and
    // negative ones read as 0.
    return (int) juce::jlimit<std::int64_t> (0, INT_MAX, totalRows);
}

void FileTableRows::setTotal (std::int64_t total, bool lowerBound) noexcept
{
    totalRows = total;
    totalIsLowerBound = lowerBound;
}

void FileTableRows::setLocalRows (std::vector<BrowseRow> rows)
{
    virtualRows = std::move (rows);
    setTotal ((std::int64_t) virtualRows.size(), false);
}

void FileTableRows::stampPage (int page)
{
    // Counting up before storing makes the first stamp after clear() 1, so a page without a stamp,
    // read as 0, ranks oldest.
    pageLastUse[page] = ++pageUseClock;
}

// If pages held 100 rows, row 250 would be index 50 of page 2. A short last page gives null past
// its end. The pointer lasts only until its page is replaced, evicted or cleared.
FileTableRows::BrowseRow* FileTableRows::mutableRowAt (int row)
{
    if (row < 0)
        return nullptr;
    if ((size_t) row < virtualRows.size())
        return &virtualRows[(size_t) row];
    const int page = row / kFileTablePageSize;
    const auto it = pages.find (page);
    if (it == pages.end())
        return nullptr;
    stampPage (page);
    const auto index = (size_t) (row % kFileTablePageSize);
    return index < it->second.size() ? &it->second[index] : nullptr;
}

void FileTableRows::requestPagesAround (int row, const std::function<void (int page)>& ask)
{
    if (row < 0 || totalRows <= 0)
        return;
    const int n = rowCount();
    if (row >= n)
        return;
    // Only the neighbourhood of the latest request is protected from eviction.
    protectedPages.clear();
    const int p = row / kFileTablePageSize;
    const int last = (n - 1) / kFileTablePageSize;
    // Page 5 asks for 4 to 6, page 0 for 0 and 1, and the last page for itself and the one before.
    const int lo = p < 2 ? 0 : p - 1;
    const int hi = juce::jmin (p + 1, last);
    for (int i = lo; i <= hi; ++i)
    {
        protectedPages.insert (i);
        if (pages.count (i) != 0 || pendingPages.count (i) != 0)
            continue;
        // Marked before asking: if the answer came within the call, marking afterwards would leave
        // a loaded page pending, and eviction would skip it.
        pendingPages.insert (i);
        ask (i);
    }
}

void FileTableRows::insertPage (int page, std::vector<BrowseRow> rows)
{
    pendingPages.erase (page);
    pages[page] = std::move (rows);
    // Stamped before evicting, so the new page ranks as the most recent.
    stampPage (page);
    evictBeyondLimit();
}

void FileTableRows::evictBeyondLimit()
{
    while ((int) pages.size() > kFileTableMaxCachedPages)
    {
        int victim = -1;
        std::uint64_t oldest = 0;
        for (const auto& [index, rows] : pages)
        {
            if (pendingPages.count (index) != 0 || protectedPages.count (index) != 0)
                continue;
            const auto stamp = pageLastUse.count (index) != 0 ? pageLastUse.at (index) : 0;
            if (victim < 0 || stamp < oldest)
            {
                victim = index;
                oldest = stamp;
            }
        }
        // With every page pending or protected, the cache stays above its limit for now.
        if (victim < 0)
            return;
        pageLastUse.erase (victim);
        pages.erase (victim);
    }
}

void FileTableRows::clear()
{
    virtualRows.clear();
    pages.clear();
    pendingPages.clear();
    protectedPages.clear();
    pageLastUse.clear();
    pageUseClock = 0;
    totalRows = 0;
    totalIsLowerBound = false;
    awaitingAnswer = false;
}

std::vector<int> FileTableRows::viewportRowsForFileId (std::int64_t fileId) const
{
    std::vector<int> found;
    for (size_t i = 0; i < virtualRows.size(); ++i)
        if (virtualRows[i].id == fileId)
            found.push_back ((int) i);
    for (const auto& [page, rows] : pages)
        for (size_t j = 0; j < rows.size(); ++j)
            if (rows[j].id == fileId)
                found.push_back (page * kFileTablePageSize + (int) j);
    return found;
}

// Visits rows without stamping their pages, so eviction order is unchanged. The callback must not
// add or remove rows during the walk.
void FileTableRows::forEachLoadedRow (const std::function<void (BrowseRow&)>& f)
{
    for (auto& row : virtualRows)
        f (row);
    for (auto& [page, rows] : pages)
        for (auto& row : rows)
            f (row);
}

const FileTableRows::BrowseRow* FileTableRows::firstLoadedRowFor (std::int64_t fileId) const
{
    for (const auto& row : virtualRows)
        if (row.id == fileId)
            return &row;
    for (const auto& [page, rows] : pages)
        for (const auto& row : rows)
            if (row.id == fileId)
                return &row;
    return nullptr;
}

int FileTableRows::octaveOffsetFor (std::int64_t fileId) const
{
    const auto* row = firstLoadedRowFor (fileId);
    // A file that is not loaded reads as 0; a stored 6 reads as 4.
    return row != nullptr ? juce::jlimit (-4, 4, row->octaveOffset) : 0;
}

int FileTableRows::semitoneOffsetFor (std::int64_t fileId) const
{
    const auto* row = firstLoadedRowFor (fileId);
    return row != nullptr ? juce::jlimit (-11, 11, row->semitoneOffset) : 0;
}
} // namespace quillo::ui
