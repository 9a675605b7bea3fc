/*
 * Exercises the JSON settings store through real files in a fresh folder per case, comparing exact
 * bytes on disk. Most tests plant a file, call a getter, setter or constructor, then look at the
 * settings file, the files moved aside beside it and the log. Order matters: a settings.xml is
 * converted in the constructor, so it has to be planted first, while a damaged settings.json may
 * be planted later because it is only noticed on the next read. The last test also uses a config
 * file outside the fresh folder and has to remove it itself.
 */
#include "app/settings/QuilloSettings.h"

#include "app/paths/PathProvider.h"
#include "app/settings/SettingsFileStore.h"
#include "tests/app/AppTestSupport.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

using quillo::test::freshFolder;
using quillo::test::logLinesContaining;
using quillo::test::readBytes;
using quillo::test::writeBytes;

namespace
{
juce::Array<juce::File> quarantined (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, "settings.json*.corrupt-*");
}
} // namespace

// Getters on a missing file answer from defaults without creating it. The first setter then writes
// its own key alone, so defaults that were merely read do not end up in the file. The byte
// comparison also fixes the format: CRLF, two spaces of indent and no line break at the end.
TEST (QuilloSettings, MissingFileGivesDefaultsAndTheFirstSetterWritesOnlyItsKey)
{
    const auto folder = freshFolder ("settings-missing");
    QuilloSettings settings (folder);
    EXPECT_EQ (settings.getBrowseWindowW(), 880);
    EXPECT_EQ (settings.getPlaybackQuantization(), "beat");
    EXPECT_EQ (settings.getUsageConsent(), "unset");
    EXPECT_EQ (settings.getUiLanguage(), "auto");
    EXPECT_FALSE (settings.getSettingsFile().exists());

    settings.setTooltipsEnabled (false);
    EXPECT_EQ (readBytes (settings.getSettingsFile()), "{\r\n  \"tooltipsEnabled\": false\r\n}");
}

TEST (QuilloSettings, UnreadableFilesAreQuarantinedAndReplacedByAnEmptyObject)
{
    // parserMessage tells whether the log line has a reason after its final " - ". Empty, blank
    // and array input leaves that part empty; the other cases give a reason.
    struct Case { const char* name; std::string bytes; bool parserMessage; };
    // The 600 nested arrays are correctly closed, so their depth alone makes that file unreadable.
    // The 70,000 brackets check that very deep input ends in a quarantine too and does not exhaust
    // the stack.
    const Case cases[] = {
        { "zero bytes", "", false },
        { "blanks", "  \r\n\t ", false },
        { "array", "[1, 2]", false },
        { "null", "null", true },
        { "string", "\"text\"", true },
        { "broken", "{\"a\": ", true },
        { "70,000 brackets", std::string (70000, '['), true },
        { "a member 600 deep", "{\"a\": " + std::string (600, '[') + std::string (600, ']') + "}", true },
    };
    for (const auto& c : cases)
    {
        const auto folder = freshFolder ("settings-quarantine");
        QuilloSettings settings (folder);
        // Planted after construction, so the getter below has to read the disk again to notice it.
        // That one read returns the default, moves the file aside and leaves "{}" in its place.
        writeBytes (settings.getSettingsFile(), c.bytes);

        EXPECT_EQ (settings.getBrowseWindowW(), 880) << c.name;
        EXPECT_EQ (readBytes (settings.getSettingsFile()), "{}") << c.name;

        const auto moved = quarantined (folder);
        ASSERT_EQ (moved.size(), 1) << c.name;
        EXPECT_TRUE (moved[0].getFileName().startsWith ("settings.json.corrupt-")) << c.name;
        EXPECT_EQ (readBytes (moved[0]), c.bytes) << c.name;

        // The log can hold matching lines from earlier cases, so at least one is required and the
        // last is taken as this case's.
        const auto lines = logLinesContaining ("QuilloSettings: quarantined unreadable settings.json to " + moved[0].getFileName() + " - ");
        ASSERT_GE (lines.size(), 1) << c.name;
        EXPECT_EQ (lines[lines.size() - 1].endsWith (" - "), ! c.parserMessage) << lines[lines.size() - 1];
    }
}

