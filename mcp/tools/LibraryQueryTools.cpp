/*
 * Answers three kinds of library request: a filtered, sorted page of files, the files most like a
 * given one, and counts over the whole library. Each call opens its own database object, turns
 * loosely typed arguments into checked values, and reshapes the records it reads into property
 * objects. The query collects its conditions in one BrowseQuery that points at local filter and
 * collection objects, so those locals must live until both the browse and the optional total are
 * done. Some numbers are clamped or ignored when out of range, while others are refused, so the
 * checks are not interchangeable.
 */
#include "mcp/tools/LibraryQueryTools.h"

#include "library/browse/BrowseReads.h"
#include "library/browse/BrowseSearchParser.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "library/browse/FileRecordReads.h"
#include "library/browse/LibraryCounts.h"
#include "library/browse/SimilarFileReads.h"
#include "library/db/QuilloDatabase.h"
#include "mcp/cores/LibraryQueryTotal.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/LibraryAccess.h"
#include "library/records/ColumnFilterState.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillo::mcp
{
namespace
{
// The spellings accepted for "type", compared after trimming and lower-casing. The refusal text in
// toolLibraryQuery repeats the list by hand, so the two must change together.
const char* const typeNames[] = { "drums", "bass", "chord", "pad", "melody", "plucks", "arpeggios", "song" };

void openReadOnlyOrThrow (QuilloDatabase& db)
{
    const auto file = libraryDbFile();
    if (db.openReadOnly (file))
        return;
    // The database's own error text comes first; when it has none, the file path at least tells
    // the caller which library failed to open.
    const auto reason = db.getOpenError().isNotEmpty() ? db.getOpenError() : file.getFullPathName();
    throw ToolError ("cannot open library database (read-only): " + reason);
}

int clampedLimit (const juce::var& arguments, int defaultValue)
{
    // An out-of-range limit is pulled into range instead of refused: 0 becomes 1 and 500 becomes
    // 200. The default goes through the same clamp.
    return juce::jlimit (1, 200, optInt (arguments, "limit", defaultValue));
}

// An optional boolean: absent or null is false.
bool optBoolean (const juce::var& arguments, const char* key, const juce::String& refusal)
{
    if (! argPresent (arguments, key))
        return false;
    const auto value = argValue (arguments, key);
    // There is no conversion: the number 1 or the text "true" is refused with the caller's
    // wording.
    if (! value.isBool())
        throw ToolError (refusal);
    return (bool) value;
}

// "n/d" with digits only and both at least 1, leading zeros dropped; nothing otherwise.
std::optional<juce::String> normalisedTimeSignature (const juce::var& entry)
{
    // An entry that is not a string becomes empty text, which then fails the slash test below.
    const auto text = entry.isString() ? entry.toString().trim() : juce::String();
    if (! text.containsChar ('/'))
        return std::nullopt;
    // The split is at the first slash and both sides are trimmed, so "3 / 4" is accepted, while
    // "3/4/4" leaves "4/4" as the lower part and fails the digit check.
    const auto n = text.upToFirstOccurrenceOf ("/", false, false).trim();
    const auto d = text.fromFirstOccurrenceOf ("/", false, false).trim();
    // Nine digits at most keeps getIntValue inside a 32-bit int, since 999999999 still fits.
    const auto digits = [] (const juce::String& part)
    { return part.isNotEmpty() && part.containsOnly ("0123456789") && part.length() <= 9; };
    if (! digits (n) || ! digits (d) || n.getIntValue() < 1 || d.getIntValue() < 1)
        return std::nullopt;
    // Rebuilding the text from the numbers gives "03/04" and "3/4" the same spelling in the
    // filter.
    return juce::String (n.getIntValue()) + "/" + juce::String (d.getIntValue());
}

// Returns 0.0 for a bound that was not given. That value is free for this use because a given
// bound must be above zero.
double barsArgument (const juce::var& arguments, const char* key)
{
    if (! argPresent (arguments, key))
        return 0.0;
    const auto value = argValue (arguments, key);
    // The type is tested first because a var would also convert a boolean or a numeric string to a
    // double.
    const bool number = value.isInt() || value.isInt64() || value.isDouble();
    const double bars = number ? (double) value : 0.0;
    // The finite test is needed beside the comparison: NaN <= 0.0 is false, so NaN would otherwise
    // pass as a bound.
    if (! number || ! std::isfinite (bars) || bars <= 0.0)
        throw ToolError (juce::String (key) + " must be a number > 0 (bars)");
    return bars;
}

// A search text as the search field would take it: no longer than its limit.
juce::String searchText (const juce::String& text, const char* key)
{
    // Text that is too long is refused, not cut, so a search never runs on something other than
    // what was asked. Text of exactly the maximum length passes.
    if (text.length() > maxSearchTextLength)
        throw ToolError (juce::String (key) + " is too long: a search text has at most " + juce::String (maxSearchTextLength)
                         + " characters");
    return text;
}

// Gives the column number the browse sorts by: 0 for the file name, which is also the default, and
// otherwise the position in the list plus one, so "tempo" at index 1 gives 2. Reordering the names
// changes the numbers, and the loop bound must follow the length of the list.
int sortColumn (const juce::String& text)
{
    if (text.isEmpty() || text == "filename")
        return 0;
    const char* const names[] = { "key", "tempo", "bars", "rating" };
    for (int i = 0; i < 4; ++i)
        if (text == names[i])
            return i + 1;
    throw ToolError ("unknown sort '" + text + "'");
}

// Builds one result row. The new object is reference-counted and is owned by the var that wraps it
// at the end.
juce::var queryRow (const LibraryBrowse::BrowseRow& row)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("file_name", row.fileName);
    object->setProperty ("file_path", row.filePath);
    object->setProperty ("key", row.key);
    object->setProperty ("tempo", row.tempo);
    object->setProperty ("note_count", row.noteCount);
    object->setProperty ("duration", row.duration);
    object->setProperty ("classification", row.classification);
    object->setProperty ("rating", row.rating);
    object->setProperty ("track_count", row.trackCount);
    object->setProperty ("time_signature", row.timeSignature);
    return juce::var (object);
}

juce::var similarRow (const LibraryBrowse::SuggestionRecord& row)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("file_name", row.fileName);
    object->setProperty ("file_path", row.filePath);
    object->setProperty ("key", row.key);
    object->setProperty ("tempo", row.tempo);
    object->setProperty ("note_count", row.noteCount);
    object->setProperty ("duration", row.duration);
    object->setProperty ("track_count", row.trackCount);
    object->setProperty ("classification", row.midiClassification);
    object->setProperty ("similarity_score", (double) row.score);
    // A negative part score is left out of the row, so a caller can tell a missing score from a
    // real 0. The overall similarity_score is written in every case.
    const std::pair<const char*, float> scores[] = { { "melody_score", row.melodySimilarity },
                                                      { "rhythm_score", row.rhythmSimilarity },
                                                      { "chord_score", row.chordSimilarity } };
    for (const auto& [key, score] : scores)
        if (score >= 0.0f)
            object->setProperty (key, (double) score);
    return juce::var (object);
}
} // namespace

