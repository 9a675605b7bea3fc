/*
 * Counts the files of each flexible collection by the first of several ways that fits it: stored
 * membership rows, a bare full-text count, a browse count over drum folders, a full-text match
 * with a drum test per row, and last a scan of all files. The first two are tried for every
 * collection before the others begin, and whatever is left shares a single scan. Finished counts
 * go into the map and to the callback as they come. A cancel seen on the way returns the map as it
 * stands.
 */
#include "library/browse/BrowseReads.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/LibraryConnection.h"

#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseRunContext.h"

#include <sqlite3.h>

// Used by this file only.
namespace CollectionMembership
{
// A smart collection's count from its stored rows when their token is the expected one.
std::optional<int> membershipDirectCount (LibraryConnection& database, const juce::String& collectionId, const juce::String& expectedToken);
} // namespace CollectionMembership

namespace
{
using BrowseRun::logLine;

// Row loops look at the cancel flag this often.
constexpr int cancelCheckRows = 256;

// The start time must come from the same JUCE high-resolution counter, as only the difference
// means anything. The text keeps one decimal, as in "12.3".
juce::String millisSince (double started)
{
    return juce::String (juce::Time::getMillisecondCounterHiRes() - started, 1);
}

juce::String countedLine (const juce::String& id, const char* tier, int count, double started)
{
    return "collection counts: flexible '" + id + "' " + tier + " = " + juce::String (count) + " in " + millisSince (started) + " ms";
}
} // namespace