// The number is passed in, which makes name clashes repeatable: with 1234 taken, " (2)" goes in
// before ".corrupt-", and with that taken too, " (3)". The function only proposes a name, so the
// test creates each file itself before asking again.
TEST (QuilloSettings, QuarantineNeverOverwritesAnEarlierQuarantinedFile)
{
    const auto folder = freshFolder ("settings-quarantine-names");
    const auto file = folder.getChildFile ("settings.json");
    EXPECT_EQ (quillo::SettingsFileStore::quarantineNameFor (file, 1234).getFileName(), "settings.json.corrupt-1234");

    writeBytes (folder.getChildFile ("settings.json.corrupt-1234"), "first");
    EXPECT_EQ (quillo::SettingsFileStore::quarantineNameFor (file, 1234).getFileName(), "settings.json (2).corrupt-1234");
    writeBytes (folder.getChildFile ("settings.json (2).corrupt-1234"), "second");
    EXPECT_EQ (quillo::SettingsFileStore::quarantineNameFor (file, 1234).getFileName(), "settings.json (3).corrupt-1234");

    // Two unreadable files in a row: both are kept.
    QuilloSettings settings (folder);
    writeBytes (file, "[1]");
    settings.loadObject();
    writeBytes (file, "[2]");
    settings.loadObject();
    // The two files planted above plus the two moved aside by the loads make four. Fewer would
    // mean that one had replaced another.
    EXPECT_EQ (quarantined (folder).size(), 4);
    EXPECT_EQ (readBytes (folder.getChildFile ("settings.json.corrupt-1234")), "first");
}

// Writing and reading treat an unreadable file differently. A write leaves it untouched and logs a
// refusal, so its bytes are not lost under new content; the move aside is left to the next read.
TEST (QuilloSettings, AWriteNeverReplacesAFileThatBecameUnreadable)
{
    const auto folder = freshFolder ("settings-refuse");
    QuilloSettings settings (folder);
    settings.setAutoPlayEnabled (true);
    // Taken while the file is still sound, so the refusal below can only come from what is on disk
    // and not from the object being written.
    const auto object = settings.loadObject();

    writeBytes (settings.getSettingsFile(), "{\"broken\": ");
    settings.writeObject (object);
    EXPECT_EQ (readBytes (settings.getSettingsFile()), "{\"broken\": ");
    // This is an absolute count, not a difference from an earlier one, so it holds only while
    // nothing before it in the same log has reported such a refusal.
    EXPECT_EQ (logLinesContaining ("QuilloSettings: refusing to overwrite unreadable settings.json - ").size(), 1);

    // The next read quarantines it.
    EXPECT_FALSE (settings.getAutoPlayEnabled());
    // The stored true went with the broken text, which is why the getter above falls back to false
    // while moving the file aside.
    EXPECT_EQ (quarantined (folder).size(), 1);
}

// A folder at the path of settings.json makes reads and writes fail without being moved aside or
// replaced. The getter still answers true after the setter was given false: a failed write must
// not leave a value that exists only in memory.
TEST (QuilloSettings, AFolderInPlaceOfTheFileGivesDefaultsAndFailedWrites)
{
    const auto folder = freshFolder ("settings-folder");
    QuilloSettings settings (folder);
    ASSERT_TRUE (settings.getSettingsFile().createDirectory());

    EXPECT_TRUE (settings.getStopPlaybackOnDrag());
    // Counted after the first getter and just before the setter, so the difference of one belongs
    // to the single failed write.
    const auto before = logLinesContaining ("QuilloSettings: failed to write settings.json").size();
    settings.setStopPlaybackOnDrag (false);
    EXPECT_TRUE (settings.getStopPlaybackOnDrag());
    EXPECT_TRUE (settings.getSettingsFile().isDirectory());
    EXPECT_EQ (logLinesContaining ("QuilloSettings: failed to write settings.json").size(), before + 1);
}

