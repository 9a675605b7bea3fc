/*
 * Writes the active tab's browse state and tells the listeners what kind of change it was. Every
 * setter stores its new values first and raises one change last, so a listener that reads the
 * state back finds the finished write. Values are not compared with the old ones, so setting the
 * same value again still raises a change.
 */
#include "ui/session/BrowseSource.h"

namespace quillo::ui
{
void BrowseSource::tell (BrowseSourceChange::What what)
{
    // Leaves picked false; a person's pick is raised by writeSelection instead.
    changed.raise (BrowseSourceChange { what });
}

void BrowseSource::setCollections (std::vector<ActiveCollection> collections)
{
    // The folder selection stays as it was; setSource replaces both.
    state.activeCollections = std::move (collections);
    tell (BrowseSourceChange::What::source);
}

void BrowseSource::setFolderSelection (FolderSelection folders)
{
    state.folderSelection = std::move (folders);
    tell (BrowseSourceChange::What::source);
}

void BrowseSource::setSource (std::vector<ActiveCollection> collections, FolderSelection folders)
{
    writeSource (std::move (collections), std::move (folders), BrowseSourceChange::What::source);
}

void BrowseSource::amendSource (std::vector<ActiveCollection> collections, FolderSelection folders)
{
    writeSource (std::move (collections), std::move (folders), BrowseSourceChange::What::sourceAmended);
}

void BrowseSource::restoreSource (std::vector<ActiveCollection> collections, FolderSelection folders)
{
    writeSource (std::move (collections), std::move (folders), BrowseSourceChange::What::sourceRestored);
}

void BrowseSource::writeSource (std::vector<ActiveCollection> collections, FolderSelection folders, BrowseSourceChange::What what)
{
    // Both halves are stored before the one change, so no listener sees new collections beside old
    // folders.
    state.activeCollections = std::move (collections);
    state.folderSelection = std::move (folders);
    tell (what);
}

void BrowseSource::setSearch (juce::String text)
{
    state.search = std::move (text);
    tell (BrowseSourceChange::What::search);
}

void BrowseSource::setSearchRefreshPending (bool pending)
{
    state.searchRefreshPending = pending;
    // Shares its kind with setSearch, so listeners must read the flag to tell a waiting search
    // from new text.
    tell (BrowseSourceChange::What::search);
}

void BrowseSource::setSort (int columnId, bool forwards)
{
    state.sortColumnId = columnId;
    state.sortForwards = forwards;
    tell (BrowseSourceChange::What::sort);
}

void BrowseSource::setColumnFilters (ColumnFilterState filters)
{
    state.columnFilters = std::move (filters);
    tell (BrowseSourceChange::What::columnFilters);
}

void BrowseSource::setLocalList (BrowseLocalList list)
{
    state.localList = std::move (list);
    tell (BrowseSourceChange::What::localList);
}

void BrowseSource::setLocalListOrder (std::vector<juce::int64> ids)
{
    // Only the order is replaced; the scores, keyed by file id, still match.
    state.localList.resultIds = std::move (ids);
    tell (BrowseSourceChange::What::localList);
}

void BrowseSource::setSelectedFile (juce::int64 fileId, bool fromGalaxy) { writeSelection (fileId, fromGalaxy, false); }

void BrowseSource::pickFile (juce::int64 fileId, bool inGalaxy) { writeSelection (fileId, inGalaxy, true); }

void BrowseSource::writeSelection (juce::int64 fileId, bool fromGalaxy, bool picked)
{
    state.selectedFileId = fileId;
    state.selectionFromGalaxy = fromGalaxy;
    // pickFile (42, true) and setSelectedFile (42, true) store the same state; only picked
    // differs, true for the first.
    changed.raise (BrowseSourceChange { BrowseSourceChange::What::selection, picked });
}

void BrowseSource::setPendingReveal (juce::int64 fileId)
{
    state.pendingRevealFileId = fileId;
    tell (BrowseSourceChange::What::pending);
}

void BrowseSource::setPendingSelectionRow (int row)
{
    state.pendingSelectionRow = row;
    tell (BrowseSourceChange::What::pending);
}

void BrowseSource::restore (const BrowseLiveState& tabState)
{
    // Replaces pending selections and the waiting-search flag too, under a single tab change; the
    // published list, table and centre tab lie outside this state and stay.
    state = tabState;
    tell (BrowseSourceChange::What::tab);
}
} // namespace quillo::ui
