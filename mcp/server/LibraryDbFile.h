#pragma once

#include <juce_core/juce_core.h>

namespace quillo::mcp
{
// The library database the tool program works on: QUILLO_MCP_DB when set and not
// empty, else the home data folder's library file. Creates nothing; any thread.
juce::File libraryDbFile();
} // namespace quillo::mcp
