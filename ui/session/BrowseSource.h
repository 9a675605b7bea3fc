#pragma once

#include "app/settings/FolderSelection.h"
#include "library/records/ColumnFilterState.h"
#include "ui/session/ActiveCollection.h"
#include "ui/session/WindowEvents.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace quillo::ui
{
class FileTableBox;
class FileTableModel;

// The tab's local list in place of the source's: a similarity list or a random set.
struct BrowseLocalList
{
    bool active = false;
    bool preserveOrder = false;
    bool isRandomSet = false;
    std::vector<juce::int64> resultIds;
    std::map<juce::int64, float> scores;
    juce::String sourceName;
    int drums = 0, bass = 0, chords = 0, melodies = 0;
    juce::String key;
};

// The browse fields the window works on for the active tab (its live state) and that
// every tab keeps while it is in the background.
struct BrowseLiveState
{
    std::vector<ActiveCollection> activeCollections;
    FolderSelection folderSelection;
    juce::String search;
    int sortColumnId = 2;
    bool sortForwards = true;
    ColumnFilterState columnFilters;
    // The tab's local list in place of the source's, or none.
    BrowseLocalList localList;
    juce::int64 selectedFileId = 0;
    juce::int64 pendingRevealFileId = 0;
    bool selectionFromGalaxy = false;
    int pendingSelectionRow = -1;
    // A typed search waits for its burst of keys to end.
    bool searchRefreshPending = false;
};

// What of the browse source changed; listeners read the new state from the source.
// Each setter raises one change.
struct BrowseSourceChange
{
    enum class What
    {
        source,        // the collections or folders chosen: the list follows the new source
        sourceAmended, // the source as the library now has it: entries gone or renamed
        sourceRestored, // the source the last window closed on, back
        search,        // the search text, or whether a typed one waits
        sort,
        columnFilters,
        localList,     // the local list, or its files' order
        selection,     // the selected file, or whether the galaxy picked it
        pending,       // the file or row to select once the next list arrives
        tab            // another tab's whole state became the active one
    };
    What what = What::source;
    // For a selection: a person picked the file, in the list or (the source's
    // selectionFromGalaxy) in the galaxy. The galaxy follows picks, not other selections.
    bool picked = false;
};

// The active tab's browse source as every area of the window reads it: the source
// (collections or folders), the search, the sort, the column filters, the tab's local
// list and its selected row. Every area writes it through the setters, each of which
// tells the listeners once. Message thread only.
class BrowseSource
{
public:
    const BrowseLiveState& get() const noexcept { return state; }

    WindowEvent<BrowseSourceChange> changed;

    // The source chosen: the collections and the folders, each alone or both at once.
    void setCollections (std::vector<ActiveCollection> collections);
    void setFolderSelection (FolderSelection folders);
    void setSource (std::vector<ActiveCollection> collections, FolderSelection folders);
    // The source as the library now has it: collections or folders gone from the library
    // or from view left it, renamed ones carry their new names.
    void amendSource (std::vector<ActiveCollection> collections, FolderSelection folders);
    // The source the last window closed on, back as the window opens.
    void restoreSource (std::vector<ActiveCollection> collections, FolderSelection folders);
    void setSearch (juce::String text);
    // A typed search waits for its burst of keys to end.
    void setSearchRefreshPending (bool pending);
    void setSort (int columnId, bool forwards);
    void setColumnFilters (ColumnFilterState filters);
    // The local list, or none; and its files in a new order.
    void setLocalList (BrowseLocalList list);
    void setLocalListOrder (std::vector<juce::int64> ids);
    // The selected file, and whether the galaxy picked it.
    void setSelectedFile (juce::int64 fileId, bool fromGalaxy);
    // A file a person picked in the list, or in the galaxy.
    void pickFile (juce::int64 fileId, bool inGalaxy);
    // The file to select once the next list arrives; 0 for none.
    void setPendingReveal (juce::int64 fileId);
    // The row to select once the next list arrives; -1 for none.
    void setPendingSelectionRow (int row);
    // A tab's whole state as it becomes the active one.
    void restore (const BrowseLiveState& tabState);

    // The active tab's list model and the table that shows it, as the browse area
    // publishes them; null until the centre is built. Readers ask when they act.
    FileTableModel* shownList() const noexcept { return list; }
    FileTableBox* shownTable() const noexcept { return table; }
    void showList (FileTableModel* model, FileTableBox* box) noexcept
    {
        list = model;
        table = box;
    }

    // What the centre shows: 0 the list, 1 the galaxy. Areas read it when they act; the
    // switch itself reaches the galaxy as its own verb.
    int centreTab() const noexcept { return centre; }
    void showCentreTab (int tab) noexcept { centre = tab; }
    bool galaxyShown() const noexcept { return centre == 1; }

private:
    void writeSource (std::vector<ActiveCollection> collections, FolderSelection folders, BrowseSourceChange::What what);
    void tell (BrowseSourceChange::What what);
    void writeSelection (juce::int64 fileId, bool fromGalaxy, bool picked);

    BrowseLiveState state;
    FileTableModel* list = nullptr;
    FileTableBox* table = nullptr;
    int centre = 0;
};
} // namespace quillo::ui
