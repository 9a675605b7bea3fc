#pragma once

#include "app/settings/FolderSelection.h"
#include "ui/session/BrowseSource.h"
#include "app/settings/QuilloSettings.h"
#include "library/records/ColumnFilterState.h"
#include "ui/session/ActiveCollection.h"
#include "ui/sidebar/SourceTitles.h"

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
class FileTableModel;

// One browse tab. Held by shared pointer in the window's tab list; query callbacks keep
// only weak references, so a closed tab's late results find nothing.
struct TabState : BrowseLiveState
{
    TabState();
    ~TabState();

    // Empty while the tab is active: the window holds them then.
    std::unique_ptr<FileTableModel> model;
    std::unique_ptr<BrowseQueryEngine> engine;
    // Raised when the tab closes; shared with the engine's jobs.
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>> (false);
    // Copied to and from the model's fields.
    bool randomSetActive = false;
    juce::int64 randomSetReferenceId = 0;
    int scrollRow = 0;
    juce::String title;
};

using TabList = std::vector<std::shared_ptr<TabState>>;

// A tab's model and engine; the engine goes first.
struct TabResources
{
    TabResources();
    TabResources (TabResources&&) noexcept;
    ~TabResources();
    std::unique_ptr<FileTableModel> model;
    std::unique_ptr<BrowseQueryEngine> engine;
};

namespace BrowseTabs
{
// The saved collection text of a kind ("all", "favorites", ... "flexible").
juce::String kindText (ActiveCollection::Kind kind);
// The collection a saved tab names, when its kind is known and usable.
std::optional<ActiveCollection> collectionFromSaved (const QuilloSettings::BrowseTabPersisted& saved,
                                                     const FlexibleCollectionManager* smartCollections);
// "Sim:" / "Rnd:" and the seed, else the source title, else "All Files" (translated).
juce::String titleFor (const TabState& tab, const FlexibleCollectionManager* smartCollections, bool preferCount = false,
                       const SourceTitles::WatchedFolderRead& readFolders = {});

struct Restored
{
    TabList tabs;
    int activeIndex = 0;
    bool fromSaved = false;
};
// At least one tab; the active index within the list.
Restored restore (const std::vector<QuilloSettings::BrowseTabPersisted>& saved, int savedActiveIndex,
                  const FlexibleCollectionManager* smartCollections, const SourceTitles::WatchedFolderRead& readFolders = {});

// Moves the tab at from to the gap before to (the strip's drop position, 0..size); the
// active index follows the active tab. False, and nothing moved, for a drop in place or
// an index out of range.
bool reorder (TabList& tabs, int& activeIndex, int from, int to);

// The saved form; a Sim% sort outside a similarity list is saved as Name ascending.
QuilloSettings::BrowseTabPersisted toPersisted (const TabState& tab);
} // namespace BrowseTabs
} // namespace quillo::ui
