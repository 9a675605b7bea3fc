// The controller's mappings file, its user presets and the preset names.
#include "master/controller/MidiInputAdapter.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using quillo::master::MidiInputAdapter;
using Key = MidiInputAdapter::MappingKey;
using Action = MidiInputAdapter::Mapping::ActionType;

// Takes mappings from JSON text into the adapter's table and back. Most tests put a file into a
// folder of their own, load it with a fresh adapter and compare the table, which copyMappings
// returns. The adapter gets nothing but that folder, so no claim or action plays a part. A user
// preset is a file of its own: the main file only names it, and the preset's mappings then replace
// the ones listed there.
class ControllerMappingsFileTest : public ::testing::Test
{
protected:
    MidiInputAdapter::Owner hooks()
    {
        MidiInputAdapter::Owner o;
        o.dataFolder = dataFolder;
        return o;
    }
    void writeMappingsFile (const juce::String& text) { dataFolder.getChildFile ("midi_mappings.json").replaceWithText (text); }

    juce::File dataFolder = [] {
        auto f = quillo::test::TestHome::folder().getNonexistentChildFile ("mappings", "");
        f.createDirectory();
        return f;
    }();
};

TEST_F (ControllerMappingsFileTest, NoFileGivesTheGenericPresetWithInputOffAndWritesNothing)
{
    MidiInputAdapter a (hooks());
    a.loadFromFile();
    EXPECT_EQ (a.preset, "generic");
    EXPECT_EQ (a.basedOn, "generic");
    // Without a file the input starts off; a file that is there but unusable leaves it on, as the
    // malformed cases below expect.
    EXPECT_TRUE (a.inputDisabled);
    const auto m = a.copyMappings();
    // 16 pads and 4 column keys.
    ASSERT_EQ (m.size(), 20u);
    // A key is kind, number, channel and direction. Channel 0 answers every channel, and direction
    // 0 means the control has none.
    EXPECT_TRUE (m.at ({ Key::note, 36, 0, 0 }).sameTarget (Action::cell, 0, 0));
    // Pads count up row by row from 36: row 3, column 3 is 36 + 3 * 4 + 3 = 51.
    EXPECT_TRUE (m.at ({ Key::note, 51, 0, 0 }).sameTarget (Action::cell, 3, 3));
    // A column has no row, so its target carries -1 there. The keys start at 52, which makes 55
    // column 3.
    EXPECT_TRUE (m.at ({ Key::note, 55, 0, 0 }).sameTarget (Action::column, -1, 3));
    EXPECT_FALSE (a.getMappingsFile().exists());
}

