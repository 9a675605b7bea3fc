#include "mcp/tools/DefinitionToolHandlers.h"

#include "mcp/cores/DrumMapPresetTools.h"
#include "mcp/tools/DrummapTools.h"

namespace quillo::mcp
{
void installDefinitionToolHandlers (ToolHandlerTable& table)
{
    const ToolHandlerTable group {
        { "drummap_presets", [] (const juce::var& arguments) { return toolDrummapPresets (drummapWriteDir(), arguments); } },
        { "drummap_create", [] (const juce::var& arguments) { return toolDrummapCreate (drummapWriteDir(), arguments); } },
    };
    for (auto& [name, handler] : table)
        for (const auto& [groupName, groupHandler] : group)
            if (juce::String (name) == groupName)
                handler = groupHandler;
}
} // namespace quillo::mcp