TEST (QuilloSettings, RewriteKeepsKeyOrderAndUnknownKeysAndAppendsNewKeys)
{
    const auto folder = freshFolder ("settings-rewrite");
    QuilloSettings settings (folder);
    // Keys this program does not know, such as "zeta" and "futureKey", stand between known ones,
    // so reordering or dropping any of them would show in the comparison below.
    writeBytes (settings.getSettingsFile(), R"({"zeta": 1, "futureKey": {"list": [1, "x"]}, "tooltipsEnabled": true, "name": "Zoë"})");

    settings.setTooltipsEnabled (false);
    settings.setAutoPlayEnabled (true);

    EXPECT_EQ (readBytes (settings.getSettingsFile()),
               "{\r\n"
               "  \"zeta\": 1,\r\n"
               "  \"futureKey\": {\r\n"
               "    \"list\": [\r\n"
               "      1,\r\n"
               "      \"x\"\r\n"
               "    ]\r\n"
               "  },\r\n"
               "  \"tooltipsEnabled\": false,\r\n"
               "  \"name\": \"Zo\\u00eb\",\r\n"
               "  \"autoPlayEnabled\": true\r\n"
               "}");
    // Only the settings file and the lock folder; no temporary file is left.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    EXPECT_TRUE (folder.getChildFile ("locks").isDirectory());
}

TEST (QuilloSettings, ConvertsSettingsXmlOnceWhileNoSettingsJsonExists)
{
    const char* xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                      "  <VALUE name=\"uiScaleFactor\" val=\"3\"/>\n"
                      "  <VALUE name=\"drawerHeightStep\" val=\"4\"/>\n"
                      "  <VALUE name=\"otherKey\" val=\"x\"/>\n"
                      "</PROPERTIES>\n";
    {
        // The file has to exist before the QuilloSettings object does, because the constructor
        // converts it. The checks below need no getter call first.
        const auto folder = freshFolder ("settings-xml");
        writeBytes (folder.getChildFile ("settings.xml"), xml);
        QuilloSettings settings (folder);
        // Values are limited on the way: a scale of 3 becomes 2.0 and a step of 4 becomes 1.
        // otherKey is not among the converted keys and is dropped.
        EXPECT_EQ (readBytes (settings.getSettingsFile()), "{\r\n  \"uiScaleFactor\": 2.0,\r\n  \"drawerHeightStep\": 1\r\n}");
        EXPECT_TRUE (folder.getChildFile ("settings.xml").existsAsFile());
        EXPECT_GE (logLinesContaining ("QuilloSettings: migrated settings.xml -> settings.json").size(), 1);

        // settings.xml is still there, so a second conversion would be possible. It would rebuild
        // the file from the XML values and lose this language, which is what the second instance
        // checks.
        settings.setUiLanguage ("de");
        QuilloSettings again (folder);
        EXPECT_EQ (again.getUiLanguage(), "de") << "never converted a second time";
    }
    {
        // A quarantined file beside it stops the conversion.
        const auto folder = freshFolder ("settings-xml-quarantined");
        writeBytes (folder.getChildFile ("settings.xml"), xml);
        writeBytes (folder.getChildFile ("settings.json.corrupt-99"), "[");
        // The absence of settings.json is not enough to start a conversion: a quarantined copy
        // shows that one was already in use, and old XML values must not come back in its stead.
        QuilloSettings settings (folder);
        EXPECT_FALSE (settings.getSettingsFile().exists());
    }
    {
        const auto folder = freshFolder ("settings-xml-values");
        writeBytes (folder.getChildFile ("settings.xml"), "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"big\"/>"
                                                          "<VALUE name=\"drawerHeightStep\" val=\"0\"/>"
                                                          "<VALUE name=\"drawerCollapsed\" val=\"1\"/></PROPERTIES>");
        QuilloSettings settings (folder);
        // "big" is no number and gives the default 1.0, a step of "0" stays 0, and "1" becomes the
        // JSON boolean true.
        EXPECT_EQ (readBytes (settings.getSettingsFile()),
                   "{\r\n  \"uiScaleFactor\": 1.0,\r\n  \"drawerHeightStep\": 0,\r\n  \"drawerCollapsed\": true\r\n}");
    }
}

