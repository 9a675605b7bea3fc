#pragma once

#include <juce_core/juce_core.h>

namespace quillo::bench
{
// A data folder of the benchmark's own (XDG_DATA_HOME), so no user's registry is touched.
juce::File makeBenchDataHome();

// A one-channel file of `count` notes `spacingTicks` apart, each 0.8 of that long, at 480 ticks per quarter,
// pitches stepping by `pitchStep` from `firstOffset` over five octaves from C2, written with
// JUCE's writer.
juce::File writeNoteRun (const juce::File& target, int count, double spacingTicks, int pitchStep, int firstOffset = 0);
} // namespace quillo::bench
