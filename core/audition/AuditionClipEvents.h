#pragma once

#include "core/audition/AuditionClip.h"

#include <array>
#include <vector>

// Channel and program adjustments that callers make to a clip's events, or to
// its sequence, before publishing it. Stateless; message thread and workers.
struct AuditionClipEvents
{
    // Channel messages move to the channel (limited to 1..16); program changes
    // and bank selects go; messages without a channel stay as they are.
    static void forceEventsToChannel (std::vector<AuditionEvent>& events, int channel);
    static void forceEventsToDrumChannel (std::vector<AuditionEvent>& events);

    // Every melodic channel that plays notes gets the one program (0..127; other
    // values change nothing): the channels' own programs and bank selects go and
    // one program change per channel leads the list. Channel 10 is left alone.
    static void setEventsToProgram (std::vector<AuditionEvent>& events, int program);
};

// Programs per channel (index 0 = channel 1; negative or above 127 = leave the
// channel alone): each given channel loses its own program changes and bank
// selects and gets one program change at time 0. The sequence ends sorted with
// its note pairs matched.
void injectChannelPrograms (juce::MidiMessageSequence& sequence, const std::array<int, 16>& programs);