TEST_F (ControllerMappingsFileTest, EachBuiltInPresetLaysOutItsPadsAndColumnKeys)
{
    struct Case
    {
        const char* id;
        // The rows need not ascend: on "launchpad" row 0 starts at 81 and row 1 at 71, so row 1,
        // column 2 is note 73.
        std::array<int, 4> rowFirstNote; // grid row 0 to 3; columns count up from it
        int channel;
        int columnKind;
        std::array<int, 4> columnKeys; // -1: none
    };
    const Case cases[] = {
        { "generic", { 36, 40, 44, 48 }, 0, Key::note, { 52, 53, 54, 55 } },
        { "apc_mini_mk2", { 56, 48, 40, 32 }, 0, Key::note, { 112, 113, 114, 115 } },
        { "launchpad", { 81, 71, 61, 51 }, 1, Key::ccButton, { 89, 79, 69, 59 } },
        { "quneo", { 48, 44, 40, 36 }, 1, Key::note, { -1, -1, -1, -1 } },
        { "mpd218", { 36, 40, 44, 48 }, 10, Key::note, { -1, -1, -1, -1 } },
        { "some other name", { 36, 40, 44, 48 }, 0, Key::note, { 52, 53, 54, 55 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        MidiInputAdapter a (hooks());
        a.resetToPreset (c.id);
        // The id is kept as given even when no preset has it: the last case gets the generic
        // layout but still goes by "some other name".
        EXPECT_EQ (a.preset, c.id);
        EXPECT_EQ (a.basedOn, c.id);
        const auto m = a.copyMappings();
        // The first entry decides for all four, so a preset has either every column key or none:
        // 20 mappings or 16.
        const auto columns = c.columnKeys[0] >= 0 ? 4u : 0u;
        ASSERT_EQ (m.size(), 16u + columns);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
            {
                const Key pad { Key::note, c.rowFirstNote[(size_t) row] + col, c.channel, 0 };
                // Stops the test here with the row and column named, before at() would throw on a
                // missing key.
                ASSERT_EQ (m.count (pad), 1u) << row << "," << col;
                EXPECT_TRUE (m.at (pad).sameTarget (Action::cell, row, col)) << row << "," << col;
            }
        for (int col = 0; col < (int) columns; ++col)
        {
            // Column keys share the pads' channel but not always their kind: "launchpad" sends
            // them as controller buttons.
            const Key key { c.columnKind, c.columnKeys[(size_t) col], c.channel, 0 };
            ASSERT_EQ (m.count (key), 1u) << col;
            EXPECT_TRUE (m.at (key).sameTarget (Action::column, -1, col)) << col;
        }
    }
}

TEST_F (ControllerMappingsFileTest, MalformedOrEmptyListsFallBackToGeneric)
{
    // Four ways to end up without a usable mapping: text that does not parse, a root that is no
    // object, an empty list, and a list whose one entry is refused because MIDI notes end at 127.
    // In each the preset named by the file is dropped too.
    for (const char* text : { "{not json", "[1,2]", R"({"preset":"apc_mini_mk2","mappings":[]})",
                              R"({"preset":"apc_mini_mk2","mappings":[{"kind":"note","noteOrCc":128,"action":"stop"}]})" })
    {
        writeMappingsFile (text);
        MidiInputAdapter a (hooks());
        a.loadFromFile();
        EXPECT_EQ (a.preset, "generic") << text;
        EXPECT_EQ (a.copyMappings().size(), 20u) << text;
        EXPECT_FALSE (a.inputDisabled) << text;
    }
}

TEST_F (ControllerMappingsFileTest, EntriesFollowTheReadRules)
{
    struct Case
    {
        const char* entry;
        bool kept;
        // Written as plain numbers: kind 0 is note, 1 is cc_button and 2 is cc_direction; a
        // direction of 2 is down.
        Key key;
        // The stored target, which may differ from the entry. File steps take none, so prev_file
        // with row 2 and column 1 is stored as -1, -1; stop keeps what it was given and fills the
        // rest with 0.
        int row, col;
    };
    // A cell has to lie in the 4 by 4 grid, so row 4 is refused, while a column entry may carry
    // row 9. Kinds are matched by case, and numbers may come as strings: "10" is read as 10. A
    // cc_direction entry without a direction is dropped; on a cc_button the direction is ignored
    // and the key holds 0.
    const Case cases[] = {
        { R"({"kind":"note","noteOrCc":1,"channel":2,"action":"cell","row":3,"col":3})", true, { 0, 1, 2, 0 }, 3, 3 },
        { R"({"kind":"note","noteOrCc":2,"action":"cell","row":4,"col":0})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":-1,"action":"stop"})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":128,"action":"stop"})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":3,"channel":17,"action":"stop"})", false, {}, 0, 0 },
        { R"({"kind":"Note","noteOrCc":4,"action":"stop"})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":5,"action":"row_keyfit","row":0})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":6,"action":"prev_file","row":2,"col":1})", true, { 0, 6, 0, 0 }, -1, -1 },
        { R"({"kind":"note","noteOrCc":7,"action":"column","row":9,"col":2})", true, { 0, 7, 0, 0 }, 9, 2 },
        { R"({"kind":"note","noteOrCc":8,"action":"row_solo","row":1,"col":7})", true, { 0, 8, 0, 0 }, 1, 7 },
        { R"({"kind":"note","noteOrCc":9,"action":"col_fill","col":4})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":"10","channel":"3","action":"stop","row":5})", true, { 0, 10, 3, 0 }, 5, 0 },
        { R"({"kind":"cc_direction","noteOrCc":11,"action":"next_file"})", false, {}, 0, 0 },
        { R"({"kind":"cc_direction","noteOrCc":12,"direction":"down","action":"next_file"})", true, { 2, 12, 0, 2 }, -1, -1 },
        { R"({"kind":"cc_button","noteOrCc":13,"direction":"down","action":"stop"})", true, { 1, 13, 0, 0 }, 0, 0 },
        { R"("not an object")", false, {}, 0, 0 },
        // A number no int holds is refused, not wrapped onto another note, channel or cell.
        { R"({"kind":"note","noteOrCc":4294967297,"action":"stop"})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":14,"channel":1e300,"action":"stop"})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":15,"action":"column","row":4294967299,"col":2})", false, {}, 0, 0 },
        { R"({"kind":"note","noteOrCc":16,"action":"column","row":2,"col":-1e300})", false, {}, 0, 0 },
    };
    for (const auto& c : cases)
    {
        MidiInputAdapter::MappingMap map;
        // True says only that the value was an array. A refused entry is left out of the map and
        // does not fail the call, hence the separate check of the size.
        ASSERT_TRUE (MidiInputAdapter::parseMappingsArray (juce::JSON::parse (juce::String ("[") + c.entry + "]"), map));
        ASSERT_EQ (map.size(), c.kept ? 1u : 0u) << c.entry;
        if (c.kept)
        {
            EXPECT_EQ (map.begin()->first, c.key) << c.entry;
            EXPECT_EQ (map.begin()->second.row, c.row) << c.entry;
            EXPECT_EQ (map.begin()->second.col, c.col) << c.entry;
        }
    }
    MidiInputAdapter::MappingMap kept { { { 0, 1, 0, 0 }, {} } };
    EXPECT_FALSE (MidiInputAdapter::parseMappingsArray (juce::var ("x"), kept));
    EXPECT_EQ (kept.size(), 1u) << "not an array: left as it was";

    // Both entries have the same key, so the map can hold just one of them.
    MidiInputAdapter::MappingMap twice;
    MidiInputAdapter::parseMappingsArray (juce::JSON::parse (R"([{"kind":"note","noteOrCc":1,"action":"stop"},
                                                                 {"kind":"note","noteOrCc":1,"action":"next_file"}])"),
                                          twice);
    EXPECT_EQ (twice.begin()->second.action, Action::nextFile) << "the later one wins";
}