// Fills the query from the arguments, then reads the page and, if asked, the total under one
// shared read. The option checks run before the browse, so a bad argument is refused without
// reading rows.
juce::var toolLibraryQuery (const juce::var& arguments)
{
    QuilloDatabase db;
    openReadOnlyOrThrow (db);
    LibraryBrowse::BrowseQuery query;
    ColumnFilterState filters;

    for (const auto* key : { "tempo_min", "tempo_max" })
        if (argPresent (arguments, key))
            if (const auto tempo = optInt (arguments, key, 0); tempo > 0)
                (juce::String (key) == "tempo_min" ? query.minTempo : query.maxTempo) = tempo;
    if (const auto key = optString (arguments, "key").trim(); key.isNotEmpty())
        query.keyRoot = key;
    if (const auto name = searchText (optString (arguments, "name"), "name"); name.isNotEmpty())
        query.fileNameText = name;
    if (argPresent (arguments, "folder"))
    {
        const auto folder = optString (arguments, "folder");
        // Checked before a juce::File is made, because a relative path would have no fixed meaning
        // in this process.
        if (! juce::File::isAbsolutePath (folder))
            throw ToolError ("folder must be an absolute path; look up a folder by name with library_folders");
        query.pathPrefixes.push_back (juce::File (folder).getFullPathName());
    }
    if (const auto type = optString (arguments, "type").trim().toLowerCase(); type.isNotEmpty())
    {
        // An unknown type is refused because an empty page would look like a library without such
        // files.
        if (std::none_of (std::begin (typeNames), std::end (typeNames), [&] (const char* known) { return type == known; }))
            throw ToolError ("unknown type '" + type + "' (known: drums, bass, chord, pad, melody, plucks, arpeggios, song)");
        filters.type.types.insert (type);
    }
    if (argPresent (arguments, "time_signature"))
    {
        const auto list = argValue (arguments, "time_signature");
        // A wrong container is an RpcError about the parameters; a badly written entry inside a
        // proper array is a ToolError.
        if (! list.isArray())
            throw RpcError (invalidParams, "argument 'time_signature' must be an array of \"n/d\" strings");
        for (const auto& entry : *list.getArray())
        {
            const auto signature = normalisedTimeSignature (entry);
            // One bad entry refuses the whole call. An empty array adds no signature, so it does
            // not restrict the page.
            if (! signature)
                throw ToolError ("time_signature entries must look like \"3/4\"");
            filters.timeSignature.signatures.insert (*signature);
        }
    }
    const auto barsMin = barsArgument (arguments, "bars_min");
    const auto barsMax = barsArgument (arguments, "bars_max");
    // The order is tested only when both bounds were given, as 0.0 stands for an absent one. A
    // minimum of 8 with a maximum of 4 is refused; 8 with 8 passes.
    if (barsMin > 0.0 && barsMax > 0.0 && barsMax < barsMin)
        throw ToolError ("bars_min must not exceed bars_max");
    // The range type is set even when both bounds are 0.0; hasActiveFilters decides further down
    // whether the filters are attached at all.
    filters.duration.type = DurationFilterState::rangeType;
    filters.duration.minBars = barsMin;
    filters.duration.maxBars = barsMax;
    if (argPresent (arguments, "rating_min"))
    {
        const auto rating = optInt (arguments, "rating_min", 0);
        if (rating < 0 || rating > 5)
            throw ToolError ("rating_min out of range (0..5)");
        // A rating_min of 0 leaves the query's default in place, just as if the argument were
        // absent.
        if (rating != 0)
            query.minRating = rating;
    }
    if (const auto genre = optString (arguments, "genre").trim(); genre.isNotEmpty())
        filters.genre.genres.insert (genre);
    query.text = searchText (optString (arguments, "text").trim(), "text");
    // The query keeps only a pointer, so `filters` must stay in the function's outer scope and
    // outlive the reads below.
    if (filters.hasActiveFilters())
        query.columnFilters = &filters;

    // Declared outside the condition because the query stores the address of the collection held
    // inside it.
    std::optional<FlexibleCollection> collection;
    if (argPresent (arguments, "collection"))
    {
        collection = requireCollection (optString (arguments, "collection").trim(), db);
        query.flexibleCollection = &*collection;
    }
    query.sortColumn = sortColumn (optString (arguments, "sort").trim().toLowerCase());
    // The argument asks for descending order and the query stores ascending, hence the negation;
    // with no argument the order is ascending.
    query.sortAscending = ! optBoolean (arguments, "sort_desc", "sort_desc must be a boolean");
    query.limit = clampedLimit (arguments, 10);
    // A negative offset starts at the first row instead of being refused.
    query.offset = juce::jmax (0, optInt (arguments, "offset", 0));
    const bool withTotal = optBoolean (arguments, "with_total", "with_total must be a boolean");

    // One state of the library for the membership check, the page and the total.
    const LibrarySharedRead snapshot (db.connection());
    // The members a window stored, as its own browse reads them, while their token is current.
    if (collection && isFlexibleCollectionMembershipEligible (*collection))
        if (const auto ref = CollectionMembership::currentMembershipRef (db, collection->id, computeMembershipToken (LibraryCounts::getLibraryContentSeq (db), *collection)))
            query.collectionRef = *ref;

    juce::Array<juce::var> rows;
    for (const auto& row : BrowseReads::browseMidiFiles (db, query))
        rows.add (queryRow (row));
    // Without a total the answer is the plain array of rows. Otherwise withTotalMatches gets the
    // same query and rows while the shared read is still held, so page and total describe one
    // state.
    if (! withTotal)
        return rows;
    return withTotalMatches (db, query, rows);
}

