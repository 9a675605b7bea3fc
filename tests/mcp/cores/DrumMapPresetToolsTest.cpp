/*
 * Runs the preset listing and mapping creation tools against a throwaway drum_mappings folder and
 * compares their JSON replies and error texts word for word. Arguments go in as JSON text, so
 * wrong types and missing members reach the tools just as a caller would send them. Templates sit
 * in the presets subfolder while created mappings land in its parent, so counting the parent's
 * files shows what a create call left there. The file name helper is tested on its own at the end,
 * without any folder.
 */
#include "mcp/cores/DrumMapPresetTools.h"

#include "core/drummaps/DrumMapProcessor.h"

#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;

namespace
{
// Gives an empty string when the reply has no error member, so a call that wrongly succeeds fails
// the comparison with the expected text.
juce::String errorOf (const juce::var& result) { return result["error"].toString(); }

// Listing, lookup and creation must all answer with this same text when there is no template to
// choose from.
const char* const noTemplates = "No drum templates found. Open the DrumMap tab in Quillo once; it installs them.";

// Two kits that number kick, snare and hat differently; the second has no ride.
const char* const kitOne = "# Quillo Drum Mapping v1.0\n"
                           "36,C1,Kick,36,C1,Kick,\n"
                           "38,D1,Snare,38,D1,Snare,\n"
                           "42,F#1,Closed Hat,42,F#1,Closed Hat,\n"
                           "51,D#2,Ride Cymbal,51,D#2,Ride Cymbal,\n";
const char* const kitTwo = "# Quillo Drum Mapping v1.0\n"
                           "24,C0,Kick,24,C0,Kick,\n"
                           "26,D0,Snare,26,D0,Snare,\n"
                           "30,F#0,Closed Hat,30,F#0,Closed Hat,\n";

// GoogleTest builds a new fixture for each test, so a mapping written by one test is not there for
// the next.
struct DrumMapPresetFixture : ::testing::Test
{
    // Only the unique path is used: SetUp makes a directory there instead of a file.
    juce::TemporaryFile scratch;
    // Built from scratch, so it has to stay declared after it.
    juce::File folder = scratch.getFile().getChildFile ("drum_mappings");

    void SetUp() override
    {
        scratch.getFile().createDirectory();
        folder.getChildFile ("presets").createDirectory();
        folder.getChildFile ("presets/VendorA_Kit1.csv").replaceWithText (kitOne);
        folder.getChildFile ("presets/vendorB_Kit2.csv").replaceWithText (kitTwo);
        // Has the csv ending but no mapping rows. It still counts as a template, listed with a row
        // count of 0.
        folder.getChildFile ("presets/Plain.csv").replaceWithText ("not a mapping\n");
        // Valid kit text under the wrong ending here, and under the right ending one level too
        // deep below. Neither may show up, as only csv files directly inside presets count.
        folder.getChildFile ("presets/notes.txt").replaceWithText (kitOne);
        folder.getChildFile ("presets/deeper").createDirectory();
        folder.getChildFile ("presets/deeper/Hidden_Kit.csv").replaceWithText (kitOne);
    }
    // TemporaryFile would only try a plain delete, which does not remove a folder that still has
    // contents.
    void TearDown() override { scratch.getFile().deleteRecursively(); }

    juce::var create (const juce::String& arguments) { return toolDrummapCreate (folder, quillo::test::parseJson (arguments)); }
};
} // namespace

// The name is split at the underscore: VendorA_Kit1 gives vendor VendorA and product Kit1. Plain
// has no underscore, so the whole name serves as both.
TEST_F (DrumMapPresetFixture, ListsTemplatesByNameIgnoringCase)
{
    const auto listed = toolDrummapPresets (folder, quillo::test::parseJson ("{}"));
    EXPECT_EQ (juce::JSON::toString (listed, true),
               R"({"ok": true, "status": "listed", "presets": [)"
               R"({"name": "Plain", "vendor": "Plain", "product": "Plain", "row_count": 0}, )"
               R"({"name": "VendorA_Kit1", "vendor": "VendorA", "product": "Kit1", "row_count": 4}, )"
               R"({"name": "vendorB_Kit2", "vendor": "vendorB", "product": "Kit2", "row_count": 3}]})");
}

