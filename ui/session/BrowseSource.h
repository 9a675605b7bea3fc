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
    bool similarityActive = false;
    bool similarityPreserveOrder = false;
    bool similarityIsRandomSet = false;
    std::vector<juce::int64> similarityResultIds;
    std::map<juce::int64, float> similarityScores;
    juce::String similaritySourceName;
    int randomSetDrums = 0;
    int randomSetBass = 0;
    int randomSetChords = 0;
    int randomSetMelodies = 0;
    juce::String randomSetKey;
    juce::int64 selectedFileId = 0;
    juce::int64 pendingRevealFileId = 0;
    bool selectionFromGalaxy = false;
    int pendingSelectionRow = -1;
    bool searchRefreshPending = false;
};

// What of the browse source changed; listeners read the new state from the source.
struct BrowseSourceChange
{
};

// The active tab's browse source as every area of the window reads it: the source
// (collections or folders), the search, the sort, the column filters, the tab's local
// list and its selected row. The browse area writes it through the setters, each of
// which tells the listeners. Message thread only.
class BrowseSource
{
public:
    const BrowseLiveState& get() const noexcept { return state; }

    WindowEvent<BrowseSourceChange> changed;

    // The browse area's hold while its writes move onto setters; no other area writes.
    BrowseLiveState& writableByBrowseArea() noexcept { return state; }

private:
    BrowseLiveState state;
};
} // namespace quillo::ui
