/*
 * Counts how many library files a genre would win under the definitions being edited, beside how
 * many merely contain one of its keywords. `makeInput` prepares the match entries and lower-case
 * keywords, `count` reads the paths page by page and spreads each page over a pool, and
 * `resultMessage` words the two totals. Nothing is written to the library. A newer run or the
 * window's end makes `count` give up at the next page.
 */
#include "master/libraryops/GenreTestRun.h"

#include "app/text/CaseMapping.h"
#include "library/db/FilePathPages.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryWorkers.h"

#include <juce_events/juce_events.h>

namespace quillo::master
{
namespace
{
bool cancelled (const GenreTestRun::Input& input)
{
    return input.destroyed->load() || input.generation->load() != input.runGeneration;
}
} // namespace

// `selected` must be a valid index into `workingGenres`; it is not checked.
GenreTestRun::Input GenreTestRun::makeInput (const std::vector<GenreDefinition>& workingGenres, int selected)
{
    Input input;
    std::vector<GenreDefinition> enabled;
    // Disabled genres do not compete for files, but the tested genre is taken from the full list,
    // so its loose keywords are counted even when it is disabled.
    for (const auto& genre : workingGenres)
        if (genre.enabled)
            enabled.push_back (genre);
    GenreManager::buildMatchEntries (enabled, input.keywords, input.pinnedFolders);
    const auto& tested = workingGenres[(size_t) selected];
    input.genreName = tested.name;
    for (const auto& keyword : tested.keywords)
    {
        const auto loose = quillo::text::toLowerCase (keyword.trim());
        // An empty keyword is contained in every path and would make the loose count the size of
        // the library.
        if (loose.isNotEmpty())
            input.looseKeywords.add (loose);
    }
    return input;
}

std::optional<GenreTestRun::Totals> GenreTestRun::count (const Input& input, bool& opened)
{
    QuilloDatabase db;
    // `opened` tells the caller a database that could not be opened from a cancelled run, as both
    // return no totals.
    opened = db.open (input.databaseFile);
    if (! opened)
        return std::nullopt;

    const int threads = juce::jmax (1, juce::SystemStats::getNumCpus());
    // The count's own parts, joined before each page is summed: parts of the one job the
    // window's workers run, not jobs of the window (they would wait for its room, held by
    // this job).
    quillo::master::LibraryWorkers::Lane pool (threads);
    Totals totals;
    std::int64_t lastId = 0;
    std::vector<std::pair<std::int64_t, juce::String>> page;
    for (;;)
    {
        if (cancelled (input))
            return std::nullopt;
        page.clear();
        if (! FilePathPages::read (db, lastId, pageSize, page))
            break;
        if (page.empty())
            break;
        lastId = page.back().first;

        // Each job writes only its own slots; the page and the entries are shared read-only.
        std::vector<std::uint32_t> assigned ((size_t) threads, 0), substring ((size_t) threads, 0);
        for (int k = 0; k < threads; ++k)
            pool.addJob ([&, k] {
                // Jobs take interleaved rows: with 4 threads, job 1 handles rows 1, 5, 9 and so
                // on, so no row is shared or left out.
                for (size_t i = (size_t) k; i < page.size(); i += (size_t) threads)
                {
                    const auto& path = page[i].second;
                    if (GenreManager::matchGenre (path, input.keywords, input.pinnedFolders) == input.genreName)
                        ++assigned[(size_t) k];
                    const auto lower = quillo::text::toLowerCase (path);
                    // Stops at the first keyword found, so a path holding several of them counts
                    // once.
                    for (const auto& keyword : input.looseKeywords)
                        if (lower.contains (keyword))
                        {
                            ++substring[(size_t) k];
                            break;
                        }
                }
            });
        // The jobs hold the page and both count vectors by reference, so they must end before the
        // sums are read and the vectors leave scope.
        pool.waitUntilIdle (-1);
        for (int k = 0; k < threads; ++k)
        {
            totals.assigned += assigned[(size_t) k];
            totals.substring += substring[(size_t) k];
        }
    }
    return totals;
}

juce::String GenreTestRun::resultMessage (const juce::String& genreName, const Totals& totals)
{
    // A pinned folder can assign files that hold no keyword, so 80 assigned against 50 loose gets
    // the short message. With 120 against 150 the long one explains a difference of 30.
    if (totals.assigned >= totals.substring)
        return juce::translate ("NUM files would be assigned to \"NAME\".")
            .replace ("NUM", juce::String (totals.assigned))
            .replace ("NAME", genreName);
    // The genre name goes in last, so a name that itself contains "{loose}" is shown as written.
    return juce::translate ("{assigned} files would be assigned to \"{genre}\".\n\n{loose} files contain a keyword as a loose "
                            "substring in their path. The difference ({difference}) is either claimed by another genre "
                            "(first-match-wins) or excluded by word-boundary matching (e.g. \"disco\" does not count "
                            "\"discovery\").")
        .replace ("{assigned}", juce::String (totals.assigned))
        .replace ("{loose}", juce::String (totals.substring))
        .replace ("{difference}", juce::String (totals.substring - totals.assigned))
        .replace ("{genre}", genreName);
}

} // namespace quillo::master
