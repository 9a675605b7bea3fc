/*
 * Adds a progress entry to a tool result while the genre journal can be read, so a client sees
 * that counts and genre searches are still incomplete; when the read gives nothing, the result is
 * left as it was.
 */
#include "mcp/cores/GenreReassignStatus.h"

#include "core/genres/GenreRedetectJournal.h"
#include "mcp/cores/ToolResultObject.h"

namespace quillo::mcp
{
void addGenreReassignStatus (juce::var& result, const juce::File& dataFolder)
{
    const auto journal = GenreRedetectJournalFile (dataFolder).read();
    if (! journal.has_value())
        return;

    auto status = result::object();
    result::put (status, "processed", journal->processed);
    result::put (status, "total", journal->total);
    result::put (status, "note",
                 "Quillo is still re-assigning genres to the files, so counts and genre searches are incomplete. "
                 "This takes minutes on a large library. It only runs while Quillo is open and resumes at the next start.");
    result::put (result, "reassigning", status);
}
} // namespace quillo::mcp
