/*
 * Counts files for the fixed collections and for genres. The fixed figures come from one COUNT
 * statement each, while genres are read as grouped texts, split at ";" and merged by lower-case
 * name. In both functions ok starts as false and gets its final value only at the end, so every
 * early return reports a failure.
 */
#include "library/browse/LibraryCounts.h"
#include "library/db/LibraryConnection.h"

#include "app/text/CaseMapping.h"
#include "library/browse/BrowseRunContext.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>


LibraryBrowse::CollectionCounts LibraryCounts::getCollectionCounts (const LibraryConnection& database, std::int64_t recentSince, bool* ok)
{
    CollectionCounts counts;
    if (ok != nullptr)
        *ok = false;
    if (database.connection() == nullptr)
        return counts;
    // Each count stands alone: one that fails reads 0 and the others are still counted.
    bool allRan = true;
    const auto count = [&database, &allRan] (const char* sql, const std::function<void (LibraryStatement&)>& bind = {})
    {
        const auto value = BrowseRun::checkedCountOf (database.connection(), sql, bind);
        // The query has already run on the line above, so an earlier failure cannot make the &&
        // skip a later count.
        allRan = allRan && value.has_value();
        return value.value_or (0);
    };
    counts.total = count ("SELECT COUNT(*) FROM midi_files");
    counts.rated = count ("SELECT COUNT(*) FROM midi_files WHERE rating > 0");
    // Derived rather than queried, so files with a null rating are included: 100 files with 30
    // rated leave 70.
    counts.unrated = counts.total - counts.rated;
    // The first condition keeps files with a zero play time out even when recentSince is 0.
    counts.recentlyPlayed = count ("SELECT COUNT(*) FROM midi_files WHERE last_played > 0 AND last_played >= ?1",
                                   [recentSince] (LibraryStatement& query) { query.bind (1, recentSince); });
    // BETWEEN includes both ends, so a tempo of exactly 100 is counted in this range and in the
    // next.
    counts.tempo60to100 = count ("SELECT COUNT(*) FROM midi_files WHERE tempo BETWEEN 60 AND 100");
    counts.tempo100to140 = count ("SELECT COUNT(*) FROM midi_files WHERE tempo BETWEEN 100 AND 140");
    counts.tempo140Up = count ("SELECT COUNT(*) FROM midi_files WHERE tempo >= 140");
    if (ok != nullptr)
        *ok = allRan;
    return counts;
}

std::vector<std::pair<juce::String, int>> LibraryCounts::getGenreCounts (const LibraryConnection& database, bool* ok)
{
    if (ok != nullptr)
        *ok = false;
    struct Entry
    {
        juce::String lower;
        juce::String name;
        int count = 0;
    };
    std::vector<Entry> entries;
    // Holds positions in entries, not pointers, because entries may move its storage as it grows.
    std::map<juce::String, size_t> entryByLower;
    if (database.connection() == nullptr)
        return {};
    LibraryStatement query (database.connection(), "SELECT genre, COUNT(*) FROM midi_files WHERE genre IS NOT NULL AND genre != '' GROUP BY genre");
    if (! query)
        return {};

    int rc = SQLITE_ERROR;
    while ((rc = query.step()) == SQLITE_ROW)
    {
        // One row stands for all files with the same genre text: "House; Techno" on 5 files adds 5
        // to each of the two genres.
        const int rows = query.columnInt (1);
        // A list naming one genre twice ("House;house") holds its files once, as the genre filter finds them.
        std::set<juce::String> inThisList;
        for (const auto& piece : juce::StringArray::fromTokens (query.columnText (0), ";", ""))
        {
            const auto name = piece.trim();
            if (name.isEmpty())
                continue;
            // The first spelling met names the entry; later spellings add to it.
            const auto lower = quillo::text::toLowerCase (name);
            if (! inThisList.insert (lower).second)
                continue;
            if (const auto [at, added] = entryByLower.try_emplace (lower, entries.size()); added)
                entries.push_back ({ lower, name, rows });
            else
                entries[at->second].count += rows;
        }
    }

    if (rc != SQLITE_DONE)
        return {};
    if (ok != nullptr)
        *ok = true;

    // Sorting makes the positions in entryByLower stale, so it must follow the last lookup.
    // Lower-case names are unique here, so no two entries tie.
    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.lower.compare (b.lower) < 0; });
    std::vector<std::pair<juce::String, int>> counts;
    counts.reserve (entries.size());
    for (auto& entry : entries)
        counts.emplace_back (std::move (entry.name), entry.count);
    return counts;
}