// Finds the source's record by path, then uses its id to rank other files by the chosen kind of
// similarity.
juce::var toolLibrarySimilar (const juce::var& arguments)
{
    const auto source = optString (arguments, "source_path").trim();
    if (source.isEmpty())
        throw ToolError ("source_path is required");
    if (! juce::File::isAbsolutePath (source))
        throw ToolError ("source_path must be an absolute path");
    const auto path = juce::File (source).getFullPathName();

    const auto modeText = optString (arguments, "mode").trim().toLowerCase();
    // The position in this list is cast to SimilarityMode below, so the order must match that
    // enum: "chords" is passed as 3.
    const char* const modes[] = { "combined", "melody", "rhythm", "chords", "arpeggios" };
    // An empty mode selects 0 at once and skips the loop. Otherwise -1 means not matched yet, and
    // it is still -1 after the loop for an unknown name.
    int mode = modeText.isEmpty() ? 0 : -1;
    for (int i = 0; i < 5 && mode < 0; ++i)
        if (modeText == modes[i])
            mode = i;
    if (mode < 0)
        throw ToolError ("unknown mode '" + modeText + "' (known: combined, melody, rhythm, chords, arpeggios)");
    const auto limit = clampedLimit (arguments, 20);

    QuilloDatabase db;
    openReadOnlyOrThrow (db);
    const auto record = FileRecordReads::getMidiFileByPath (db, path);
    // The id is used only after this check, since a record that was not found names no file to
    // compare.
    if (! record.found)
        throw ToolError ("source not in library (scan it first): " + path);
    juce::Array<juce::var> rows;
    for (const auto& row : SimilarFileReads::findSimilarWithFingerprints (db, record.id, limit, (LibraryBrowse::SimilarityMode) mode))
        rows.add (similarRow (row));
    return rows;
}

