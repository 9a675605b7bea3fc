/*
 * Converts browse tabs to and from their saved form, names them and moves them within the list.
 * restore builds each tab from its record, using collectionFromSaved for the collection and
 * titleFor for the title, and toPersisted makes the record again from the tab. The two must stay
 * in step: a field written by one and not read by the other is lost at the next start. Nothing
 * here keeps state or creates models and engines, so restored tabs come without them.
 */
#include "ui/shell/browse/BrowseTabs.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseQueryEngine.h"
#include "ui/browse/FileTableModel.h"

#include <algorithm>

namespace quillo::ui
{
TabState::TabState() = default;
TabState::~TabState() = default;

TabResources::TabResources() = default;
TabResources::TabResources (TabResources&&) noexcept = default;
TabResources::~TabResources()
{
    // The engine is destroyed while the model still exists, whatever the order of the members.
    engine.reset();
    model.reset();
}

namespace BrowseTabs
{
namespace
{
// A text's position is the stored number of its kind, so the order must match storedKind and
// kindFromStored. The texts are written to the settings: changing one makes tabs saved with it
// come back without their collection. The count of 8 is repeated in the two functions below.
const char* const kindTexts[] = { "all", "favorites", "recent", "unrated", "keyRoot", "tempoBucket", "genre", "flexible" };
} // namespace

juce::String kindText (ActiveCollection::Kind kind)
{
    const auto index = ActiveCollection::storedKind (kind);
    // A number outside 0 to 7 is written as "all", which reads back as no collection.
    return juce::isPositiveAndBelow (index, 8) ? juce::String (kindTexts[index]) : juce::String ("all");
}

std::optional<ActiveCollection> collectionFromSaved (const QuilloSettings::BrowseTabPersisted& saved,
                                                     const FlexibleCollectionManager* smartCollections)
{
    using Kind = ActiveCollection::Kind;
    std::optional<Kind> kind;
    // Starts at 1 because "all" means no collection; it leaves kind empty, just as an unknown text
    // does.
    for (int i = 1; i < 8; ++i)
        if (saved.kind == kindTexts[i])
            kind = ActiveCollection::kindFromStored (i);

    // A kind alone is not enough. Key and genre need a parameter, tempo an index from 0 to 2, and
    // a flexible collection must still exist under its saved parameter, which takes a manager to
    // look it up.
    const bool usable = [&]
    {
        if (! kind.has_value())
            return false;
        switch (*kind)
        {
            case Kind::Favorites: case Kind::Recent: case Kind::Unrated: return true;
            case Kind::Key: case Kind::Genre: return saved.param.isNotEmpty();
            case Kind::Tempo: return juce::isPositiveAndBelow (saved.tempoIdx, 3);
            case Kind::Flexible: return smartCollections != nullptr && smartCollections->getCollection (saved.param) != nullptr;
            default: return false;
        }
    }();
    // The caller then restores the tab without a collection but keeps its folders, search and
    // sorting.
    if (! usable)
        return std::nullopt;
    return ActiveCollection { *kind, saved.param, saved.tempoIdx };
}

juce::String titleFor (const TabState& tab, const FlexibleCollectionManager* smartCollections, bool preferCount,
                       const SourceTitles::WatchedFolderRead& readFolders)
{
    // A local list without a source name falls through to the ordinary source title. The name goes
    // in after the translation, so a translated text can place it anywhere.
    if (tab.localList.active && tab.localList.sourceName.isNotEmpty())
        return TRANS (tab.localList.isRandomSet ? "Rnd:{name}" : "Sim:{name}").replace ("{name}", tab.localList.sourceName);
    const auto source = SourceTitles::sourceTitleFor (tab.activeCollections, tab.folderSelection, preferCount, readFolders, smartCollections);
    return source.isNotEmpty() ? source : TRANS ("All Files");
}

Restored restore (const std::vector<QuilloSettings::BrowseTabPersisted>& saved, int savedActiveIndex,
                  const FlexibleCollectionManager* smartCollections, const SourceTitles::WatchedFolderRead& readFolders)
{
    Restored result;
    // With nothing saved, the window starts on a single default tab at index 0, and fromSaved
    // stays false.
    if (saved.empty())
    {
        result.tabs.push_back (std::make_shared<TabState>());
        result.tabs.back()->title = titleFor (*result.tabs.back(), smartCollections);
        return result;
    }

    result.fromSaved = true;
    for (const auto& s : saved)
    {
        auto tab = std::make_shared<TabState>();
        if (const auto collection = collectionFromSaved (s, smartCollections))
            tab->activeCollections.push_back (*collection);
        tab->folderSelection = s.folderSelection;
        tab->search = s.search;
        tab->sortColumnId = s.sortColumnId;
        tab->sortForwards = s.sortForwards;
        tab->columnFilters = ColumnFilterState::fromVar (s.columnFilters);
        tab->localList.active = s.similarityActive;
        tab->localList.isRandomSet = s.similarityIsRandomSet;
        tab->localList.preserveOrder = s.similarityPreserveOrder;
        tab->localList.sourceName = s.similaritySourceName;
        tab->localList.drums = s.randomSetDrums;
        tab->localList.bass = s.randomSetBass;
        tab->localList.chords = s.randomSetChords;
        tab->localList.melodies = s.randomSetMelodies;
        tab->localList.key = s.randomSetKey;
        // These two sit on the tab itself, not in its local list, because they are copied into the
        // model when the tab goes live.
        tab->randomSetActive = s.randomSetActive;
        tab->randomSetReferenceId = s.randomSetReferenceId;
        tab->localList.resultIds = s.similarityResultIds;
        for (const auto& [id, score] : s.similarityScores)
            tab->localList.scores[id] = score;
        // Comes after the fields above, since the title depends on the local list, the collection
        // and the folders.
        tab->title = titleFor (*tab, smartCollections, true, readFolders);
        result.tabs.push_back (std::move (tab));
    }
    // A saved index of 5 with three tabs becomes 2, and a negative one becomes 0.
    result.activeIndex = savedActiveIndex < 0 ? 0 : juce::jmin (savedActiveIndex, (int) result.tabs.size() - 1);
    return result;
}

bool reorder (TabList& tabs, int& activeIndex, int from, int to)
{
    if (to < 0 || to > (int) tabs.size() || ! juce::isPositiveAndBelow (from, (int) tabs.size())
        || ! juce::isPositiveAndBelow (activeIndex, (int) tabs.size()))
        return false;
    // Taking the tab out shifts the later ones down, so a move to the right lands one lower. In A
    // B C D, moving B with from 1 and to 3 gives 2 and the result A C B D. Dropping B at gap 1 or
    // 2 gives 1, its own place.
    const int dest = from < to ? to - 1 : to;
    if (dest == from)
        return false;
    // The active tab is remembered by pointer and looked up again after the move, which covers
    // every direction without index arithmetic.
    const auto activeState = tabs[(size_t) activeIndex];
    auto moved = tabs[(size_t) from];
    tabs.erase (tabs.begin() + from);
    tabs.insert (tabs.begin() + dest, std::move (moved));
    activeIndex = (int) (std::find (tabs.begin(), tabs.end(), activeState) - tabs.begin());
    return true;
}

QuilloSettings::BrowseTabPersisted toPersisted (const TabState& tab)
{
    QuilloSettings::BrowseTabPersisted s;
    if (! tab.activeCollections.empty())
    {
        // The record has room for one collection, so only the first active one is saved.
        const auto& primary = tab.activeCollections.front();
        s.kind = kindText (primary.kind);
        s.param = primary.param;
        s.tempoIdx = primary.tempoIdx;
    }
    else
    {
        s.kind = "all";
    }
    s.folderSelection = tab.folderSelection;
    s.search = tab.search;
    // Only the record changes; the tab keeps its sort. Column 10 descending without a local list
    // is saved as column 2 ascending.
    const bool simSortWithoutList = tab.sortColumnId == 10 && ! tab.localList.active;
    s.sortColumnId = simSortWithoutList ? 2 : tab.sortColumnId;
    s.sortForwards = simSortWithoutList ? true : tab.sortForwards;
    s.columnFilters = tab.columnFilters.toVar();
    s.similarityActive = tab.localList.active;
    s.similarityIsRandomSet = tab.localList.isRandomSet;
    s.similarityPreserveOrder = tab.localList.preserveOrder;
    s.similaritySourceName = tab.localList.sourceName;
    s.randomSetDrums = tab.localList.drums;
    s.randomSetBass = tab.localList.bass;
    s.randomSetChords = tab.localList.chords;
    s.randomSetMelodies = tab.localList.melodies;
    s.randomSetKey = tab.localList.key;
    s.randomSetActive = tab.randomSetActive;
    s.randomSetReferenceId = tab.randomSetReferenceId;
    s.similarityResultIds = tab.localList.resultIds;
    for (const auto& [id, score] : tab.localList.scores)
        s.similarityScores.emplace_back (id, score);
    return s;
}
} // namespace BrowseTabs
} // namespace quillo::ui
