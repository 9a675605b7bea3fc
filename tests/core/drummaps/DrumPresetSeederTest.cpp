/*
 * Checks the bundled drum presets and how they are installed. The first test reads each embedded
 * CSV and compares it with a table of expected row counts and column patterns. The others run
 * seedPresets on a scratch folder: it writes the presets to a temporary folder and moves that to
 * the name presets, so a failure leaves no half-filled folder. An existing presets folder stops
 * seeding, which keeps the user's own deletions. Log lines are compared along with return values,
 * because the two can differ.
 */
#include "core/drummaps/DrumPresetSeeder.h"
#include "core/drummaps/DrumMapProcessor.h"

#include "tests/core/LogLines.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
// Lists every embedded resource without filtering by type, so users of the list must pick out the
// .csv entries. The original file name is fetched because resource names are C++ identifiers. The
// entries point into the embedded data and do not own it.
std::vector<DrumPresetSeeder::BuiltInFile> builtIns()
{
    std::vector<DrumPresetSeeder::BuiltInFile> files;
    for (int i = 0; i < QuilloBinaryData::namedResourceListSize; ++i)
    {
        const auto* resource = QuilloBinaryData::namedResourceList[i];
        int size = 0;
        const auto* data = QuilloBinaryData::getNamedResource (resource, size);
        files.push_back ({ QuilloBinaryData::getNamedResourceOriginalFilename (resource), data, (size_t) size });
    }
    return files;
}

// Gives a path for the mappings folder without creating it, so each test decides what exists
// before seeding. The mappings member is built from holder, which must stay declared first.
// Clean-up removes the parent and with it anything the seeder left.
struct Folder
{
    juce::TemporaryFile holder;
    juce::File mappings = holder.getFile().getChildFile ("drum_mappings");
    ~Folder() { holder.getFile().deleteRecursively(); }
};

// Tells which columns of a preset are filled and which names must be General MIDI names. Source
// names are required in every shape.
enum class Shape
{
    // Only names the notes of a kit: no targets and no comments.
    Kit,
    // Like Kit, but the names are the General MIDI ones and the comment says they are not
    // verified.
    KitGmNames,
    // Maps kit notes to General MIDI notes. Target names and comments are required, so each target
    // must lie in 35..81.
    ToGm,
    // Maps General MIDI notes to kit notes. The target name stays empty, and a row may have no
    // target.
    FromGm
};

// Built-in preset file -> rows and shape.
const std::map<juce::String, std::pair<int, Shape>>& presetTable()
{
    // The table has 25 entries. Adding or removing a preset also means changing the literal 25 in
    // the seeding tests below. Being local and static, it is built on first use and the returned
    // reference stays valid.
    static const std::map<juce::String, std::pair<int, Shape>> table {
        { "Apple_LogicProDrummer.csv", { 21, Shape::Kit } }, { "Decomposer_Sitala.csv", { 19, Shape::ToGm } },
        { "FXpansion_BFD3.csv", { 16, Shape::ToGm } }, { "GetGoodDrums_Core.csv", { 20, Shape::Kit } },
        { "GetGoodDrums_Monarch.csv", { 18, Shape::ToGm } }, { "GetGoodDrums_OKW_Architects.csv", { 23, Shape::FromGm } },
        { "GetGoodDrums_OKW_Metal.csv", { 23, Shape::FromGm } }, { "IKMultimedia_MODODrum.csv", { 18, Shape::KitGmNames } },
        { "ImpactSoundworks_Shreddage.csv", { 18, Shape::ToGm } }, { "MandaTao_MTPowerDrumKit2.csv", { 16, Shape::ToGm } },
        { "MeldaProduction_MDrummer.csv", { 41, Shape::KitGmNames } }, { "Mixwave_Drummer.csv", { 36, Shape::Kit } },
        { "NativeInstruments_Damage2.csv", { 17, Shape::ToGm } }, { "OpenSource_DrumGizmo.csv", { 19, Shape::ToGm } },
        { "Standard_GeneralMIDI.csv", { 47, Shape::Kit } }, { "StevenSlate_SSD4.csv", { 15, Shape::FromGm } },
        { "StevenSlate_SSD5.csv", { 21, Shape::ToGm } }, { "Toontrack_EZDrummer2.csv", { 25, Shape::Kit } },
        { "Toontrack_EZDrummer3.csv", { 96, Shape::Kit } }, { "Toontrack_SuperiorDrummer3.csv", { 22, Shape::FromGm } },
        { "Ugritone_Core.csv", { 27, Shape::ToGm } }, { "Ugritone_KVLT3.csv", { 19, Shape::ToGm } },
        { "Ugritone_Triaz.csv", { 17, Shape::ToGm } }, { "XLN_AddictiveDrums.csv", { 45, Shape::Kit } },
        { "XLN_XO.csv", { 8, Shape::Kit } },
    };
    return table;
}
} // namespace

