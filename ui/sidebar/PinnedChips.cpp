/*
 * Translates between pinned items, the string keys that identify them and the chips shown for
 * them. Keys are the common currency: pinKeyForItem builds one from an item, duplicates and
 * removals are decided by comparing keys, and collectionForChipKey turns a key back into a
 * collection. The chip builders look each item up in the given sources and mark as missing what no
 * longer resolves. Nothing is stored here; the functions work on what the caller passes in.
 */
#include "ui/sidebar/PinnedChips.h"

#include "core/collections/FlexibleCollectionManager.h"

namespace quillo::ui::PinnedChips
{
namespace
{
bool hasCollectionPrefix (const juce::String& id)
{
    return id.startsWith ("static:") || id.startsWith ("key:") || id.startsWith ("tempo:") || id.startsWith ("genre:");
}

// Reads the number at the start of the text, so text without one gives 0, which the callers treat
// as having no id.
juce::int64 leadingInteger (const juce::String& text) { return text.getLargeIntValue(); }

juce::String lastComponent (const juce::String& path) { return juce::File (path).getFileName(); }

// Changes only the label and the two state flags. The key, type, active and removable values set
// earlier survive, so a pin whose target is gone can still be recognised and removed.
Chip missingChip (Chip chip)
{
    chip.available = false;
    chip.missing = true;
    chip.label = TRANS ("Missing");
    return chip;
}

// A subfolder resolves only inside an enabled watched folder and while it is on disk.
bool subfolderResolves (const juce::String& path, const Sources& sources)
{
    if (path.isEmpty())
        return false;
    // The added slash keeps the match on whole path components: with "/Music" watched,
    // "/Music/Loops" is inside but "/Music2" is not. The watched folder itself also counts as
    // inside.
    const bool inside = std::any_of (sources.watchedFolders.begin(), sources.watchedFolders.end(), [&] (const auto& f)
                                     { return f.folderPath.isNotEmpty() && (path == f.folderPath || path.startsWith (f.folderPath + "/")); });
    if (! inside || ! juce::File::isAbsolutePath (path))
        return false;
    return sources.isDirectory ? sources.isDirectory (juce::File (path)) : juce::File (path).isDirectory();
}
} // namespace

// Each kind gets its own prefix, so a folder and a collection cannot share a key. A folder root
// with id "12" becomes "folderRoot:12", whatever its path; without a positive id the path stands
// in. The built-in ids "favorites" and "static:favorites" both become
// "collection:static:favorites", so they are one pin. An unknown kind keeps all its fields in the
// key.
juce::String pinKeyForItem (const Item& item)
{
    if (item.kind == "folderRoot")
    {
        const auto id = leadingInteger (item.id);
        return id < 1 ? "folderRootPath:" + item.path : "folderRoot:" + juce::String (id);
    }
    if (item.kind == "subfolder")
        return "subfolder:" + item.path;
    if (item.kind == "flexibleCollection")
        return "collection:flexible:" + item.id;
    if (item.kind == "builtIn")
        return hasCollectionPrefix (item.id) ? "collection:" + item.id : "collection:static:" + item.id;
    return item.kind + ":" + item.id + ":" + item.path;
}

// An id without a known prefix is read as static, so "recent" gives Recent while an unknown name
// gives nothing. The parametric kinds take what follows the first colon: "key:Am" carries "Am" as
// text, and "tempo:120" carries 120 as a number.
std::optional<ActiveCollection> builtInCollection (const juce::String& rawId)
{
    using Kind = ActiveCollection::Kind;
    const auto id = hasCollectionPrefix (rawId) ? rawId : "static:" + rawId;
    if (id == "static:all") return ActiveCollection { Kind::All, {}, 0 };
    if (id == "static:favorites") return ActiveCollection { Kind::Favorites, {}, 0 };
    if (id == "static:recent") return ActiveCollection { Kind::Recent, {}, 0 };
    if (id == "static:unrated") return ActiveCollection { Kind::Unrated, {}, 0 };
    if (id.startsWith ("key:")) return ActiveCollection { Kind::Key, id.fromFirstOccurrenceOf (":", false, false), 0 };
    if (id.startsWith ("tempo:")) return ActiveCollection { Kind::Tempo, {}, id.fromFirstOccurrenceOf (":", false, false).getIntValue() };
    if (id.startsWith ("genre:")) return ActiveCollection { Kind::Genre, id.fromFirstOccurrenceOf (":", false, false), 0 };
    return std::nullopt;
}

std::optional<ActiveCollection> collectionForChipKey (const juce::String& key)
{
    if (! key.startsWith ("collection:"))
        return std::nullopt;
    const auto rest = key.fromFirstOccurrenceOf ("collection:", false, false);
    if (rest.startsWith ("flexible:"))
        return ActiveCollection { ActiveCollection::Kind::Flexible, rest.fromFirstOccurrenceOf (":", false, false), 0 };
    // Stricter than builtInCollection, which would add the prefix itself: "collection:static:all"
    // is accepted and "collection:all" is not. The keys made by pinKeyForItem carry a prefix.
    if (! hasCollectionPrefix (rest))
        return std::nullopt;
    return builtInCollection (rest);
}

Item itemForCollection (const ActiveCollection& collection, const juce::String& cacheKey)
{
    if (collection.kind == ActiveCollection::Kind::Flexible)
        return { "flexibleCollection", collection.param, {} };
    // A genre keeps its case; the count-cache key lower-cases it.
    if (collection.kind == ActiveCollection::Kind::Genre)
        return { "builtIn", "genre:" + collection.param, {} };
    return { "builtIn", cacheKey, {} };
}

// Compares keys rather than fields, so a folder root pinned by id counts as a duplicate even when
// its path differs. The list is left as it was when the key is present.
bool appendUnique (std::vector<Item>& items, const Item& item)
{
    const auto key = pinKeyForItem (item);
    if (std::any_of (items.begin(), items.end(), [&] (const Item& i) { return pinKeyForItem (i) == key; }))
        return false;
    items.push_back (item);
    return true;
}

bool removeKey (std::vector<Item>& items, const juce::String& key)
{
    const auto before = items.size();
    items.erase (std::remove_if (items.begin(), items.end(), [&] (const Item& i) { return pinKeyForItem (i) == key; }), items.end());
    return items.size() != before;
}

// The result points into the given vector, so it holds only while that vector lives and is not
// changed.
const LibraryBrowse::WatchedFolder* findRoot (const std::vector<LibraryBrowse::WatchedFolder>& folders, const Item& item)
{
    // By id first; a folder added again under a new id is still found by its path.
    if (const auto id = leadingInteger (item.id); id > 0)
        for (const auto& f : folders)
            if (f.id == id)
                return &f;
    for (const auto& f : folders)
        if (item.path.isNotEmpty() && f.folderPath == item.path)
            return &f;
    return nullptr;
}

std::vector<Chip> fixedChips (const juce::String& activeKey)
{
    std::vector<Chip> chips;
    // NEEDS_TRANS only marks the text for translation; TRANS looks it up on each call, so the
    // labels follow the current language.
    for (const auto& [label, key] : { std::pair { NEEDS_TRANS ("All"), "collection:static:all" }, { NEEDS_TRANS ("Favorites"), "collection:static:favorites" },
                                      { NEEDS_TRANS ("Recent"), "collection:static:recent" } })
    {
        Chip chip;
        chip.key = key;
        chip.label = TRANS (label);
        chip.active = chip.key == activeKey;
        chips.push_back (chip);
    }
    return chips;
}

// Gives one chip per item in the same order, including items that no longer resolve, so positions
// in the two lists match. Type is 1 for folders and 2 for collections; an unknown kind keeps the
// default type and shows as missing.
std::vector<Chip> pinnedChips (const std::vector<Item>& items, const Sources& sources, const juce::String& activeKey)
{
    std::vector<Chip> chips;
    for (const auto& item : items)
    {
        Chip chip;
        chip.key = pinKeyForItem (item);
        chip.active = chip.key == activeKey;
        chip.removable = true;
        if (item.kind == "folderRoot")
        {
            chip.type = 1;
            if (const auto* f = findRoot (sources.watchedFolders, item))
                chip.label = f->displayName.isNotEmpty() ? f->displayName : lastComponent (f->folderPath);
            else
                chip = missingChip (chip);
        }
        else if (item.kind == "subfolder")
        {
            chip.type = 1;
            if (subfolderResolves (item.path, sources))
                chip.label = lastComponent (item.path);
            else
                chip = missingChip (chip);
        }
        else if (item.kind == "flexibleCollection")
        {
            chip.type = 2;
            // Without a collection manager the lookup counts as failed, and the chip shows as
            // missing.
            const auto* c = sources.smartCollections != nullptr ? sources.smartCollections->getCollection (item.id) : nullptr;
            if (c != nullptr)
            {
                chip.label = c->name;
                chip.colour = c->colour;
            }
            else
                chip = missingChip (chip);
        }
        else if (item.kind == "builtIn")
        {
            chip.type = 2;
            if (const auto collection = builtInCollection (item.id))
                chip.label = sources.displayName ? sources.displayName (*collection) : item.id;
            else
                chip = missingChip (chip);
        }
        else
            chip = missingChip (chip);
        chips.push_back (chip);
    }
    return chips;
}
} // namespace quillo::ui::PinnedChips
