#pragma once

#include <juce_core/juce_core.h>

#include <array>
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

// The grid cells a random set fills, and how many each row needs.
struct RandomSetTargets
{
    std::array<std::array<bool, 4>, 4> cells {};
    std::array<int, 4> need {};
    int count = 0;
};

// Chooses a grid full of patterns that belong together: a random seed file fixes
// the key; drums come from the drum picks, the other rows from files of their
// class in a matching key ranked by fingerprint closeness to the seed. Choosing
// only: the caller loads the placements.
// The members: message thread; the processor lock only around reading the cell
// states, the library reads on the processor's connection without it. The static
// draws run on any thread, on the connection they are given.
class RandomSets
{
public:
    RandomSets (GridContext& context, std::function<QuilloDatabase*()> connection);

    std::vector<RandomSetPlacement> buildRandomSetForGrid (bool fillEmpty);
    std::vector<ScoredId> findSimilarByKeyAndClassification (int64_t seedId, const juce::String& key,
                                                             const juce::String& classification, int limit,
                                                             const std::vector<int64_t>& excludeIds) const;

    // The cells the set fills: those not loaded, or all of them; under the processor lock.
    RandomSetTargets targetsFor (bool fillEmpty) const;
    // The placements for the targets, with the set's log lines.
    static std::vector<RandomSetPlacement> drawForGrid (const QuilloDatabase& db, const RandomSetTargets& targets, bool fillEmpty);
    static std::vector<ScoredId> rankByKeyAndClassification (const QuilloDatabase& db, int64_t seedId, const juce::String& key,
                                                             const juce::String& classification, int limit,
                                                             const std::vector<int64_t>& excludeIds);

    // The other spelling of a key's root ("C#" and "Db"), or empty; the root is the
    // key up to its first space, at most two characters.
    static juce::String enharmonicAlternative (const juce::String& key);

private:
    GridContext& context;
    std::function<QuilloDatabase*()> connection;
};
} // namespace quillo::master
