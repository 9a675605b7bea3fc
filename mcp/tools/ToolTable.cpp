/*
 * Turns the tool definition texts into one parsed JSON array and answers questions about tool
 * names. isKnownTool takes its names from that array and so follows the definitions, while
 * isReadOnlyTool has a list of its own that must be kept in step by hand.
 */
#include "mcp/tools/ToolTable.h"

#include "app/json/JsonReader.h"

namespace quillo::mcp
{
bool isKnownTool (const juce::String& name)
{
    // Parsed once, on the first call, then reused.
    static const auto names = []
    {
        juce::StringArray all;
        const auto tools = buildToolList();
        for (const auto& tool : *tools.getArray())
            all.add (tool["name"].toString());
        return all;
    }();
    return names.contains (name);
}

bool isReadOnlyTool (const juce::String& name)
{
    // A name missing here counts as a writing tool, unknown names included.
    static const char* const readOnly[] = { "library_query",   "library_similar", "get_state",       "rename_preview",
                                            "drummap_analyze", "analyze_file",    "hooks_find",      "library_stats",
                                            "library_folders", "list_masters",    "drummap_presets", "genre_list",
                                            "genre_suggest",   "collection_list", "rhythm_catalog" };
    for (const auto* candidate : readOnly)
        if (name == candidate)
            return true;
    return false;
}

juce::var buildToolList()
{
    juce::String text ("[");
    for (const auto* chunk : kToolChunks)
        text << juce::String::fromUTF8 (chunk);
    text << "]";

    juce::var tools;
    const auto parsed = quillo::json::parse (text, tools);
    // Checked in debug builds only, where a miscounted or malformed chunk stops here.
    jassert (parsed.wasOk() && tools.size() == toolCount);
    juce::ignoreUnused (parsed);
    return tools;
}
} // namespace quillo::mcp