std::map<juce::String, int> LibraryCounts::computeFlexibleCounts (LibraryConnection& database, const std::vector<FlexibleCollection>& collections,
                                                                  const std::map<juce::String, juce::String>& expectedTokens,
                                                                  std::vector<juce::String>* staleIds,
                                                                  const FlexibleCountCallback& onCount)
{
    std::map<juce::String, int> counts;
    // Every id gets its entry up front, so a collection whose statement cannot be prepared, or
    // that a cancel leaves out, reads 0 and gets no callback.
    for (const auto& collection : collections)
        counts[collection.id] = 0;
    // The callback runs inside this call, so a slow one holds up the counts after it.
    auto report = [&] (const FlexibleCollection& collection, int count) {
        counts[collection.id] = count;
        if (onCount)
            onCount (collection.id, count);
    };

    // Points into the caller's vector, which outlives this call.
    std::vector<const FlexibleCollection*> kept;
    for (const auto& collection : collections)
    {
        const double started = juce::Time::getMillisecondCounterHiRes();
        const auto expected = expectedTokens.find (collection.id);
        // A collection without an expected token goes straight to the computed ways and is not
        // listed as stale.
        if (expected != expectedTokens.end() && expected->second.isNotEmpty() && database.connection() != nullptr)
        {
            if (const auto count = CollectionMembership::membershipDirectCount (database, collection.id, expected->second))
            {
                logLine ("collection counts: flexible '" + collection.id + "' membership-direct = " + juce::String (*count) + " in "
                         + millisSince (started) + " ms");
                report (collection, *count);
                continue;
            }
            // Being listed does not end the work: the collection is still counted below.
            if (staleIds != nullptr)
                staleIds->push_back (collection.id);
        }

        // A bare index count never looks at a file's path or classification, so it can serve only
        // collections without a drum rule.
        if (hasFullTextTerms (collection) && ! collection.excludeDrums && ! isDrumsCollectionWithFolders (collection))
        {
            LibraryStatement query (database.connection(), "SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH ?");
            if (! query)
                continue;
            query.bind (1, flexibleCollectionFtsTermString (collection));
            const int count = query.stepRow() ? query.columnInt (0) : 0;
            logLine (countedLine (collection.id, "tier=1", count, started));
            report (collection, count);
            continue;
        }
        kept.push_back (&collection);
    }

    // This second pass starts after the first has gone through all collections, so the quick
    // counts reach the callback before the slower ones begin.
    std::vector<const FlexibleCollection*> fullScan;
    for (const auto* collection : kept)
    {
        const double started = juce::Time::getMillisecondCounterHiRes();
        // When the folders give no range, the collection ends up in the full scan, because the
        // full-text branch below turns away drum collections with folders.
        if (isDrumsCollectionWithFolders (*collection) && ! collection->excludeDrums && hasFullTextTerms (*collection)
            && ! buildDrumFolderRanges (*collection).empty())
        {
            LibraryBrowse::BrowseQuery query;
            query.flexibleCollection = collection;
            const auto count = (int) BrowseReads::getBrowseCount (database, query);
            logLine (countedLine (collection->id, "tier=sargable", count, started));
            report (*collection, count);
            if (database.isCancelled())
                return counts;
            continue;
        }
        // Only collections that exclude drums get here: the first pass has already taken those
        // with terms, no drum folders and no exclusion.
        if (hasFullTextTerms (*collection) && ! isDrumsCollectionWithFolders (*collection))
        {
            // The index narrows the files to those matching the terms; the drum rule is then
            // applied to each row in code.
            LibraryStatement query (database.connection(), "SELECT file_path, file_name, midi_classification FROM midi_files m"
                                 " WHERE m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)");
            if (! query)
                continue;
            query.bind (1, flexibleCollectionFtsTermString (*collection));
            int count = 0, rows = 0;
            while (query.stepRow())
            {
                // Looks at the flag on rows 256, 512 and so on. The test after the loop covers
                // shorter results and a cancel after the last look.
                if (++rows % cancelCheckRows == 0 && database.isCancelled())
                    return counts;
                if (collection->passesDrumExclusion (query.columnText (0), query.columnText (1), query.columnText (2)))
                    ++count;
            }
            if (database.isCancelled())
                return counts;
            logLine (countedLine (collection->id, "tier=2a", count, started));
            report (*collection, count);
            continue;
        }
        // What remains are collections without full-text terms, and drum collections with folders
        // that also exclude drums or give no range.
        fullScan.push_back (collection);
    }

    if (fullScan.empty())
        return counts;
    const double started = juce::Time::getMillisecondCounterHiRes();
    // One pass serves all remaining collections: 3 collections over 10,000 files read 10,000 rows
    // and make 30,000 match tests, instead of reading the table three times.
    LibraryStatement query (database.connection(), "SELECT file_path, file_name, instruments_data, midi_classification FROM midi_files");
    if (! query)
        return counts;
    // matches[i] belongs to fullScan[i]; both keep the same order until the report.
    std::vector<int> matches (fullScan.size(), 0);
    int rows = 0;
    while (query.stepRow())
    {
        if (++rows % cancelCheckRows == 0 && database.isCancelled())
            return counts;
        const auto path = query.columnText (0), name = query.columnText (1), instruments = query.columnText (2),
                   classification = query.columnText (3);
        for (size_t i = 0; i < fullScan.size(); ++i)
            if (fullScan[i]->matchesFile (path, name, instruments, classification))
                ++matches[i];
    }
    // A statement stopped by the cancel flag ends the loop like the last row.
    if (database.isCancelled())
        return counts;

    juce::StringArray ids;
    for (const auto* collection : fullScan)
        ids.add (collection->id);
    logLine ("collection counts: flexible tier=2b full-scan [" + ids.joinIntoString (", ") + "] " + juce::String (rows) + " rows in "
             + millisSince (started) + " ms");
    // Reported only once the scan has passed the cancel test, so a cancelled scan leaves these
    // collections at 0 instead of a part count.
    for (size_t i = 0; i < fullScan.size(); ++i)
        report (*fullScan[i], matches[i]);
    return counts;
}

// SQLite refuses BEGIN inside an open transaction. On such a connection this gives no value, and
// the caller counts the collection another way.
std::optional<int> CollectionMembership::membershipDirectCount (LibraryConnection& database, const juce::String& collectionId, const juce::String& expectedToken)
{
    // One read transaction gives the reference, the token and the count one snapshot.
    if (! database.execute ("BEGIN"))
        return std::nullopt;
    std::optional<int> count;
    // Without a reference for this token the count stays empty, which differs from a stored count
    // of 0: that one is a valid answer.
    if (const auto reference = currentMembershipRef (database, collectionId, expectedToken))
    {
        LibraryStatement rows (database.connection(), "SELECT COUNT(*) FROM collection_membership WHERE collection_ref = ?1");
        if (rows)
            rows.bind (1, *reference);
        if (rows && rows.stepRow())
            count = rows.columnInt (0);
    }
    // Runs whether or not a count was found, since the transaction opened above must be ended
    // before the connection can begin another.
    if (! database.execute ("COMMIT"))
    {
        logLine ("DB membership direct-count COMMIT failed: " + database.lastError());
        // Ends the transaction that COMMIT left open. The count was already read inside it and is
        // still returned.
        database.execute ("ROLLBACK");
    }
    return count;
}
