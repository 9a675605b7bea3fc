/*
 * Covers the two steps of finding the user's language: cutting a locale name down to its language
 * part, and choosing which environment variable supplies the name. Both give an empty string when
 * no language is named.
 */
#include "app/platform/LocaleLanguage.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using quillo::test::ScopedEnv;

TEST (LocaleLanguage, TheLanguagePartOfALocaleName)
{
    // The language ends at the first separator, here `_`, `-` or `.`, and outer spaces are
    // dropped. C and POSIX name no language, with or without an encoding.
    const std::pair<const char*, const char*> cases[] = {
        { "de_DE.UTF-8", "de" }, { "pt_PT", "pt" },   { "ja_JP.eucJP@x", "ja" }, { "fr", "fr" },
        { "zh-Hans", "zh" },     { "C", "" },         { "POSIX", "" },           { "C.UTF-8", "" },
        { "", "" },              { "  es_AR ", "es" },
    };
    for (const auto& [name, language] : cases)
        EXPECT_EQ (quillo::platform::languageOfLocaleName (name), language) << name;
}

TEST (LocaleLanguage, TheFirstVariableThatNamesALanguageDecides)
{
    struct Case { const char* all; const char* messages; const char* lang; const char* language; const char* expected; };
    // The columns stand in order of precedence. An empty value or C passes the choice on: in the
    // fifth row LANG is C.UTF-8, so LANGUAGE decides, and its list "pl:en" gives the first entry.
    const Case cases[] = {
        { "de_DE.UTF-8", "fr_FR", "es_ES", "it", "de" },
        { nullptr, "fr_FR", "es_ES", "it", "fr" },
        { "", nullptr, "es_ES.UTF-8", nullptr, "es" },
        { "C", nullptr, "nl_NL", nullptr, "nl" },
        { nullptr, nullptr, "C.UTF-8", "pl:en", "pl" },
        { nullptr, nullptr, nullptr, nullptr, "" },
    };
    for (const auto& c : cases)
    {
        // std::string must not be built from a null pointer, so null becomes nullopt, which also
        // keeps it apart from an empty value.
        const auto value = [] (const char* v) { return v == nullptr ? std::nullopt : std::optional<std::string> (v); };
        ScopedEnv all ("LC_ALL", value (c.all));
        ScopedEnv messages ("LC_MESSAGES", value (c.messages));
        ScopedEnv lang ("LANG", value (c.lang));
        ScopedEnv language ("LANGUAGE", value (c.language));
        EXPECT_EQ (quillo::platform::localeLanguageCode(), c.expected) << c.expected;
    }
}
