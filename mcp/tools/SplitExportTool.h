#pragma once

#include <juce_core/juce_core.h>

// split_export: MIDI files split by channel, drum note or voice, each part published
// into the caller's folder (or only listed in a dry run). Request thread.
namespace quillo::mcp
{
juce::var toolSplitExport (const juce::var& arguments);
} // namespace quillo::mcp
