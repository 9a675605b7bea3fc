/*
 * Picks files that fit together for the grid, starting from a random seed. The member entry point
 * checks the thread and the connection, reads the target cells under the lock, and hands both to
 * the static draw, which needs no object state. The draw works in two passes: it first collects
 * ids per row, then deals them out to the target columns. One `used` list runs through the rows,
 * so a file taken for one row is excluded from the queries of the next.
 */
#include "master/playback/RandomSets.h"

#include "app/log/QuilloLog.h"
#include "core/galaxy/FingerprintSimilarity.h"
#include "core/stack/MidiStackModel.h"
#include "library/browse/FileRecordReads.h"
#include "library/browse/RandomSetQueries.h"
#include "library/browse/SimilarFileReads.h"
#include "library/db/QuilloDatabase.h"
#include "master/playback/GridContext.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <random>

namespace quillo::master
{
namespace
{
// Indexed by grid row, so the order fixes which class each row plays.
const char* const rowClasses[4] = { "drums", "bass", "chord", "melody" };

// `need` is the size `picks` should reach, not the number to add: with 1 pick, a need of 3 and 5
// candidates, the first 2 are taken. Nothing is compared with `used` here, so the candidates must
// come from a query that already excluded it.
void takeInto (std::vector<int64_t>& picks, std::vector<int64_t>& used, const std::vector<int64_t>& candidates, int need)
{
    for (const auto id : candidates)
    {
        if ((int) picks.size() >= need)
            return;
        picks.push_back (id);
        used.push_back (id);
    }
}
} // namespace

RandomSets::RandomSets (GridContext& c, std::function<QuilloDatabase*()> db) : context (c), connection (std::move (db)) {}

// "C# minor" gives the root "C#" and returns "Db"; "Bbm" is cut to "Bb" and returns "A#". A plain
// "C" has no accidental and returns empty, as do roots outside the tables, such as "E#". Only the
// root is returned, without the mode.
juce::String RandomSets::enharmonicAlternative (const juce::String& key)
{
    auto root = key.upToFirstOccurrenceOf (" ", false, false);
    if (root.length() > 2)
        root = root.substring (0, 2);
    if (root.length() != 2)
        return {};
    const auto letter = root[0];
    if (root[1] == '#')
        switch (letter)
        {
            case 'C': return "Db";
            case 'D': return "Eb";
            case 'F': return "Gb";
            case 'G': return "Ab";
            case 'A': return "Bb";
            default: return {};
        }
    if (root[1] == 'b')
        switch (letter)
        {
            case 'D': return "C#";
            case 'E': return "D#";
            case 'G': return "F#";
            case 'A': return "G#";
            case 'B': return "A#";
            default: return {};
        }
    return {};
}

std::vector<ScoredId> RandomSets::findSimilarByKeyAndClassification (int64_t seedId, const juce::String& key,
                                                                     const juce::String& classification, int limit,
                                                                     const std::vector<int64_t>& excludeIds) const
{
    auto* db = connection();
    if (db == nullptr || ! db->isOpen())
        return {};
    return rankByKeyAndClassification (*db, seedId, key, classification, limit, excludeIds);
}

// Ranks by fingerprint when the seed has melody or rhythm data, and otherwise returns a random
// choice with score 0. Callers can tell the two apart only by the scores.
std::vector<ScoredId> RandomSets::rankByKeyAndClassification (const QuilloDatabase& db, int64_t seedId, const juce::String& key,
                                                              const juce::String& classification, int limit,
                                                              const std::vector<int64_t>& excludeIds)
{
    std::vector<ScoredId> result;
    const auto candidates = RandomSetQueries::keyAndClassCandidates (db, key, enharmonicAlternative (key), classification,
                                                                     excludeIds);
    if (candidates.empty())
        return result;
    // Clamping to the candidate count lets resize() only shrink the list and keeps the shuffled
    // loop in range. A negative limit gives 0 results.
    const size_t count = (size_t) std::clamp (limit, 0, (int) candidates.size());

    const auto seed = SimilarFileReads::getFingerprint (db, seedId);
    if (seed != nullptr && (! seed->melodyIntervals.empty() || ! seed->rhythmOnsets.empty()))
    {
        for (const auto id : candidates)
        {
            // Melody weighs more than rhythm: a melody match of 0.5 and a rhythm match of 1.0 give
            // 0.3 + 0.4 = 0.7. A candidate without a fingerprint keeps 0 and stays in the list, so
            // it can still fill a place.
            float score = 0.0f;
            if (const auto print = SimilarFileReads::getFingerprint (db, id); print != nullptr)
                score = 0.6f * FingerprintSimilarity::compareMelodyIntervals (seed->melodyIntervals, print->melodyIntervals)
                        + 0.4f * FingerprintSimilarity::compareRhythmOnsets (seed->rhythmOnsets, print->rhythmOnsets);
            result.push_back ({ id, score });
        }
        std::sort (result.begin(), result.end(), [] (const ScoredId& a, const ScoredId& b) { return a.score > b.score; });
        result.resize (count);
        return result;
    }

    // Without a usable seed fingerprint there is nothing to rank by, and the shuffle keeps the
    // query's order from deciding the picks.
    auto shuffled = candidates;
    std::mt19937 generator { std::random_device {}() };
    std::shuffle (shuffled.begin(), shuffled.end(), generator);
    for (size_t i = 0; i < count; ++i)
        result.push_back ({ shuffled[i], 0.0f });
    return result;
}

std::vector<RandomSetPlacement> RandomSets::buildRandomSetForGrid (bool fillEmpty)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("buildRandomSetForGrid skipped: not on message thread");
        return {};
    }
    auto* db = connection();
    if (db == nullptr || ! db->isOpen())
    {
        QuilloLog::write ("buildRandomSetForGrid skipped: database not ready");
        return {};
    }
    return drawForGrid (*db, targetsFor (fillEmpty), fillEmpty);
}

