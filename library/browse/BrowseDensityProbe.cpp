/*
 * Decides whether a browse query is likely to match many files, before the query itself runs. run
 * picks a probe from the filters that are set, gets a count that may be capped, and compares it
 * with denseCount. Each probe covers a narrow query shape, and the predicates below reject queries
 * with other filters that would make the count misleading. Counts and hints go to the log.
 */
#include "library/browse/BrowseDensityProbe.h"

#include "app/log/QuilloLog.h"
#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseQueryMode.h"
#include "library/browse/BrowseReader.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

namespace BrowseDensityProbe
{
namespace
{
using LibraryBrowse::BrowseQuery;

bool hasNoSearch (const BrowseQuery& q)
{
    return q.searchAlts.empty() && q.text.isEmpty() && q.fileNameText.isEmpty() && q.descText.isEmpty();
}

bool hasNoTempo (const BrowseQuery& q)
{
    return q.minTempo == 0 && q.maxTempo == 0 && q.tempoRanges.empty();
}

// Negative means unset, so a bound of 0 counts as a rating filter here.
bool hasNoRatingBounds (const BrowseQuery& q)
{
    return q.minRating < 0 && q.maxRating < 0;
}

// Name order ascending, nothing recent, no column filters: what every probe requires.
bool isPlainOrder (const BrowseQuery& q)
{
    return q.sortColumn == 0 && q.sortAscending && hasNoSearch (q) && q.recentSinceMs == 0 && q.columnFilters == nullptr;
}

bool hasNoSource (const BrowseQuery& q)
{
    return q.folderIds.empty() && q.pathPrefixes.empty();
}

bool hasNoKey (const BrowseQuery& q)
{
    return q.key.isEmpty() && q.keyRoot.isEmpty();
}

// A failed count of -1 also lands below the threshold and gives a false hint.
bool hintFor (std::int64_t count)
{
    return count >= denseCount;
}

void logProbe (const char* name, std::int64_t count, bool hint)
{
    QuilloLog::write ("file-list query: " + juce::String (name) + " density probe " + juce::String (count) + " -> hint "
                      + (hint ? "1" : "0"));
}

// The count covers only the collection's full-text terms, so any other filter on the query rules
// the probe out.
bool collectionProbeApplies (const BrowseQuery& q, const BrowseReader& reader)
{
    const auto* c = q.flexibleCollection;
    const bool fullText = c != nullptr
                          && (BrowseQueryMode::isFullTextFormA (*c, reader) || BrowseQueryMode::isFullTextFormB (*c, reader)
                              || reader.isFlexibleCollectionSargableExcludeDrums (*c));
    return fullText && isPlainOrder (q) && hasNoKey (q) && q.genre.isEmpty() && hasNoSource (q) && hasNoTempo (q)
           && hasNoRatingBounds (q);
}

// Looser than the other two: a minimum rating of 0 is accepted, and neither tempo bounds nor a
// maximum rating rules it out.
bool keyProbeApplies (const BrowseQuery& q)
{
    return q.flexibleCollection == nullptr && ! hasNoKey (q) && isPlainOrder (q) && q.genre.isEmpty() && hasNoSource (q)
           && q.minRating <= 0;
}

bool folderProbeApplies (const BrowseQuery& q)
{
    return q.flexibleCollection == nullptr && ! hasNoSource (q) && isPlainOrder (q) && hasNoKey (q) && q.genre.isEmpty()
           && hasNoTempo (q) && hasNoRatingBounds (q);
}

bool collectionHint (LibraryConnection& db, const BrowseReader& reader, const FlexibleCollection& collection)
{
    // This form is taken as dense without counting.
    if (BrowseQueryMode::isFullTextFormB (collection, reader))
    {
        QuilloLog::write ("file-list query: sargable drums -> hint 1");
        return true;
    }
    // Stays -1 when the database is closed or the terms cannot be counted; the caller then gets a
    // false hint, not an empty optional.
    std::int64_t count = -1;
    if (db.isOpen() && BrowseQueryMode::hasCountableFullTextTerms (collection, reader))
        count = countFullTextMatches (db, reader.flexibleCollectionFtsTermString (collection));
    const auto hint = hintFor (count);
    logProbe ("collection", count, hint);
    return hint;
}
} // namespace

std::int64_t countFullTextMatches (LibraryConnection& db, const juce::String& termText)
{
    // The inner LIMIT stops the index scan early: 50,000 matches are reported as 20,001, which is
    // enough to pass the threshold.
    LibraryStatement statement (db.connection(), "\n        SELECT COUNT(*) FROM (\n"
                                                          "            SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ? LIMIT ?\n"
                                                          "        )\n    ");
    if (! statement)
    {
        QuilloLog::write ("DB flexible collection density probe prepare failed: " + db.lastError());
        return -1;
    }
    statement.bind (1, termText);
    statement.bind (2, denseCount + 1);
    const auto code = statement.step();
    // COUNT gives a row even when nothing matches, so 0 is a real answer and -1 means there is
    // none.
    if (code == SQLITE_ROW)
        return statement.columnInt64 (0);
    if (code != SQLITE_DONE)
        QuilloLog::write ("DB flexible collection density probe step failed: " + db.lastError());
    return -1;
}

std::optional<bool> run (LibraryConnection& db, const BrowseReader& reader, const BrowseQuery& query)
{
    // A true result also proves that flexibleCollection is not null, which the dereference below
    // needs.
    if (collectionProbeApplies (query, reader))
        return collectionHint (db, reader, *query.flexibleCollection);

    // The conditions exclude one another: both of these need no collection, the key probe needs no
    // folder or path, and the folder probe needs no key. The same reader call counts for both.
    const char* name = keyProbeApplies (query) ? "key" : folderProbeApplies (query) ? "folder" : nullptr;
    if (name == nullptr)
        return std::nullopt;
    const auto count = reader.probeKeyFilterDensity (db, query);
    const auto hint = hintFor (count);
    logProbe (name, count, hint);
    return hint;
}
} // namespace BrowseDensityProbe
