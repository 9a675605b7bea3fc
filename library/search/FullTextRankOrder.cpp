#include "library/search/FullTextRankOrder.h"

#include "library/search/FullTextNameOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <utility>

namespace
{
using FullTextNameOrder::firstInNameOrder;
using FullTextNameOrder::FirstInNameOrder;
using FullTextNameOrder::idsOf;
using FullTextRankOrder::Hit;

// The distinct values of a match's ranks as they first come, each found again by its bits
// in a small table, not searched among the values for each hit: the ranks of a one-phrase
// match take few values (they follow the phrase's count in the row and the row's length).
class RankValues
{
public:
    static constexpr size_t mostValues = 64;

    // The rank's value among those met, added when new; -1 once more than mostValues came.
    int indexOf (double rank)
    {
        // + 0.0: a zero of either sign is one value, as they compare equal.
        rank += 0.0;
        std::uint64_t bits = 0;
        std::memcpy (&bits, &rank, sizeof (bits));
        auto at = (size_t) ((bits * 0x9E3779B97F4A7C15ull) >> 56);
        while (used[at] && keys[at] != bits)
            at = (at + 1) & (tableSize - 1);
        if (! used[at])
        {
            if (values.size() == mostValues)
                return -1;
            used[at] = true;
            keys[at] = bits;
            valueAt[at] = (std::uint8_t) values.size();
            values.push_back (rank);
        }
        return valueAt[at];
    }

    // Each value's place among the values, ascending.
    std::vector<std::uint8_t> placesOfValues() const
    {
        std::vector<std::uint8_t> byValue (values.size()), placeOf (values.size());
        std::iota (byValue.begin(), byValue.end(), (std::uint8_t) 0);
        std::sort (byValue.begin(), byValue.end(), [this] (std::uint8_t a, std::uint8_t b) { return values[a] < values[b]; });
        for (size_t place = 0; place < byValue.size(); ++place)
            placeOf[byValue[place]] = (std::uint8_t) place;
        return placeOf;
    }

    std::vector<double> values;

private:
    static constexpr size_t tableSize = 256; // a power of two, well above mostValues
    std::array<std::uint64_t, tableSize> keys {};
    std::array<std::uint8_t, tableSize> valueAt {};
    std::array<bool, tableSize> used {};
};

// The count-th best rank of the hits (count at most their number): from the ranking's
// tally where it kept one, else counted by value where they take few, else selected among a
// copy of them.
double rankAt (const std::vector<Hit>& hits, size_t count, const FullTextRankTally& tally)
{
    if (! tally.empty())
    {
        auto values = tally;
        std::sort (values.begin(), values.end());
        size_t counted = 0;
        for (const auto& [value, hitsOfValue] : values)
            if ((counted += hitsOfValue) >= count)
                return value;
    }
    RankValues table;
    std::vector<size_t> hitsOf (RankValues::mostValues, 0);
    bool few = true;
    for (size_t i = 0; i < hits.size() && few; ++i)
    {
        const int value = table.indexOf (hits[i].value);
        few = value >= 0;
        if (few)
            ++hitsOf[(size_t) value];
    }
    if (few)
    {
        std::vector<size_t> byPlace (table.values.size());
        const auto placeOf = table.placesOfValues();
        for (size_t value = 0; value < byPlace.size(); ++value)
            byPlace[placeOf[value]] = value;
        size_t counted = 0;
        for (const auto value : byPlace)
            if ((counted += hitsOf[value]) >= count)
                return table.values[value];
    }
    std::vector<double> ranks;
    ranks.reserve (hits.size());
    for (const auto& hit : hits)
        ranks.push_back (hit.value);
    std::nth_element (ranks.begin(), ranks.begin() + (std::ptrdiff_t) (count - 1), ranks.end());
    return ranks[count - 1];
}

// What the ranked list's first `count` ids come from (count at most the hits' number): the
// hits ranked before the count-th best rank (fewer than count), and that rank, which the
// rest of them share with the hits after them.
struct FirstHits
{
    std::vector<Hit> before;
    double sharedRank;
};

// In one walk of the hits, which a common match makes larger than the processor's caches:
// each hit that shares the rank goes to `shares`.
template <typename Shares>
FirstHits firstHitsOf (const std::vector<Hit>& hits, size_t count, const FullTextRankTally& tally, Shares&& shares)
{
    FirstHits first { {}, rankAt (hits, count, tally) };
    for (const auto& hit : hits)
    {
        if (hit.value < first.sharedRank)
            first.before.push_back (hit);
        else if (hit.value == first.sharedRank)
            shares (hit);
    }
    return first;
}

// The ids of hits in name order, stably by rank.
std::vector<std::int64_t> idsByRankOf (std::vector<Hit> inNameOrder)
{
    std::stable_sort (inNameOrder.begin(), inNameOrder.end(), [] (const Hit& a, const Hit& b) { return a.value < b.value; });
    return idsOf (inNameOrder);
}
} // namespace

