/*
 * Checks, without a window, how stored pins become sidebar chips. A pin is a kind, an id and a
 * path; pinKeyForItem reduces it to one key, and that key is what marks a chip active, finds
 * duplicates and selects pins for removal. collectionForChipKey goes the other way, from a key
 * back to a collection. pinnedChips resolves pins against the watched folders and smart
 * collections in Sources and still yields a chip for a pin that resolves to nothing. The last test
 * covers the codec, which drops unusable pins while they are read.
 */
#include "ui/sidebar/PinnedChips.h"

#include "app/settings/BrowseStateCodec.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/db/QuilloDatabase.h"

#include <gtest/gtest.h>

namespace Pins = quillo::ui::PinnedChips;
using Item = Pins::Item;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
LibraryBrowse::WatchedFolder folder (std::int64_t id, const juce::String& path, const juce::String& name)
{
    LibraryBrowse::WatchedFolder f;
    f.id = id;
    f.folderPath = path;
    f.displayName = name;
    return f;
}
} // namespace

// A folder root is keyed by its id as long as that is a usable number, so "12" gives folderRoot:12
// whatever its path says, and the pin survives a move. Ids "0", "" and "x7" fall back to the path.
TEST (PinnedChips, KeysForEveryKind)
{
    const struct { Item item; const char* key; } cases[] = {
        { { "folderRoot", "12", "/old/Drums" }, "folderRoot:12" },
        { { "folderRoot", "0", "/m/Bass" }, "folderRootPath:/m/Bass" },
        { { "folderRoot", "", "/m/Bass" }, "folderRootPath:/m/Bass" },
        { { "folderRoot", "x7", "/m/Bass" }, "folderRootPath:/m/Bass" },
        { { "subfolder", "", "/m/Bass/Sub" }, "subfolder:/m/Bass/Sub" },
        { { "flexibleCollection", "user_1", "" }, "collection:flexible:user_1" },
        { { "builtIn", "favorites", "" }, "collection:static:favorites" },
        { { "builtIn", "static:unrated", "" }, "collection:static:unrated" },
        { { "builtIn", "genre:Deep House", "" }, "collection:genre:Deep House" },
        { { "builtIn", "tempo:2", "" }, "collection:tempo:2" },
        { { "odd", "a", "b" }, "odd:a:b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Pins::pinKeyForItem (c.item), c.key) << c.item.kind << " " << c.item.id;
}

// The reverse of the key test, for collections only: folder keys and an unknown static name give
// nullopt instead of a default collection.
TEST (PinnedChips, ChipKeysNameTheirCollections)
{
    using quillo::ui::ActiveCollection;
    // The text after the second colon lands in the name for key, genre and flexible, but in the
    // number for tempo: "collection:tempo:2" gives an empty name and 2.
    const struct { const char* key; std::optional<ActiveCollection> collection; } cases[] = {
        { "collection:static:all", ActiveCollection { Kind::All, {}, 0 } },
        { "collection:static:favorites", ActiveCollection { Kind::Favorites, {}, 0 } },
        { "collection:static:recent", ActiveCollection { Kind::Recent, {}, 0 } },
        { "collection:static:unrated", ActiveCollection { Kind::Unrated, {}, 0 } },
        { "collection:key:C minor", ActiveCollection { Kind::Key, "C minor", 0 } },
        { "collection:tempo:2", ActiveCollection { Kind::Tempo, {}, 2 } },
        { "collection:genre:House", ActiveCollection { Kind::Genre, "House", 0 } },
        { "collection:flexible:user_3", ActiveCollection { Kind::Flexible, "user_3", 0 } },
        { "collection:static:bogus", std::nullopt },
        { "subfolder:/a", std::nullopt },
        { "folderRoot:3", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Pins::collectionForChipKey (c.key), c.collection) << c.key;
}

TEST (PinnedChips, PinnedItemsResolveOrShowMissing)
{
    juce::TemporaryFile scratch;
    const auto base = scratch.getFile();
    // createDirectory makes the missing parents too. Keys is deliberately absent from the disk:
    // its chips below still count as available, since a root pin is matched against the watched
    // folders, not the file system.
    ASSERT_TRUE (base.getChildFile ("Moved/Kicks").createDirectory());
    ASSERT_TRUE (base.getChildFile ("Gone/Snares").createDirectory());
    const auto moved = base.getChildFile ("Moved").getFullPathName();

    // Sources takes the manager by pointer, so it is declared first and outlives every use of it.
    FlexibleCollectionManager smart;
    FlexibleCollection mine;
    mine.id = "user_1";
    mine.name = "Mine";
    mine.colour = 0xff112233;
    smart.addCollection (mine);

    Pins::Sources sources;
    // Folder 13 has no display name, which makes its chip fall back to the last path component,
    // "Keys". Gone is not in the list, so its subfolder is missing although it exists on disk.
    sources.watchedFolders = { folder (12, moved, "Drums"), folder (13, base.getChildFile ("Keys").getFullPathName(), "") };
    sources.smartCollections = &smart;
    sources.displayName = [] (const quillo::ui::ActiveCollection& c)
    { return c.kind == Kind::Favorites ? juce::String ("favourites name") : juce::String ("other name"); };

    const std::vector<Item> items = {
        { "folderRoot", "12", "/where/it/was" },                                      // found by id
        { "folderRoot", "0", base.getChildFile ("Keys").getFullPathName() },          // by path, last component
        { "folderRoot", "77", base.getChildFile ("Keys").getFullPathName() },         // no folder 77: by path
        { "folderRoot", "78", "/nowhere/Pads" },                                       // neither id nor path
        { "subfolder", "", moved + "/Kicks" },                                         // exists under a root
        { "subfolder", "", base.getChildFile ("Gone/Snares").getFullPathName() },     // root removed
        { "flexibleCollection", "user_1", "" },
        { "flexibleCollection", "user_9", "" },
        { "builtIn", "favorites", "" },
        { "builtIn", "static:nothing", "" },
        { "mystery", "1", "" },
    };
    const auto chips = Pins::pinnedChips (items, sources, "collection:static:favorites");
    ASSERT_EQ (chips.size(), items.size());
    // Type 1 stands for folder pins, 2 for collections and 0 for an unknown kind. A missing pin
    // keeps the type of its kind.
    const struct { const char* label; int type; bool missing; } expected[] = {
        { "Drums", 1, false }, { "Keys", 1, false }, { "Keys", 1, false }, { "Missing", 1, true }, { "Kicks", 1, false },
        { "Missing", 1, true }, { "Mine", 2, false }, { "Missing", 2, true }, { "favourites name", 2, false }, { "Missing", 2, true },
        { "Missing", 0, true },
    };
    for (size_t i = 0; i < chips.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (chips[i].label, expected[i].label);
        EXPECT_EQ (chips[i].type, expected[i].type);
        EXPECT_EQ (chips[i].missing, expected[i].missing);
        EXPECT_EQ (chips[i].available, ! expected[i].missing);
        EXPECT_TRUE (chips[i].removable);
        // The key comes from the stored pin, not from what it resolved to: the pin with id 77 is
        // found by path as folder 13 and still has the key folderRoot:77. Unpinning depends on
        // that match.
        EXPECT_EQ (chips[i].key, Pins::pinKeyForItem (items[i]));
    }
    EXPECT_EQ (chips[6].colour, 0xff112233u);
    EXPECT_TRUE (chips[8].active);
    EXPECT_FALSE (chips[0].active);

    // Fixed chips need no sources, just the active key, and cannot be removed.
    const auto fixed = Pins::fixedChips ("collection:static:recent");
    ASSERT_EQ (fixed.size(), 3u);
    EXPECT_EQ (fixed[0].key, "collection:static:all");
    EXPECT_EQ (fixed[1].label, "Favorites");
    EXPECT_TRUE (fixed[2].active);
    EXPECT_FALSE (fixed[2].removable);
}

// Two pins are the same when their keys are equal, not their fields: "favorites" and
// "static:favorites" both give collection:static:favorites, so the second is refused.
TEST (PinnedChips, PinningTwiceKeepsOneAndRemovalTakesEveryCopy)
{
    std::vector<Item> items;
    EXPECT_TRUE (Pins::appendUnique (items, { "flexibleCollection", "user_1", "" }));
    EXPECT_FALSE (Pins::appendUnique (items, { "flexibleCollection", "user_1", "" }));
    EXPECT_TRUE (Pins::appendUnique (items, { "builtIn", "favorites", "" }));
    EXPECT_FALSE (Pins::appendUnique (items, { "builtIn", "static:favorites", "" }));
    ASSERT_EQ (items.size(), 2u);

    // Settings written by hand may hold copies; removal takes them all.
    items.push_back ({ "builtIn", "static:favorites", "" });
    EXPECT_TRUE (Pins::removeKey (items, "collection:static:favorites"));
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].id, "user_1");
}

TEST (PinnedChips, ReadingDropsInvalidItems)
{
    const auto read = [] (const char* kind, const char* id, const char* path)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("kind", kind);
        object->setProperty ("id", id);
        object->setProperty ("path", path);
        // The var holds a reference to the counted object, which keeps it alive during the call
        // and frees it when the lambda returns.
        const juce::var holder (object);
        return quillo::BrowseStateCodec::pinnedItemFromObject (*object).has_value();
    };
    // A kind is required even with id and path filled in; beyond that one of id and path is
    // enough, but not neither.
    EXPECT_FALSE (read ("", "1", "/a"));
    EXPECT_FALSE (read ("subfolder", "", ""));
    EXPECT_TRUE (read ("subfolder", "", "/a"));
    EXPECT_TRUE (read ("builtIn", "favorites", ""));
}
