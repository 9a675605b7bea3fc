#pragma once

#include "app/settings/QuilloSettings.h"
#include "library/records/WatchedFolder.h"
#include "ui/browse/PinnedBrowseChipsBar.h"
#include "ui/session/ActiveCollection.h"

#include <functional>
#include <optional>
#include <vector>

class FlexibleCollectionManager;

namespace quillo::ui::PinnedChips
{
using Item = QuilloSettings::BrowsePinnedItem;
using Chip = PinnedBrowseChipsBar::Chip;

// The identity of a pinned item: two items with one key are one pin.
juce::String pinKeyForItem (const Item& item);

// The collection a builtIn id names ("favorites" reads as "static:favorites"), if any.
std::optional<ActiveCollection> builtInCollection (const juce::String& id);
// The collection a chip key names ("collection:..."), if any.
std::optional<ActiveCollection> collectionForChipKey (const juce::String& key);

// The item that pins a collection: smart collections by id, the rest by cache key.
Item itemForCollection (const ActiveCollection& collection, const juce::String& cacheKey);

// Appends the item unless one with its key is pinned already; true when it did.
bool appendUnique (std::vector<Item>& items, const Item& item);
// Removes every item with this key; true when any went.
bool removeKey (std::vector<Item>& items, const juce::String& key);

struct Sources
{
    std::vector<LibraryBrowse::WatchedFolder> watchedFolders; // enabled ones
    const FlexibleCollectionManager* smartCollections = nullptr;
    std::function<juce::String (const ActiveCollection&)> displayName;
    std::function<bool (const juce::File&)> isDirectory; // empty: the file system
};

// The first enabled watched folder a folderRoot item names: by id above 0, else by path.
const LibraryBrowse::WatchedFolder* findRoot (const std::vector<LibraryBrowse::WatchedFolder>& folders, const Item& item);

std::vector<Chip> fixedChips (const juce::String& activeKey);
std::vector<Chip> pinnedChips (const std::vector<Item>& items, const Sources& sources, const juce::String& activeKey);
} // namespace quillo::ui::PinnedChips
