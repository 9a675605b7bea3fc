/*
 * Keeps the ids found for ranked matches, and the reads of the whole library, for reuse while the
 * library stays at the state a RankingSign names. Caches made with equal file keys work on one
 * Shared, so what one stores another finds, and its mutex is held for every access. A change of
 * the library drops nothing by itself: a lookup at the new sign misses, and a later store clears
 * out what is stale.
 */
#include "library/search/RankedMatchCache.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

struct RankedMatchCache::Shared
{
    struct Entry
    {
        juce::String match;
        RankingSign sign;
        Ids ids;
        // The useClock value at the last store or find; the lowest is evicted first.
        std::uint64_t lastUse = 0;
    };

    mutable std::mutex lock;
    std::vector<Entry> entries;
    std::uint64_t useClock = 0;
    // Both library reads belong to this one sign, so they are kept or replaced together.
    RankingSign libraryReadsSign;
    FullTextRank::LibraryReads libraryReads;
};

std::shared_ptr<RankedMatchCache::Shared> RankedMatchCache::sharedFor (FileKey file)
{
    static std::mutex lock;
    // Weak, so that the map keeps no state alive: a file's Shared goes with the last cache that
    // holds it.
    static std::map<std::pair<std::int64_t, std::uint64_t>, std::weak_ptr<RankedMatchCache::Shared>> files;
    const std::lock_guard<std::mutex> guard (lock);
    // Swept on each call, else keys of files no longer open would pile up.
    for (auto it = files.begin(); it != files.end();)
        it = it->second.expired() ? files.erase (it) : std::next (it);
    auto& slot = files[{ file.device, file.inode }];
    auto found = slot.lock();
    if (found == nullptr)
    {
        found = std::make_shared<Shared>();
        slot = found;
    }
    return found;
}

RankedMatchCache::RankedMatchCache() : shared (std::make_shared<Shared>()) {}

RankedMatchCache::RankedMatchCache (FileKey file) : shared (sharedFor (file)) {}

RankedMatchCache::~RankedMatchCache() = default;

RankedMatchCache::Ids RankedMatchCache::find (const juce::String& match, const RankingSign& sign)
{
    if (! sign.isKnown())
        return nullptr;
    const std::lock_guard<std::mutex> guard (shared->lock);
    auto& entries = shared->entries;
    const auto entry = std::find_if (entries.begin(), entries.end(), [&match] (const Shared::Entry& e) { return e.match == match; });
    // An entry at another sign stays in place here; store() removes it.
    if (entry == entries.end() || entry->sign != sign)
        return nullptr;
    entry->lastUse = ++shared->useClock;
    return entry->ids;
}

void RankedMatchCache::store (const juce::String& match, const RankingSign& sign, Ids ids)
{
    if (! sign.isKnown() || ids == nullptr)
        return;
    const std::lock_guard<std::mutex> guard (shared->lock);
    auto& entries = shared->entries;
    // Lists read at another sign are of no use any more.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&] (const Shared::Entry& e) { return e.match == match || e.sign != sign; }),
                   entries.end());
    // Checked after the erase above, so storing a held match again in a full cache evicts no
    // other. With lastUse 4, 7 and 5, the entry at 4 goes.
    if (entries.size() >= maxEntries)
        entries.erase (std::min_element (entries.begin(), entries.end(),
                                         [] (const Shared::Entry& a, const Shared::Entry& b) { return a.lastUse < b.lastUse; }));
    entries.push_back ({ match, sign, std::move (ids), ++shared->useClock });
}

FullTextRank::LibraryReads RankedMatchCache::findLibraryReads (const RankingSign& sign) const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    return sign.isKnown() && sign == shared->libraryReadsSign ? shared->libraryReads : FullTextRank::LibraryReads();
}

void RankedMatchCache::storeLibraryReads (const RankingSign& sign, FullTextRank::LibraryReads reads)
{
    const bool known = sign.isKnown();
    const std::lock_guard<std::mutex> guard (shared->lock);
    // What another connection kept at the same sign and this one lacks stays.
    if (known && sign == shared->libraryReadsSign)
    {
        if (reads.nameOrder == nullptr)
            reads.nameOrder = shared->libraryReads.nameOrder;
        if (reads.tokenCounts == nullptr)
            reads.tokenCounts = shared->libraryReads.tokenCounts;
    }
    // An unknown sign can't be matched later, so it empties what was kept.
    shared->libraryReadsSign = known ? sign : RankingSign();
    shared->libraryReads = known ? std::move (reads) : FullTextRank::LibraryReads();
}

// Empties it for every cache sharing this state; useClock runs on, as only its order matters.
void RankedMatchCache::clear() noexcept
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    shared->entries.clear();
    shared->libraryReadsSign = {};
    shared->libraryReads = {};
}