// Collects totals, key counts and genre counts into one object; only the recent count depends on
// the argument.
juce::var toolLibraryStats (const juce::var& arguments)
{
    const auto days = optInt (arguments, "recent_days", 30);
    // Refused, not clamped, because a silently changed period would alter the meaning of the
    // recent count.
    if (days < 1 || days > 3650)
        throw RpcError (invalidParams, "recent_days out of range (1..3650)");
    QuilloDatabase db;
    openReadOnlyOrThrow (db);
    // The cast must come before the multiplication: 30 days are 2592000000 milliseconds, which
    // already exceeds a 32-bit int.
    const auto cutoff = juce::Time::currentTimeMillis() - (juce::int64) days * 86400000;
    const auto counts = LibraryCounts::getCollectionCounts (db, cutoff);

    auto* byKey = new juce::DynamicObject();
    for (const auto& [root, modeCounts] : LibraryCounts::getKeyRootModeCounts (db, false, nullptr))
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("both", modeCounts.both);
        entry->setProperty ("major", modeCounts.major);
        entry->setProperty ("minor", modeCounts.minor);
        byKey->setProperty (root, juce::var (entry));
    }
    // Genre names are stored as values, whereas by_key uses the roots as property names. The
    // entries keep the order in which they were read.
    juce::Array<juce::var> byGenre;
    for (const auto& [genre, count] : LibraryCounts::getGenreCounts (db))
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("genre", genre);
        entry->setProperty ("count", count);
        byGenre.add (juce::var (entry));
    }
    // The tempo entries come from the 60 to 100, 100 to 140 and 140 upward counts, and "favorites"
    // is the count of rated files.
    auto* statics = new juce::DynamicObject();
    statics->setProperty ("all_files", counts.total);
    statics->setProperty ("favorites", counts.rated);
    statics->setProperty ("unrated", counts.unrated);
    statics->setProperty ("recent", counts.recentlyPlayed);
    statics->setProperty ("slow_tempo", counts.tempo60to100);
    statics->setProperty ("medium_tempo", counts.tempo100to140);
    statics->setProperty ("high_tempo", counts.tempo140Up);

    auto* result = new juce::DynamicObject();
    result->setProperty ("total_files", counts.total);
    result->setProperty ("recent_days", days);
    result->setProperty ("by_key", juce::var (byKey));
    result->setProperty ("by_genre", byGenre);
    result->setProperty ("static_counts", juce::var (statics));
    return juce::var (result);
}
} // namespace quillo::mcp
