#include "core/midi/MidiEventOrder.h"

#include <algorithm>

namespace MidiEventOrder
{
void appendInTimeOrder (std::vector<juce::MidiMessage> events, juce::MidiMessageSequence& target)
{
    // Sorted first, so each insertion lands at the end instead of searching back.
    std::stable_sort (events.begin(), events.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); });
    for (const auto& m : events)
        target.addEvent (m);
    target.sort();
}
} // namespace MidiEventOrder
