/*
 * Loads genre and collection definitions through short-lived managers, and offers the lookups and
 * the copy for matching that the tools build on. Each load returns a vector of its own, so a
 * caller works on a snapshot.
 */
#include "mcp/cores/DefinitionLoad.h"

#include "app/settings/QuilloSettings.h"
#include "app/text/CaseMapping.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreManager.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"

namespace quillo::mcp
{
std::vector<GenreDefinition> loadConfiguredGenres()
{
    GenreManager manager;
    const auto stored = QuilloSettings().getGenres();
    // Without a stored array the manager stays as constructed, and its own genres are returned.
    if (stored.isArray())
        manager.loadFromConfiguration (stored);
    return manager.getAllGenres();
}

std::vector<FlexibleCollection> loadConfiguredCollections()
{
    FlexibleCollectionManager manager;
    const auto stored = QuilloSettings().getFlexibleCollections();
    // Collections are stored as an object, not an array; anything else leaves the manager as
    // constructed.
    if (stored.getDynamicObject() != nullptr)
        manager.loadFromConfiguration (stored);
    return manager.getAllCollections();
}

// All ids are tried before any name, so an id match late in the list wins over a name match at its
// start. The pointer refers into the caller's vector and is valid only while that vector lives
// unchanged; do not pass a temporary.
const FlexibleCollection* findCollection (const std::vector<FlexibleCollection>& collections, const juce::String& key)
{
    for (const auto& collection : collections)
        if (text::equalsIgnoringCase (collection.id, key))
            return &collection;
    for (const auto& collection : collections)
        if (text::equalsIgnoringCase (collection.name, key))
            return &collection;
    return nullptr;
}

juce::StringArray collectionNames (const std::vector<FlexibleCollection>& collections)
{
    juce::StringArray names;
    for (const auto& collection : collections)
        names.add (collection.name);
    return names;
}

FlexibleCollection preparedForMatching (const FlexibleCollection& collection, const QuilloDatabase& db)
{
    auto prepared = collection;
    prepared.enabled = true;
    const auto drumFolders = WatchedFolderRows::getDrumFolderPaths (db);
    prepared.drumFolderPaths.assign (drumFolders.begin(), drumFolders.end());
    return prepared;
}
} // namespace quillo::mcp
