/*
 * Sorts gathered messages through pointers, so only pointers move until each message is copied
 * into the target. Both entry points end in the same check, which sorts the target only if it
 * finds a time running backwards.
 */
#include "core/midi/MidiEventOrder.h"

namespace MidiEventOrder
{
void appendInTimeOrder (std::vector<juce::MidiMessage> events, juce::MidiMessageSequence& target)
{
    std::vector<const juce::MidiMessage*> order;
    order.reserve (events.size());
    for (const auto& m : events)
        order.push_back (&m);
    // The pointers refer to this function's own events, which live until the call returns.
    appendInTimeOrder (std::move (order), target);
}

void appendInTimeOrder (std::vector<const juce::MidiMessage*> events, juce::MidiMessageSequence& target)
{
    // Sorted first, so each insertion lands at the end instead of searching back.
    stableSortRuns (events, [] (const juce::MidiMessage* a, const juce::MidiMessage* b) { return a->getTimeStamp() < b->getTimeStamp(); });
    for (const auto* m : events)
        target.addEvent (*m);
    // Covers a target that already held events before the call.
    sortByTime (target);
}

void sortByTime (juce::MidiMessageSequence& sequence)
{
    const auto n = sequence.getNumEvents();
    for (int i = 1; i < n; ++i)
        if (sequence.getEventTime (i) < sequence.getEventTime (i - 1))
        {
            sequence.sort();
            return;
        }
}
} // namespace MidiEventOrder
