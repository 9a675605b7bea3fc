/*
 * Rewrites the channels and programs of a clip before it plays, either in its finished event list
 * or in the MIDI sequence it is built from. Each function drops the old program changes and bank
 * selects of the channels it treats, so that none of them can override the new setting. The list
 * functions keep the order of the remaining events; the sequence function sorts again and pairs
 * the notes anew.
 */
#include "core/audition/AuditionClipEvents.h"

#include "core/midi/MidiChannelUtils.h"
#include "core/midi/MidiEventOrder.h"

#include <algorithm>

namespace
{
constexpr int drumChannel = 10;
} // namespace

void AuditionClipEvents::forceEventsToChannel (std::vector<AuditionEvent>& events, int channel)
{
    const int target = std::clamp (channel, 1, 16);
    // Goes before the move: programs from several channels would otherwise all land on the one
    // target channel, the last one winning.
    std::erase_if (events, [] (const AuditionEvent& e) { return e.message.getChannel() > 0 && MidiChannelUtils::isProgramOrBankSelect (e.message); });
    for (auto& e : events)
        if (e.message.getChannel() > 0)
            e.message.setChannel (target);
}

void AuditionClipEvents::forceEventsToDrumChannel (std::vector<AuditionEvent>& events)
{
    forceEventsToChannel (events, drumChannel);
}

void AuditionClipEvents::setEventsToProgram (std::vector<AuditionEvent>& events, int program)
{
    if (program < 0 || program > 127)
        return;

    // 17 entries let channels 1..16 index directly; entry 0 stays unused.
    std::array<bool, 17> used {};
    std::vector<AuditionEvent> kept;
    kept.reserve (events.size() + 16);
    for (auto& e : events)
    {
        const int channel = e.message.getChannel();
        if (channel == 0 || channel == drumChannel)
        {
            kept.push_back (std::move (e));
            continue;
        }
        if (e.message.isNoteOnOrOff())
            used[(size_t) channel] = true;
        if (! MidiChannelUtils::isProgramOrBankSelect (e.message))
            kept.push_back (std::move (e));
    }

    std::vector<AuditionEvent> result;
    result.reserve (kept.size() + 16);
    // Leading the list at beat 0 puts each program ahead of notes that also start at 0.
    for (int channel = 1; channel <= 16; ++channel)
        if (used[(size_t) channel])
            result.push_back ({ 0.0, juce::MidiMessage::programChange (channel, program) });
    std::move (kept.begin(), kept.end(), std::back_inserter (result));
    events = std::move (result);
}

void injectChannelPrograms (juce::MidiMessageSequence& sequence, const std::array<int, 16>& programs)
{
    for (int channel = 1; channel <= 16; ++channel)
    {
        const int program = programs[(size_t) channel - 1];
        if (program < 0 || program > 127)
            continue;
        // Backwards, because a deletion shifts the indexes of the events after it.
        for (int i = sequence.getNumEvents(); --i >= 0;)
        {
            const auto& message = sequence.getEventPointer (i)->message;
            if (message.getChannel() == channel && MidiChannelUtils::isProgramOrBankSelect (message))
                sequence.deleteEvent (i, false);
        }
        sequence.addEvent (juce::MidiMessage::programChange (channel, program));
    }
    // Added at time 0 after the events there, so a sorted sequence stays sorted.
    MidiEventOrder::sortByTime (sequence);
    sequence.updateMatchedPairs();
}
