#pragma once

#include <juce_core/juce_core.h>

namespace quillo::mcp
{
// Runs the tool of that exact name with the call's arguments (an object or
// null) and returns its result; throws ToolError "unknown tool: <name>" for a
// name no tool has, and passes the handlers' ToolError and RpcError through.
// Request thread only.
juce::var dispatchTool (const juce::String& name, const juce::var& arguments);
} // namespace quillo::mcp