// All 16 cells are read under one lock, so `cells`, `need` and `count` describe the same moment.
// With fillEmpty, a row with one loaded cell gets a need of 3; without it, each row needs 4.
RandomSetTargets RandomSets::targetsFor (bool fillEmpty) const
{
    RandomSetTargets targets;
    const juce::ScopedLock held (context.lock);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const bool isTarget = ! fillEmpty || ! context.stack.getCell (row, column).isFilled();
            targets.cells[(size_t) row][(size_t) column] = isTarget;
            targets.need[(size_t) row] += isTarget ? 1 : 0;
            targets.count += isTarget ? 1 : 0;
        }
    return targets;
}

std::vector<RandomSetPlacement> RandomSets::drawForGrid (const QuilloDatabase& db, const RandomSetTargets& targets, bool fillEmpty)
{
    const auto& target = targets.cells;
    const auto& need = targets.need;
    if (targets.count == 0)
    {
        QuilloLog::write ("Random Set to Grid: no target cells");
        return {};
    }

    // An id of 0 stands for no seed at all.
    const auto seedId = RandomSetQueries::pickSeedId (db);
    if (seedId == 0)
    {
        QuilloLog::write ("Random Set to Grid: library has no files");
        return {};
    }
    const auto seedRecord = FileRecordReads::getMidiFileById (db, seedId);
    auto key = seedRecord.found && seedRecord.key.isNotEmpty() ? seedRecord.key : SimilarFileReads::getRandomKeyWeighted (db);
    if (key.contains ("("))
        key = key.upToFirstOccurrenceOf ("(", false, false).trim();

    // The seed only sets the key and the ranking. Listing it as used from the start keeps it out
    // of the picks.
    std::vector<int64_t> used { seedId };
    std::array<std::vector<int64_t>, 4> picks;
    for (int row = 0; row < 4; ++row)
    {
        // Each query asks for 2 more than needed. A row that needs 4 asks for 6; if the ranking
        // yields 1, the top-up asks for 4 - 1 + 2 = 5. The top-up gets no key, so it can add files
        // of the right class in another key rather than leave cells empty.
        const int rowNeed = need[(size_t) row];
        if (rowNeed <= 0)
            continue;
        const juce::String rowClass (rowClasses[row]);
        std::vector<int64_t> candidates;
        if (row == 0)
            candidates = SimilarFileReads::getRandomDrumIds (db, rowNeed + 2, used);
        else
            for (const auto& scored : rankByKeyAndClassification (db, seedId, key, rowClass, rowNeed + 2, used))
                candidates.push_back (scored.id);
        auto& rowPicks = picks[(size_t) row];
        takeInto (rowPicks, used, candidates, rowNeed);
        if ((int) rowPicks.size() < rowNeed)
            takeInto (rowPicks, used,
                      RandomSetQueries::classTopUp (db, rowClass, used, rowNeed - (int) rowPicks.size() + 2), rowNeed);
    }

    std::vector<RandomSetPlacement> placements;
    int unfilled = 0;
    for (int row = 0; row < 4; ++row)
    {
        // `next` moves only when a target cell takes a pick. With targets in columns 0, 2 and 3
        // and two picks, columns 0 and 2 are filled and column 3 counts as unfilled.
        size_t next = 0;
        for (int column = 0; column < 4; ++column)
        {
            if (! target[(size_t) row][(size_t) column])
                continue;
            if (next < picks[(size_t) row].size())
                placements.push_back ({ row, column, picks[(size_t) row][next++] });
            else
                ++unfilled;
        }
    }

    if (placements.empty())
    {
        QuilloLog::write ("Random Set to Grid: no candidates resolved");
        return placements;
    }
    juce::String line ("Random Set to Grid: seed=" + juce::String (seedId) + " key=" + key + " mode="
                       + (fillEmpty ? "FillEmpty" : "OverwriteAll") + " candidates=" + juce::String ((int) placements.size()));
    if (unfilled > 0)
        line << " short_rows=" << unfilled;
    QuilloLog::write (line);
    return placements;
}
} // namespace quillo::master
