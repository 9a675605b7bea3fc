/*
 * Holds a single entry: a hit needs a known, equal stamp and the same text, and storing under an
 * unknown stamp empties the entry.
 */
#include "library/db/ConditionIdsCache.h"

ConditionIdsCache::Ids ConditionIdsCache::find (const LibraryChangeStamp& now, const std::string& statementText) const
{
    return kept != nullptr && now.isKnown() && now == stamp && statementText == text ? kept : nullptr;
}

void ConditionIdsCache::store (const LibraryChangeStamp& before, std::string statementText, Ids ids)
{
    stamp = before;
    text = before.isKnown() ? std::move (statementText) : std::string();
    kept = before.isKnown() ? std::move (ids) : nullptr;
}
