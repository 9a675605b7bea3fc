#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The environment facts the usage metrics report as "env." events. Stateless;
// any thread.
namespace UsageEnvironment
{
struct Event
{
    juce::String name;
    juce::String message;
};

// "0", "1-999", "1k-9999", "10k-99999", "100k-999999" or "1m_plus".
juce::String libraryBucket (int fileCount);
// "unknown" (negative), "0", "1", "2" or "3plus".
juce::String receiverBucket (int receiverCount);

// The events of a session start: host, architecture, the languages and, when it
// applies, the English fallback and the translated process.
std::vector<Event> sessionEvents (const juce::String& hostSlug, const juce::String& uiLanguagePreference);
} // namespace UsageEnvironment
