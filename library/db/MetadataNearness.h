#pragma once

#include "library/db/LibraryChangeStamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The files nearest to a source by metadata: |tempo difference| / 140 + |note count
// difference| / 5000 + |duration difference| / 32 + 0.5 for another key text. The columns
// the distance reads are kept per connection, in id order, until the library changes (the
// file's data version and the connection's own change total), so a search reads no row
// again while nothing was written. The thread of the connection.
class MetadataNearness
{
public:
    // What the distance reads of the source, as its record holds it.
    struct Source
    {
        std::int64_t id = 0;
        int tempo = 0;
        int noteCount = 0;
        double duration = 0.0;
        std::string key;
    };

    // The ids of up to limit files (every file for a negative limit), the source left out,
    // nearest first; equal distances in id order; a file whose tempo, note count or length
    // is unknown has no distance and comes after every other. None when the columns cannot
    // be read.
    std::optional<std::vector<std::int64_t>> nearest (sqlite3* connection, const Source& source, int limit);
    void clear() noexcept;

    // Reads the columns on this connection, with no stamp: for another connection of the
    // same library to adopt. False when they cannot be read.
    bool read (sqlite3* connection);
    // Takes the columns another connection read when this connection's state is still
    // mark's, a stamp of this connection taken before that read began (so nothing was
    // written since, by any connection), unless its own are current. True when it took them.
    bool adopt (sqlite3* connection, MetadataNearness&& readElsewhere, const LibraryChangeStamp& mark);

private:
    struct Row
    {
        std::int64_t id;
        double tempo, noteCount, duration;
        std::int32_t key; // index into keys; -1 for a NULL or non-text key, which equals none
        bool unknown;     // a NULL tempo, note count or length
    };

    bool refresh (sqlite3* connection);

    LibraryChangeStamp stamp;
    bool valid = false;
    std::vector<Row> rows;
    std::vector<std::string> keys;
};