// The argument is trimmed, loses its csv ending and is matched without regard to case. The reply
// uses the spelling of the file on disk, not the caller's.
TEST_F (DrumMapPresetFixture, FindsOneTemplateIgnoringCaseAndCsvEnding)
{
    const auto found = toolDrummapPresets (folder, quillo::test::parseJson (R"({"name":"  VENDORA_KIT1.CSV "})"));
    EXPECT_EQ (juce::JSON::toString (found, true),
               R"({"ok": true, "status": "found", "name": "VendorA_Kit1", "vendor": "VendorA", "product": "Kit1", )"
               R"("row_count": 4, "rows": [{"note": 36, "instrument": "Kick"}, {"note": 38, "instrument": "Snare"}, )"
               R"({"note": 42, "instrument": "Closed Hat"}, {"note": 51, "instrument": "Ride Cymbal"}]})");

    // The kit exists only in the deeper folder, so the lookup must not descend. The message quotes
    // the trimmed name, without the caller's spaces.
    EXPECT_EQ (errorOf (toolDrummapPresets (folder, quillo::test::parseJson (R"({"name":" Hidden_Kit "})"))),
               "no drum template named 'Hidden_Kit'; call drummap_presets without name for the list");
}

TEST_F (DrumMapPresetFixture, NoTemplatesRefusesBothTools)
{
    folder.getChildFile ("presets").deleteRecursively();
    EXPECT_EQ (errorOf (toolDrummapPresets (folder, quillo::test::parseJson ("{}"))), noTemplates);
    EXPECT_EQ (errorOf (create (R"({"source_preset":"a","target_preset":"b"})")), noTemplates);

    // An empty folder is treated like a missing one, and this check comes before the lookup:
    // otherwise the reply would be that no template is named 'x'.
    folder.getChildFile ("presets").createDirectory();
    EXPECT_EQ (errorOf (toolDrummapPresets (folder, quillo::test::parseJson (R"({"name":"x"})"))), noTemplates);
}

// The default name joins the two product parts. Rows are paired by instrument, not by note: Kick
// 36 goes to 24, Snare 38 to 26 and Closed Hat 42 to 30, while Ride Cymbal 51 has no partner in
// the second kit.
TEST_F (DrumMapPresetFixture, CreateWritesTheDefaultNameAndParsesBack)
{
    const auto written = create (R"({"source_preset":"vendora_kit1","target_preset":"VendorB_Kit2.csv"})");
    ASSERT_TRUE ((bool) written["ok"]) << juce::JSON::toString (written);
    const auto file = folder.getChildFile ("Kit1_to_Kit2.csv");
    EXPECT_EQ (written["name"].toString(), "Kit1_to_Kit2");
    EXPECT_EQ (written["path"].toString(), file.getFullPathName());
    EXPECT_EQ ((int) written["row_count"], 4);
    EXPECT_EQ ((int) written["mapped"], 3);
    EXPECT_EQ (juce::JSON::toString (written["unmapped"], true), R"([{"note": 51, "instrument": "Ride Cymbal"}])");
    // A source row is counted on exactly one side: 3 mapped and 1 unmapped make 4 rows.
    EXPECT_EQ ((int) written["mapped"] + written["unmapped"].size(), (int) written["row_count"]);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("# Quillo Drum Mapping v1.0\r\n"));
    // The templates use bare newlines, but the written file must use CRLF throughout: once the
    // pairs are removed, no single newline may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto rows = DrumMapProcessor::Parser::parseCSV (text, nullptr);
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[0].sourceNote, 36);
    EXPECT_EQ (rows[0].targetNote, 24);
    EXPECT_EQ (rows[2].targetNote, 30);
    // The ride row is kept with target -1 instead of being dropped, so the file still holds all
    // four source notes.
    EXPECT_EQ (rows[3].targetNote, -1);
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "*").size() == 1) << "no temporary file left";
}

