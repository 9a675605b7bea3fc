#include "library/search/SearchWarmUp.h"

#include "library/db/CachedReadThrough.h"
#include "library/db/LibraryConnection.h"
#include "library/db/RankingSign.h"
#include "library/search/FullTextRank.h"
#include "library/search/RankedMatchCache.h"

#include <sqlite3.h>

#include <utility>

namespace
{
bool isCancelled (const std::atomic<bool>* cancel) noexcept
{
    return cancel != nullptr && cancel->load();
}

// The records of the full-text index, read once (as many as the connection's page cache
// holds), so that its next matches find those pages in memory; false when the read failed
// or was interrupted.
bool readIndexThrough (sqlite3* connection)
{
    if (! readThroughIntoCache (connection, "SELECT block FROM midi_files_fts_data"))
        return false;
    // A connection's first match also loads the index's settings and prepares its reads
    // of the index, whatever it matches.
    LibraryStatement match (connection, "SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH 'a' LIMIT 1");
    if (! match)
        return false;
    const int found = match.step();
    return found == SQLITE_ROW || found == SQLITE_DONE;
}

// The files' rows, read once (as many as the page cache holds beside the index read
// before them), so that this connection's later reads of rows find their pages in memory.
bool readFileRowsThrough (sqlite3* db)
{
    return readThroughIntoCache (db, "SELECT file_path FROM midi_files NOT INDEXED");
}
} // namespace

namespace SearchWarmUp
{
bool warm (sqlite3* db, RankedMatchCache& cache, FullTextRank::RankRoom& room, const std::atomic<bool>* cancel)
{
    const LibrarySharedRead shared (db);
    const auto sign = RankingSign::of (db);
    auto reads = cache.findLibraryReads (sign);
    if (! shared.ok() || ! sign.isKnown())
        return false;
    const bool read = FullTextRank::readLibraryReads (db, reads, cancel);
    const auto rows = reads.tokenCounts != nullptr ? reads.tokenCounts->size() : 0;
    // What was read whole before a query stopped the warm-up is kept too: the query's
    // ranking then reads only the rest.
    if (reads.tokenCounts != nullptr || reads.nameOrder != nullptr)
        cache.storeLibraryReads (sign, std::move (reads));
    if (isCancelled (cancel))
        return false;
    room.makeFor (rows);
    // Then this connection's own, also where a search read the whole library itself
    // meanwhile: the pages of the index the match reads and of the rows its page shows.
    const bool warmed = readIndexThrough (db) && readFileRowsThrough (db) && ! isCancelled (cancel);
    return read && warmed;
}
} // namespace SearchWarmUp
