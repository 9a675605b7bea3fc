/*
 * Checks how rename settings are read from and written to JSON. The reader takes each field by
 * itself: a value of the wrong type or out of range leaves that field at its default and does not
 * spoil the others. Writing, reading and writing again must give the same text. The last test
 * covers a larger stored state that holds one settings object per card, from which a changed copy
 * is made.
 */
#include "core/rename/RenameSettingsJson.h"

#include <gtest/gtest.h>

using namespace QuilloRename;

namespace
{
// The value is pasted in as raw JSON, so a string has to bring its own quotes: 4 is a number, "4"
// in quotes is text. All other fields are absent and keep their defaults.
RenameSettings readOne (const char* key, const char* jsonValue)
{
    return settingsFromVar (juce::JSON::parse (juce::String ("{\"") + key + "\": " + jsonValue + "}"));
}
} // namespace

TEST (RenameSettingsJson, NumbersAreTakenOnlyInsideTheirRange)
{
    struct Case
    {
        const char* key;
        const char* value;
        // A pointer to member lets one table check several fields.
        std::int32_t RenameSettings::*field;
        std::int32_t expected;
    };
    // A number out of range is refused, not pulled to the nearest limit: 7 digits gives the
    // default 3, not 6. The range is checked before the fraction is cut off, so 5.9 becomes 5 but
    // 6.5 is refused, although cutting it first would give a valid 6. The last row does not fit
    // into 32 bits and has to be refused before it is narrowed.
    const Case cases[] = {
        { "numberingDigits", "7", &RenameSettings::numberingDigits, 3 },
        { "numberingDigits", "5.9", &RenameSettings::numberingDigits, 5 },
        { "numberingDigits", "6.5", &RenameSettings::numberingDigits, 3 },
        { "numberingDigits", "\"4\"", &RenameSettings::numberingDigits, 3 },
        { "numberingDigits", "0", &RenameSettings::numberingDigits, 0 },
        { "numberingStep", "0", &RenameSettings::numberingStep, 1 },
        { "numberingStep", "9999", &RenameSettings::numberingStep, 9999 },
        { "numberingStart", "-1", &RenameSettings::numberingStart, 1 },
        { "firstN", "10000", &RenameSettings::firstN, 0 },
        { "insertAt", "12", &RenameSettings::insertAt, 12 },
        { "lastN", "99999999999", &RenameSettings::lastN, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readOne (c.key, c.value).*c.field, c.expected) << c.key << " = " << c.value;
}

TEST (RenameSettingsJson, WrongTypesKeepDefaults)
{
    // useBpm is on and useGenre off by default, so these two lines show that a number is ignored
    // in both directions.
    EXPECT_TRUE (readOne ("useBpm", "0").useBpm) << "a number is no boolean";
    EXPECT_FALSE (readOne ("useGenre", "1").useGenre);
    EXPECT_FALSE (readOne ("useBpm", "false").useBpm);
    EXPECT_EQ (readOne ("separator", "5").separator, "_");
    EXPECT_EQ (readOne ("separator", "\"\"").separator, "") << "an empty string stays empty";
    EXPECT_EQ (readOne ("card", "\"OneName\"").card, RenameCard::fileInfo) << "card names are case-sensitive";
    EXPECT_EQ (readOne ("card", "\"custom\"").card, RenameCard::custom);
    EXPECT_EQ (readOne ("moveNumberMode", "\"leadingNumberToBack\"").moveNumberMode, MoveNumberMode::leadingNumberToBack);
    // Modes are stored by name; a number is not taken as the enum value.
    EXPECT_EQ (readOne ("moveNumberMode", "1").moveNumberMode, MoveNumberMode::numberAtEnd);
    // A value that is no object at all gives the full set of defaults.
    EXPECT_EQ (settingsFromVar (juce::var ("text")).numberingDigits, 3);
    EXPECT_EQ (settingsFromVar (juce::JSON::parse ("[1, 2]")).infoOrder, defaultInfoOrder());
}

TEST (RenameSettingsJson, InfoOrderIsRepaired)
{
    // Key and bpm come first as listed. The second "key", the unknown "tempo", the wrongly cased
    // "Type" and the number 3 are dropped, and the missing parts follow in default order, so each
    // part appears exactly once.
    const std::vector<InfoPart> expected { InfoPart::key,  InfoPart::bpm,  InfoPart::stem,  InfoPart::oldName,
                                           InfoPart::type, InfoPart::bars, InfoPart::genre, InfoPart::folder };
    EXPECT_EQ (readOne ("infoOrder", R"(["key", "bpm", "key", "tempo", "Type", 3])").infoOrder, expected);
    EXPECT_EQ (readOne ("infoOrder", "\"key\"").infoOrder, defaultInfoOrder());
}

TEST (RenameSettingsJson, RoundTripsEveryField)
{
    // A field lost on the way comes back as its default, so only fields with another value here
    // can reveal a loss. Give a new setting such a value too.
    auto settings = RenameSettings::oneNameDefaults (juce::String::fromUTF8 ("Idées"));
    settings.infoOrder = { InfoPart::folder, InfoPart::key, InfoPart::stem, InfoPart::oldName,
                           InfoPart::type, InfoPart::bpm, InfoPart::bars, InfoPart::genre };
    settings.writeUnsure = true;
    settings.separator = " ";
    settings.replaceEnabled = true;
    settings.find = "a";
    settings.with = "b";
    settings.firstN = 4;
    settings.moveNumberMode = MoveNumberMode::leadingNumberToBack;
    settings.insertAt = 17;
    settings.numberingDigits = 6;
    settings.wordStem = "stem";
    const auto stored = settingsToVar (settings);

    auto* object = stored.getDynamicObject();
    // Must be an ASSERT, since the pointer is used right below.
    ASSERT_NE (object, nullptr);
    // Properties keep the order in which they were set, so the first and last names check the
    // order of writing.
    EXPECT_EQ (object->getProperties().getName (0).toString(), "card");
    EXPECT_EQ (object->getProperties().getName (object->getProperties().size() - 1).toString(), "oneName");
    EXPECT_TRUE (object->getProperty ("firstN").isInt());
    EXPECT_EQ (object->getProperty ("card").toString(), "oneName");

    const auto back = settingsToVar (settingsFromVar (juce::JSON::parse (juce::JSON::toString (stored))));
    EXPECT_EQ (juce::JSON::toString (back), juce::JSON::toString (stored));
}

TEST (RenameSettingsJson, FileInfoWithoutOldNameKeepsTheRest)
{
    auto custom = RenameSettings::customFrom (RenameSettings::fileInfoDefaults());
    custom.prefix = "keep";
    // The object is reference counted and belongs to the var from the next line on, so it is not
    // deleted here; the raw pointer is only used to fill it.
    auto* state = new juce::DynamicObject();
    juce::var stored (state);
    state->setProperty ("card", "custom");
    state->setProperty ("plainCard", "oneName");
    state->setProperty ("smart", settingsToVar (RenameSettings::fileInfoDefaults()));
    state->setProperty ("custom", settingsToVar (custom));
    state->setProperty ("rulesTouched", true);
    state->setProperty ("leftWidth", 321);

    const auto offered = withFileInfoWithoutOldName (stored);
    EXPECT_EQ (offered.getProperty ("card", {}).toString(), "fileInfo");
    EXPECT_EQ (offered.getProperty ("plainCard", {}).toString(), "oneName");
    EXPECT_TRUE ((bool) offered.getProperty ("rulesTouched", false));
    EXPECT_EQ ((int) offered.getProperty ("leftWidth", 0), 321);
    EXPECT_EQ (settingsFromVar (offered.getProperty ("custom", {})).prefix, "keep");
    const auto smart = settingsFromVar (offered.getProperty ("smart", {}));
    EXPECT_FALSE (smart.keepOldName);
    // Plain settings have numbering off, so this shows that the stored file-info settings were
    // kept and only the old name was switched off.
    EXPECT_TRUE (smart.numberingEnabled);
    // Copying a var that holds an object shares the object, so a plain copy followed by an edit
    // would also change the stored state.
    EXPECT_TRUE (settingsFromVar (stored.getProperty ("smart", {})).keepOldName) << "the stored state is not changed";

    // Even an empty var yields a state with usable file-info settings.
    EXPECT_FALSE (settingsFromVar (withFileInfoWithoutOldName ({}).getProperty ("smart", {})).keepOldName);
}
