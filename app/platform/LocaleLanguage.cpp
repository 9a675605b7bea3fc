/*
 * Finds the user's language by trying locale variables in order and cutting each value down to its
 * language part, unless a replacement reader is set, which then answers alone.
 */
#include "app/platform/LocaleLanguage.h"

#include "app/text/Utf8Text.h"

#include <atomic>
#include <cstdlib>

namespace quillo::platform
{
namespace
{
    // The first variable that names a language wins; LANGUAGE may hold a
    // list ("de:en"), of which the first entry counts.
    juce::String languageFromEnvironment()
    {
        for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE" })
        {
            const char* value = std::getenv (variable);
            if (value == nullptr)
                continue;
            const auto first = text::decodeUtf8Replacing (value).upToFirstOccurrenceOf (":", false, false);
            // A variable set to "C" does not end the search: with LC_ALL=C and LANG=de_DE the
            // result is "de".
            if (auto language = languageOfLocaleName (first); language.isNotEmpty())
                return language;
        }
        return {};
    }

    // Null stands for the environment.
    std::atomic<LocaleLanguageReader> reader { nullptr };
} // namespace

juce::String languageOfLocaleName (const juce::String& localeName)
{
    const auto name = localeName.trim();
    const auto end = name.indexOfAnyOf ("_-.@");
    const auto language = end < 0 ? name : name.substring (0, end);
    // Tested after the cut, so "C.UTF-8" becomes "C" and also gives an empty result.
    if (language == "C" || language == "POSIX")
        return {};
    return language;
}

juce::String localeLanguageCode()
{
    if (const auto injected = reader.load())
        return injected();
    return languageFromEnvironment();
}

void setLocaleLanguageReader (LocaleLanguageReader newReader)
{
    reader.store (newReader);
}
} // namespace quillo::platform
