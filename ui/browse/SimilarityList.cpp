/*
 * Builds, sorts and reorders the id list behind a tab whose rows are held in memory. build turns a
 * search result into ids and a score map, sortRows orders the loaded rows with the help of that
 * map, and idsInRowOrder folds the new row order back into the full id list. Nothing is kept
 * between calls: the caller carries ids and scores from one function to the next.
 */
#include "ui/browse/SimilarityList.h"

#include <algorithm>
#include <set>

namespace quillo::ui::SimilarityList
{
void build (juce::int64 sourceId, const std::vector<LibraryBrowse::SuggestionRecord>& results, std::vector<juce::int64>& ids, Scores& scores)
{
    ids.clear();
    scores.clear();
    ids.reserve (results.size() + 1);
    ids.push_back (sourceId);
    scores[sourceId] = 1.0f;
    for (const auto& result : results)
    {
        if (result.id == sourceId)
            continue;
        ids.push_back (result.id);
        if (result.score > 0.0f)
            scores[result.id] = result.score;
    }
}

namespace
{
template <typename T>
int compareValues (const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareKey (const Row& a, const Row& b, const Scores& scores, int sortColumnId)
{
    // A row without a map entry counts as -1, below the 1.0 of the source and the positive scores
    // that build stores.
    auto scoreOf = [&scores] (const Row& r)
    {
        const auto found = scores.find (r.id);
        return found != scores.end() ? found->second : -1.0f;
    };
    switch (sortColumnId)
    {
        case 4: return a.key.compareIgnoreCase (b.key);
        case 5: return compareValues (a.tempo, b.tempo);
        case 6: return compareValues (a.duration, b.duration);
        case 8: return compareValues (a.rating, b.rating);
        case 10: return compareValues (scoreOf (a), scoreOf (b));
        default: return a.fileName.compareIgnoreCase (b.fileName);
    }
}
} // namespace

void sortRows (std::vector<Row>& rows, const Scores& scores, int sortColumnId, bool forwards)
{
    std::stable_sort (rows.begin(), rows.end(), [&] (const Row& a, const Row& b)
                      {
                          int order = compareKey (a, b, scores, sortColumnId);
                          if (order == 0)
                              order = a.fileName.compareIgnoreCase (b.fileName);
                          if (order == 0)
                              order = compareValues (a.id, b.id);
                          // Strict in both directions: two rows that tie on key, name and id
                          // compare false either way, as std::stable_sort requires.
                          return forwards ? order < 0 : order > 0;
                      });
}

// With previous {5, 1, 6, 2} and rows 2, 1, the hidden 5 has no shown id before it and goes to
// leading, while 6 follows 1. The result is {5, 2, 1, 6}.
std::vector<juce::int64> idsInRowOrder (const std::vector<Row>& rows, const std::vector<juce::int64>& previous)
{
    std::set<juce::int64> shown;
    for (const auto& row : rows)
        shown.insert (row.id);

    // Each hidden id rides behind the shown id that preceded it in the old order.
    std::map<juce::int64, std::vector<juce::int64>> followers;
    std::vector<juce::int64> leading;
    juce::int64 lastShown = 0;
    bool anyShown = false;
    for (const auto id : previous)
    {
        if (shown.count (id) != 0)
        {
            lastShown = id;
            anyShown = true;
        }
        else if (anyShown)
            followers[lastShown].push_back (id);
        else
            leading.push_back (id);
    }

    std::vector<juce::int64> ids (leading);
    for (const auto& row : rows)
    {
        // A row whose id is not in previous still gets its place here, just without followers.
        ids.push_back (row.id);
        if (const auto f = followers.find (row.id); f != followers.end())
            ids.insert (ids.end(), f->second.begin(), f->second.end());
    }
    return ids;
}
} // namespace quillo::ui::SimilarityList
