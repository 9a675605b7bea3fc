/*
 * Checks two ways of putting MIDI events in order. stableSortRuns must give the result of
 * std::stable_sort, both on presorted runs joined end to end and on data with no order. sortByTime
 * works on a JUCE sequence, where event pointers show which event ended up where.
 */
#include "core/midi/MidiEventOrder.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace
{
// (key, place gathered): sorted by key only, so the place shows whether equal keys kept their order.
using Item = std::pair<int, int>;

std::vector<Item> items (const std::vector<int>& keys)
{
    std::vector<Item> out;
    for (size_t i = 0; i < keys.size(); ++i)
        out.push_back ({ keys[i], (int) i });
    return out;
}

// Runs of ascending keys with ties inside and across runs, like tracks gathered one after another.
std::vector<int> runs (int count, int length, unsigned seed)
{
    // A fixed seed and plain modulo give the same data on every platform, since the standard fixes
    // the numbers of mt19937 but not those of its distributions.
    std::mt19937 random (seed);
    std::vector<int> keys;
    for (int r = 0; r < count; ++r)
    {
        // Starts of 0 to 4 and steps of 0 to 2 make the runs overlap and share keys. A step of 0
        // gives a tie within the run.
        int key = (int) (random() % 5);
        for (int i = 0; i < length; ++i)
        {
            keys.push_back (key);
            key += (int) (random() % 3);
        }
    }
    return keys;
}

// Keys lie between 0 and 49, so 5000 of them hold about 100 equal ones per key.
std::vector<int> shuffled (int count, unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<int> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back ((int) (random() % 50));
    return keys;
}
} // namespace

TEST (MidiEventOrder, SortingByRunsGivesTheStableSortsOrder)
{
    const std::vector<std::pair<const char*, std::vector<int>>> cases {
        { "empty", {} },
        { "one", { 3 } },
        { "in order with ties", { 1, 1, 2, 2, 2, 5 } },
        { "descending", { 5, 4, 3, 2, 1, 0 } },
        { "two runs", { 1, 3, 5, 0, 3, 5 } },
        { "three runs, one left over", { 2, 4, 1, 4, 0, 4 } },
        { "eight tracks", runs (8, 500, 1) },
        { "seven tracks", runs (7, 333, 2) },
        { "a hundred tracks", runs (100, 200, 5) },
        { "many short runs", runs (400, 3, 3) },
        { "no order at all", shuffled (5000, 4) },
    };
    // The place must stay out of this comparison, or an unstable sort would pass too.
    const auto byKey = [] (const Item& a, const Item& b) { return a.first < b.first; };
    for (const auto& [name, keys] : cases)
    {
        auto expected = items (keys);
        std::stable_sort (expected.begin(), expected.end(), byKey);
        auto actual = items (keys);
        MidiEventOrder::stableSortRuns (actual, byKey);
        // Comparing pairs includes the place: of 1 3 5 0 3 5, the two threes must come out as (3,
        // 1) and (3, 4).
        EXPECT_EQ (actual, expected) << name;
    }
}

TEST (MidiEventOrder, SortByTimeOrdersOnlyASequenceOutOfOrder)
{
    juce::MidiMessageSequence sequence;
    for (const double time : { 0.0, 10.0, 10.0, 20.0 })
        sequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (time));
    const auto* second = sequence.getEventPointer (1);
    MidiEventOrder::sortByTime (sequence);
    EXPECT_EQ (sequence.getEventPointer (1), second);

    // Moved out of order by a transform: the sequence's own stable sort puts it back.
    sequence.getEventPointer (3)->message.setTimeStamp (5.0);
    const auto* moved = sequence.getEventPointer (3);
    MidiEventOrder::sortByTime (sequence);
    EXPECT_EQ (sequence.getEventPointer (1), moved);
    // The new time of 5 falls between 0 and 10, so the last event moves to index 1 and the two at
    // 10 shift up without swapping.
    EXPECT_EQ (sequence.getEventPointer (2), second);
    for (int i = 1; i < sequence.getNumEvents(); ++i)
        EXPECT_LE (sequence.getEventTime (i - 1), sequence.getEventTime (i));
}