TEST_F (ControllerMappingsFileTest, TheWrittenFileKeepsItsKeyOrderAndLineEnds)
{
    MidiInputAdapter a (hooks());
    a.resetToPreset ("launchpad");
    a.deviceIdentifier = "hw:1";
    a.deviceName = "Pad";
    a.devicePresets["hw:1"] = "launchpad";
    a.saveToFile();
    const auto text = a.getMappingsFile().loadFileAsString();
    // Each key has to be found after the one before it. A missing key fails as well, since indexOf
    // then gives -1, which is never greater than last.
    int last = -1;
    for (const char* key : { "\"deviceIdentifier\"", "\"deviceName\"", "\"preset\"", "\"inputDisabled\"", "\"devicePresets\"",
                             "\"mappings\"" })
    {
        EXPECT_GT (text.indexOf (key), last) << key;
        last = text.indexOf (key);
    }
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once every CR LF pair is taken out, a remaining LF would be a line end written without its
    // CR.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.contains ("\"direction\"")) << "notes and buttons carry no direction";
    EXPECT_FALSE (a.getMappingsFile().getSiblingFile ("midi_mappings.json.tmp").exists());

    // A second adapter on the same folder knows only what reached the disk.
    MidiInputAdapter b (hooks());
    b.loadFromFile();
    EXPECT_EQ (b.copyMappings(), a.copyMappings());
    EXPECT_EQ (b.preset, "launchpad");
    EXPECT_EQ (b.devicePresets["hw:1"], "launchpad");
}

