#include "mcp/tools/LibraryAccess.h"

#include "app/paths/PathProvider.h"

namespace quillo::mcp
{
juce::File libraryDbFile()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("QUILLO_MCP_DB", {});
    if (configured.isNotEmpty())
        return juce::File (configured);
    return PathProvider::forUser().getDatabaseFile();
}
} // namespace quillo::mcp
