/*
 * Chooses the database path, with the environment ahead of the user's default.
 */
#include "mcp/server/LibraryDbFile.h"

#include "app/paths/PathProvider.h"

namespace quillo::mcp
{
juce::File libraryDbFile()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QUILLO_MCP_DB", {});
    // A relative value is resolved against the working directory; an absolute one replaces it.
    if (fromEnvironment.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    return PathProvider::forUser().getDatabaseFile();
}
} // namespace quillo::mcp
