/*
 * Fills the placeholders of a built browse statement with the query's values. SQLite matches them
 * by position alone, so the order of the calls here has to follow the order of the conditions in
 * the SQL text. The flags in the built parts decide which values are bound, and a shared index
 * moves on by one with each. A value too many or too few shifts those after it. The index after
 * the last value is returned, so a caller can bind conditions of its own behind the query's.
 */
#include "library/browse/BrowseSqlBuilder.h"

#include "library/records/ColumnFilterState.h"

#include <sqlite3.h>

namespace
{
using LibraryBrowse::BrowseQuery;
using Strategy = BrowseSqlParts::CollectionStrategy;

// Binds in statement order; every text is copied by SQLite.
class Binder
{
public:
    // SQLite numbers parameters from 1. A higher first index leaves room for values placed ahead
    // of the browse conditions.
    Binder (sqlite3_stmt* s, int first) : statement (s), index (first) {}

    void integer (std::int64_t value) { sqlite3_bind_int64 (statement, index++, (sqlite3_int64) value); }
    void real (double value) { sqlite3_bind_double (statement, index++, value); }
    // SQLITE_TRANSIENT makes SQLite copy the text during the call. This is needed because some
    // callers pass a temporary string, gone before the statement is stepped. The length -1 means
    // up to the terminating zero.
    void text (const juce::String& value) { sqlite3_bind_text (statement, index++, value.toRawUTF8(), -1, SQLITE_TRANSIENT); }
    void texts (const juce::StringArray& values)
    {
        for (const auto& value : values)
            text (value);
    }
    void range (const PathRange& range)
    {
        text (range.lower);
        text (range.upper);
    }
    void folderIds (const std::vector<std::int64_t>& ids)
    {
        for (const auto id : ids)
            integer (id);
    }
    int next() const { return index; }

private:
    sqlite3_stmt* statement;
    int index;
};

void bindSearch (Binder& bind, const BrowseSqlParts& parts)
{
    for (const auto& alternative : parts.alternativeBinds)
    {
        if (alternative.flag == 1)
            bind.integer (alternative.integer);
        else
            bind.text (alternative.text);
    }
    // The alternatives already contain the search words, so the plain search value is bound only
    // without them. LIKE takes one value for each pattern, full-text search a single match
    // expression.
    if (! parts.hasAlternativesCondition && parts.searchTextInUse)
    {
        if (parts.searchMode == SearchMode::like)
            bind.texts (parts.likePatterns);
        else
            bind.text (parts.fullTextMatch);
    }
}

void bindFolders (Binder& bind, const BrowseSqlParts& parts)
{
    // In the union plan each path range is followed by the full set of folder ids, and a last set
    // comes after the ranges. Two ranges and three ids make 2 x (2 + 3) + 3 = 13 values; without
    // the union plan the same input makes 3 + 4 = 7.
    if (parts.unionPlan)
    {
        for (const auto& range : parts.pathRanges)
        {
            bind.range (range);
            bind.folderIds (parts.folderIds);
        }
        bind.folderIds (parts.folderIds);
        return;
    }
    bind.folderIds (parts.folderIds);
    for (const auto& range : parts.pathRanges)
        bind.range (range);
}

void bindCollection (Binder& bind, const BrowseQuery& query, const BrowseSqlParts& parts)
{
    // The full-text strategies bind the same single term, with or without a rule. A rule takes no
    // value, so ruleOnly binds nothing, just like none.
    switch (parts.collectionStrategy)
    {
        case Strategy::membershipRows: bind.integer (query.collectionRef); break;
        case Strategy::drumFolders:
            bind.text (parts.collectionTerm);
            for (const auto& range : parts.drumFolderRanges)
                bind.range (range);
            break;
        case Strategy::fullTextAndRule:
        case Strategy::fullText: bind.text (parts.collectionTerm); break;
        case Strategy::ruleOnly:
        case Strategy::none: break;
    }
}

void bindNumberFilter (Binder& bind, const NumberFilterState& filter)
{
    switch (filter.type)
    {
        case NumberFilterState::rangeType:
            // An open side of a range has no placeholder: a minimum of 0 with a maximum of 120
            // binds one value. The other types bind their single number even when it is 0.
            if (filter.min > 0)
                bind.integer (filter.min);
            if (filter.max >= 1)
                bind.integer (filter.max);
            break;
        case NumberFilterState::exactType: bind.integer (filter.exact); break;
        case NumberFilterState::aboveType: bind.integer (filter.min); break;
        case NumberFilterState::belowType: bind.integer (filter.max); break;
        default: break;
    }
}

void bindDurationFilter (Binder& bind, const DurationFilterState& filter)
{
    if (filter.type == DurationFilterState::rangeType)
    {
        // As with the number filters, 0 leaves a side open, but bars are bound as real numbers to
        // keep their fractions.
        if (filter.minBars > 0.0)
            bind.real (filter.minBars);
        if (filter.maxBars > 0.0)
            bind.real (filter.maxBars);
    }
    else if (filter.type == DurationFilterState::aboveType)
        bind.real (filter.minBars);
    else if (filter.type == DurationFilterState::belowType)
        bind.real (filter.maxBars);
}

void bindColumnFilters (Binder& bind, const ColumnFilterState& filters, const BrowseSqlParts& parts)
{
    // A key filter evaluated by the SQL function has no placeholders, as the function gets the
    // filter through the connection. Otherwise the value list must be set, since it is read
    // without a check.
    if (parts.hasKeyFilter && ! parts.keyFilterByFunction)
        bind.texts (*parts.keyFilterValues);
    if (parts.hasTempoFilter)
        bindNumberFilter (bind, filters.tempo);
    if (parts.hasTracksFilter)
        bindNumberFilter (bind, filters.tracks);
    if (parts.hasDurationFilter)
        bindDurationFilter (bind, filters.duration);
    if (parts.hasGenreFilter)
    {
        if (parts.genreFilterByTokens)
            for (const auto& genre : filters.genre.genres)
                bind.text (genre);
        else
            bind.texts (*parts.genreFilterValues);
    }
    if (parts.hasTypeFilter)
    {
        // The list form binds the stored strings that were looked up. The other form binds the
        // selected types themselves, skipping empty ones and removing spaces.
        if (parts.typeFilterByInList)
            bind.texts (*parts.typeFilterValues);
        else
            for (const auto& type : filters.type.types)
                if (type.isNotEmpty())
                    bind.text (type.removeCharacters (" "));
    }
    // A selected rating of 0 takes no value, so the selection 0, 4 and 5 binds just 4 and 5.
    if (parts.hasRatingFilter)
        for (const auto rating : filters.rating.ratings)
            if (rating > 0)
                bind.integer (rating);
    if (parts.hasTimeSignatureFilter)
        for (const auto& signature : filters.timeSignature.signatures)
            bind.text (signature);
}
} // namespace

