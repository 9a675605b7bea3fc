#pragma once

#include "library/db/LibraryChangeStamp.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

// The distinct values a browse read lists from a column (genre lists, keys, types), kept
// per connection until the library changes: the browse lists ask for them on every page
// and count, and reading them walks a whole index. A change is seen through the file's
// data version (other connections) and the connection's own change total. Keyed by the
// address of the SQL text, so the texts are string literals. The thread of the connection.
class DistinctValueCache
{
public:
    // The values the statement lists, read again when the library changed since the last
    // read; no list when it does not prepare. A read that stops on an error is returned as
    // far as it got and not kept.
    std::optional<juce::StringArray> values (sqlite3* connection, const char* sql);
    void clear() noexcept;

private:
    struct Entry
    {
        const char* sql = nullptr;
        LibraryChangeStamp stamp;
        juce::StringArray values;
    };
    std::vector<Entry> entries;
};