// Several cases carry two mistakes at once, and the expected text shows which check wins: the
// source is looked up before the target, and the target before overwrite is checked. A name of
// ".CSV" is empty once its ending is gone, while "<>|?*" has characters but none that may stay in
// a file name, hence two different messages.
TEST_F (DrumMapPresetFixture, CreateRefusalsInOrder)
{
    struct Case
    {
        const char* arguments;
        const char* error;
    };
    const Case cases[] = {
        { R"({"source_preset":"VendorA_Kit1"})", "source_preset and target_preset are required (names from drummap_presets)" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":7})", "source_preset and target_preset are required (names from drummap_presets)" },
        { R"({"source_preset":"Nope","target_preset":"Gone"})", "no drum template named 'Nope'; call drummap_presets for the list" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":"Gone","overwrite":"yes"})", "no drum template named 'Gone'; call drummap_presets for the list" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":"Plain","overwrite":"yes"})", "overwrite must be true or false" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":"Plain","name":".."})", "name must not contain path separators, '.' or '..'" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":"Plain","name":"a/b"})", "name must not contain path separators, '.' or '..'" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":"Plain","name":"a\\b"})", "name must not contain path separators, '.' or '..'" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":"Plain","name":".CSV"})", "name is empty" },
        { R"({"source_preset":"VendorA_Kit1","target_preset":"Plain","name":"<>|?*"})", "name has no usable characters" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (errorOf (create (c.arguments)), c.error) << c.arguments;
    // This is the default name for the cases that use Plain as target, so a refusal that had
    // already written its file would show here.
    EXPECT_FALSE (folder.getChildFile ("Kit1_to_Plain.csv").exists());
}

// "Mine.csv" and "Mine" mean the same file, and an explicit false acts like a missing overwrite.
TEST_F (DrumMapPresetFixture, ExistingMappingNeedsOverwrite)
{
    ASSERT_TRUE ((bool) create (R"({"source_preset":"VendorA_Kit1","target_preset":"vendorB_Kit2","name":"Mine.csv"})")["ok"]);
    EXPECT_EQ (errorOf (create (R"({"source_preset":"VendorA_Kit1","target_preset":"vendorB_Kit2","name":"Mine"})")),
               "a mapping named 'Mine.csv' already exists (pass overwrite:true or another name)");
    EXPECT_EQ (errorOf (create (R"({"source_preset":"VendorA_Kit1","target_preset":"vendorB_Kit2","name":"Mine","overwrite":false})")),
               "a mapping named 'Mine.csv' already exists (pass overwrite:true or another name)");
    // The kits are swapped, so the row count of 3 instead of 4 shows that the reply describes the
    // new mapping.
    const auto replaced = create (R"({"source_preset":"vendorB_Kit2","target_preset":"VendorA_Kit1","name":"Mine","overwrite":true})");
    EXPECT_EQ (replaced["status"].toString(), "written");
    EXPECT_EQ ((int) replaced["row_count"], 3);
}

// The limit of 100 characters applies before the ending is added: 150 letters become 100 plus
// ".csv", 104 in all.
TEST (DrumMapFileName, CutsLongNamesAndKeepsLegalOnes)
{
    juce::String error;
    EXPECT_EQ (drumMapFileNameFromArg (juce::String::repeatedString ("a", 150), error), juce::String::repeatedString ("a", 100) + ".csv");
    EXPECT_EQ (drumMapFileNameFromArg (" Kit: One.Csv ", error), juce::File::createLegalFileName ("Kit: One") + ".csv");
    EXPECT_EQ (drumMapFileNameFromArg ("   ", error), "");
    // A refusal is an empty return value together with a filled error text.
    EXPECT_EQ (error, "name is empty");
}
