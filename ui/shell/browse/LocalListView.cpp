/*
 * Shows the lists that stand in for the source's files: the files similar to one, or a random set
 * around one. A request reads the library off the message thread; its answer puts the ids and
 * scores in the browse source, and showAsked holds the rows while the list refreshes. show then
 * fills the table from held rows where it can and reads the library again where those may be
 * stale. Two flags cancel work in flight, one for searches and draws and one for row reads, and a
 * newer request raises the older one's flag.
 */
#include "ui/shell/browse/LocalListView.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "library/browse/ColumnFilterEngine.h"
#include "master/libraryops/WindowLibraryJobs.h"
#include "master/playback/RandomSetDraws.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/browse/SimilarityList.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/shell/browse/BrowseEdits.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace
{
// The rows of the ids in their order (repeats kept), as the library reads them: an id
// without a row is left out.
std::vector<LibraryBrowse::BrowseRow> rowsInIdOrder (const std::vector<std::int64_t>& ids, std::vector<LibraryBrowse::BrowseRow> read)
{
    // The map points into read, which must stay unchanged while it is used. Rows are copied out
    // rather than moved because an id may repeat: ids 7, 5, 3, 7 with rows for 3 and 7 give 7, 3,
    // 7.
    std::map<std::int64_t, const LibraryBrowse::BrowseRow*> byId;
    for (const auto& row : read)
        byId.emplace (row.id, &row);
    std::vector<LibraryBrowse::BrowseRow> rows;
    rows.reserve (ids.size());
    for (const auto id : ids)
        if (const auto found = byId.find (id); found != byId.end())
            rows.push_back (*found->second);
    return rows;
}

bool sameRows (const std::vector<LibraryBrowse::BrowseRow>& a, const std::vector<LibraryBrowse::BrowseRow>& b)
{
    // std::tie compares by reference, without copying the strings. rowsRead redraws only when this
    // finds a difference, so a field left out here could change in the library while the old value
    // stays on screen.
    const auto fields = [] (const LibraryBrowse::BrowseRow& r)
    {
        return std::tie (r.id, r.fileName, r.filePath, r.key, r.duration, r.tempo, r.trackCount, r.rating, r.octaveOffset, r.semitoneOffset,
                         r.lastModified, r.description, r.lastPlayed, r.createdAt, r.classification, r.genre, r.timeSignature,
                         r.drumFolder, r.noteCount);
    };
    // The form with both ends also gives false when the lengths differ.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [&] (const auto& x, const auto& y) { return fields (x) == fields (y); });
}
} // namespace

