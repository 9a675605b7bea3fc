#pragma once

#include "app/settings/FolderSelection.h"
#include "app/settings/QuilloSettings.h"
#include "library/records/ColumnFilterState.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BrowseQueryEngine;
class FlexibleCollectionManager;

// The browse tabs of one window: their state, the saved form and the restore rules.
// Message thread.
namespace quillo::ui
{
// One active collection of a browse source: 0 all, 1 favourites, 2 recent, 3 unrated,
// 4 key (param = key text), 5 tempo bucket (tempoIdx 0 .. 2), 6 genre (param = name),
// 7 smart collection (param = its id).
struct ActiveCollection
{
    int kind = 0;
    juce::String param;
    int tempoIdx = 0;

    bool operator== (const ActiveCollection&) const = default;
};

struct TabState
{
    TabState();
    ~TabState();

    std::vector<ActiveCollection> activeCollections;
    FolderSelection folderSelection;
    juce::String search;
    int sortColumnId = 2;
    bool sortForwards = true;
    ColumnFilterState columnFilters;
    bool similarityActive = false;
    bool similarityIsRandomSet = false;
    bool similarityPreserveOrder = false;
    juce::String similaritySourceName;
    int randomSetDrums = 0;
    int randomSetBass = 0;
    int randomSetChords = 0;
    int randomSetMelodies = 0;
    juce::String randomSetKey;
    bool randomSetActive = false;
    juce::int64 randomSetReferenceId = -1;
    std::vector<juce::int64> similarityResultIds;
    std::map<juce::int64, float> similarityScores;
    juce::String title;

    // Raised when the window closes, so the tab's jobs stop.
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>> (false);
    // Made by the window's createTabResources.
    std::unique_ptr<BrowseQueryEngine> queryEngine;
};

using TabList = std::vector<std::shared_ptr<TabState>>;

namespace BrowseTabs
{
// The saved collection text of a kind ("all", "favorites", ... "flexible").
juce::String kindText (int kind);
// The collection a saved tab names, when its kind is known and usable.
std::optional<ActiveCollection> collectionFromSaved (const QuilloSettings::BrowseTabPersisted& saved,
                                                     const FlexibleCollectionManager* smartCollections);
// The title of a source: its collections' names joined with " AND "; empty for none.
juce::String sourceTitleFor (const std::vector<ActiveCollection>& collections,
                             const FlexibleCollectionManager* smartCollections);
// "Sim:" / "Rnd:" and the seed, else the source title, else "All Files" (translated).
juce::String titleFor (const TabState& tab, const FlexibleCollectionManager* smartCollections);

struct Restored
{
    TabList tabs;
    int activeIndex = 0;
    bool fromSaved = false;
};
// At least one tab; the active index within the list.
Restored restore (const std::vector<QuilloSettings::BrowseTabPersisted>& saved, int savedActiveIndex,
                  const FlexibleCollectionManager* smartCollections);

QuilloSettings::BrowseTabPersisted toPersisted (const TabState& tab);
} // namespace BrowseTabs
} // namespace quillo::ui
