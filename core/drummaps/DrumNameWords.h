#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// Text splitting and word tests on drum-sound names and mapping lines, shared by
// the mapping parser, the drum-group classification and the instrument matcher.
// Pure; any thread.
namespace DrumNameWords
{
// True when a maximal run of letters and digits (any script) equals the word.
bool hasWord (const juce::String& text, const juce::String& word);

// True when the text contains any of the parts (case-sensitive substring).
bool mentionsAny (const juce::String& text, std::initializer_list<const char*> parts);

// Split at every separator; runs of separators give empty pieces.
juce::StringArray splitAtEvery (const juce::String& text, juce::juce_wchar separator);

// Split at every single space; runs of spaces give empty words.
juce::StringArray splitAtSpaces (const juce::String& text);
} // namespace DrumNameWords
