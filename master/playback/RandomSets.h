#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class QuilloDatabase;

namespace quillo::master
{
struct GridContext;

struct RandomSetPlacement
{
    int row = 0;
    int column = 0;
    int64_t dbId = 0;
};

struct ScoredId
{
    int64_t id = 0;
    float score = 0.0f;
};

// Chooses a grid full of patterns that belong together: a random seed file fixes
// the key; drums come from the drum picks, the other rows from files of their
// class in a matching key ranked by fingerprint closeness to the seed. Choosing
// only: the caller loads the placements.
// Message thread; the processor lock only around reading the cell states, the
// library reads on the processor's connection without it.
class RandomSets
{
public:
    RandomSets (GridContext& context, std::function<QuilloDatabase*()> connection);

    std::vector<RandomSetPlacement> buildRandomSetForGrid (bool fillEmpty);
    std::vector<ScoredId> findSimilarByKeyAndClassification (int64_t seedId, const juce::String& key,
                                                             const juce::String& classification, int limit,
                                                             const std::vector<int64_t>& excludeIds) const;

    // The other spelling of a key's root ("C#" and "Db"), or empty; the root is the
    // key up to its first space, at most two characters.
    static juce::String enharmonicAlternative (const juce::String& key);

private:
    GridContext& context;
    std::function<QuilloDatabase*()> connection;
};
} // namespace quillo::master
