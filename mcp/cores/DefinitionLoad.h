#pragma once

#include "core/collections/FlexibleCollection.h"
#include "core/genres/GenreDefinition.h"

#include <juce_core/juce_core.h>

#include <vector>

class QuilloDatabase;

// The genres and smart collections as the user's settings define them, read
// fresh on every call from the home data folder. The tool program's request thread.
namespace quillo::mcp
{
// The stored genres, or the defaults when none are stored; ordered by name.
std::vector<GenreDefinition> loadConfiguredGenres();
// The built-ins overlaid with the stored collections; ordered by id.
std::vector<FlexibleCollection> loadConfiguredCollections();

// By id ignoring case, else by name ignoring case; null when neither matches.
const FlexibleCollection* findCollection (const std::vector<FlexibleCollection>& collections, const juce::String& key);
juce::StringArray collectionNames (const std::vector<FlexibleCollection>& collections);

// A copy switched on and given the library's drum folders, so counting and browsing
// match files for a switched-off collection too and apply its drum exclusion.
FlexibleCollection preparedForMatching (const FlexibleCollection& collection, const QuilloDatabase& db);
} // namespace quillo::mcp
