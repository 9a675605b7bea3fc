/*
 * Works out how a genre change would alter the files in the library without writing anything. Rows
 * are streamed from the database in batches; for each batch worker threads compute the genre text
 * after the change, then one thread adds the rows to the counter. Totals are kept per lower-cased
 * genre and come out in that order.
 */
#include "mcp/cores/GenreImpact.h"

#include "app/text/CaseMapping.h"
#include "core/genres/GenreChangeSet.h"
#include "core/genres/GenreManager.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "mcp/cores/ToolResultObject.h"

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace quillo::mcp
{
namespace
{
using result::object;
using result::put;

// One library file; genreAfter stays empty until detectInParallel fills it.
struct Row
{
    juce::String path;
    juce::String genre;
    juce::String genreAfter;
    bool manual = false;
};

// Used at two scales: for one file the counts are 0 or 1, and in the totals they are sums over
// files.
struct Tally
{
    juce::String name;
    int filesBefore = 0;
    int filesAfter = 0;
    int gained = 0;
    int lost = 0;
};

// Trimmed, non-empty, each spelling once; compared with case.
std::set<juce::String> tagsOf (const juce::String& genreText)
{
    std::set<juce::String> tags;
    for (const auto& piece : juce::StringArray::fromTokens (genreText, ";", ""))
        if (const auto tag = piece.trim(); tag.isNotEmpty())
            tags.insert (tag);
    return tags;
}

// Worker k takes every workers-th row: with 4 workers, worker 1 handles rows 1, 5, 9 and so on. No
// index belongs to two workers and the vector is not resized meanwhile, so the writes need no
// lock. The max covers hardware_concurrency returning 0 when the count is unknown.
void detectInParallel (std::vector<Row>& rows, const GenreChangeSet& changes, const GenreManager::MatchSnapshot& snapshot)
{
    const auto workers = (size_t) std::max (1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    threads.reserve (workers);
    for (size_t k = 0; k < workers; ++k)
        threads.emplace_back ([&rows, &changes, &snapshot, k, workers] {
            for (auto i = k; i < rows.size(); i += workers)
                rows[i].genreAfter = changes.genreAfterSave (rows[i].path, rows[i].genre, rows[i].manual, snapshot);
        });
    // The workers hold references to the caller's data, so they must finish before this returns.
    for (auto& thread : threads)
        thread.join();
}

class ImpactCounter
{
public:
    // Runs on one thread, after the workers have been joined; the maps have no lock. Gains and
    // losses go by exact spelling but are counted per lower-cased genre, so a file going from
    // "House" to "house" shows one gained and one lost under the same entry, with one file before
    // and one after.
    void add (const Row& row)
    {
        const auto before = tagsOf (row.genre);
        const auto after = tagsOf (row.genreAfter);

        // Per lower-cased genre a file counts once, however many spellings it carries.
        std::map<juce::String, Tally> fileTallies;
        for (const auto& tag : before)
        {
            auto& tally = visit (fileTallies, tag);
            tally.filesBefore = 1;
            if (after.count (tag) == 0)
                tally.lost = 1;
        }
        for (const auto& tag : after)
        {
            auto& tally = visit (fileTallies, tag);
            tally.filesAfter = 1;
            if (before.count (tag) == 0)
                tally.gained = 1;
        }
        for (const auto& [key, fileTally] : fileTallies)
        {
            auto& total = tallies[key];
            // The spelling seen last is the one reported; within a file the tags after the change
            // are visited last, so theirs wins.
            total.name = fileTally.name;
            total.filesBefore += fileTally.filesBefore;
            total.filesAfter += fileTally.filesAfter;
            total.gained += fileTally.gained;
            total.lost += fileTally.lost;
        }
        // Compares sets, so a mere change in tag order or a repeated tag does not count as a
        // changed file.
        if (before != after)
            ++changedFiles;
    }

    juce::var toVar() const
    {
        juce::Array<juce::var> genres;
        for (const auto& [key, tally] : tallies)
        {
            auto entry = object();
            put (entry, "genre", tally.name);
            put (entry, "files_before", tally.filesBefore);
            put (entry, "files_after", tally.filesAfter);
            put (entry, "gained", tally.gained);
            put (entry, "lost", tally.lost);
            genres.add (entry);
        }
        auto impact = object();
        put (impact, "changed_files", changedFiles);
        put (impact, "genres", genres);
        return impact;
    }

private:
    Tally& visit (std::map<juce::String, Tally>& fileTallies, const juce::String& tag)
    {
        auto& tally = fileTallies[lowerCached (tag)];
        tally.name = tag;
        return tally;
    }

    // The same few spellings recur on every row: case mapping once per spelling.
    const juce::String& lowerCached (const juce::String& tag)
    {
        // The returned reference stays valid as the cache grows, because std::map does not move
        // its entries.
        auto found = lowerBySpelling.find (tag);
        if (found == lowerBySpelling.end())
            found = lowerBySpelling.emplace (tag, text::toLowerCase (tag)).first;
        return found->second;
    }

    // Keyed by the lower-case name; std::map compares code points, as ascending order asks.
    std::map<juce::String, Tally> tallies;
    std::map<juce::String, juce::String> lowerBySpelling;
    int changedFiles = 0;
};
} // namespace

// Batching bounds how many rows are in memory at once; the totals do not depend on the batch size.
juce::var computeGenreImpact (const QuilloDatabase& db, const GenreChangeSet& changes, std::size_t batchRows)
{
    const auto snapshot = GenreManager::buildMatchSnapshot (changes.genres);
    batchRows = std::max<std::size_t> (1, batchRows);

    ImpactCounter counter;
    std::vector<Row> batch;
    // The cap keeps a very large batchRows from reserving memory for rows that may not exist; the
    // vector still grows past it when needed.
    batch.reserve (std::min<std::size_t> (batchRows, 100000));
    const auto process = [&] {
        detectInParallel (batch, changes, snapshot);
        for (const auto& row : batch)
            counter.add (row);
        batch.clear();
    };

    RowWrites::streamGenreRows (db, [&] (const juce::String& path, const juce::String& genre, bool manual) {
        batch.push_back ({ path, genre, {}, manual });
        if (batch.size() >= batchRows)
            process();
    });
    // Handles the last, partly filled batch. An empty one adds nothing.
    process();
    return counter.toVar();
}
} // namespace quillo::mcp
