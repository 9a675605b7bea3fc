#pragma once

#include "core/genres/GenreManager.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class LibraryConnection;

// The library rows whose genre automatic matching owns (`genre_source` not "manual"),
// read and rewritten in batches by the genre re-detection pass and the backfill after
// an open. Failures are logged.
// On the connection's own thread.
namespace AutoGenreRows
{
struct Row
{
    std::int64_t id = 0;
    juce::String filePath;
    juce::String fileName;
    juce::String genre;
    bool isAuto = false; // a genre list stored by automatic matching
};

// How many rows there are; none when the count fails.
std::optional<int> count (LibraryConnection& db);

// Up to limit rows after the id cursor, in id order; false when the read fails.
bool readBatch (LibraryConnection& db, std::int64_t cursor, int limit, std::vector<Row>& rows);

// The rows in the order the name-led genre indexes hold them (name without regard to
// ASCII case, then id), so that a write of a run of them changes few index pages.
void sortByName (std::vector<Row>& rows);

// How long a batch waited for the write lock and then wrote: transactionMs until the
// write lock was let go, writeMs until the commit's checkpoint (if any) was done too.
struct BatchTimes
{
    double lockMs = 0.0, transactionMs = 0.0, writeMs = 0.0;
};

// The new genre lists (id, list) in one short write transaction; a row set by hand since
// it was read keeps its genre. The rows changed, or -1.
int writeBatch (LibraryConnection& db, const std::vector<std::pair<std::int64_t, juce::String>>& updates, BatchTimes& times);

// One batch of the genre backfill of an older library: up to batchSize rows never given a
// genre get the one matching finds for their path, in one transaction. The rows updated,
// 0 when the commit failed, or -1 when the backfill must end; noneLeft when no such row
// was left to read.
int fillUnsetBatch (LibraryConnection& db, const GenreManager::MatchSnapshot& genres, int batchSize, bool& noneLeft);
} // namespace AutoGenreRows
