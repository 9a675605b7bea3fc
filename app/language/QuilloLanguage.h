#pragma once

#include <juce_core/juce_core.h>

// The interface language: the user's preference ("auto", "en" or one of the ten
// codes) turned into the language shown, and the system's language as a short
// tag for the usage metrics. Stateless; any thread.
namespace QuilloLanguage
{
// "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk": the languages with
// a built-in table, in the order every rule tests them.
const juce::StringArray& supportedCodes();

// The code to show: the clamped preference, or for exactly "auto" the first code
// the system locale's language starts with (ignoring case), else "en".
juce::String resolve (const juce::String& preference);

// The preference when it is exactly one of the ten codes, else "en".
juce::String clampPreference (const juce::String& preference);

// The system's language code in lower case when it is two or three letters a-z,
// else "unknown".
juce::String osSlug();
} // namespace QuilloLanguage