TEST (DrumPresetSeeder, BuiltInPresetsReadCleanlyInTheirShapes)
{
    std::map<juce::String, juce::String> texts;
    for (const auto& f : builtIns())
        if (f.fileName.endsWithIgnoreCase (".csv"))
            texts[f.fileName] = juce::String::fromUTF8 (static_cast<const char*> (f.data), (int) f.size);
    // Equal sizes, together with the lookup of each expected name below, mean that the two sets of
    // names are the same. An extra preset without a table entry fails here.
    ASSERT_EQ (texts.size(), presetTable().size());

    for (const auto& [name, expected] : presetTable())
    {
        // Has to come before texts[name], which would insert an empty text for a missing name.
        ASSERT_EQ (texts.count (name), 1u) << name;
        const auto& text = texts[name];
        const auto lines = juce::StringArray::fromLines (text);
        EXPECT_EQ (lines[0], "# Quillo Drum Mapping v1.0") << name;
        EXPECT_TRUE (lines[1].startsWith ("# Created: ")) << name;
        EXPECT_EQ (lines[2], "# Format: SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment") << name;
        EXPECT_TRUE (lines[3].startsWith ("# Note: ")) << name;
        EXPECT_EQ (lines[4], "") << name;

        juce::StringArray errors;
        const auto rows = DrumMapProcessor::Parser::parseCSV (text, &errors);
        // This does not catch a target out of range, since parseCSV turns it into -1 without a
        // message.
        EXPECT_TRUE (errors.isEmpty()) << name << ": " << errors.joinIntoString ("; ");
        EXPECT_EQ ((int) rows.size(), expected.first) << name;

        for (const auto& row : rows)
        {
            // Where the source name must also equal the General MIDI name, this limits source
            // notes to 35..81, because other notes have an empty name.
            EXPECT_TRUE (row.sourceInst.isNotEmpty()) << name << " " << row.sourceNote;
            switch (expected.second)
            {
                case Shape::Kit:
                    EXPECT_EQ (row.targetNote, -1) << name;
                    EXPECT_TRUE (row.comment.isEmpty()) << name;
                    break;
                case Shape::KitGmNames:
                    EXPECT_EQ (row.targetNote, -1) << name;
                    EXPECT_EQ (row.sourceInst, DrumMapProcessor::getGMInstrumentName (row.sourceNote)) << name;
                    EXPECT_TRUE (row.comment.startsWith ("GM - not verified for ")) << name;
                    break;
                case Shape::ToGm:
                    EXPECT_EQ (row.targetInst, DrumMapProcessor::getGMInstrumentName (row.targetNote)) << name;
                    EXPECT_TRUE (row.targetInst.isNotEmpty() && row.comment.isNotEmpty()) << name;
                    break;
                case Shape::FromGm:
                    EXPECT_EQ (row.sourceInst, DrumMapProcessor::getGMInstrumentName (row.sourceNote)) << name;
                    EXPECT_TRUE (row.targetInst.isEmpty() && row.comment.isEmpty()) << name;
                    break;
            }
        }
    }

    const auto xo = DrumMapProcessor::Parser::parseCSV (texts["XLN_XO.csv"], nullptr);
    juce::StringArray xoNames;
    for (const auto& row : xo)
        xoNames.add (juce::String (row.sourceNote) + " " + row.sourceInst);
    EXPECT_EQ (xoNames, juce::StringArray ({ "36 Kick 1", "37 Kick 2", "38 Snare", "39 Clap", "40 CL HH", "41 OP HH", "42 Flex 1", "43 Flex 2" }));

    const auto gm = DrumMapProcessor::Parser::parseCSV (texts["Standard_GeneralMIDI.csv"], nullptr);
    // The table above asks for 47 rows, which is exactly 35 to 81, so row i must carry the name of
    // note 35 + i.
    for (size_t i = 0; i < gm.size(); ++i)
        EXPECT_EQ (gm[i].sourceInst, DrumMapProcessor::getGMInstrumentName (35 + (int) i));

    const auto sd3 = DrumMapProcessor::Parser::parseCSV (texts["Toontrack_SuperiorDrummer3.csv"], nullptr);
    // Seven of the 22 rows have no counterpart in the kit and carry -1.
    EXPECT_EQ (std::count_if (sd3.begin(), sd3.end(), [] (const auto& r) { return r.targetNote < 0; }), 7);
}

