#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::master
{
// The usage-metrics key of the host the framework detected ("ableton_live",
// "logic", ..., "unknown"). Any thread.
juce::String hostKeyOf (const juce::PluginHostType& host);
} // namespace quillo::master
