/*
 * Finds a tool's handler by name and runs it with the call's arguments. The table is built on the
 * first dispatch, from the rows written here and then two installers that are handed the same
 * table, and is kept for the life of the process. A row without a handler of its own throws when
 * called, so its name stays distinct from an unknown one.
 */
#include "mcp/tools/ToolDispatcher.h"

#include "mcp/cores/LibraryFoldersTool.h"
#include "mcp/cores/RhythmTransformTool.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/LoopbackClient.h"
#include "mcp/tools/AnalyzeFileTool.h"
#include "mcp/tools/DefinitionToolHandlers.h"
#include "mcp/tools/DrummapTools.h"
#include "mcp/tools/ForwardingTools.h"
#include "mcp/tools/GenerationTools.h"
#include "mcp/tools/HookTools.h"
#include "mcp/tools/LibraryAccess.h"
#include "mcp/tools/LibraryEditTools.h"
#include "mcp/tools/LibraryExportTool.h"
#include "mcp/tools/LibraryQueryTools.h"
#include "mcp/tools/RhythmTransformHandler.h"
#include "mcp/tools/SplitExportTool.h"

#include <functional>
#include <utility>

namespace quillo::mcp
{
namespace
{
using Handler = ToolHandler;

// A row whose handler is not in this build yet answers so, rather than
// pretending the tool does not exist.
Handler notBuilt (const char* name)
{
    // The error is thrown when the tool is called, not while the table is built. The lambda keeps
    // only the pointer, so name must outlive the table, as the string literals passed below do. A
    // call to such a row answers, for example, "tool not available in this build: set_tempo".
    return [name] (const juce::var&) -> juce::var
    { throw ToolError (juce::String ("tool not available in this build: ") + name); };
}

ToolHandlerTable buildHandlers()
{
    // Handlers that take just the arguments are named directly. The lambda rows adapt those with
    // another signature, and they fetch values such as drummapWriteDir() at each call rather than
    // once when the table is built.
    ToolHandlerTable table {
        { "library_query", toolLibraryQuery },
        { "library_similar", toolLibrarySimilar },
        { "midi_trigger", notBuilt ("midi_trigger") },
        { "play_file", notBuilt ("play_file") },
        { "set_output", notBuilt ("set_output") },
        { "get_state", notBuilt ("get_state") },
        { "set_receiver", notBuilt ("set_receiver") },
        { "set_groove", notBuilt ("set_groove") },
        { "drummap_select", notBuilt ("drummap_select") },
        { "groove_from_file", notBuilt ("groove_from_file") },
        { "set_keyshift", notBuilt ("set_keyshift") },
        { "set_tempo", notBuilt ("set_tempo") },
        { "stack_launch", notBuilt ("stack_launch") },
        { "stack_clear", notBuilt ("stack_clear") },
        { "stack_load", notBuilt ("stack_load") },
        { "stack_chordfit", notBuilt ("stack_chordfit") },
        { "stack_generate", toolStackGenerate },
        { "variation_export", toolVariationExport },
        { "rename_preview", notBuilt ("rename_preview") },
        { "rename_apply", notBuilt ("rename_apply") },
        { "rename_undo", notBuilt ("rename_undo") },
        { "library_export", toolLibraryExport },
        { "drummap_analyze", toolDrummapAnalyze },
        { "drummap_write", [] (const juce::var& arguments) { return toolDrummapWrite (drummapWriteDir(), arguments); } },
        { "drummap_presets", notBuilt ("drummap_presets") },
        { "drummap_create", notBuilt ("drummap_create") },
        { "analyze_file", toolAnalyzeFile },
        { "hooks_find", toolHooksFind },
        { "split_export", toolSplitExport },
        { "hooks_export", toolHooksExport },
        { "library_stats", toolLibraryStats },
        { "library_folders", [] (const juce::var& arguments) { return toolLibraryFolders (libraryDbFile(), arguments); } },
        { "library_scan", toolLibraryScan },
        { "library_rate", toolLibraryRate },
        { "library_genre", toolLibraryGenre },
        { "genre_list", notBuilt ("genre_list") },
        { "genre_suggest", notBuilt ("genre_suggest") },
        { "collection_list", notBuilt ("collection_list") },
        { "genre_edit", notBuilt ("genre_edit") },
        { "browse_show", notBuilt ("browse_show") },
        { "collection_edit", notBuilt ("collection_edit") },
        { "audition_stop", notBuilt ("audition_stop") },
        { "audition_seek", notBuilt ("audition_seek") },
        { "rhythm_catalog", [] (const juce::var&) { return buildRhythmCatalog(); } },
        { "rhythm_transform", toolRhythmTransform },
        { "list_masters", [] (const juce::var&) { return toolListMasters(); } },
    };
    // Both installers must run after the rows above are in place and before the return, since
    // handlers() keeps the result as const and nothing here can change it later.
    installDefinitionToolHandlers (table);
    installForwardingToolHandlers (table);
    return table;
}

const ToolHandlerTable& handlers()
{
    // A function-local static: the first call builds the table, later calls get the same one. If
    // building throws, the next call tries again.
    static const auto table = buildHandlers();
    return table;
}
} // namespace

juce::var dispatchTool (const juce::String& name, const juce::var& arguments)
{
    // A linear search in table order with an exact, case-sensitive comparison; the first match
    // answers. Whatever the handler throws goes straight to the caller.
    for (const auto& [toolName, handler] : handlers())
        if (name == toolName)
            return handler (arguments);
    throw ToolError ("unknown tool: " + name);
}
} // namespace quillo::mcp
