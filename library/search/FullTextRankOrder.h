#pragma once

#include "library/db/IdPositions.h"
#include "library/records/LeadingIds.h"
#include "library/search/FullTextHit.h"

#include <cstdint>
#include <vector>

// A ranked match's hits put in the browse list's order: by rank, equal ranks in name
// order; and the list's first ids, handed over before the whole list is in order.
namespace FullTextRankOrder
{
using Hit = FullTextHit;

// The ids of the hits in this order (where each stands in the hits), stably by rank.
void idsByRank (const std::vector<Hit>& hits, const std::vector<int>& order, std::vector<std::int64_t>& ids);

// The ranked list's first ids, from the ranked hits (with the ranking's tally of their
// ranks, when it kept one) and every file's place in name order. Handed over only when the
// list holds that many.
void offerFirstIds (const std::vector<Hit>& hits, const IdPositions& places, const LeadingIds& leading,
                    const FullTextRankTally& tally = {});
// The same from the name order as its parts read it, one list after another; false when
// the hits' ids lie too far apart for this (the places then answer).
bool offerFirstIdsInLists (const std::vector<Hit>& hits, const std::vector<std::vector<std::int64_t>>& lists, const LeadingIds& leading,
                           const FullTextRankTally& tally = {});
} // namespace FullTextRankOrder