TEST (QuilloSettings, SettingsXmlIsReadInItsXmlFormFromCheckedText)
{
    // Number parsing alone is not enough here: "1e400" overflows a double to infinity and takes
    // the default step 1, while "1e300" is finite and gives 1 because it is above 0. Converting
    // either directly to int would be undefined behaviour, so the range has to be settled first.
    const struct
    {
        const char* name;
        // A std::string, because the binary case contains zero bytes. Its explicit length is 4 + 4
        // + 14 + 4 = 26; without it the text would end at the first zero. That literal is also
        // split after "\0", since "\01" would be read as a single escape.
        std::string bytes;
        const char* expected;
    } cases[] {
        { "numbers that are not finite take the defaults",
          "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"nan\"/><VALUE name=\"drawerHeightStep\" val=\"1e400\"/></PROPERTIES>",
          "{\r\n  \"uiScaleFactor\": 1.0,\r\n  \"drawerHeightStep\": 1\r\n}" },
        { "a huge step is still a step above 0",
          "<PROPERTIES><VALUE name=\"drawerHeightStep\" val=\"1e300\"/></PROPERTIES>", "{\r\n  \"drawerHeightStep\": 1\r\n}" },
        { "bad bytes elsewhere leave the values readable",
          "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5\"/><VALUE name=\"n\xE0\" val=\"\xC3\"/></PROPERTIES>",
          "{\r\n  \"uiScaleFactor\": 1.5\r\n}" },
        // The framework's binary form was never written here: nothing in it is taken.
        { "the binary form", std::string ("PROP\x01\0\0\0uiScaleFactor\0" "1.5\0", 26), "{\r\n}" },
    };
    for (const auto& c : cases)
    {
        const auto folder = freshFolder ("settings-xml-checked");
        writeBytes (folder.getChildFile ("settings.xml"), c.bytes);
        QuilloSettings settings (folder);
        EXPECT_EQ (readBytes (settings.getSettingsFile()), c.expected) << c.name;
    }
}

// Damaged legacy files, a few bytes each: none reaches the framework's XML reader,
// which loops for ever on the first (a processing instruction among the text) and
// recurses once per level. Each is moved aside whole, nothing of it is carried
// over, and the start goes on with the defaults.
TEST (QuilloSettings, ADamagedSettingsXmlIsQuarantinedAndTheDefaultsKept)
{
    // 20,000 elements are opened and none is closed, so a check that recursed per level would be
    // at risk before it reached the end of the text.
    std::string deep = "<PROPERTIES>";
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    // The root, a value and 63 elements inside it: one level past the limit.
    std::string pastTheLimit = "<PROPERTIES><VALUE name=\"t\">";
    for (int i = 0; i < 63; ++i)
        pastTheLimit += "<a>";
    for (int i = 0; i < 63; ++i)
        pastTheLimit += "</a>";
    // Everything is closed properly, leaving the depth as the only reason to reject it: 1 + 1 + 63
    // = 65 levels, against the 64 that the next test expects to pass.
    pastTheLimit += "</VALUE></PROPERTIES>";
    // Several cases are rejected for one narrow reason. The file with the large comment is well
    // formed but exceeds the size limit with 1 << 20 = 1,048,576 filler characters. Reference
    // 1114112 is 0x110000, one past the last code point 0x10FFFF. The entity in the document type
    // declaration is properly defined, yet the declaration itself is refused.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] {
        { "a partly written file that hung every start", std::string ("<PROPERTIES><P\x02<?" "?>ff") },
        { "a processing instruction among the text",
          "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5\"/>x<?p?>y</PROPERTIES>" },
        { "nesting far past the limit", deep },
        { "nesting one level past the limit", pastTheLimit },
        { "cut off before its end", "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"uiScaleFactor\" val=\"1.5\"/>\n  <VAL" },
        { "empty", "" },
        { "a document type declaration", "<!DOCTYPE p [<!ENTITY e \"1.5\">]><PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"&e;\"/></PROPERTIES>" },
        { "a control character in a value", "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5\x01\"/></PROPERTIES>" },
        { "a closing tag of another element", "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5\"></VALUX></PROPERTIES>" },
        { "text after the root element", "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5\"/></PROPERTIES>junk" },
        { "an unknown entity", "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"&one;\"/></PROPERTIES>" },
        { "a reference to no character", "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5&#0;\"/></PROPERTIES>" },
        { "a reference to half a surrogate pair", "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5&#xD800;\"/></PROPERTIES>" },
        { "a reference past the last character", "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5&#1114112;\"/></PROPERTIES>" },
        { "larger than a settings file", "<PROPERTIES><!--" + std::string (1 << 20, 'x') + "--></PROPERTIES>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = freshFolder ("settings-xml-damaged");
        writeBytes (folder.getChildFile ("settings.xml"), c.bytes);
        // The log keeps growing from case to case, so the count before construction is needed to
        // show that this case adds exactly one line.
        const auto before = logLinesContaining ("QuilloSettings: quarantined unreadable settings.xml to settings.xml.corrupt-").size();

        QuilloSettings settings (folder);
        // Many cases hold a readable 1.5 before the damage. Getting 1.0, the fallback passed here,
        // shows that no value was rescued from a rejected file.
        EXPECT_DOUBLE_EQ ((double) settings.getValue ("uiScaleFactor", 1.0), 1.0);
        // A settings file without keys is still written. Its form "{\r\n}" differs from the "{}"
        // left after a damaged settings.json.
        EXPECT_EQ (readBytes (settings.getSettingsFile()), "{\r\n}");
        EXPECT_FALSE (folder.getChildFile ("settings.xml").exists());
        const auto aside = folder.findChildFiles (juce::File::findFiles, false, "settings.xml.corrupt-*");
        ASSERT_EQ (aside.size(), 1);
        EXPECT_EQ (readBytes (aside[0]), c.bytes);
        EXPECT_EQ (logLinesContaining ("QuilloSettings: quarantined unreadable settings.xml to settings.xml.corrupt-").size(), before + 1);
        EXPECT_TRUE (quarantined (folder).isEmpty()) << "the new settings file is sound";
    }
}

