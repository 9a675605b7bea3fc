#pragma once

#include "library/db/RankingSign.h"
#include "library/search/FullTextRank.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

// The ids of a full-text match in ranked browse order, kept until the library's ranking
// sign moves: ranking every match is most of a ranked page's time, and the page, the
// count, the later pages and the position of a file all ask for the same list, on every
// connection. The caches of one library file (its device and inode, which stay that file's
// while a connection holds it open) share what they keep across this process; a cache
// made without a file keeps its own. The few most recently used matches are kept.
// Any thread.
class RankedMatchCache
{
public:
    using Ids = std::shared_ptr<const std::vector<std::int64_t>>;

    static constexpr size_t maxEntries = 8;

    struct FileKey
    {
        std::int64_t device = 0;
        std::uint64_t inode = 0;
    };

    // A cache of its own.
    RankedMatchCache();
    // The cache this process's connections on the file share.
    explicit RankedMatchCache (FileKey file);
    ~RankedMatchCache();

    RankedMatchCache (const RankedMatchCache&) = delete;
    RankedMatchCache& operator= (const RankedMatchCache&) = delete;

    // The kept list of this match when it was read at this sign (the connection's sign
    // now); none otherwise.
    Ids find (const juce::String& match, const RankingSign& sign);
    // Keeps a complete list read at this sign; an unknown sign keeps nothing.
    void store (const juce::String& match, const RankingSign& sign, Ids ids);
    // What ranking a match read of the whole library (the files' name order, which orders
    // equal ranks, and the token counts), kept the same way: a new match ranked at the
    // same sign need not read them again. Empty when stale; what a store lacks of what is
    // kept at its sign stays.
    FullTextRank::LibraryReads findLibraryReads (const RankingSign& sign) const;
    void storeLibraryReads (const RankingSign& sign, FullTextRank::LibraryReads reads);
    void clear() noexcept;

private:
    struct Shared;
    // The shared cache of a file some connection of this process has open.
    static std::shared_ptr<Shared> sharedFor (FileKey file);

    std::shared_ptr<Shared> shared;
};
