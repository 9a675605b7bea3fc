/*
 * Writes genre and collection definitions as JSON-style objects for tool results. Both writers
 * share the helpers for string lists and colours, so these look the same in either kind of entry.
 */
#include "mcp/cores/DefinitionJson.h"

#include "core/collections/CollectionIds.h"
#include "mcp/cores/ToolResultObject.h"

namespace quillo::mcp
{
namespace
{
using result::object;
using result::put;
} // namespace

// An empty input gives an empty array, not a void value.
juce::var stringList (const juce::StringArray& strings)
{
    juce::Array<juce::var> list;
    for (const auto& text : strings)
        list.add (text);
    return list;
}

// The mask leaves red, green and blue, and the padding restores leading zeros that the hex
// conversion omits: 0xff00a0ff becomes "a0ff", then "#00a0ff".
juce::String colourText (juce::uint32 argb)
{
    return "#" + juce::String::toHexString ((int) (argb & 0xffffffu)).paddedLeft ('0', 6);
}

juce::var genreToMcp (const GenreDefinition& genre)
{
    auto entry = object();
    put (entry, "name", genre.name);
    put (entry, "enabled", genre.enabled);
    put (entry, "color", colourText (genre.colour));
    put (entry, "keywords", stringList (genre.keywords));
    put (entry, "pinned_folders", stringList (genre.pinnedFolders));
    return entry;
}

juce::var collectionToMcp (const FlexibleCollection& collection)
{
    auto entry = object();
    put (entry, "id", collection.id);
    put (entry, "name", collection.name);
    put (entry, "enabled", collection.enabled);
    // Worked out from the id, not read from a field of the definition.
    put (entry, "built_in", CollectionIds::isBuiltIn (collection.id));
    put (entry, "icon", collection.icon);
    put (entry, "color", colourText (collection.colour));
    put (entry, "use_search_terms", collection.useSearchTerms);
    put (entry, "search_terms", stringList (collection.searchTerms));
    // True means that the search terms are combined with AND.
    put (entry, "match_all", collection.searchTermsUseAnd);
    put (entry, "search_in_path", collection.searchInFilePath);
    put (entry, "ai_types", stringList (collection.aiClassificationTypes));
    put (entry, "exclude_drums", collection.excludeDrums);
    return entry;
}
} // namespace quillo::mcp
