#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// The lines of "corrupted.log" without their time stamps, oldest first.
juce::StringArray corruptedLogMessages();
juce::File corruptedLogFile();

// "Corrupted MIDI file: <path> - Reason: <reason>", as the log holds it.
juce::String corruptedLine (const juce::String& path, const juce::String& reason);
} // namespace quillo::test
