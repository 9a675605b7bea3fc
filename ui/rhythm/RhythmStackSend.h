#pragma once

#include "core/rhythm/RhythmStyleFamily.h"

#include <juce_core/juce_core.h>

// Sending a rhythm result to the MidiStack: a companion-part result goes to the
// grid as one file per accompaniment line. Message thread.
namespace RhythmStackSend
{
// The companion's channel events and every meta and system-exclusive event of the
// result file, as one track in the result's time format, written into the folder
// as "<result name> <companion id>.mid". Empty when it cannot be read or written.
juce::File writeCompanionPart (const juce::File& resultFile, const RhythmCompanion& companion, const juce::File& folder);

// The status line of a companion send; placements joined by ", ".
juce::String companionSendStatus (const juce::StringArray& placements, bool didNotFit, bool failed);
} // namespace RhythmStackSend
