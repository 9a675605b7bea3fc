/*
 * Feeds tables of inputs through the language choice: a preference of "auto" takes the injected
 * system locale, an explicit preference must be an exact code, and whatever is not supported ends
 * as English.
 */
#include "app/language/QuilloLanguage.h"

#include "tests/app/language/ScopedLocale.h"

#include <gtest/gtest.h>

using quillo::test::ScopedLocale;

TEST (QuilloLanguage, AutoFollowsTheSystemLocale)
{
    const std::pair<const char*, const char*> cases[] = {
        { "de", "de" }, { "DE", "de" }, { "pt", "pt" }, { "ja", "ja" }, { "uk", "uk" },
        { "zh", "en" }, { "en", "en" }, { "", "en" },   { "nl-BE", "nl" },
    };
    for (const auto& [locale, shown] : cases)
    {
        const ScopedLocale scoped (locale);
        EXPECT_EQ (QuilloLanguage::resolve ("auto"), shown) << locale;
    }
}

TEST (QuilloLanguage, AnExplicitPreferenceIgnoresTheSystemAndMustMatchExactly)
{
    // German is injected so that a wrong fall back to the system would show: "FR" has to give
    // "en", not "de".
    const ScopedLocale german ("de");
    const std::pair<const char*, const char*> cases[] = {
        { "fr", "fr" }, { "uk", "uk" }, { "en", "en" }, { "FR", "en" }, { "Auto", "en" },
        { "", "en" },   { "klingon", "en" },
    };
    for (const auto& [preference, shown] : cases)
        EXPECT_EQ (QuilloLanguage::resolve (preference), shown) << preference;

    EXPECT_EQ (QuilloLanguage::clampPreference ("auto"), "en");
    EXPECT_EQ (QuilloLanguage::clampPreference ("it"), "it");
}

TEST (QuilloLanguage, TheSystemSlugIsTwoOrThreeLettersOrUnknown)
{
    // Unlike resolve, which turns "nl-BE" into "nl", the slug rejects a region: "de-AT" is
    // "unknown". Spaces and capitals are tidied first, so " EN " passes as "en".
    const std::pair<const char*, const char*> cases[] = {
        { "de", "de" }, { "fil", "fil" }, { " EN ", "en" }, { "", "unknown" },
        { "de-AT", "unknown" }, { "zh-Hans", "unknown" }, { "e1", "unknown" }, { "d", "unknown" }, { "abcd", "unknown" },
    };
    for (const auto& [locale, slug] : cases)
    {
        const ScopedLocale scoped (locale);
        EXPECT_EQ (QuilloLanguage::osSlug(), slug) << locale;
    }
}
