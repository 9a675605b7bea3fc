/*
 * Matches a preference or the system locale against one fixed list of codes and falls back to
 * "en", which is not in that list.
 */
#include "app/language/QuilloLanguage.h"

#include "app/platform/LocaleLanguage.h"

namespace QuilloLanguage
{
const juce::StringArray& supportedCodes()
{
    static const juce::StringArray codes { "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" };
    return codes;
}

juce::String resolve (const juce::String& preference)
{
    if (preference != "auto")
        return clampPreference (preference);

    const auto locale = quillo::platform::localeLanguageCode();
    // Matching by prefix lets a locale such as "DE-at" find "de", and the list's own spelling is
    // returned.
    for (const auto& code : supportedCodes())
        if (locale.startsWithIgnoreCase (code))
            return code;
    return "en";
}

juce::String clampPreference (const juce::String& preference)
{
    return supportedCodes().contains (preference, false) ? preference : juce::String ("en");
}

juce::String osSlug()
{
    const auto code = quillo::platform::localeLanguageCode().toLowerCase().trim();
    const auto length = code.length();
    // The length test also rejects an empty code, which containsOnly alone would accept.
    if (length >= 2 && length <= 3 && code.containsOnly ("abcdefghijklmnopqrstuvwxyz"))
        return code;
    return "unknown";
}
} // namespace QuilloLanguage
