/*
 * Binds tool names to handlers in a table that already exists: a fixed group of names and lambdas
 * is built, then replaceToolHandlers copies each handler onto the row of the same name. No rows
 * are added, so a tool must already be listed in the table when this runs, or its handler is
 * dropped without a message.
 */
#include "mcp/tools/DefinitionToolHandlers.h"

#include "mcp/cores/CollectionEditTool.h"
#include "mcp/cores/DefinitionReadTools.h"
#include "mcp/cores/DrumMapPresetTools.h"
#include "mcp/cores/GenreEditTool.h"
#include "mcp/cores/RenamePreviewTool.h"
#include "mcp/tools/LibraryAccess.h"
#include "mcp/tools/DrummapTools.h"
#include "mcp/tools/RemoteEditTools.h"

namespace quillo::mcp
{
void installDefinitionToolHandlers (ToolHandlerTable& table)
{
    // The database file and the drum map folder are asked for inside the lambdas, thus at each
    // call and not once at installation.
    const ToolHandlerTable group {
        { "rename_apply", [] (const juce::var& arguments) { return toolRenameWithMaster (arguments, false); } },
        { "rename_undo", [] (const juce::var& arguments) { return toolRenameWithMaster (arguments, true); } },
        { "genre_edit", [] (const juce::var& arguments) { return toolDefinitionEdit (arguments, previewGenreEdit, applyGenreEdit); } },
        { "collection_edit",
          [] (const juce::var& arguments) { return toolDefinitionEdit (arguments, previewCollectionEdit, applyCollectionEdit); } },
        { "rename_preview", [] (const juce::var& arguments) { return toolRenamePreview (libraryDbFile(), arguments); } },
        { "drummap_presets", [] (const juce::var& arguments) { return toolDrummapPresets (drummapWriteDir(), arguments); } },
        { "drummap_create", [] (const juce::var& arguments) { return toolDrummapCreate (drummapWriteDir(), arguments); } },
        { "genre_list", [] (const juce::var&) { return toolGenreList (libraryDbFile()); } },
        { "genre_suggest", [] (const juce::var& arguments) { return toolGenreSuggest (libraryDbFile(), arguments); } },
        { "collection_list", [] (const juce::var& arguments) { return toolCollectionList (libraryDbFile(), arguments); } },
    };
    replaceToolHandlers (table, group);
}

void replaceToolHandlers (ToolHandlerTable& table, const ToolHandlerTable& group)
{
    for (auto& [name, handler] : table)
        for (const auto& [groupName, groupHandler] : group)
            if (juce::String (name) == groupName)
                handler = groupHandler;
}
} // namespace quillo::mcp