// Well-formed files in every form the check lets through read as the framework reads them.
TEST (QuilloSettings, AWellFormedSettingsXmlIsConvertedAsTheFrameworkReadsIt)
{
    // The root, a value and 62 elements inside it: as deep as the check goes.
    std::string atTheLimit = "<PROPERTIES><VALUE name=\"uiScaleFactor\" val=\"1.5\"/><VALUE name=\"t\">";
    // 1 + 1 + 62 = 64 levels, the deepest nesting accepted. The scale comes before the nested
    // value, so finding 1.5 in the result proves that the file was converted and not just
    // tolerated.
    for (int i = 0; i < 62; ++i)
        atTheLimit += "<a>";
    for (int i = 0; i < 62; ++i)
        atTheLimit += "</a>";
    atTheLimit += "</VALUE></PROPERTIES>";
    // In the tree case drawerCollapsed precedes uiScaleFactor, yet the expected JSON has them the
    // other way round: output follows a fixed key order, not the document's. The scale there is
    // given as element text instead of a val attribute. A different root element is not damage; it
    // just yields no values.
    const struct
    {
        const char* name;
        // A plain pointer is enough because no case contains a zero byte, but atTheLimit has to
        // outlive this array, which points into it.
        const char* bytes;
        const char* expected;
    } cases[] {
        { "comments, instructions and blanks around the root",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- saved --><?app x?>\n<PROPERTIES>\n<!-- c --> <VALUE name=\"uiScaleFactor\" val=\"1.25\" />"
          "</PROPERTIES>\n<!-- end -->\n",
          "{\r\n  \"uiScaleFactor\": 1.25\r\n}" },
        { "a value holding its own tree, and text and CDATA around it",
          "<PROPERTIES><VALUE name=\"tree\"><T a='1'><B/>t&amp;x&#x41;&#66;<![CDATA[<raw>]]></T></VALUE>"
          "<VALUE name=\"drawerCollapsed\" val=\"1\"/><VALUE name=\"uiScaleFactor\">0.75</VALUE></PROPERTIES>",
          "{\r\n  \"uiScaleFactor\": 0.75,\r\n  \"drawerCollapsed\": true\r\n}" },
        { "another root element", "<SETTINGS><VALUE name=\"uiScaleFactor\" val=\"1.5\"/></SETTINGS>", "{\r\n}" },
        { "nesting as deep as the check goes", atTheLimit.c_str(), "{\r\n  \"uiScaleFactor\": 1.5\r\n}" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = freshFolder ("settings-xml-well-formed");
        writeBytes (folder.getChildFile ("settings.xml"), c.bytes);
        QuilloSettings settings (folder);
        EXPECT_EQ (readBytes (settings.getSettingsFile()), c.expected);
        // A converted file stays where it is; only a damaged one is moved aside.
        EXPECT_TRUE (folder.getChildFile ("settings.xml").existsAsFile());
        EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "settings.xml.corrupt-*").isEmpty());
    }
}