namespace quillo::ui
{
LocalListView::LocalListView (WindowContext& contextToUse, BrowseSource& sourceToUse, BrowseEdits& editsToUse, List listToUse)
    : context (contextToUse),
      browseSource (sourceToUse),
      edits (editsToUse),
      list (std::move (listToUse)),
      reads (context.workers, 1, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs)
{
}

LocalListView::~LocalListView() = default;

bool LocalListView::shown() const
{
    // Either mark is enough, so whoever ends a local list has to clear both, as leave does.
    const auto* model = browseSource.shownList();
    return browseSource.get().localList.active || (model != nullptr && model->listing.randomSetActive);
}

std::vector<WindowWorkers::Flag> LocalListView::askForLocalList()
{
    // True means cancelled. Each request gets a new flag instead of a reset one, because the older
    // job still holds its own and a reset would revive it. Asking for a random set during a
    // similarity search therefore drops the search.
    if (asked != nullptr)
        asked->store (true);
    asked = std::make_shared<std::atomic<bool>> (false);
    return { context.lifetime, asked };
}

void LocalListView::showAsked (std::vector<LibraryBrowse::BrowseRow> rowsRead)
{
    // The caller has already set the local list and the selected file. The rows and both marks
    // have to be in place before refreshFiles, and the marks are cleared afterwards even if
    // nothing took them up, so a later refresh neither scrolls nor takes old rows for fresh.
    list.showListView();
    listRows = std::move (rowsRead);
    listRowsFresh = true;
    scrollWhenShown = true;
    list.refreshFiles(); // sorts and shows the local list, selecting its file
    listRowsFresh = scrollWhenShown = false;
}

void LocalListView::scrollToSelectedRow()
{
    if (auto* table = browseSource.shownTable(); table != nullptr)
        if (const int row = table->getSelectedRow(); row >= 0)
            table->scrollToEnsureRowIsOnscreen (row);
}

//==== Similar files ===============================================================
void LocalListView::findSimilar (std::int64_t fileId, int similarityMode)
{
    const auto mode = (LibraryBrowse::SimilarityMode) similarityMode;
    // Looked up before the search so that a missing file costs no search, and so that its name can
    // travel with the answer to showSimilarList.
    const auto source = context.library.getLibraryFileById (fileId);
    if (! source.found)
    {
        QuilloLog::write ("Find Similar List: source not found id=" + juce::String (fileId));
        return;
    }
    if (browseSource.shownList() == nullptr)
        return;
    // The search reads the library for a while: the list shows once its answer is back.
    context.library.findSimilarFiles (reads, fileId, 199, mode, askForLocalList(),
                                      [self = juce::WeakReference<LocalListView> (this), fileId, similarityMode,
                                       sourceName = source.fileName] (master::SimilarFilesFound found)
                                      {
                                          if (self != nullptr)
                                              self->showSimilarList (fileId, similarityMode, sourceName, found);
                                      });
}

void LocalListView::showSimilarList (std::int64_t fileId, int similarityMode, const juce::String& sourceName,
                                     const master::SimilarFilesFound& found)
{
    const auto mode = (LibraryBrowse::SimilarityMode) similarityMode;
    // Gone from the library since it was asked for.
    if (! found.sourceFound)
    {
        QuilloLog::write ("Find Similar List: source not found id=" + juce::String (fileId));
        return;
    }
    // Fetched again, since the list on show may have changed or gone while the search ran.
    auto* listModel = browseSource.shownList();
    auto* table = browseSource.shownTable();
    if (listModel == nullptr || table == nullptr)
        return;
    const auto& results = found.records;
    QuilloLog::write ("findSimilarFiles id=" + juce::String (fileId) + " count=" + juce::String ((int) results.size()) + " elapsedMs="
                      + juce::String (found.elapsedMs, 1));
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = "similar.run";
    event.message = "Find similar files";
    event.details.set ("mode", juce::String ((int) mode));
    event.details.set ("source", juce::String (fileId));
    event.details.set ("resultCount", juce::String ((int) results.size()));
    QuilloActivity::dispatch (event);
    BrowseLocalList similar;
    similar.active = true;
    SimilarityList::build (fileId, results, similar.resultIds, similar.scores);
    similar.sourceName = sourceName;
    // The list, the sort and the selected file must all be set before showAsked, because showRows
    // sorts by them and looks for the selected file's row.
    browseSource.setLocalList (std::move (similar));
    // The model may still carry the marks of an earlier random set, and shown would go by them.
    listModel->listing.randomSetActive = false;
    listModel->listing.randomSetReferenceId = 0;
    browseSource.setPendingSelectionRow (-1);
    // Column 10 is the score. The header is set to the same column and direction so that it agrees
    // with the order of the rows.
    browseSource.setSort (10, false);
    table->getHeader().setSortColumnId (10, false);
    browseSource.setSelectedFile (fileId, false);
    showAsked (found.rows);
}

//==== Random sets =================================================================
void LocalListView::createRandomSet (juce::int64 referenceId)
{
    if (browseSource.shownList() == nullptr)
        return;
    // The port answers on the message thread only.
    const auto skipped = ! juce::MessageManager::existsAndIsCurrentThread() ? "createRandomSet skipped: not on message thread"
                         : ! context.library.isLibraryOpen()               ? "createRandomSet skipped: database not ready"
                                                                            : nullptr;
    if (skipped != nullptr)
    {
        // A refused request goes through showRandomSet with an empty draw, which logs it and
        // leaves the screen as it is.
        QuilloLog::write (skipped);
        showRandomSet (referenceId, {});
        return;
    }
    // The draws read the library for a while: the set shows once its answer is back.
    context.library.drawRandomSet (reads, referenceId, askForLocalList(),
                                   [self = juce::WeakReference<LocalListView> (this), referenceId] (master::RandomSetDraw set)
                                   {
                                       if (self != nullptr)
                                           self->showRandomSet (referenceId, set);
                                   });
}

void LocalListView::showRandomSet (juce::int64 referenceId, const master::RandomSetDraw& set)
{
    auto* liveModel = browseSource.shownList();
    if (liveModel == nullptr)
        return;
    // A reference deleted since the last roll leaves the set on screen as it is.
    if (set.ids.empty())
    {
        QuilloLog::write ("Create Random Set List: empty result id=" + juce::String (referenceId));
        return;
    }
    QuilloLog::write ("createRandomSet id=" + juce::String (referenceId) + " count=" + juce::String ((int) set.ids.size())
                      + " drums=" + juce::String (set.drums) + " bass=" + juce::String (set.bass) + " chords=" + juce::String (set.chords)
                      + " melodies=" + juce::String (set.melodies) + " elapsedMs=" + juce::String (set.elapsedMs, 1));
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = "randomset.create";
    event.message = "Created random set";
    event.details.set ("count", juce::String ((int) set.ids.size()));
    QuilloActivity::dispatch (event);

    BrowseLocalList randomSet;
    // preserveOrder keeps showRows from sorting the rows or writing their order back, so the ids
    // stay as drawn. The sort is left alone for the same reason.
    randomSet.active = randomSet.preserveOrder = randomSet.isRandomSet = true;
    randomSet.resultIds = set.ids;
    randomSet.scores = set.scores;
    randomSet.sourceName = set.referenceName;
    randomSet.drums = set.drums;
    randomSet.bass = set.bass;
    randomSet.chords = set.chords;
    randomSet.melodies = set.melodies;
    randomSet.key = set.key;
    browseSource.setLocalList (std::move (randomSet));
    liveModel->listing.randomSetActive = true;
    // The reference is kept on the model beside the mark, and both are reset when a similarity
    // list takes over or the list is left.
    liveModel->listing.randomSetReferenceId = referenceId;
    browseSource.setSelectedFile (referenceId, false);
    showAsked (set.rows); // shows the rows in the set's order and selects the reference
}

//==== Leaving and showing =========================================================
void LocalListView::leave()
{
    // A local list or its rows still being read is left as well.
    if (asked != nullptr)
        asked->store (true);
    if (rowsAsked != nullptr)
        rowsAsked->store (true);
    // The flags and the held rows are dealt with before the check below, so a search still running
    // is dropped even when no local list is on show yet.
    listRows.clear();
    const auto& live = browseSource.get();
    auto* listModel = browseSource.shownList();
    // The least of leaving a similarity list: the list's own state goes.
    if (! live.localList.active && (listModel == nullptr || ! listModel->listing.randomSetActive))
        return;
    browseSource.setLocalList ({});
    // A query list cannot sort by score.
    if (live.sortColumnId == 10)
        browseSource.setSort (2, true);
    if (listModel != nullptr)
    {
        // shown also goes by this mark, so the list would still count as local if it stayed set.
        listModel->listing.randomSetActive = false;
        listModel->listing.randomSetReferenceId = 0;
        listModel->listing.showSimilarityColumn = false;
    }
    // The header's column goes together with the model's flag above; the two have to agree.
    if (auto* table = browseSource.shownTable(); table != nullptr)
        FileTableColumns::syncSimilarityColumn (table->getHeader(), false);
}

// Works in up to two passes: rows already held are shown at once, then a fresh read redraws them
// if they differ. shown receives the selected file's row, or -1, once for each pass, so it can run
// twice, and it does not run at all when no rows are held and the read is dropped.
void LocalListView::show (FileTableModel& model, FileTableBox& table, std::function<void (int selected)> shown)
{
    const auto& live = browseSource.get();
    const std::vector<std::int64_t> ids (live.localList.resultIds.begin(), live.localList.resultIds.end());
    // A read begun for an earlier show is cancelled here, even when this call turns out to need
    // none.
    if (rowsAsked != nullptr)
        rowsAsked->store (true);
    // Taken and cleared in one step, before the shown callback runs, so a nested refresh does not
    // scroll again.
    const bool scroll = std::exchange (scrollWhenShown, false);
    const bool held = holdRowsOf (model, ids);
    if (held)
    {
        shown (showRows (model, table, rowsInIdOrder (ids, listRows)));
        if (scroll)
            scrollToSelectedRow();
        // Rows that came with the search's or the draw's own answer are current, so a second read
        // would gain nothing.
        if (std::exchange (listRowsFresh, false))
            return;
    }
    // The rows are read afresh off the message thread.
    rowsAsked = std::make_shared<std::atomic<bool>> (false);
    // held tells rowsRead whether something is already on screen. The scroll is handed on only if
    // it has not been done above.
    context.library.getBrowseRowsByIds (reads, ids, { context.lifetime, rowsAsked },
                                        [self = juce::WeakReference<LocalListView> (this), held, shown = std::move (shown),
                                         scroll = scroll && ! held] (std::vector<LibraryBrowse::BrowseRow> rows)
                                        {
                                            if (self != nullptr)
                                                self->rowsRead (std::move (rows), held, shown, scroll);
                                        });
}

// Merges the rows in the table into the held ones and tells whether every id now has a row. With 4
// and 9 held and 9 and 12 in the table, 9 is replaced and 12 added: ids 4, 12 can be shown at
// once, ids 4, 15 cannot.
bool LocalListView::holdRowsOf (const FileTableModel& model, const std::vector<std::int64_t>& ids)
{
    // The rows shown carry the edits made since the read (ratings, comments, types).
    std::map<std::int64_t, size_t> at;
    // Maps to positions, not pointers, because the push_back below may move the rows.
    for (size_t i = 0; i < listRows.size(); ++i)
        at.emplace (listRows[i].id, i);
    for (const auto& row : model.rows().getLocalRows())
    {
        if (const auto found = at.find (row.id); found != at.end())
            listRows[found->second] = row;
        else
            at.emplace (row.id, listRows.size()), listRows.push_back (row);
    }
    // all_of is true for no ids at all, hence the separate test: an empty list does not count as
    // held and goes to the read.
    return ! ids.empty() && std::all_of (ids.begin(), ids.end(), [&at] (std::int64_t id) { return at.count (id) > 0; });
}

void LocalListView::rowsRead (std::vector<LibraryBrowse::BrowseRow> rows, bool shownBefore, const std::function<void (int)>& shown, bool scroll)
{
    // The list may have been left or its table replaced during the read, so everything is looked
    // up again.
    auto* model = browseSource.shownList();
    auto* table = browseSource.shownTable();
    const auto& live = browseSource.get();
    if (model == nullptr || table == nullptr || ! live.localList.active)
        return;
    // The list as it stands now: a sort may have dropped files from it since the read.
    const std::vector<std::int64_t> ids (live.localList.resultIds.begin(), live.localList.resultIds.end());
    auto fresh = rowsInIdOrder (ids, rows);
    // Has to compare before listRows is overwritten on the next line. When nothing was shown
    // before, the rows are shown whatever the comparison would say, since an empty result must
    // still reach the table.
    const bool changed = ! shownBefore || ! sameRows (fresh, rowsInIdOrder (ids, listRows));
    listRows = std::move (rows);
    if (! changed)
        return; // what shows is what the library holds
    shown (showRows (*model, *table, std::move (fresh)));
    if (scroll)
        scrollToSelectedRow();
}

int LocalListView::showRows (FileTableModel& model, FileTableBox& table, std::vector<LibraryBrowse::BrowseRow> rows)
{
    const auto& live = browseSource.get();
    // What belonged to the list shown until now is dropped first: pending types, the galaxy's
    // pass, the row waiting to be selected and the virtual rows.
    edits.clearPendingTypes();
    context.commands.perform (command::CancelGalaxyScopePass {});
    browseSource.setPendingSelectionRow (-1);
    model.clearVirtualRows();

    // Filtering comes before the sort, so the order stored below holds only rows that passed.
    if (live.columnFilters.hasActiveFilters())
        rows.erase (std::remove_if (rows.begin(), rows.end(), [&live] (const LibraryBrowse::BrowseRow& row)
                                    { return ! ColumnFilterEngine::passesAllColumnFilters (row, live.columnFilters); }),
                    rows.end());
    if (! live.localList.preserveOrder)
    {
        // A similar-files list is what it shows: files gone from the library or
        // filtered out leave it until it is searched again. A random set keeps its
        // order and members, so a filter only hides them.
        SimilarityList::sortRows (rows, live.localList.scores, live.sortColumnId, live.sortForwards);
        // With 7, 3 and 9 in the list, 3 filtered out and 9 sorting first, the stored order is 9,
        // 7. A row read still under way then shows those two.
        std::vector<juce::int64> order;
        for (const auto& row : rows)
            order.push_back (row.id);
        browseSource.setLocalListOrder (std::move (order));
    }
    model.rows().setLocalRows (std::move (rows));
    // setLocalRows has just replaced the rows, so edits still pending are laid over them again;
    // otherwise the table would show the values as read.
    if (const auto overlay = edits.pendingOverlay())
        model.rows().forEachLoadedRow (overlay);
    // JUCE's updateContent reports a selection change when it has to cut selected rows past the
    // new end, so they are dropped first.
    table.dropSelectionPast (model.getNumRows());
    table.updateContent();
    model.listing.showSimilarityColumn = true;
    FileTableColumns::syncSimilarityColumn (table.getHeader(), true);
    // Raised after the column is in the header, so that whoever lays out on this event finds it
    // there.
    context.events.layoutChanged.raise (LayoutChange {});

    // Searched in the model because rows has been moved away, and after filtering and sorting so
    // that the index fits the table. A repeated file gives its first row; a file that was filtered
    // out or is gone gives -1.
    const auto& shownRows = model.rows().getLocalRows();
    for (size_t i = 0; i < shownRows.size(); ++i)
        if (shownRows[i].id == live.selectedFileId)
            return (int) i;
    return -1;
}
} // namespace quillo::ui
