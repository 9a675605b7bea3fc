/*
 * Checks the texts and keys derived from a browse source: its title, the joining of names,
 * selected paths and watched roots, cache keys, and the stored numbers of collection kinds. The
 * tests work on a made-up folder list and count how often it is read, because a title that needs
 * no folder name must not fetch the list. Rules of FolderSelection and ActiveCollection that the
 * titles depend on are checked alongside.
 */
#include "ui/sidebar/SourceTitles.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "library/db/QuilloDatabase.h"
#include "tests/support/ScopedTranslation.h"

#include <gtest/gtest.h>

namespace SourceTitles = quillo::ui::SourceTitles;
using quillo::ui::ActiveCollection;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
// Ids follow the array order from 1: A is 1, E is 5, and the two folders that both end in Drums
// are 6 and 7.
SourceTitles::WatchedFolders libraryFolders()
{
    SourceTitles::WatchedFolders folders;
    const char* paths[] = { "/music/A", "/music/B", "/music/C", "/music/D", "/music/E", "/music/kits/Drums", "/other/Drums" };
    juce::int64 id = 1;
    for (const auto* p : paths)
    {
        LibraryBrowse::WatchedFolder f;
        f.id = id++;
        f.folderPath = p;
        f.displayName = "Display " + juce::String (f.id); // titles use the path's last part, never this
        folders.push_back (f);
    }
    return folders;
}

FolderSelection selection (std::vector<juce::int64> ids, std::vector<juce::String> paths = {})
{
    FolderSelection s;
    // Roots go through addRoot, so a 0 or a repeated id is not added. The subfolder paths are
    // assigned as given.
    for (auto id : ids)
        s.addRoot (id);
    s.folderPathPrefixes = std::move (paths);
    return s;
}
} // namespace

TEST (SourceTitles, TitlesOfBrowseSources)
{
    int reads = 0;
    const SourceTitles::WatchedFolderRead read = [&] { ++reads; return libraryFolders(); };
    const ActiveCollection favorites { Kind::Favorites, {}, 0 }, recent { Kind::Recent, {}, 0 }, unrated { Kind::Unrated, {}, 0 };

    struct Case
    {
        std::vector<ActiveCollection> collections;
        FolderSelection folders;
        bool preferCount;
        juce::String title;
        // Expected number of folder list reads. Counts such as "5 folders" and collection-only
        // titles need none, and a title with folder names needs one however many folders it names.
        // Five roots give three names and 5 - 3 = 2 more; one root plus one subfolder counts as 2.
        // With preferCount a single folder is still named. The unknown id 99 has no name, yet 98
        // and 99 together still count as 2.
        int reads;
    } cases[] = {
        { {}, {}, false, "All Files", 0 },
        { { favorites, recent }, {}, false, "Favorites AND Recent", 0 },
        { { unrated }, selection ({ 6 }), false, "Drums AND Unrated", 1 },
        { {}, selection ({ 1, 2, 3, 4, 5 }), false, "A, B, C and 2 more", 1 },
        { {}, selection ({ 1, 2, 3, 4, 5 }), true, "5 folders", 0 },
        { {}, selection ({ 1 }, { "/music/A/Loops" }), true, "2 folders", 0 },
        { {}, selection ({ 1 }, { "/music/A/Loops" }), false, "A, Loops", 1 },
        { {}, selection ({ 2 }), true, "B", 1 },
        { {}, selection ({ 6, 7 }), false, "Drums, Drums", 1 },
        { {}, selection ({ 99 }), false, "", 1 },
        { { unrated }, selection ({ 99 }), false, "Unrated", 1 },
        { {}, selection ({ 98, 99 }), true, "2 folders", 0 },
        { { { Kind::Tempo, {}, 1 }, favorites }, {}, true, "Medium BPM (100-140) AND Favorites", 0 },
    };
    for (const auto& c : cases)
    {
        reads = 0;
        // The null stands for the smart collections, which is enough because no case holds a
        // Flexible one.
        EXPECT_EQ (SourceTitles::sourceTitleFor (c.collections, c.folders, c.preferCount, read, nullptr), c.title) << c.title;
        EXPECT_EQ (reads, c.reads) << c.title;
    }
    EXPECT_EQ (SourceTitles::folderSelectionTitle (selection ({ 99 }), false, read), "");
}

// Each pair of names is one translated text, so a language may order or join them its own way.
TEST (SourceTitles, NamesAreJoinedPairByPairThroughTheTranslatedTemplate)
{
    const quillo::test::ScopedTranslation table ("language: Test\n\"{first} AND {second}\" = \"{second} <- {first}\"\n");
    const SourceTitles::WatchedFolderRead read = [] { return libraryFolders(); };
    const ActiveCollection favorites { Kind::Favorites, {}, 0 }, recent { Kind::Recent, {}, 0 };
    // The joined text so far becomes {first} of the next pair: A and B give "B <- A", and that
    // with C gives "C <- B <- A".
    EXPECT_EQ (SourceTitles::joinedWithAnd ({ "A", "B", "C" }), "C <- B <- A");
    EXPECT_EQ (SourceTitles::joinedWithAnd ({ "A" }), "A");
    EXPECT_EQ (SourceTitles::joinedWithAnd ({}), "");
    // Folder names enter the join before the collections, so Drums is innermost and ends up last
    // under this reversed template.
    EXPECT_EQ (SourceTitles::sourceTitleFor ({ favorites, recent }, selection ({ 6 }), false, read, nullptr), "Recent <- Favorites <- Drums");
}