// The framework's writer turns every character outside a small ASCII set into a
// character reference, control characters and U+FFFE/U+FFFF included, and its reader
// reads them back: such a file, as the framework itself wrote it, is converted.
TEST (QuilloSettings, ASettingsXmlAsTheFrameworkWroteItIsConverted)
{
    const auto folder = freshFolder ("settings-xml-framework");
    const auto legacy = folder.getChildFile ("settings.xml");
    juce::String text;
    // The set mixes control characters, a tab, an accented letter, two noncharacters and one
    // character above 0xFFFF, which needs a surrogate pair in UTF-16.
    for (const int c : { 0x3, 0x1f, 0x9, 0xe9, 0xfffe, 0xffff, 0x1f3b5 })
        text += juce::String::charToString ((juce::juce_wchar) c);
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    {
        // The inner scope ends the old object's life before the file is read back, so it cannot
        // save again later.
        juce::PropertiesFile old (legacy, options);
        old.setValue ("lastSearch", text);
        old.setValue ("uiScaleFactor", 1.5);
        old.setValue ("drawerCollapsed", true);
        ASSERT_TRUE (old.saveIfNeeded());
    }
    const auto written = readBytes (legacy);
    // XML 1.0 forbids these references, yet the check has to let them through because the
    // framework writes them itself. &#0; is still rejected in the damaged cases.
    for (const char* reference : { "&#3;", "&#31;", "&#65534;", "&#65535;" })
        EXPECT_NE (written.find (reference), std::string::npos) << reference;
    EXPECT_EQ (juce::PropertiesFile (legacy, options).getValue ("lastSearch"), text);

    QuilloSettings settings (folder);
    // lastSearch is not a converted key. It matters only because its references must not cause the
    // whole file to be rejected.
    EXPECT_EQ (readBytes (settings.getSettingsFile()), "{\r\n  \"uiScaleFactor\": 1.5,\r\n  \"drawerCollapsed\": true\r\n}");
    EXPECT_TRUE (legacy.existsAsFile());
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "settings.xml.corrupt-*").isEmpty());
}

TEST (QuilloSettings, GenresAndCollectionsFallBackToTheEarlierGenerationsConfig)
{
    // This file lies outside the fresh folder, where other QuilloSettings objects can find it too,
    // so it has to be deleted before the test ends.
    writeBytes (PathProvider::legacyChild ("config.json"),
                R"({"genres": [{"name": "House"}],
                    "collections": {"Bass": {"terms": ["bass"]}, "PLUCKS": {"exclude_drums": false}, "drums": {"terms": []}, "list": [1]},
                    "flexible_collections": {"pad": {}},
                    "dawSyncEnabled": true})");
    QuilloSettings settings (freshFolder ("settings-legacy"));

    EXPECT_EQ (juce::JSON::toString (settings.getGenres(), true), R"([{"name": "House"}])");
    const auto collections = settings.getFlexibleCollections();
    // Bass has no exclude_drums and receives true, the false stored for PLUCKS is overridden with
    // true, and drums is left without the property.
    EXPECT_TRUE ((bool) collections["Bass"]["exclude_drums"]);
    EXPECT_TRUE ((bool) collections["PLUCKS"]["exclude_drums"]);
    EXPECT_FALSE (collections["drums"].getDynamicObject()->hasProperty ("exclude_drums"));
    EXPECT_FALSE (collections.getDynamicObject()->hasProperty ("pad")) << "only \"collections\" is read";
    EXPECT_TRUE ((bool) settings.loadLegacyConfigValue ("dawSyncEnabled", {}));
    EXPECT_TRUE (settings.loadLegacyConfigValue ("missing", {}).isVoid());

    // The fallback depends on the key being absent, not on the list being empty; otherwise
    // removing the last genre would bring "House" back.
    settings.setGenres (juce::Array<juce::var>());
    EXPECT_EQ (juce::JSON::toString (settings.getGenres(), true), "[]") << "a stored empty list does not fall back";

    // With neither source present the result is void, not an empty object, so callers can tell
    // "nothing stored" from "no collections".
    PathProvider::legacyChild ("config.json").deleteFile();
    EXPECT_TRUE (QuilloSettings (freshFolder ("settings-legacy-none")).getFlexibleCollections().isVoid());
}
