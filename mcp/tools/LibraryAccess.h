#pragma once

#include <juce_core/juce_core.h>

namespace quillo::mcp
{
// The library database the tool program works on: QUILLO_MCP_DB when set and not empty,
// else the data folder's library file. Request thread.
juce::File libraryDbFile();
} // namespace quillo::mcp
