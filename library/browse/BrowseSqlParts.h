#pragma once

#include "library/browse/BrowseSqlSupport.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// How a browse statement searches text: through the full-text index, or with LIKE as the
// fallback when the full-text statement failed.
enum class SearchMode
{
    fullText = 0,
    like = 1
};

// One browse statement as the builder made it, with what binding it needs. A plain value,
// built and used on one thread.
struct BrowseSqlParts
{
    // flag 1: bind the integer, 0: bind the text.
    struct AlternativeBind
    {
        int flag = 0;
        juce::String text;
        int integer = 0;
    };

    // How the smart collection is tested, in the order the builder tries them.
    enum class CollectionStrategy
    {
        none,
        membershipRows,
        drumFolders,
        fullTextAndRule,
        fullText,
        ruleOnly
    };

    juce::String sql;
    juce::String fullTextMatch;
    juce::String likeClause;
    juce::StringArray likePatterns;
    juce::String collectionTerm;
    std::vector<std::int64_t> folderIds; // sorted, no duplicates
    std::vector<PathRange> pathRanges;
    bool unionPlan = false;
    SearchMode searchMode = SearchMode::fullText;
    bool hasSearchText = false;
    bool hasSearchTerms = false;
    std::vector<AlternativeBind> alternativeBinds;

    // What the search condition is: the alternatives (when any made a condition), else the
    // search text; and whether the statement orders by the full-text rank.
    bool hasAlternativesCondition = false;
    juce::String alternativesSql;
    bool searchTextInUse = false;
    bool ordersByRank = false;

    bool hasKey = false;
    bool hasKeyRoot = false;
    bool hasMinTempo = false;
    bool hasMaxTempo = false;
    bool hasTempoRanges = false;
    bool hasFolderIds = false;
    bool hasPathRanges = false;
    bool hasMinRating = false;
    bool hasMaxRating = false;
    bool hasRecent = false;
    bool hasGenre = false;
    bool hasSmartCollection = false;
    bool hasMembershipRows = false;
    bool hasDrumFolderRanges = false;
    bool hasKeyFilter = false;
    bool hasTempoFilter = false;
    bool hasTracksFilter = false;
    bool hasDurationFilter = false;
    bool hasGenreFilter = false;
    bool hasTypeFilter = false;
    bool hasRatingFilter = false;
    bool hasTimeSignatureFilter = false;
    CollectionStrategy collectionStrategy = CollectionStrategy::none;

    juce::StringArray keyRootKeys;
    bool keyRootByFunction = false;
    std::optional<juce::StringArray> genreListValues; // the query's genre, as an IN list
    std::optional<juce::StringArray> genreFilterValues;
    bool genreFilterByTokens = false;
    std::optional<juce::StringArray> keyFilterValues;
    bool keyFilterByFunction = false;
    std::optional<juce::StringArray> typeFilterValues;
    bool typeFilterByInList = false;
    std::vector<PathRange> drumFolderRanges;
};
