/*
 * Finds the time of the last channel event in a MIDI sequence, so that late meta events and
 * damaged time stamps do not stretch the content.
 */
#include "core/rhythm/MidiContentDuration.h"

#include <cmath>

namespace
{
// Beyond this a time stamp is taken as damage rather than content.
constexpr double latestPlausibleTime = 1000000000.0;
} // namespace

bool MidiContentDuration::isChannelEvent (const juce::MidiMessage& message)
{
    return message.isNoteOnOrOff() || message.isAftertouch() || message.isController() || message.isProgramChange()
           || message.isChannelPressure() || message.isPitchWheel();
}

double MidiContentDuration::getSoundingEndTime (const juce::MidiMessageSequence& sequence)
{
    // Events are held in time order, so walking back from the end makes the first acceptable event
    // the latest one.
    for (int i = sequence.getNumEvents(); --i >= 0;)
    {
        const auto& message = sequence.getEventPointer (i)->message;
        const auto time = message.getTimeStamp();
        if (isChannelEvent (message) && (time == 0.0 || (std::isfinite (time) && time > 0.0 && time <= latestPlausibleTime)))
            return time;
    }
    return 0.0;
}
