#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

// The handlers of the definition, rename and drum-template tools, set into the
// dispatcher's table by name. Request thread only.
namespace quillo::mcp
{
using ToolHandler = std::function<juce::var (const juce::var&)>;
using ToolHandlerTable = std::vector<std::pair<const char*, ToolHandler>>;

// Replaces the handler of each row this group serves.
void installDefinitionToolHandlers (ToolHandlerTable& table);

// Each row of `table` named in `group` takes the group's handler.
void replaceToolHandlers (ToolHandlerTable& table, const ToolHandlerTable& group);
} // namespace quillo::mcp