namespace FullTextRankOrder
{
// The ids of the hits in this order (where each stands in the hits), stably by rank. Hits
// of few rank values are counted into place by their value, at a fraction of a sort's
// cost; many values are sorted.
void idsByRank (const std::vector<Hit>& hits, const std::vector<int>& order, std::vector<std::int64_t>& ids)
{
    RankValues table;
    std::vector<std::uint8_t> valueOf (order.size());
    // Each hit's id with its rank, in one look at the hit: in this order the hits lie
    // anywhere in a list that a common match makes larger than the processor's caches.
    std::vector<std::int64_t> idInOrder (order.size());
    ids.clear();
    ids.reserve (order.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto& hit = hits[(size_t) order[i]];
        idInOrder[i] = hit.id;
        const int value = table.indexOf (hit.value);
        if (value < 0)
        {
            // Sorted side by side in this order: a sort that looks each hit up costs more
            // than the copy.
            std::vector<Hit> sorted;
            sorted.reserve (order.size());
            for (const int at : order)
                sorted.push_back (hits[(size_t) at]);
            std::stable_sort (sorted.begin(), sorted.end(), [] (const Hit& a, const Hit& b) { return a.value < b.value; });
            for (const auto& sortedHit : sorted)
                ids.push_back (sortedHit.id);
            return;
        }
        valueOf[i] = (std::uint8_t) value;
    }
    const auto placeOf = table.placesOfValues();
    std::vector<size_t> start (table.values.size() + 1, 0);
    for (auto& value : valueOf)
    {
        value = placeOf[value];
        ++start[value + 1u];
    }
    for (size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    ids.resize (order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ids[start[valueOf[i]]++] = idInOrder[i];
}

// The first ids of the ranked list, worked out from the ranked hits before the whole list
// is put in order: the hits ranked before the count-th best rank, and the first in name
// order of those that share it. Handed over only when the list holds that many.
void offerFirstIds (const std::vector<Hit>& hits, const IdPositions& places, const LeadingIds& leading, const FullTextRankTally& tally)
{
    const auto count = leading.count;
    if (count == 0 || hits.size() < count)
        return;
    // Fewer than `count` rank before the hits that share the rank: the first `count` of those
    // in name order hold the ones the list takes.
    FirstInNameOrder sharing (places, count);
    const auto before = firstHitsOf (hits, count, tally, [&sharing] (const Hit& hit) { sharing.offer (hit); }).before;
    std::vector<Hit> ordered, tied;
    firstInNameOrder (before, places, before.size(), ordered);
    auto first = idsByRankOf (std::move (ordered));
    sharing.take (count - first.size(), tied);
    for (const auto& hit : tied)
        first.push_back (hit.id);
    leading.offer (first);
}

// As offerFirstIds, from the name order as its parts read it, before every file's place is
// worked out from it: one walk of the lists in turn, until every hit ranked before the
// count-th best rank and enough of those that share it were met. False when the hits' ids
// lie too far apart for a flag of each id of their span (the places then answer).
bool offerFirstIdsInLists (const std::vector<Hit>& hits, const std::vector<std::vector<std::int64_t>>& lists, const LeadingIds& leading,
                           const FullTextRankTally& tally)
{
    const auto count = leading.count;
    if (count == 0 || hits.size() < count)
        return true;
    // The hits come in id order.
    const auto lowest = hits.front().id;
    const auto span = (std::uint64_t) (hits.back().id - lowest) + 1;
    if (span > hits.size() * 16 + 65536)
        return false;
    enum : std::uint8_t { other, ranksBefore, sharesRank };
    std::vector<std::uint8_t> kind ((size_t) span, other);
    const auto before = firstHitsOf (hits, count, tally, [&kind, lowest] (const Hit& hit) { kind[(size_t) (hit.id - lowest)] = sharesRank; }).before;
    for (const auto& hit : before)
        kind[(size_t) (hit.id - lowest)] = ranksBefore;

    std::vector<Hit> ordered;
    std::vector<std::int64_t> tied;
    const auto byId = [] (const Hit& hit, std::int64_t id) { return hit.id < id; };
    for (const auto& list : lists)
        for (const auto id : list)
        {
            if (ordered.size() == before.size() && tied.size() + before.size() >= count)
                break;
            const auto at = (std::uint64_t) (id - lowest);
            if (at >= span || kind[(size_t) at] == other)
                continue;
            if (kind[(size_t) at] == ranksBefore)
                ordered.push_back (*std::lower_bound (before.begin(), before.end(), id, byId));
            else if (tied.size() < count)
                tied.push_back (id);
        }
    auto first = idsByRankOf (std::move (ordered));
    tied.resize (std::min (tied.size(), count - first.size()));
    first.insert (first.end(), tied.begin(), tied.end());
    leading.offer (first);
    return true;
}
} // namespace FullTextRankOrder
