/*
 * Turns the request's filters into flags and value lists, and then into the WHERE text of a browse
 * statement. prepareFilters and prepareGenreList write what they decide into a BrowseSqlParts, and
 * whereText later reads it together with the same query. Request values do not enter the text but
 * leave placeholders, so the order in which conditions are added is also the order in which values
 * must be bound. A value list known to be empty becomes the constant 0, which matches no row, and
 * one that is absent or too long gives way to a test made row by row.
 */
#include "library/browse/BrowseSqlConditions.h"

#include "core/collections/FlexibleCollection.h"
#include "library/records/ColumnFilterState.h"

#include <algorithm>

namespace
{
using LibraryBrowse::BrowseQuery;
using Strategy = BrowseSqlParts::CollectionStrategy;

// Longer value lists use a registered function or a per-token test instead of an IN list.
constexpr int maxInListValues = 900;

// Takes one placeholder, the match text. As a membership test and not a join, it can stand in an
// OR beside path ranges.
const char* const ftsMember = "m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)";
// This function is not built into SQLite, so the connection has to register it before the
// statement is prepared. It takes no placeholder.
const char* const collectionRule = "quillo_collection_match(m.file_path, m.file_name, m.instruments_data, m.midi_classification) > 0";
// NULL becomes empty text and blanks go, inside a token too: 'bass, drum kit' is compared as
// 'bass,drumkit'.
const char* const classificationNoBlanks = "replace(COALESCE(m.midi_classification, ''), ' ', '')";

juce::String inList (const juce::String& column, size_t count)
{
    return column + " IN (" + parameterList (count) + ")";
}

// The outer parentheses are needed because whereText joins with AND, which binds tighter than OR.
juce::String joinedOr (const juce::StringArray& pieces)
{
    return "(" + joinWithoutDeepNesting (pieces, " OR ") + ")";
}

// Also fills collectionTerm and drumFolderRanges, so a condition's text and its values come from
// one decision. Once there is a collection, a membership reference wins over all other forms.
Strategy collectionStrategyOf (const BrowseQuery& query, BrowseSqlParts& parts)
{
    if (query.flexibleCollection == nullptr)
        return Strategy::none;
    const auto& collection = *query.flexibleCollection;
    if (query.collectionRef >= 0)
        return Strategy::membershipRows;

    if (isDrumsCollectionWithFolders (collection) && ! collection.excludeDrums && hasFullTextTerms (collection))
    {
        parts.drumFolderRanges = buildDrumFolderRanges (collection);
        // With no ranges the drum case falls through. The fullText test below turns such a
        // collection away too, so it ends at ruleOnly unless the test in between accepts it.
        if (! parts.drumFolderRanges.empty())
        {
            parts.collectionTerm = flexibleCollectionFtsTermString (collection);
            return Strategy::drumFolders;
        }
    }
    if (isFlexibleCollectionSargableExcludeDrums (collection))
    {
        parts.collectionTerm = flexibleCollectionFtsTermString (collection);
        return Strategy::fullTextAndRule;
    }
    if (hasFullTextTerms (collection) && ! isDrumsCollectionWithFolders (collection) && ! collection.excludeDrums)
    {
        parts.collectionTerm = flexibleCollectionFtsTermString (collection);
        return Strategy::fullText;
    }
    return Strategy::ruleOnly;
}

// The placeholder count follows the strategy: one for membershipRows, fullText and
// fullTextAndRule, none for ruleOnly, and for drumFolders the match text plus two per range, so 5
// with 2 ranges.
juce::String collectionCondition (const BrowseSqlParts& parts)
{
    switch (parts.collectionStrategy)
    {
        case Strategy::membershipRows:
            return "EXISTS (SELECT 1 FROM collection_membership cm WHERE cm.collection_ref = ? AND cm.file_id = m.id)";
        case Strategy::drumFolders:
        {
            juce::StringArray pieces;
            pieces.add (ftsMember);
            for (size_t i = 0; i < parts.drumFolderRanges.size(); ++i)
                pieces.add ("(m.file_path >= ? AND m.file_path < ?)");
            return joinedOr (pieces);
        }
        case Strategy::fullTextAndRule: return juce::String (ftsMember) + " AND " + collectionRule;
        case Strategy::fullText:        return ftsMember;
        case Strategy::ruleOnly:        return collectionRule;
        case Strategy::none:            break;
    }
    return {};
}

// The first condition drops files whose value is NULL or 0, whatever the filter type. In a range,
// an end of 0 is open and gets no placeholder: min 90 with max 0 gives column > 0 AND column >= ?.
void addNumberFilter (const NumberFilterState& filter, const juce::String& column, juce::StringArray& conditions)
{
    conditions.add (column + " > 0");
    switch (filter.type)
    {
        case NumberFilterState::rangeType:
            if (filter.min > 0)
                conditions.add (column + " >= ?");
            if (filter.max >= 1)
                conditions.add (column + " <= ?");
            break;
        case NumberFilterState::exactType: conditions.add (column + " = ?"); break;
        case NumberFilterState::aboveType: conditions.add (column + " >= ?"); break;
        case NumberFilterState::belowType: conditions.add (column + " <= ?"); break;
        default: break;
    }
}

// Works like addNumberFilter but has no exact form. An end of 0.0 is open, and a type not named
// here leaves only the test for a positive duration.
void addDurationFilter (const DurationFilterState& filter, juce::StringArray& conditions)
{
    conditions.add ("m.duration > 0");
    if (filter.type == DurationFilterState::rangeType)
    {
        if (filter.minBars > 0.0)
            conditions.add ("m.duration >= ?");
        if (filter.maxBars > 0.0)
            conditions.add ("m.duration <= ?");
    }
    else if (filter.type == DurationFilterState::aboveType)
        conditions.add ("m.duration >= ?");
    else if (filter.type == DurationFilterState::belowType)
        conditions.add ("m.duration <= ?");
}

// Needs at least one selected type, or the OR would have no pieces. The empty entry stands for
// files without a classification, so that entry plus bass and drums makes namedTypes 2.
juce::String typeFilterCondition (const TypeFilterState& filter, const BrowseSqlParts& parts)
{
    const auto& types = filter.types;
    const bool emptySelected = types.count ({}) > 0;
    const int namedTypes = (int) types.size() - (emptySelected ? 1 : 0);

    juce::StringArray pieces;
    // typeFilterByInList is set only when a list was passed and "song" is not selected, so the
    // list can be read here and no song condition is needed.
    if (parts.typeFilterByInList)
    {
        if (namedTypes > 0)
            pieces.add (parts.typeFilterValues->isEmpty() ? juce::String ("0")
                                                          : inList ("m.midi_classification", (size_t) parts.typeFilterValues->size()));
        if (emptySelected)
            pieces.add ("(m.midi_classification IS NULL OR m.midi_classification = '')");
        return joinedOr (pieces);
    }
    if (namedTypes > 0)
        pieces.add (makeTokenAnyClause (classificationNoBlanks, namedTypes, false));
    if (emptySelected)
        pieces.add ("COALESCE(m.midi_classification, '') = ''");
    if (types.count ("song") > 0)
        pieces.add (songConditionSql());
    return joinedOr (pieces);
}

// Rating 0 stands for unrated, stored as NULL or 0. The set 0, 4, 5 gives the unrated test OR an
// IN list with two placeholders; negative entries get none.
juce::String ratingFilterCondition (const RatingFilterState& filter)
{
    juce::StringArray pieces;
    if (filter.ratings.count (0) > 0)
        pieces.add ("(m.rating IS NULL OR m.rating = 0)");
    const auto rated = (size_t) std::count_if (filter.ratings.begin(), filter.ratings.end(), [] (int r) { return r > 0; });
    if (rated > 0)
        pieces.add (inList ("m.rating", rated));
    // Only negative ratings selected: nothing can match.
    return pieces.isEmpty() ? juce::String ("0") : joinedOr (pieces);
}

void addColumnFilterConditions (const ColumnFilterState& filters, const BrowseSqlParts& parts, juce::StringArray& conditions)
{
    // The function form receives only the stored key, so the chosen roots must reach it by another
    // way than a placeholder. It is also the form used when no list was passed, so keyFilterValues
    // is read only when present.
    if (parts.hasKeyFilter)
        conditions.add (parts.keyFilterByFunction ? juce::String ("quillo_column_filter_key(m.key) > 0")
                        : parts.keyFilterValues->isEmpty() ? juce::String ("0")
                                                           : inList ("m.key", (size_t) parts.keyFilterValues->size()));
    if (parts.hasTempoFilter)
        addNumberFilter (filters.tempo, "m.tempo", conditions);
    if (parts.hasTracksFilter)
        addNumberFilter (filters.tracks, "m.track_count", conditions);
    if (parts.hasDurationFilter)
        addDurationFilter (filters.duration, conditions);
    if (parts.hasGenreFilter)
        conditions.add (parts.genreFilterByTokens ? makeGenreTokenAnyClause ("m.genre", (int) filters.genre.genres.size())
                        : parts.genreFilterValues->isEmpty() ? juce::String ("0")
                                                             : inList ("m.genre", (size_t) parts.genreFilterValues->size()));
    if (parts.hasTypeFilter)
        conditions.add (typeFilterCondition (filters.type, parts));
    if (parts.hasRatingFilter)
        conditions.add (ratingFilterCondition (filters.rating));
    if (parts.hasTimeSignatureFilter)
        conditions.add (inList ("m.time_signature", filters.timeSignature.signatures.size()));
}

// Folder ids and path ranges widen each other: a file passes by any one of them. Ids 3 and 7 with
// one range give an IN of two OR one path pair, so 4 placeholders. At least one id or range must
// be there, which whereText checks.
juce::String folderCondition (const BrowseSqlParts& parts)
{
    juce::StringArray items;
    if (parts.folderIds.size() == 1)
        items.add ("m.watched_folder_id = ?");
    else if (parts.folderIds.size() > 1)
        items.add (inList ("m.watched_folder_id", parts.folderIds.size()));
    for (size_t i = 0; i < parts.pathRanges.size(); ++i)
        items.add ("(m.file_path >= ? AND m.file_path < ?)");

    if (parts.folderIds.empty() && parts.pathRanges.size() == 1)
        return "m.file_path >= ? AND m.file_path < ?";
    return items.size() == 1 ? items[0] : joinedOr (items);
}
} // namespace

