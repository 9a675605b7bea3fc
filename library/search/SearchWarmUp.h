#pragma once

#include <atomic>

struct sqlite3;
class RankedMatchCache;

namespace FullTextRank
{
struct RankRoom;
}

// What the first search on a connection would read first, read ahead of it.
namespace SearchWarmUp
{
// Reads now, and keeps in `cache` as a ranked read keeps them, the token counts and the
// name order that ranking a common full-text match reads whole, makes the connection's
// `room` for a match of every file, then reads the full-text index and the files' rows
// through, so that the first search on this connection finds them read; true when all of
// it is kept for the library's present state and the rest was read. `cancel` ends it
// early, keeping nothing of what it was reading. The thread of the connection.
bool warm (sqlite3* connection, RankedMatchCache& cache, FullTextRank::RankRoom& room, const std::atomic<bool>* cancel);
} // namespace SearchWarmUp