TEST (SourceTitles, SelectedPathsAndRoots)
{
    const auto folders = libraryFolders();
    // The result keeps the selection's order, not the library's, drops the unknown 99, and puts
    // subfolder paths after the roots.
    EXPECT_EQ (SourceTitles::selectedFolderPaths (selection ({ 3, 99, 1 }, { "/music/A/x" }), folders),
               juce::StringArray ({ "/music/C", "/music/A", "/music/A/x" }));
    EXPECT_TRUE (SourceTitles::selectedFolderPaths (selection ({ 99 }), folders).isEmpty());

    auto withEmpty = folders;
    // B loses its path and is left out, so 7 folders give 6 roots and C moves up to index 1.
    withEmpty[1].folderPath = {};
    const auto roots = SourceTitles::currentWatchedRoots (withEmpty);
    ASSERT_EQ (roots.size(), 6);
    EXPECT_EQ (roots[1].getFullPathName(), "/music/C");
}

TEST (SourceTitles, SelectionRules)
{
    FolderSelection s;
    s.addRoot (0);
    s.addRoot (4);
    s.addRoot (4);
    EXPECT_EQ (s.folderIds, std::vector<juce::int64> ({ 4 }));
    s.folderPathPrefixes = { "/music/A/Loops" };
    // A single root replaces the earlier roots and clears the subfolders too. Passing 0 clears the
    // selection and adds nothing.
    s.setSingleRoot (7);
    EXPECT_EQ (s.folderIds, std::vector<juce::int64> ({ 7 }));
    EXPECT_TRUE (s.folderPathPrefixes.empty());
    s.setSingleRoot (0);
    EXPECT_TRUE (s.isEmpty());

    s.folderPathPrefixes = { "/music/A/Loops" };
    EXPECT_TRUE (s.hasSubfolder ("/music/A/Loops"));
    // Only the exact path matches: a parent, a child, another letter case and a trailing slash are
    // all refused.
    for (const char* other : { "/music/A", "/music/A/Loops/x", "/music/a/loops", "/music/A/Loops/" })
        EXPECT_FALSE (s.hasSubfolder (other)) << other;
}

TEST (SourceTitles, CollectionKeysAndNames)
{
    FlexibleCollectionManager smart;
    smart.addCollection (FlexibleCollection ("c1", "Pads", "P"));
    // Tempo takes its key from the number field, while Key, Genre and Flexible use the text. A
    // tempo number or smart collection id that matches nothing still has a key, but its name is
    // empty.
    const struct
    {
        ActiveCollection collection;
        const char* key;
        const char* name;
    } cases[] = {
        { { Kind::All, {}, 0 }, "static:all", "All Files" },
        { { Kind::Favorites, {}, 0 }, "static:favorites", "Favorites" },
        { { Kind::Recent, {}, 0 }, "static:recent", "Recent" },
        { { Kind::Unrated, {}, 0 }, "static:unrated", "Unrated" },
        { { Kind::Key, "F#", 0 }, "key:F#", "F#" },
        { { Kind::Tempo, {}, 2 }, "tempo:2", "High BPM (140+)" },
        { { Kind::Tempo, {}, -1 }, "tempo:-1", "" },
        { { Kind::Genre, "Deep House", 0 }, "genre:deep house", "Deep House" },
        { { Kind::Flexible, "c1", 0 }, "flexible:c1", "Pads" },
        { { Kind::Flexible, "gone", 0 }, "flexible:gone", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (SourceTitles::collectionCacheKey (c.collection), c.key);
        EXPECT_EQ (SourceTitles::displayNameForActiveCollection (c.collection, &smart), c.name) << c.key;
    }
    // Genres compare without regard to letter case, in line with their lower-cased cache key.
    // Musical keys keep their case in both.
    EXPECT_TRUE (SourceTitles::sameCollection ({ Kind::Genre, "house" }, { Kind::Genre, "HOUSE" }));
    EXPECT_FALSE (SourceTitles::sameCollection ({ Kind::Key, "c" }, { Kind::Key, "C" }));
}

TEST (SourceTitles, StoredKindNumbersKeepTheirKinds)
{
    // Saved settings hold the kind as its number: the numbering never moves, and a number
    // that names no kind gives none.
    const Kind kinds[] = { Kind::All, Kind::Favorites, Kind::Recent, Kind::Unrated, Kind::Key, Kind::Tempo, Kind::Genre, Kind::Flexible };
    for (int stored = 0; stored < 8; ++stored)
    {
        EXPECT_EQ (ActiveCollection::kindFromStored (stored), kinds[stored]) << stored;
        EXPECT_EQ (ActiveCollection::storedKind (kinds[stored]), stored);
    }
    // One below the first number, one past the last, and one far outside.
    for (const int stored : { -1, 8, 42 })
        EXPECT_FALSE (ActiveCollection::kindFromStored (stored).has_value()) << stored;
}
