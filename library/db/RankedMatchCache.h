#pragma once

#include "library/db/FullTextRank.h"
#include "library/db/LibraryChangeStamp.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

// The ids of a full-text match in ranked browse order, kept per connection until the
// library changes: ranking every match is most of a ranked page's time, and the page, the
// count, the later pages and the position of a file all ask for the same list. A change
// is seen as DistinctValueCache sees it. The few most recently used matches are kept. The
// thread of the connection.
class RankedMatchCache
{
public:
    using Ids = std::shared_ptr<const std::vector<std::int64_t>>;

    static constexpr size_t maxEntries = 4;

    // The kept list of this match text when the library is unchanged since it was read
    // (stamp is the connection's stamp now); none otherwise.
    Ids find (const juce::String& match, const LibraryChangeStamp& stamp);
    // Keeps a complete list read at this stamp; an unknown stamp keeps nothing.
    void store (const juce::String& match, const LibraryChangeStamp& stamp, Ids ids);
    // What ranking a match read of the whole library (the files' name order, which orders
    // equal ranks, and the token counts), kept the same way: a new match ranked on an
    // unchanged library need not read them again. Empty when stale.
    FullTextRank::LibraryReads findLibraryReads (const LibraryChangeStamp& stamp) const;
    void storeLibraryReads (const LibraryChangeStamp& stamp, FullTextRank::LibraryReads reads);
    void clear() noexcept;

private:
    struct Entry
    {
        juce::String match;
        LibraryChangeStamp stamp;
        Ids ids;
        std::uint64_t lastUse = 0;
    };
    std::vector<Entry> entries;
    std::uint64_t useClock = 0;
    LibraryChangeStamp libraryReadsStamp;
    FullTextRank::LibraryReads libraryReads;
};
