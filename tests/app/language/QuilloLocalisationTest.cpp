/*
 * Checks the translation tables themselves and then what installing one does to juce::translate.
 * The fixture hands over the resource lookup before a test and drops both the mappings and the
 * lookup afterwards, since both outlive a single test. Window tests store a preference through
 * QuilloSettings first and then call installForWindow, which takes no argument and picks the
 * preference up itself; installForLanguage takes a code directly.
 */
#include "app/language/QuilloLocalisation.h"

#include "app/language/QuilloLanguage.h"
#include "app/legacy/LegacyMigration.h"
#include "app/settings/QuilloSettings.h"
#include "app/update/UpdateChecker.h"
#include "tests/app/language/ScopedLocale.h"

#include <QuilloBinaryData.h>
#include <gtest/gtest.h>

#include <set>

using quillo::test::ScopedLocale;

namespace
{
// Every test starts with the built-in tables handed over and English shown.
class QuilloLocalisationTest : public ::testing::Test
{
protected:
    void SetUp() override { QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource); }

    void TearDown() override
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        QuilloLocalisation::setBuiltInTables (nullptr);
    }
};

// The English keys of a table, in file order.
std::vector<juce::String> keysOf (const juce::String& table)
{
    // A line such as "no connection" = "keine Verbindung" yields no connection: the text after the
    // first quote, cut at the quote, equals sign and quote in between. Header lines start without
    // a quote and are passed over.
    std::vector<juce::String> keys;
    juce::StringArray lines;
    lines.addLines (table);
    for (const auto& line : lines)
        if (line.startsWithChar ('"'))
            keys.push_back (line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\" = \"", false, false));
    return keys;
}

juce::String lineStartingWith (const juce::String& table, const juce::String& start)
{
    juce::StringArray lines;
    lines.addLines (table);
    for (const auto& line : lines)
        if (line.startsWith (start))
            return line;
    // An empty result makes a missing header fail the comparison with its expected line.
    return {};
}
} // namespace

TEST_F (QuilloLocalisationTest, TenTablesWithTheirLanguageLinesAndOneSetOfKeys)
{
    const std::map<juce::String, std::pair<juce::String, juce::String>> expected {
        { "de", { "German", "de at ch" } },  { "es", { "Spanish", "es mx ar" } }, { "fr", { "French", "fr be ch" } },
        { "it", { "Italian", "it" } },       { "nl", { "Dutch", "nl" } },         { "pl", { "Polish", "pl" } },
        { "pt", { "Portuguese (Brazil)", "br" } }, { "ja", { "Japanese", "jp" } }, { "ru", { "Russian", "ru" } },
        { "uk", { "Ukrainian", "ua" } },
    };
    ASSERT_EQ (QuilloLanguage::supportedCodes().size(), 10);

    // German is the yardstick: equal key lists in the same order for the others mean that a check
    // on one table's keys holds for all ten.
    const auto reference = keysOf (QuilloLocalisation::builtInTable ("de"));
    ASSERT_FALSE (reference.empty());
    EXPECT_EQ (std::set<juce::String> (reference.begin(), reference.end()).size(), reference.size()) << "a key twice";

    for (const auto& code : QuilloLanguage::supportedCodes())
    {
        const auto table = QuilloLocalisation::builtInTable (code);
        ASSERT_TRUE (table.isNotEmpty()) << code;
        EXPECT_TRUE (table.startsWith ("#")) << code;
        EXPECT_EQ (lineStartingWith (table, "language:"), "language: " + expected.at (code).first) << code;
        EXPECT_EQ (lineStartingWith (table, "countries:"), "countries: " + expected.at (code).second) << code;
        EXPECT_EQ (keysOf (table), reference) << code;

        // Every entry parses.
        const juce::LocalisedStrings parsed (table, true);
        // A line that does not parse, or a key that differs from another only in case, would make
        // this count fall short, as the parse ignores case.
        EXPECT_EQ (parsed.getMappings().size(), (int) reference.size()) << code;
    }
    EXPECT_TRUE (QuilloLocalisation::builtInTable ("en").isEmpty());
    EXPECT_TRUE (QuilloLocalisation::builtInTable ("xx").isEmpty());
}

