/*
 * Turns a browse source, its collections and its folder selection, into a cache key, a list of
 * paths or a translated title. sourceTitleFor() is the widest path: it takes the folder half from
 * folderSelectionTitle(), names the collections through displayNameForActiveCollection() and folds
 * both with joinedWithAnd(). Nothing is kept between calls, so a title is only as fresh as the
 * folders and collections handed in.
 */
#include "ui/sidebar/SourceTitles.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "ui/browse/BrowseQueryBuilding.h"

namespace quillo::ui::SourceTitles
{
juce::String collectionCacheKey (const ActiveCollection& c)
{
    using Kind = ActiveCollection::Kind;
    // The prefix keeps kinds apart when their parameters match. Only the genre is lower-cased, so
    // "Jazz" and "jazz" share the key "genre:jazz", while key and flexible parameters stay
    // case-sensitive.
    switch (c.kind)
    {
        case Kind::Favorites: return "static:favorites";
        case Kind::Recent: return "static:recent";
        case Kind::Unrated: return "static:unrated";
        case Kind::Key: return "key:" + c.param;
        case Kind::Tempo: return "tempo:" + juce::String (c.tempoIdx);
        case Kind::Genre: return "genre:" + c.param.toLowerCase();
        case Kind::Flexible: return "flexible:" + c.param;
        default: return "static:all";
    }
}

bool sameCollection (const ActiveCollection& a, const ActiveCollection& b)
{
    // Equality follows the cache key, so fields that the key leaves out for a kind, such as
    // tempoIdx on a genre, play no part.
    return collectionCacheKey (a) == collectionCacheKey (b);
}

juce::String displayNameForActiveCollection (const ActiveCollection& c, const FlexibleCollectionManager* smartCollections)
{
    using Kind = ActiveCollection::Kind;
    switch (c.kind)
    {
        case Kind::Favorites: return TRANS ("Favorites");
        case Kind::Recent: return TRANS ("Recent");
        case Kind::Unrated: return TRANS ("Unrated");
        case Kind::Key:
        case Kind::Genre: return c.param;
        // Indexes 0 to 2 have a bucket label; anything else gives an empty name instead of reading
        // past the table.
        case Kind::Tempo: return juce::isPositiveAndBelow (c.tempoIdx, 3) ? TRANS (kTempoBuckets[c.tempoIdx].label) : juce::String();
        case Kind::Flexible:
            if (smartCollections != nullptr)
                if (const auto* collection = smartCollections->getCollection (c.param))
                    return collection->name;
            return {};
        default: return TRANS ("All Files");
    }
}

namespace
{
const LibraryBrowse::WatchedFolder* findFolder (const WatchedFolders& folders, juce::int64 id)
{
    for (const auto& f : folders)
        if (f.id == id)
            return &f;
    return nullptr;
}
} // namespace

juce::StringArray selectedFolderPaths (const FolderSelection& selection, const WatchedFolders& folders)
{
    juce::StringArray paths;
    for (const auto id : selection.folderIds)
        if (const auto* f = findFolder (folders, id))
            paths.add (f->folderPath);
    for (const auto& p : selection.folderPathPrefixes)
        paths.add (p);
    return paths;
}

juce::Array<juce::File> currentWatchedRoots (const WatchedFolders& folders)
{
    juce::Array<juce::File> roots;
    // Folders without a path are skipped, since an empty path makes a juce::File that names no
    // file.
    for (const auto& f : folders)
        if (f.folderPath.isNotEmpty())
            roots.add (juce::File (f.folderPath));
    return roots;
}

juce::String folderSelectionTitle (const FolderSelection& selection, bool preferCount, const WatchedFolderRead& readFolders)
{
    if (selection.isEmpty())
        return {};
    const auto total = (int) (selection.folderIds.size() + selection.folderPathPrefixes.size());
    // The count form reads nothing, so roots that are gone count too.
    if (preferCount && total >= 2)
        return TRANS ("%d folders").replace ("%d", juce::String (total));

    juce::StringArray names;
    if (! selection.folderIds.empty())
    {
        // The read runs only when there are ids to resolve, as path prefixes carry their own
        // names. An empty function counts as no folders, so each id is then skipped.
        const auto folders = readFolders ? readFolders() : WatchedFolders {};
        for (const auto id : selection.folderIds)
            if (const auto* f = findFolder (folders, id))
                names.add (juce::File (f->folderPath).getFileName());
    }
    for (const auto& p : selection.folderPathPrefixes)
        names.add (juce::File (p).getFileName());

    if (names.isEmpty())
        return {};
    // Up to three names are spelled out. Five names A to E become "A, B, C and 2 more".
    if (names.size() <= 3)
        return names.joinIntoString (", ");
    const auto firstThree = juce::StringArray (names.begin(), 3).joinIntoString (", ");
    // The number goes in before the names, so a folder whose own name contains "%d" keeps it.
    return TRANS ("%NAMES% and %d more").replace ("%d", juce::String (names.size() - 3)).replace ("%NAMES%", firstThree);
}

juce::String joinedWithAnd (const juce::StringArray& names)
{
    juce::String joined = names.isEmpty() ? juce::String() : names[0];
    // Folds from the left: A, B and C first give "A AND B", which then becomes the first half of
    // the pair with C. One name comes back as it is, and no names give an empty string.
    for (int i = 1; i < names.size(); ++i)
        joined = TRANS ("{first} AND {second}").replace ("{second}", names[i]).replace ("{first}", joined);
    return joined;
}

juce::String sourceTitleFor (const std::vector<ActiveCollection>& collections, const FolderSelection& selection, bool preferCount,
                             const WatchedFolderRead& readFolders, const FlexibleCollectionManager* smartCollections)
{
    const auto folderPart = folderSelectionTitle (selection, preferCount, readFolders);
    juce::StringArray names;
    for (const auto& c : collections)
        names.add (displayNameForActiveCollection (c, smartCollections));
    const auto collectionPart = joinedWithAnd (names);

    if (folderPart.isNotEmpty() && collectionPart.isNotEmpty())
        return joinedWithAnd ({ folderPart, collectionPart });
    // At most one half has text here, so joining them returns whichever one that is.
    if (folderPart.isNotEmpty() || collectionPart.isNotEmpty())
        return folderPart + collectionPart;
    // A selection whose roots are all gone names nothing: the caller supplies its fallback.
    return selection.isEmpty() ? displayNameForActiveCollection ({}, smartCollections) : juce::String();
}
} // namespace quillo::ui::SourceTitles
