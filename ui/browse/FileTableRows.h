#pragma once

#include "library/records/BrowseRow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace quillo::ui
{
// The rows of one browse tab's table, without a window. In paged mode it knows the
// result's row count and keeps at most kFileTableMaxCachedPages pages of kFileTablePageSize rows, asked for
// around the rows in view and evicted least recently used; in local mode (similarity
// lists, random sets) it holds every row. Message thread only.
class FileTableRows
{
public:
    using BrowseRow = LibraryBrowse::BrowseRow;

    static constexpr int kFileTablePageSize = 500;
    static constexpr int kFileTableMaxCachedPages = 40;

    //==== The count ==============================================================
    // The rows the table shows: the total, clamped to what an int holds.
    int rowCount() const noexcept;
    std::int64_t getTotal() const noexcept { return totalRows; }
    // A count still running: the total is at least this.
    bool isTotalLowerBound() const noexcept { return totalIsLowerBound; }
    void setTotal (std::int64_t total, bool lowerBound) noexcept;
    // Emptied for a query that has not answered yet: the total is not the list's count.
    bool isAwaitingAnswer() const noexcept { return awaitingAnswer; }
    void setAwaitingAnswer (bool awaiting) noexcept { awaitingAnswer = awaiting; }

    //==== Local mode =============================================================
    const std::vector<BrowseRow>& getLocalRows() const noexcept { return virtualRows; }
    // Every row of the list; the total becomes their count.
    void setLocalRows (std::vector<BrowseRow> rows);

    //==== Paged mode =============================================================
    // Protects the row's page and its neighbours from eviction and asks for those
    // neither loaded nor on their way, marking them on their way.
    void requestPagesAround (int row, const std::function<void (int page)>& ask);
    // Moves an arrived page in, then evicts beyond the page limit.
    void insertPage (int page, std::vector<BrowseRow> rows);
    // A page that will not arrive (its query was replaced): it may be asked for again.
    void forgetPendingPage (int page) { pendingPages.erase (page); }
    bool hasPage (int page) const { return pages.count (page) != 0; }
    bool isPagePending (int page) const { return pendingPages.count (page) != 0; }
    bool isPageProtected (int page) const { return protectedPages.count (page) != 0; }
    int cachedPageCount() const noexcept { return (int) pages.size(); }
    bool nothingPendingOrProtected() const noexcept { return pendingPages.empty() && protectedPages.empty(); }

    //==== Reading rows ===========================================================
    // Null when the row is not loaded. Valid until the next insertPage, clear or
    // setLocalRows: use it at once. Reading a paged row counts as its page's use.
    const BrowseRow* rowAt (int row) { return mutableRowAt (row); }
    BrowseRow* mutableRowAt (int row);
    // Back to an empty paged list.
    void clear();
    // Every loaded row showing the file: local rows first, then cached pages in order.
    std::vector<int> viewportRowsForFileId (std::int64_t fileId) const;
    // Calls f on every loaded row (local rows, then cached pages).
    void forEachLoadedRow (const std::function<void (BrowseRow&)>& f);
    // The first loaded row of the file (local rows, then cached pages in page order), or null.
    const BrowseRow* firstLoadedRowFor (std::int64_t fileId) const;
    // The file's stored shift, clamped to -4..4 octaves and -11..11 semitones; 0 when no
    // loaded row holds the file.
    int octaveOffsetFor (std::int64_t fileId) const;
    int semitoneOffsetFor (std::int64_t fileId) const;

private:
    void stampPage (int page);
    void evictBeyondLimit();

    std::vector<BrowseRow> virtualRows;
    std::int64_t totalRows = 0;
    bool totalIsLowerBound = false;
    bool awaitingAnswer = false;
    std::map<int, std::vector<BrowseRow>> pages;
    std::set<int> pendingPages;
    std::set<int> protectedPages;
    std::map<int, std::uint64_t> pageLastUse;
    std::uint64_t pageUseClock = 0;
};
} // namespace quillo::ui