TEST_F (QuilloLocalisationTest, TheTablesHoldTheUserVisibleTextsOfTheServices)
{
    juce::StringArray texts { UpdateChecker::couldNotConnect, UpdateChecker::emptyResponse, UpdateChecker::invalidResponse,
                              UpdateChecker::invalidVersion, "no connection" };
    // Walking the enum by number needs its values to stay contiguous, with Database first and
    // DrumMappings last; an item outside that span would go unchecked.
    for (int item = (int) LegacyMigration::Item::Database; item <= (int) LegacyMigration::Item::DrumMappings; ++item)
        texts.add (LegacyMigration::itemName ((LegacyMigration::Item) item));

    const auto keys = keysOf (QuilloLocalisation::builtInTable ("ja"));
    for (const auto& text : texts)
        EXPECT_NE (std::find (keys.begin(), keys.end(), text), keys.end()) << text;
}

TEST_F (QuilloLocalisationTest, TheWindowShowsTheResolvedLanguageAndEnglishClearsIt)
{
    const ScopedLocale german ("de");
    QuilloSettings settings;

    settings.setUiLanguage ("auto");
    QuilloLocalisation::installForWindow();
    EXPECT_EQ (juce::translate ("no connection"), "keine Verbindung");
    EXPECT_EQ (juce::translate ("NO CONNECTION"), "keine Verbindung") << "keys match ignoring case";
    EXPECT_EQ (juce::translate ("a text without an entry"), "a text without an entry");

    settings.setUiLanguage ("fr");
    QuilloLocalisation::installForWindow();
    EXPECT_EQ (juce::translate ("no connection"), "pas de connexion");

    settings.setUiLanguage ("en");
    QuilloLocalisation::installForWindow();
    // English is shown by having no mappings at all, as it has no table; translate then hands the
    // text back.
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (juce::translate ("no connection"), "no connection");
}

TEST_F (QuilloLocalisationTest, TheWindowMakesItsLanguageTheActiveOne)
{
    // Both tests that call installForWindow finish on "en", and this expectation leans on that
    // when they share a process.
    EXPECT_EQ (QuilloLocalisation::activeUiLanguage(), "en") << "before any window";
    QuilloLocalisation::installForLanguage ("de");
    EXPECT_EQ (QuilloLocalisation::activeUiLanguage(), "en") << "only a window sets it";

    QuilloSettings settings;
    settings.setUiLanguage ("ja");
    QuilloLocalisation::installForWindow();
    EXPECT_EQ (QuilloLocalisation::activeUiLanguage(), "ja");
    settings.setUiLanguage ("en");
    QuilloLocalisation::installForWindow();
    EXPECT_EQ (QuilloLocalisation::activeUiLanguage(), "en");
}

TEST_F (QuilloLocalisationTest, AnEmptyTableKeepsTheMappingsInstalled)
{
    QuilloLocalisation::installForLanguage ("pt");
    // The bytes c3 a3 are one letter in UTF-8, so fromUTF8 is needed; a plain char literal is
    // taken as ASCII by juce::String.
    EXPECT_EQ (juce::translate ("no connection"), juce::String::fromUTF8 ("sem conex\xc3\xa3o"));

    QuilloLocalisation::installFromTranslation ({});
    EXPECT_EQ (juce::translate ("no connection"), juce::String::fromUTF8 ("sem conex\xc3\xa3o"));

    // Without the tables a language cannot be shown; what was installed stays.
    QuilloLocalisation::setBuiltInTables (nullptr);
    // Russian has a table, so only the missing lookup keeps it from replacing the Portuguese text.
    QuilloLocalisation::installForLanguage ("ru");
    EXPECT_EQ (juce::translate ("no connection"), juce::String::fromUTF8 ("sem conex\xc3\xa3o"));
}