namespace BrowseSql
{
bool typeFilterSelectsSong (const BrowseQuery& query)
{
    return query.columnFilters != nullptr && query.columnFilters->type.types.count ("song") > 0;
}

void prepareFilters (const BrowseQuery& query, const juce::StringArray& keyRootKeys, const std::optional<juce::StringArray>& genreValues,
                     const std::optional<juce::StringArray>& keyValues, const std::optional<juce::StringArray>& typeValues,
                     BrowseSqlParts& parts)
{
    parts.hasKey = query.key.isNotEmpty();
    parts.hasKeyRoot = query.keyRoot.isNotEmpty();
    parts.hasMinTempo = query.minTempo > 0;
    parts.hasMaxTempo = query.maxTempo > 0;
    parts.hasTempoRanges = ! query.tempoRanges.empty();
    // A rating limit of 0 counts as asked for and only a negative one means none, unlike the tempo
    // limits, where 0 means none.
    parts.hasMinRating = query.minRating >= 0;
    parts.hasMaxRating = query.maxRating >= 0;
    parts.hasRecent = query.recentSinceMs > 0;
    parts.hasGenre = query.genre.isNotEmpty();
    parts.hasSmartCollection = query.flexibleCollection != nullptr;

    parts.folderIds = query.folderIds;
    // std::unique drops only neighbouring equals, so the sort comes first: 7, 3, 7 becomes 3, 7.
    // The IN list is sized by this shortened list, so values must be bound from it and not from
    // query.folderIds.
    std::sort (parts.folderIds.begin(), parts.folderIds.end());
    parts.folderIds.erase (std::unique (parts.folderIds.begin(), parts.folderIds.end()), parts.folderIds.end());
    parts.hasFolderIds = ! parts.folderIds.empty();
    parts.pathRanges = collapsedPathRanges (query.pathPrefixes);
    parts.hasPathRanges = ! parts.pathRanges.empty();

    parts.collectionStrategy = collectionStrategyOf (query, parts);
    parts.hasMembershipRows = parts.collectionStrategy == Strategy::membershipRows;
    parts.hasDrumFolderRanges = parts.collectionStrategy == Strategy::drumFolders;

    if (const auto* filters = query.columnFilters)
    {
        parts.hasKeyFilter = ! filters->key.roots.empty();
        parts.hasTempoFilter = filters->tempo.isActive();
        parts.hasTracksFilter = filters->tracks.isActive();
        parts.hasDurationFilter = filters->duration.isActive();
        parts.hasGenreFilter = ! filters->genre.genres.empty();
        parts.hasTypeFilter = ! filters->type.types.empty();
        parts.hasRatingFilter = ! filters->rating.ratings.empty();
        parts.hasTimeSignatureFilter = ! filters->timeSignature.signatures.empty();
    }

    parts.keyRootKeys = keyRootKeys;
    parts.keyRootByFunction = keyRootKeys.size() > maxInListValues;
    parts.genreFilterValues = genreValues;
    parts.genreFilterByTokens = ! genreValues || genreValues->size() > maxInListValues;
    parts.keyFilterValues = keyValues;
    parts.keyFilterByFunction = ! keyValues || keyValues->size() > maxInListValues;
    parts.typeFilterValues = typeValues;
    parts.typeFilterByInList = typeValues && typeValues->size() <= maxInListValues && ! typeFilterSelectsSong (query);
}

// Runs after prepareFilters, which sets hasGenre. An absent or too long list leaves
// genreListValues unset, and whereText then walks the items; an empty list is kept and matches
// nothing.
void prepareGenreList (const std::optional<juce::StringArray>& genreListValues, BrowseSqlParts& parts)
{
    if (parts.hasGenre && genreListValues && genreListValues->size() <= maxInListValues)
        parts.genreListValues = genreListValues;
}

juce::String whereText (const BrowseQuery& query, const BrowseSqlParts& parts)
{
    juce::StringArray conditions;
    if (const auto search = searchCondition (parts); search.isNotEmpty())
        conditions.add (search);
    if (parts.hasKey)
        conditions.add ("m.key = ?");
    if (parts.hasKeyRoot)
    {
        conditions.add (parts.keyRootByFunction ? juce::String ("quillo_key_root_match(m.key, ?, ?) > 0")
                        : parts.keyRootKeys.isEmpty() ? juce::String ("0")
                                                      : inList ("m.key", (size_t) parts.keyRootKeys.size()));
        // A file counts as drums by its classification, by its folder's flag or by lying under a
        // drum subfolder. The added slash keeps siblings apart: for /a/Drums the first 9
        // characters must be /a/Drums/, so /a/Drums2/x.mid is not taken for drums.
        if (query.keyRootExcludeDrums)
            conditions.add ("(COALESCE(m.midi_classification,'') <> 'drums' AND NOT EXISTS(SELECT 1 FROM watched_folders w"
                            " WHERE w.id = m.watched_folder_id AND COALESCE(w.is_drum,0) = 1) AND NOT EXISTS(SELECT 1 FROM"
                            " drum_subfolder_paths d WHERE substr(m.file_path,1,length(d.subfolder_path)+1) = d.subfolder_path||'/'))");
    }
    if (parts.hasMinTempo)
        conditions.add ("m.tempo >= ?");
    if (parts.hasMaxTempo)
        conditions.add ("m.tempo <= ?");
    if (parts.hasTempoRanges)
    {
        juce::StringArray ranges;
        // A range without a positive bound adds no piece. Ranges 0 to 90 and 120 to 140 give three
        // placeholders: one upper bound, then a pair.
        for (const auto& range : query.tempoRanges)
        {
            if (range.minBpm > 0 && range.maxBpm > 0)
                ranges.add ("(m.tempo >= ? AND m.tempo <= ?)");
            else if (range.minBpm > 0)
                ranges.add ("m.tempo >= ?");
            else if (range.maxBpm > 0)
                ranges.add ("m.tempo <= ?");
        }
        if (! ranges.isEmpty())
            conditions.add (joinedOr (ranges));
    }
    if (parts.hasFolderIds || parts.hasPathRanges)
        conditions.add (folderCondition (parts));
    if (parts.hasMinRating)
    {
        // The next test implies this one, but a bare column can use an index on it, while COALESCE
        // around the column cannot.
        if (query.minRating > 0)
            conditions.add ("m.rating > 0");
        conditions.add ("COALESCE(m.rating, 0) >= ?");
    }
    // Unrated files count as 0 here, so they pass any maximum.
    if (parts.hasMaxRating)
        conditions.add ("COALESCE(m.rating, 0) <= ?");
    if (parts.hasRecent)
        conditions.add ("(m.last_played >= ? AND m.last_played > 0)");
    // Items are compared trimmed, as the genre counts list them.
    if (parts.hasGenre)
        conditions.add (! parts.genreListValues ? makeGenreTokenAnyClause ("m.genre", 1)
                        : parts.genreListValues->isEmpty() ? juce::String ("0")
                                                           : inList ("m.genre", (size_t) parts.genreListValues->size()));
    if (const auto collection = collectionCondition (parts); collection.isNotEmpty())
        conditions.add (collection);
    if (query.columnFilters != nullptr)
        addColumnFilterConditions (*query.columnFilters, parts, conditions);

    return conditions.isEmpty() ? juce::String() : " WHERE " + conditions.joinIntoString (" AND ");
}
} // namespace BrowseSql
