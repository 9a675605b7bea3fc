/*
 * Counts library files by collection and by genre. The collection counts come from separate COUNT
 * queries, while the genre counts are put together in memory, because one stored genre value may
 * hold several names parted by ";".
 */
#include "library/db/QuilloDatabase.h"

#include "app/text/CaseMapping.h"
#include "library/browse/BrowseRunContext.h"

#include <algorithm>

using BrowseRun::countOf;

QuilloDatabase::CollectionCounts QuilloDatabase::getCollectionCounts (std::int64_t recentSince) const
{
    CollectionCounts counts;
    if (db == nullptr)
        return counts;
    counts.total = countOf (db, "SELECT COUNT(*) FROM midi_files");
    counts.rated = countOf (db, "SELECT COUNT(*) FROM midi_files WHERE rating > 0");
    // Derived rather than queried, so a file whose rating is NULL counts as unrated.
    counts.unrated = counts.total - counts.rated;
    // The test against 0 keeps files without a play time out even when recentSince is 0 or below.
    counts.recentlyPlayed = countOf (db, "SELECT COUNT(*) FROM midi_files WHERE last_played > 0 AND last_played >= ?1",
                                    [recentSince] (Statement& query) { query.bind (1, recentSince); });
    counts.tempo60to100 = countOf (db, "SELECT COUNT(*) FROM midi_files WHERE tempo BETWEEN 60 AND 100");
    counts.tempo100to140 = countOf (db, "SELECT COUNT(*) FROM midi_files WHERE tempo BETWEEN 100 AND 140");
    counts.tempo140Up = countOf (db, "SELECT COUNT(*) FROM midi_files WHERE tempo >= 140");
    return counts;
}

std::vector<std::pair<juce::String, int>> QuilloDatabase::getGenreCounts() const
{
    struct Entry
    {
        juce::String lower;
        juce::String name;
        int count = 0;
    };
    std::vector<Entry> entries;
    std::map<juce::String, size_t> entryByLower;
    if (db == nullptr)
        return {};
    Statement query (db, "SELECT genre, COUNT(*) FROM midi_files WHERE genre IS NOT NULL AND genre != '' GROUP BY genre");
    if (! query)
        return {};

    while (query.stepRow())
    {
        // Each name in a stored value gets the number of files holding that value: 3 files with
        // "Jazz;Blues" and 2 with "jazz" give 5 for jazz and 3 for blues.
        const int rows = query.columnInt (1);
        for (const auto& piece : juce::StringArray::fromTokens (query.columnText (0), ";", ""))
        {
            const auto name = piece.trim();
            if (name.isEmpty())
                continue;
            // The first spelling met names the entry; later spellings add to it.
            const auto lower = quillo::text::toLowerCase (name);
            // entries.size() is the index that the push below gives the new entry; these indexes
            // hold only until the sort.
            if (const auto [at, added] = entryByLower.try_emplace (lower, entries.size()); added)
                entries.push_back ({ lower, name, rows });
            else
                entries[at->second].count += rows;
        }
    }

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.lower.compare (b.lower) < 0; });
    std::vector<std::pair<juce::String, int>> counts;
    counts.reserve (entries.size());
    for (auto& entry : entries)
        counts.emplace_back (std::move (entry.name), entry.count);
    return counts;
}
