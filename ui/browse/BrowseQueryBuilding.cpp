/*
 * Builds the file-list query in a fixed order: folders, then the active collections, then the
 * search text, then the sort. Collections overwrite query fields, while the search combines its
 * tempo and rating bounds with what they left. The search therefore has to be applied after them.
 */
#include "ui/browse/BrowseQueryBuilding.h"

#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseSearchParser.h"

namespace quillo::ui
{
namespace
{
constexpr std::int64_t thirtyDaysMs = 2592000000LL;

// A bound of 0 or less (tempo) or below 0 (rating) is absent; the other side then wins.
int tighterMinimum (int a, int b, int absentAtOrBelow)
{
    if (a <= absentAtOrBelow)
        return b;
    if (b <= absentAtOrBelow)
        return a;
    // With both bounds present the higher minimum wins: 60 from a collection and 90 from the
    // search give 90.
    return juce::jmax (a, b);
}

int tighterMaximum (int a, int b, int absentAtOrBelow)
{
    if (a <= absentAtOrBelow)
        return b;
    if (b <= absentAtOrBelow)
        return a;
    return juce::jmin (a, b);
}
} // namespace

int querySortForColumn (int columnId)
{
    switch (columnId)
    {
        case 4: return 1;
        case 5: return 2;
        case 6: return 3;
        case 8: return 4;
        // Any other column, including the inputs' default of 2, gets sort 0.
        default: return 0;
    }
}

void applyOneCollectionToQuery (const ActiveCollection& c, LibraryBrowse::BrowseQuery& query, const BrowseQueryInputs& inputs)
{
    using Q = LibraryBrowse::BrowseQuery;
    using Kind = ActiveCollection::Kind;
    switch (c.kind)
    {
        case Kind::Favorites: query.minRating = 1; break;
        // The current time comes in with the inputs, so the same inputs give the same cutoff.
        case Kind::Recent: query.recentSinceMs = inputs.nowMs - thirtyDaysMs; break;
        case Kind::Unrated: query.minRating = 0; query.maxRating = 0; break;
        case Kind::Key:
            query.keyRoot = c.param;
            // Equal flags, both on or both off, mean no preference between major and minor.
            query.keyRootMode = inputs.keyShowMajor == inputs.keyShowMinor ? Q::eitherMode
                                                                            : (inputs.keyShowMajor ? Q::majorOnly : Q::minorOnly);
            query.keyRootExcludeDrums = true;
            break;
        case Kind::Tempo:
            // An index outside 0..2 leaves the tempo bounds as they were.
            if (juce::isPositiveAndBelow (c.tempoIdx, 3))
            {
                query.minTempo = kTempoBuckets[c.tempoIdx].minBpm;
                query.maxTempo = kTempoBuckets[c.tempoIdx].maxBpm;
            }
            break;
        case Kind::Genre: query.genre = c.param; break;
        case Kind::Flexible:
            query.flexibleCollection = inputs.smartCollections != nullptr ? inputs.smartCollections->getCollection (c.param) : nullptr;
            break;
        default: break;
    }
}

LibraryBrowse::BrowseQuery buildListSortedQuery (const BrowseQueryInputs& inputs)
{
    LibraryBrowse::BrowseQuery query;
    query.folderIds.assign (inputs.folders.folderIds.begin(), inputs.folders.folderIds.end());
    query.pathPrefixes = inputs.folders.folderPathPrefixes;
    query.sortAscending = inputs.sortForwards;
    for (const auto& c : inputs.collections)
        applyOneCollectionToQuery (c, query, inputs);
    applySearchToQuery (inputs.search, query);
    query.sortColumn = querySortForColumn (inputs.sortColumnId);
    return query;
}

juce::String serializeTokens (const std::vector<ParsedSearch::Token>& tokens)
{
    juce::StringArray parts;
    for (const auto& t : tokens)
        parts.add (t.exact ? "\"" + t.text + "\"" : t.text);
    return parts.joinIntoString (" ");
}

void applySearchToQuery (const juce::String& searchText, LibraryBrowse::BrowseQuery& query)
{
    // The parsed text is applied in one of two ways. An OR search that mixes kinds goes over whole
    // as alternatives; anything else is spread over the query's single fields.
    const auto parsed = parseBrowseSearch (searchText);
    query.searchAlts.clear();

    bool anyStructured = false, anyNonTempo = false, allText = true;
    for (const auto& term : parsed.terms)
    {
        anyStructured = anyStructured || term.kind >= 3;
        anyNonTempo = anyNonTempo || term.kind != 4;
        // Kinds up to 2 count as text, 3 and above as structured, and 4 as tempo.
        allText = allText && term.kind <= 2;
    }

    // Single fields would all have to match, which cannot express an OR between, say, a word and a
    // key. The early return also keeps the search's key, tempo and rating out of those fields;
    // limits set by collections stay. An OR of tempo terms alone does not come here, as
    // tempoRanges can hold it.
    if (parsed.orFlag && anyStructured && anyNonTempo)
    {
        query.searchAlts = parsed.terms;
        query.text = {};
        query.fileNameText = {};
        query.descText = {};
        query.logic = 0;
        return;
    }

    query.text = serializeTokens (parsed.allTextWords);
    query.fileNameText = serializeTokens (parsed.fileNameWords);
    query.descText = serializeTokens (parsed.descriptionWords);
    query.logic = parsed.orFlag && allText ? 1 : 0;

    if (parsed.key.isNotEmpty())
    {
        // A searched key replaces the root and mode a Key collection set, but leaves its
        // keyRootExcludeDrums in place.
        query.keyRoot = parsed.key;
        query.keyRootMode = parsed.keyMode == 1 ? LibraryBrowse::BrowseQuery::majorOnly
                            : parsed.keyMode == 2 ? LibraryBrowse::BrowseQuery::minorOnly
                                                  : LibraryBrowse::BrowseQuery::eitherMode;
    }

    query.tempoRanges.clear();
    if (parsed.tempoRanges.size() == 1)
    {
        // One range is intersected with the collection's bounds: a 60-100 bucket and a search for
        // 90-120 give 90-100. Several ranges go into the list instead and leave those bounds
        // untouched.
        query.minTempo = tighterMinimum (query.minTempo, parsed.tempoRanges.front().minBpm, 0);
        query.maxTempo = tighterMaximum (query.maxTempo, parsed.tempoRanges.front().maxBpm, 0);
    }
    else if (parsed.tempoRanges.size() > 1)
    {
        query.tempoRanges = parsed.tempoRanges;
    }

    // Zero is a real rating bound, so absence is -1 here: Unrated's maximum of 0 survives a search
    // that sets no maximum.
    query.minRating = tighterMinimum (query.minRating, parsed.minRating, -1);
    query.maxRating = tighterMaximum (query.maxRating, parsed.maxRating, -1);
}
} // namespace quillo::ui
