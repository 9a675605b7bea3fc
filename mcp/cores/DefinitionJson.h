#pragma once

#include "core/collections/FlexibleCollection.h"
#include "core/genres/GenreDefinition.h"

#include <juce_core/juce_core.h>

// Genres and smart collections as the tools write them. Pure; any thread.
namespace quillo::mcp
{
// "name", "enabled", "color", "keywords", "pinned_folders"
juce::var genreToMcp (const GenreDefinition& genre);
// "id", "name", "enabled", "built_in", "icon", "color", "use_search_terms",
// "search_terms", "match_all", "search_in_path", "ai_types", "exclude_drums"
juce::var collectionToMcp (const FlexibleCollection& collection);

juce::var stringList (const juce::StringArray& strings);

// "#rrggbb" of an ARGB colour; the alpha byte is dropped.
juce::String colourText (juce::uint32 argb);
} // namespace quillo::mcp
