/*
 * Turns a tool call's arguments into a show command, or into a failure object that lists the valid
 * choices. The wanted genre or collection is looked up, ignoring case, in definitions loaded for
 * this call. The command carries the stored genre name or collection id, not the caller's
 * spelling.
 */
#include "mcp/cores/BrowseShowTool.h"

#include "app/text/CaseMapping.h"
#include "mcp/cores/DefinitionApply.h"
#include "mcp/cores/DefinitionLoad.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

namespace quillo::mcp
{
namespace
{
juce::var command (const juce::String& kind, const juce::String& value)
{
    auto show = result::object();
    result::put (show, "cmd", "show_browse");
    result::put (show, "kind", kind);
    result::put (show, "value", value);
    return show;
}
} // namespace

juce::var makeBrowseShowCommand (const juce::var& arguments)
{
    const auto trimmedText = [&arguments] (const char* key)
    {
        const auto& value = argValue (arguments, key);
        return value.isVoid() ? juce::String() : value.toString().trim();
    };
    const auto genre = trimmedText ("genre");
    const auto collection = trimmedText ("collection");
    // Equal emptiness means that both were given or neither was. Text of blanks counts as not
    // given, since it was trimmed.
    if (genre.isEmpty() == collection.isEmpty())
        return definitionFailure ("pass exactly one of genre or collection");

    if (genre.isNotEmpty())
    {
        juce::StringArray names;
        // Names are gathered during the search, so the list is complete exactly when no genre
        // matched.
        for (const auto& configured : loadConfiguredGenres())
        {
            if (text::equalsIgnoringCase (configured.name, genre))
                return command ("genre", configured.name);
            names.add (configured.name);
        }
        return definitionFailure ("unknown genre: " + genre + " (genres: " + names.joinIntoString (", ") + ")");
    }

    // Kept in a local because the pointer found below points into this vector.
    const auto collections = loadConfiguredCollections();
    if (const auto* found = findCollection (collections, collection))
        return command ("collection", found->id);
    return definitionFailure ("unknown collection: " + collection + " (collections: "
                              + collectionNames (collections).joinIntoString (", ") + ")");
}
} // namespace quillo::mcp