int bindBrowseSql (sqlite3_stmt* statement, const BrowseQuery& query, const BrowseSqlParts& parts, int firstIndex)
{
    Binder bind (statement, firstIndex);
    bindSearch (bind, parts);
    if (parts.hasKey)
        bind.text (query.key);
    if (parts.hasKeyRoot)
    {
        // The function form takes two values, the root and its mode. The list form has the mode
        // already worked into the looked-up key strings.
        if (parts.keyRootByFunction)
        {
            bind.text (query.keyRoot);
            bind.integer ((int) query.keyRootMode);
        }
        else
            bind.texts (parts.keyRootKeys);
    }
    if (parts.hasMinTempo)
        bind.integer (query.minTempo);
    if (parts.hasMaxTempo)
        bind.integer (query.maxTempo);
    if (parts.hasTempoRanges)
        for (const auto& range : query.tempoRanges)
        {
            // A bound that is not positive is open and has no placeholder, so a range such as "at
            // least 120" binds one value.
            if (range.minBpm > 0)
                bind.integer (range.minBpm);
            if (range.maxBpm > 0)
                bind.integer (range.maxBpm);
        }
    bindFolders (bind, parts);
    if (parts.hasMinRating)
        bind.integer (query.minRating);
    if (parts.hasMaxRating)
        bind.integer (query.maxRating);
    if (parts.hasRecent)
        bind.integer (query.recentSinceMs);
    if (parts.hasGenre)
    {
        // Either the stored genre lists that were looked up are bound, or the genre text itself,
        // never both.
        if (parts.genreListValues)
            bind.texts (*parts.genreListValues);
        else
            bind.text (query.genre);
    }
    bindCollection (bind, query, parts);
    if (query.columnFilters != nullptr)
        bindColumnFilters (bind, *query.columnFilters, parts);
    // getBrowseRank binds the file id or the sort values of its target from this index on.
    return bind.next();
}
