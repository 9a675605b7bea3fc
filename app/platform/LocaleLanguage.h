#pragma once

#include <juce_core/juce_core.h>

// The language of the user's current locale, as the interface language and the
// usage metrics need it. Any thread.
namespace quillo::platform
{
// The current locale's language code ("de" for "de_AT.UTF-8"): from the first of
// LC_ALL, LC_MESSAGES, LANG and LANGUAGE that names a language; empty when none
// does ("C", "POSIX", nothing set).
juce::String localeLanguageCode();

// The language part of a locale name: up to the first "_", "-", "." or "@";
// empty for "C" and "POSIX".
juce::String languageOfLocaleName (const juce::String& localeName);

// Replaces the reader behind localeLanguageCode (tests inject a locale this way);
// nullptr restores the reader of the environment.
using LocaleLanguageReader = juce::String (*)();
void setLocaleLanguageReader (LocaleLanguageReader reader);
} // namespace quillo::platform
