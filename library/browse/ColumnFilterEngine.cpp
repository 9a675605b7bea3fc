/*
 * Tests one in-memory row against the column filters. passesAllColumnFilters runs the per-column
 * tests in turn and rejects the row at the first failure; a filter that is inactive or has an
 * empty set lets the row through. No state is kept between calls.
 */
#include "library/browse/ColumnFilterEngine.h"

#include "core/genres/GenreUtils.h"
#include "library/records/ColumnFilterKeyMatcher.h"
#include "library/browse/SongClassification.h"

namespace
{
using LibraryBrowse::BrowseRow;

// SQLite's lower() folds ASCII only; the two sides must fold alike.
bool equalsIgnoringAsciiCase (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();
    for (;; ++p, ++q)
    {
        auto x = *p, y = *q;
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        // The terminator is compared like a character: for "ab" and "abc" the third step sees 0
        // against 'c' and returns false, so neither pointer runs past its end.
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

bool passesNumber (const NumberFilterState& filter, int value)
{
    if (! filter.isActive())
        return true;
    // Zero or less counts as unknown and fails an active filter, so "below 100" does not let a
    // tempo of 0 through.
    if (value <= 0)
        return false;
    switch (filter.type)
    {
        // A max of 0 leaves the range open: min 120 with max 0 accepts 200.
        case NumberFilterState::rangeType: return value >= filter.min && (filter.max <= 0 || value <= filter.max);
        case NumberFilterState::exactType: return value == filter.exact;
        case NumberFilterState::aboveType: return value >= filter.min;
        case NumberFilterState::belowType: return value <= filter.max;
        default:                           return true;
    }
}

bool passesDuration (const DurationFilterState& filter, double bars)
{
    if (! filter.isActive())
        return true;
    if (bars <= 0.0)
        return false;
    switch (filter.type)
    {
        case DurationFilterState::rangeType:
            // Either end may be open here: min 0 with max 8 accepts 4 bars and rejects 9.
            return (filter.minBars <= 0.0 || bars >= filter.minBars) && (filter.maxBars <= 0.0 || bars <= filter.maxBars);
        case DurationFilterState::aboveType: return bars >= filter.minBars;
        case DurationFilterState::belowType: return bars <= filter.maxBars;
        default:                             return true;
    }
}

bool passesType (const TypeFilterState& filter, const BrowseRow& row)
{
    const auto& types = filter.types;
    if (types.empty())
        return true;
    // An unclassified row passes when the empty string is among the chosen types, and never
    // reaches the song test below.
    if (row.classification.isEmpty())
        return types.count ({}) > 0;
    // One matching part is enough: "bass; lead" passes a filter holding just "lead", because the
    // parts are trimmed.
    for (const auto& part : juce::StringArray::fromTokens (row.classification, ";", ""))
        if (types.count (part.trim()) > 0)
            return true;
    // A row not labelled "song" can still count as one by its tracks, folder, length and tempo, so
    // this runs after the label test.
    return types.count ("song") > 0
           && SongClassification::isEffectivelySong (row.classification, row.trackCount, row.drumFolder, row.duration, row.tempo);
}
} // namespace

// An empty set of names matches nothing here, which is why passesAllColumnFilters checks for
// emptiness first.
bool ColumnFilterEngine::genreListHasAny (const juce::String& genreList, const std::set<juce::String>& genres)
{
    for (const auto& item : GenreUtils::splitGenres (genreList))
        for (const auto& genre : genres)
            if (equalsIgnoringAsciiCase (item, genre.trim()))
                return true;
    return false;
}

bool ColumnFilterEngine::matchesTimeSignatureFilter (const BrowseRow& row, const TimeSignatureFilterState& filter)
{
    return filter.signatures.empty() || filter.signatures.count (row.timeSignature) > 0;
}

bool ColumnFilterEngine::passesAllColumnFilters (const BrowseRow& row, const ColumnFilterState& filters)
{
    if (! ColumnFilterKeyMatcher::matchesKeyString (row.key, filters.key))
        return false;
    if (! passesNumber (filters.tempo, row.tempo) || ! passesNumber (filters.tracks, row.trackCount))
        return false;
    if (! passesDuration (filters.duration, row.duration))
        return false;
    if (! filters.genre.genres.empty() && ! genreListHasAny (row.genre, filters.genre.genres))
        return false;
    if (! passesType (filters.type, row))
        return false;
    if (! filters.rating.ratings.empty() && filters.rating.ratings.count (row.rating) == 0)
        return false;
    return matchesTimeSignatureFilter (row, filters.timeSignature);
}
