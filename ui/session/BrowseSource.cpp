#include "ui/session/BrowseSource.h"

namespace quillo::ui
{
void BrowseSource::tell()
{
    BrowseSourceChange change;
    changed.raise (change);
}

void BrowseSource::setCollections (std::vector<ActiveCollection> collections)
{
    state.activeCollections = std::move (collections);
    tell();
}

void BrowseSource::setFolderSelection (FolderSelection folders)
{
    state.folderSelection = std::move (folders);
    tell();
}

void BrowseSource::setSource (std::vector<ActiveCollection> collections, FolderSelection folders)
{
    state.activeCollections = std::move (collections);
    state.folderSelection = std::move (folders);
    tell();
}

void BrowseSource::setSearch (juce::String text)
{
    state.search = std::move (text);
    tell();
}

void BrowseSource::setSearchRefreshPending (bool pending)
{
    state.searchRefreshPending = pending;
    tell();
}

void BrowseSource::setSort (int columnId, bool forwards)
{
    state.sortColumnId = columnId;
    state.sortForwards = forwards;
    tell();
}

void BrowseSource::setColumnFilters (ColumnFilterState filters)
{
    state.columnFilters = std::move (filters);
    tell();
}

void BrowseSource::setLocalList (BrowseLocalList list)
{
    state.localList = std::move (list);
    tell();
}

void BrowseSource::setLocalListOrder (std::vector<juce::int64> ids)
{
    state.localList.resultIds = std::move (ids);
    tell();
}

void BrowseSource::setSelectedFile (juce::int64 fileId, bool fromGalaxy)
{
    state.selectedFileId = fileId;
    state.selectionFromGalaxy = fromGalaxy;
    tell();
}

void BrowseSource::setPendingReveal (juce::int64 fileId)
{
    state.pendingRevealFileId = fileId;
    tell();
}

void BrowseSource::setPendingSelectionRow (int row)
{
    state.pendingSelectionRow = row;
    tell();
}

void BrowseSource::restore (const BrowseLiveState& tabState)
{
    state = tabState;
    tell();
}
} // namespace quillo::ui