TEST_F (ControllerMappingsFileTest, AUserPresetNamedByTheFileWinsAndAMissingOneIsForgotten)
{
    MidiInputAdapter a (hooks());
    a.resetToPreset ("apc_mini_mk2");
    ASSERT_TRUE (a.saveAsUserPreset ("My Pads"));
    EXPECT_EQ (a.preset, "user:My Pads");
    // The file lists one mapping of its own and the preset holds 20, so the size below tells which
    // of them was used.
    writeMappingsFile (R"({"preset":"user:My Pads","devicePresets":{"x":"user:my pads","y":"quneo"},
                          "mappings":[{"kind":"note","noteOrCc":1,"action":"stop"}]})");
    MidiInputAdapter b (hooks());
    b.loadFromFile();
    EXPECT_EQ (b.copyMappings().size(), 20u) << "the preset's own mappings";
    EXPECT_EQ (b.basedOn, "apc_mini_mk2");

    // With the preset's file gone, the load falls back to generic. Device x named that preset, in
    // lower case, and loses its entry; y names a built-in preset and keeps it.
    a.getUserPresetFile ("My Pads").deleteFile();
    MidiInputAdapter c (hooks());
    c.loadFromFile();
    EXPECT_EQ (c.preset, "generic");
    EXPECT_EQ (c.devicePresets.count ("x"), 0u);
    EXPECT_EQ (c.devicePresets.count ("y"), 1u);
}

TEST_F (ControllerMappingsFileTest, PresetNamesAreCleanedAndReservedNamesCaught)
{
    EXPECT_EQ (MidiInputAdapter::sanitizePresetName ("  Generic (C1) "), "Generic C1");
    // The check is made on the cleaned name: dropping the brackets must not turn a reserved name
    // into a free one.
    EXPECT_TRUE (MidiInputAdapter::isReservedPresetName (MidiInputAdapter::sanitizePresetName ("Generic (C1)")));
    EXPECT_TRUE (MidiInputAdapter::isReservedPresetName (" launchpad x "));
    EXPECT_FALSE (MidiInputAdapter::isReservedPresetName ("Launchpad Pro"));
    EXPECT_EQ (MidiInputAdapter::sanitizePresetName (juce::String::repeatedString ("a", 70)).length(), 64);
    // Letters outside ASCII stay. The slash goes but the spaces on both sides of it remain, which
    // is why the expected name has two in a row.
    EXPECT_EQ (MidiInputAdapter::sanitizePresetName (juce::CharPointer_UTF8 ("Caf\xc3\xa9 / Ba\xc3\x9f!")),
               juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9  Ba\xc3\x9f")));
    EXPECT_EQ (MidiInputAdapter::sanitizePresetName ("()!?"), "");

    MidiInputAdapter a (hooks());
    // Nothing is left of this name after cleaning, so there is no file name to save under.
    EXPECT_FALSE (a.saveAsUserPreset ("()!?"));
    for (const char* name : { "beta", "Alpha", "gamma" })
        ASSERT_TRUE (a.saveAsUserPreset (name));
    // A preset inside a subfolder must not show up in the list, which is sorted and not in the
    // order of saving.
    a.getPresetsFolder().getChildFile ("sub").createDirectory();
    a.getPresetsFolder().getChildFile ("sub/hidden.json").replaceWithText ("{}");
    EXPECT_EQ (a.getUserPresetNames(), juce::StringArray ({ "Alpha", "beta", "gamma" }));
    // Changes the name inside the JSON only; the file is still found under "beta".
    EXPECT_TRUE (MidiInputAdapter::updatePresetJsonName (a.getUserPresetFile ("beta"), "Beta 2"));
    EXPECT_TRUE (a.getUserPresetFile ("beta").loadFileAsString().contains ("\"Beta 2\""));
}
} // namespace