TEST (DrumPresetSeeder, SeedsOnceByteForByte)
{
    Folder f;
    // Taken before the call, so that only log lines from this test are compared.
    const auto mark = quillo::test::logLineCount();
    EXPECT_EQ (DrumPresetSeeder::seedPresets (f.mappings, builtIns()), 25);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "drum presets: seeded "),
               juce::StringArray ({ "drum presets: seeded 25 bundled factory presets" }));

    const auto presets = f.mappings.getChildFile ("presets");
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, false, "*.csv").size(), 25);
    for (const auto& builtIn : builtIns())
    {
        // Skips resources that are not presets; they are not expected on disk.
        if (! builtIn.fileName.endsWithIgnoreCase (".csv"))
            continue;
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (presets.getChildFile (builtIn.fileName).loadFileAsData (onDisk)) << builtIn.fileName;
        // Compares raw bytes, so a changed line ending or encoding would be noticed, which a text
        // comparison might hide.
        EXPECT_EQ (onDisk, juce::MemoryBlock (builtIn.data, builtIn.size)) << builtIn.fileName;
    }
    EXPECT_EQ (f.mappings.findChildFiles (juce::File::findDirectories, false).size(), 1); // no temporary folder left

    // The user deleted a preset: a second seeding leaves the folder alone.
    presets.getChildFile ("XLN_XO.csv").deleteFile();
    // The existing folder alone decides: one missing file does not cause a refill, and the return
    // value is 0.
    EXPECT_EQ (DrumPresetSeeder::seedPresets (f.mappings, builtIns()), 0);
    EXPECT_FALSE (presets.getChildFile ("XLN_XO.csv").exists());
}

TEST (DrumPresetSeeder, EmptyPresetsFolderIsLeftAlone)
{
    Folder f;
    // Even an empty folder counts as already seeded, so a user who removed all presets does not
    // get them back.
    ASSERT_TRUE (f.mappings.getChildFile ("presets").createDirectory().wasOk());
    EXPECT_EQ (DrumPresetSeeder::seedPresets (f.mappings, builtIns()), 0);
    EXPECT_TRUE (f.mappings.getChildFile ("presets").findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST (DrumPresetSeeder, NothingWrittenLeavesNoPresetsFolder)
{
    Folder f;
    const auto mark = quillo::test::logLineCount();
    // A file without the .csv ending is not a preset, so nothing is written and no folder may
    // appear.
    EXPECT_EQ (DrumPresetSeeder::seedPresets (f.mappings, { { "notes.txt", "x", 1 } }), 0);
    EXPECT_FALSE (f.mappings.getChildFile ("presets").exists());
    // Looks for folders of any name, which also covers the temporary one.
    EXPECT_EQ (f.mappings.findChildFiles (juce::File::findDirectories, false).size(), 0);

    // A regular file where drum_mappings should be.
    ASSERT_TRUE (f.mappings.deleteRecursively());
    ASSERT_TRUE (f.mappings.replaceWithText ("in the way"));
    EXPECT_EQ (DrumPresetSeeder::seedPresets (f.mappings, builtIns()), 0);
    // The mark spans both calls, yet one line is expected: the first call logs its count of 0, and
    // the second stops before logging.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "drum presets: seeded "),
               juce::StringArray ({ "drum presets: seeded 0 bundled factory presets" }))
        << "a folder that cannot be made logs nothing";
}

// A move that fails still logs how many files were written; none stays behind.
TEST (DrumPresetSeeder, AFailedMoveLogsTheWrittenCount)
{
    Folder f;
    ASSERT_TRUE (f.mappings.createDirectory().wasOk());
    // A dangling link holds the name: the folder does not exist, yet the move cannot take the name.
    ASSERT_TRUE (f.mappings.getChildFile ("nowhere").createSymbolicLink (f.mappings.getChildFile ("presets"), false));
    // Set after the link is in place and just before seeding, the step whose log line is checked.
    const auto mark = quillo::test::logLineCount();
    // The return value counts presets that reached their final place, while the log line below
    // counts files written before the move, hence 0 here and 25 there.
    EXPECT_EQ (DrumPresetSeeder::seedPresets (f.mappings, builtIns()), 0);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "drum presets: seeded "),
               juce::StringArray ({ "drum presets: seeded 25 bundled factory presets" }));
    // The temporary folder must be removed after the failed move. The dangling link is not a
    // folder and is not counted.
    EXPECT_EQ (f.mappings.findChildFiles (juce::File::findDirectories, false).size(), 0);
}
