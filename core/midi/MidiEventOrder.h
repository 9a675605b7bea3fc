#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// Gathered events into a sequence in time order; equal times keep the order in
// which they were gathered (track order, then order inside the track). Pure; any thread.
namespace MidiEventOrder
{
// std::stable_sort's result, found faster for what MIDI gathers: items already in
// order cost one pass, and a few sorted runs (one per track) are merged in turn.
template <typename T, typename Less>
void stableSortRuns (std::vector<T>& items, Less less)
{
    std::vector<size_t> starts { 0 };
    for (size_t i = 1; i < items.size(); ++i)
        if (less (items[i], items[i - 1]))
            starts.push_back (i);
    if (starts.size() == 1)
        return;
    // Many short runs: merging them run by run would cost more than sorting.
    if (starts.size() > 64 && starts.size() * 16 > items.size())
    {
        std::stable_sort (items.begin(), items.end(), less);
        return;
    }
    starts.push_back (items.size());
    while (starts.size() > 2)
    {
        // Neighbouring runs only, the earlier one first: equal items keep their order.
        std::vector<size_t> merged { 0 };
        size_t k = 0;
        for (; k + 2 < starts.size(); k += 2)
        {
            const auto begin = items.begin();
            std::inplace_merge (begin + (std::ptrdiff_t) starts[k], begin + (std::ptrdiff_t) starts[k + 1],
                                begin + (std::ptrdiff_t) starts[k + 2], less);
            merged.push_back (starts[k + 2]);
        }
        if (k + 1 < starts.size()) // an odd run out waits for the next round
            merged.push_back (starts.back());
        starts = std::move (merged);
    }
}

void appendInTimeOrder (std::vector<juce::MidiMessage> events, juce::MidiMessageSequence& target);
// The same for events that stay where they are (a parsed file's tracks).
void appendInTimeOrder (std::vector<const juce::MidiMessage*> events, juce::MidiMessageSequence& target);

// The sequence's own stable sort by time, skipped when it is in order already.
void sortByTime (juce::MidiMessageSequence& sequence);
} // namespace MidiEventOrder
