/*
 * Draws random sets without the processor's connection: one around a reference file for the list,
 * one for the grid's target cells. The list draw holds a single connection use from the
 * reference's read to the final row read, and passes a growing exclusion list from one query to
 * the next so that roles don't repeat a file. The grid draw opens its own read-only database and
 * leaves the choosing to RandomSets.
 */
#include "master/playback/RandomSetDraws.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseReads.h"
#include "library/browse/FileRecordReads.h"
#include "library/browse/SimilarFileReads.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/QuilloDatabase.h"

namespace quillo::master
{
namespace
{
double millisecondsSince (juce::int64 startedTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startedTicks) * 1000.0;
}

// A drum reference says nothing about harmony: the key is drawn, weighted by how common it is.
juce::String chooseKey (const QuilloDatabase& db, const LibraryBrowse::FileRecord& reference)
{
    // A key with a bracketed suffix is cut at the bracket and trimmed, so "A minor (x)" becomes "A
    // minor" before it is used for matching. A non-drum reference without a key falls back to the
    // weighted draw too.
    auto key = reference.midiClassification.containsIgnoreCase ("drums") ? SimilarFileReads::getRandomKeyWeighted (db) : reference.key;
    if (key.isEmpty())
        key = SimilarFileReads::getRandomKeyWeighted (db);
    if (key.contains ("("))
        key = key.upToFirstOccurrenceOf ("(", false, false).trim();
    return key;
}
} // namespace

RandomSetDraw drawRandomSet (LibraryConnectionSlot& kept, std::int64_t referenceId)
{
    RandomSetDraw set;
    const LibraryConnectionSlot::Use db (kept);
    if (! db.isOpen())
        return set;
    const auto started = juce::Time::getHighResolutionTicks();
    const auto reference = FileRecordReads::getMidiFileById (*db, referenceId);
    if (! reference.found)
        return set;
    // The reference is excluded from the draws because it already stands first in the set, with
    // the fixed score 1.0.
    std::vector<std::int64_t> excluded { referenceId };
    set.ids.push_back (referenceId);
    set.scores[referenceId] = 1.0f;
    set.referenceName = reference.fileName;
    set.key = chooseKey (*db, reference);

    for (const auto id : SimilarFileReads::getRandomDrumIds (*db, 5, excluded))
    {
        set.ids.push_back (id);
        excluded.push_back (id);
        ++set.drums;
    }
    // Each role carries a pointer to its counter in `set`, so `++*count` below updates the result
    // directly.
    const std::pair<const char*, int*> roles[] = { { "bass", &set.bass }, { "chord", &set.chords }, { "melody", &set.melodies } };
    for (const auto& [classification, count] : roles)
        for (const auto& found : RandomSets::rankByKeyAndClassification (*db, referenceId, set.key, classification, 5, excluded))
        {
            set.ids.push_back (found.id);
            excluded.push_back (found.id);
            // A score of 0 comes from the shuffled fallback or from a file without a fingerprint.
            // Such files stay in `ids` but get no entry in `scores`.
            if (found.score > 0.0f)
                set.scores[found.id] = found.score;
            ++*count;
        }
    set.elapsedMs = millisecondsSince (started);
    // The ids are copied into a new vector because juce::int64 and std::int64_t can be different
    // types of the same width.
    set.rows = BrowseReads::getBrowseRowsByIds (*db, std::vector<std::int64_t> (set.ids.begin(), set.ids.end()));
    return set;
}

std::vector<RandomSetPlacement> drawRandomSetForGrid (const juce::File& databaseFile,
                                                                      const RandomSetTargets& targets, bool fillEmpty)
{
    QuilloDatabase db;
    if (! databaseFile.existsAsFile() || ! db.openReadOnly (databaseFile))
    {
        QuilloLog::write ("buildRandomSetForGrid skipped: database not ready");
        return {};
    }
    return RandomSets::drawForGrid (db, targets, fillEmpty);
}
} // namespace quillo::master
