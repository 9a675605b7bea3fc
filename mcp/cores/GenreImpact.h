#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

class QuilloDatabase;
struct GenreChangeSet;

namespace quillo::mcp
{
// What saving the change set would do to the library's files: {"changed_files",
// "genres": [{"genre", "files_before", "files_after", "gained", "lost"}]}, one
// entry per lower-cased genre any file carries before or after. Streams the
// library in batches of at most batchRows rows; each batch's genre matching runs
// on one short-lived worker per hardware thread (they share the rows and snapshot
// read-only and each writes only its own rows' new genre), the tally on the
// calling thread, the connection's thread.
juce::var computeGenreImpact (const QuilloDatabase& db, const GenreChangeSet& changes, std::size_t batchRows = 100000);
} // namespace quillo::mcp
