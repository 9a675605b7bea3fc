/*
 * Saves a stack model to JSON and reads it back, as text in memory and as files on disk, and pins
 * down what damaged, partial and refused documents turn into. The helpers build the input:
 * document() wraps a case's fields in a small valid set, and sampleModel() fills a model with
 * values that differ from a fresh one, so a field lost on the way shows up. A refused document has
 * to return false, leave the model as it was and write one log line. The log checks take a mark
 * first and count the matching lines written after it.
 */
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackSetFiles.h"

#include "app/json/JsonReader.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using MidiStack::Cell;

namespace
{
juce::var parse (const juce::String& json)
{
    return juce::JSON::parse (json);
}

// A set document with one cell object, and whatever else the case adds.
juce::String document (const juce::String& extra, const juce::String& cell = "{}")
{
    // The extra text follows the version number directly, so it has to begin with a comma. The
    // cell goes into column 0 of both row 0 and row 1, so a case can look at either row; the two
    // have different default channels and instruments.
    return "{\"schemaVersion\": 1" + extra + ", \"grid\": [[" + cell + "], [" + cell + "]]}";
}

// The setters also leave the model dirty, so a save that clears the flag can be told from one that
// does not touch it.
MidiStackModel sampleModel()
{
    MidiStackModel model;
    model.setSetName ("Night Drive");
    model.setMasterTempo (97.5);
    model.setMasterKey ("F#m");
    model.setKeyFitAnchorRow (2);
    model.setFollowEnabled (true);
    model.setFollowMode (StackFollow::Mode::Random);
    model.setFollowPeriodBars (8);
    model.setChannelForRow (2, 5);
    model.chooseSystemSynthInstrumentForRow (3, 81);
    // Mute and solo go on different rows, because setting one clears the other on the same row and
    // just the later one would reach the file.
    model.setRowMuted (1, true);
    model.setRowSoloed (3, true);
    model.setRowLabel (2, "Keys");

    Cell cell;
    cell.state = Cell::FilledAlt;
    // The accented letter is given as UTF-8 bytes, so it needs CharPointer_UTF8; juce::String
    // expects a plain char literal to be ASCII.
    cell.filePath = juce::CharPointer_UTF8 ("/music/caf\xc3\xa9 loop.mid");
    // Too big for 32 bits: an id squeezed through an int anywhere between save and load would come
    // back different.
    cell.dbId = 9876543210LL;
    cell.octaveOffset = -2;
    cell.loopStartBeats = 4.25;
    // 0.1 has no exact binary form, and the round trip compares it for equality, so the JSON text
    // must carry enough digits to give the same double back.
    cell.loopLenBeats = 0.1;
    cell.keyShiftEnabled = false;
    cell.tempo = 128;
    cell.key = "Am";
    cell.type = "Melodic";
    cell.bars = 8;
    cell.fileMissing = true;
    cell.totalNotes = 321;
    cell.rawTicks = 7700; // timing is not part of a set
    cell.snappedTicks = 7680;
    cell.snappedBars = 4;
    cell.wasSnapped = true;
    // The cell names no channel of its own. It takes 5 from row 2, which is what the round trip
    // expects to read back.
    model.setCell (2, 3, cell);
    model.setActiveVariation (2, 3);

    // toJson() has to drop this one: the round trip expects (0, 1) to come back empty and without
    // a path.
    Cell suggestion;
    suggestion.state = Cell::Suggestion;
    suggestion.filePath = "/music/proposal.mid";
    model.setCell (0, 1, suggestion);
    return model;
}
} // namespace

TEST (MidiStackModelJson, RoundTripRestoresEverySavedField)
{
    const auto saved = sampleModel();
    MidiStackModel loaded;
    // A fresh model is not dirty, so the flag is raised by hand; otherwise the check after the
    // load would pass even if fromJson() never cleared it.
    loaded.dirty = true;
    // The document is turned into text and parsed again, not handed over as a var, so the way
    // numbers and accented letters are written is tested too.
    ASSERT_TRUE (loaded.fromJson (parse (juce::JSON::toString (saved.toJson()))));
    EXPECT_FALSE (loaded.dirty);

    EXPECT_EQ (loaded.getSetName(), "Night Drive");
    EXPECT_EQ (loaded.getMasterTempo(), 97.5);
    EXPECT_EQ (loaded.getMasterKey(), "F#m");
    EXPECT_EQ (loaded.getKeyFitAnchorRow(), 2);
    EXPECT_TRUE (loaded.followEnabled);
    EXPECT_EQ (loaded.followMode, StackFollow::Mode::Random);
    EXPECT_EQ (loaded.followPeriodBars, 8);
    // Whole arrays are compared with the saved model, which also covers the rows sampleModel()
    // left at their defaults.
    EXPECT_EQ (loaded.channelMap, saved.channelMap);
    EXPECT_EQ (loaded.systemSynthInstrumentMap, saved.systemSynthInstrumentMap);
    EXPECT_EQ (loaded.systemSynthInstrumentManual, saved.systemSynthInstrumentManual);
    EXPECT_EQ (loaded.rowMuted, saved.rowMuted);
    EXPECT_EQ (loaded.rowSoloed, saved.rowSoloed);
    EXPECT_EQ (loaded.rowLabels, saved.rowLabels);
    EXPECT_EQ (loaded.activeVariation, saved.activeVariation);

    const auto& cell = loaded.getCell (2, 3);
    EXPECT_EQ (cell.state, Cell::FilledAlt);
    EXPECT_EQ (cell.filePath, juce::String (juce::CharPointer_UTF8 ("/music/caf\xc3\xa9 loop.mid")));
    EXPECT_EQ (cell.dbId, 9876543210LL);
    EXPECT_EQ (cell.assignedChannel, 5);
    EXPECT_EQ (cell.octaveOffset, -2);
    EXPECT_EQ (cell.loopStartBeats, 4.25);
    EXPECT_EQ (cell.loopLenBeats, 0.1);
    EXPECT_FALSE (cell.keyShiftEnabled);
    EXPECT_EQ (cell.tempo, 128);
    EXPECT_EQ (cell.key, "Am");
    EXPECT_EQ (cell.type, "Melodic");
    EXPECT_EQ (cell.bars, 8);
    EXPECT_TRUE (cell.fileMissing);
    EXPECT_EQ (cell.totalNotes, 321);
    // The saved cell held 7700 raw and 7680 snapped ticks. After a load they are zero, so code
    // that needs the timing must compute it again.
    EXPECT_EQ (cell.rawTicks, 0.0);
    EXPECT_EQ (cell.snappedTicks, 0.0);
    EXPECT_EQ (cell.snappedBars, 0);
    EXPECT_FALSE (cell.wasSnapped);

    // Suggestions are never saved.
    EXPECT_EQ (loaded.getCell (0, 1).state, Cell::Empty);
    EXPECT_TRUE (loaded.getCell (0, 1).filePath.isEmpty());
}

TEST (MidiStackModelJson, DamagedValuesAreClampedOrDefaulted)
{
    struct Case
    {
        const char* name;
        juce::String json;
        std::function<void (const MidiStackModel&)> check;
    };
    // Numbers outside their range move to the nearest limit, and values of the wrong kind take the
    // default. Arrays may have the wrong length: rows without an entry keep their defaults, and
    // entries past the fourth are ignored, such as the 40 in the instruments case. There -2 is
    // kept for row 0, while -9 becomes 0 and 500 becomes 127.
    const std::vector<Case> cases {
        { "tempo below range", document (", \"masterTempo\": 5"), [] (const auto& m) { EXPECT_EQ (m.getMasterTempo(), 20.0); } },
        { "tempo above range", document (", \"masterTempo\": 5000"), [] (const auto& m) { EXPECT_EQ (m.getMasterTempo(), 999.0); } },
        { "tempo not a number", document (", \"masterTempo\": \"nan\""), [] (const auto& m) { EXPECT_EQ (m.getMasterTempo(), 120.0); } },
        { "tempo too large for a double", document (", \"masterTempo\": 1e999"), [] (const auto& m) { EXPECT_EQ (m.getMasterTempo(), 120.0); } },
        { "loop not a number", document ("", "{\"state\": 1, \"loopStartBeats\": \"nan\", \"loopLenBeats\": -1e999}"), [] (const auto& m)
          {
              // Text in place of a number and a value past the range of a double both end as 0, so
              // no NaN or infinity gets into the loop fields.
              EXPECT_EQ (m.getCell (1, 0).loopStartBeats, 0.0);
              EXPECT_EQ (m.getCell (1, 0).loopLenBeats, 0.0);
          } },
        { "channels", document (", \"channelMap\": [0, 99]"), [] (const auto& m)
          {
              // 0 rises to 1 and 99 drops to 16, the limits of a MIDI channel. Row 0 does not go
              // back to its default of 10, because a number out of range is clamped, not replaced.
              // Rows 2 and 3 have no entry and keep 2 and 3.
              EXPECT_EQ (m.channelMap, (std::array<int32_t, 4> { 1, 16, 2, 3 }));
              EXPECT_EQ (m.getCell (0, 0).assignedChannel, 1);
          } },
        { "instruments", document (", \"systemSynthInstrumentMap\": [-2, -9, 500, 12, 40]"),
          [] (const auto& m) { EXPECT_EQ (m.systemSynthInstrumentMap, (std::array<int32_t, 4> { -2, 0, 127, 12 })); } },
        { "active variation", document (", \"activeVariation\": [7, -1]"), [] (const auto& m) { EXPECT_EQ (m.activeVariation, (std::array<int32_t, 4> { 3, 0, 0, 0 })); } },
        { "mute and solo", document (", \"rowMuted\": [true, true], \"rowSoloed\": [true]"), [] (const auto& m)
          {
              // Row 0 is stored as both muted and soloed, a state the setters never leave behind.
              // Solo wins; row 1, which is just muted, stays muted.
              EXPECT_FALSE (m.isRowMuted (0));
              EXPECT_TRUE (m.isRowSoloed (0));
              EXPECT_TRUE (m.isRowMuted (1));
          } },
        { "labels", document (", \"rowLabels\": [\"  \", \"A very long row label\", 42]"), [] (const auto& m)
          {
              // A label of blanks falls back to the row's default name.
              EXPECT_EQ (m.rowLabels[0], "Drums");
              // Cut to 16 characters. The cut comes after trimming, so the blank that ends up last
              // is kept.
              EXPECT_EQ (m.rowLabels[1], "A very long row ");
              // A number is taken as its text, not rejected.
              EXPECT_EQ (m.rowLabels[2], "42");
              EXPECT_EQ (m.rowLabels[3], "Melody");
          } },
        { "follow", document (", \"followMode\": 2, \"followPeriodBars\": 3, \"followEnabled\": 1"), [] (const auto& m)
          {
              // Mode 2 and a period of 3 bars load as the values of a fresh model, and the number
              // 1 counts as true.
              EXPECT_EQ (m.followMode, StackFollow::Mode::RoundRobin);
              EXPECT_EQ (m.followPeriodBars, 4);
              EXPECT_TRUE (m.followEnabled);
          } },
        { "anchor on drums", document (", \"keyFitAnchorRow\": 0"), [] (const auto& m) { EXPECT_EQ (m.getKeyFitAnchorRow(), -1); } },
        { "suggestion cell", document ("", "{\"state\": 3, \"filePath\": \"/x.mid\"}"), [] (const auto& m) { EXPECT_EQ (m.getCell (0, 0).state, Cell::Empty); } },
        { "negative state", document ("", "{\"state\": -1}"), [] (const auto& m) { EXPECT_EQ (m.getCell (0, 0).state, Cell::Empty); } },
        { "cell values", document ("", "{\"state\": 1, \"octaveOffset\": -9, \"totalNotes\": -4, \"assignedChannel\": 5, \"systemSynthInstrument\": 9}"),
          [] (const auto& m)
          {
              // Row 1 is read, whose default channel is 1 and default instrument 33. The stored 5
              // and 9 must lose against those, while the fields the cell leaves out get their own
              // defaults, such as -1 for dbId.
              const auto& cell = m.getCell (1, 0);
              EXPECT_EQ (cell.state, Cell::Filled);
              EXPECT_EQ (cell.octaveOffset, -3);
              EXPECT_EQ (cell.totalNotes, 0);
              EXPECT_EQ (cell.assignedChannel, 1); // the row's channel, not the stored one
              EXPECT_EQ (cell.systemSynthInstrument, 33);
              EXPECT_EQ (cell.dbId, -1);
              EXPECT_TRUE (cell.keyShiftEnabled);
          } },
        { "non-object cell", "{\"schemaVersion\": 1, \"grid\": [[5, \"x\", {\"state\": 1}]]}", [] (const auto& m)
          {
              // Entries that are no objects still take up their column: the object in third place
              // lands in column 2 and does not move up.
              EXPECT_EQ (m.getCell (0, 0).state, Cell::Empty);
              EXPECT_EQ (m.getCell (0, 0).assignedChannel, 10); // the empty cell of its row
              EXPECT_EQ (m.getCell (0, 2).state, Cell::Filled);
          } },
    };

    for (const auto& c : cases)
    {
        // A new model for each case, so no value from an earlier document can stand in for one
        // this document failed to set.
        MidiStackModel model;
        ASSERT_TRUE (model.fromJson (parse (c.json))) << c.name;
        c.check (model);
    }
}

// Whole numbers no int or 64-bit int holds, as the system's JSON reader gives them
// (doubles, or 64-bit integers for an int): a field takes its default, and a
// schema version of that kind is none this reader knows.
TEST (MidiStackModelJson, NumbersPastTheIntegerRangeTakeTheirDefaults)
{
    // 3000000000 is past the largest 32-bit int, 2147483647, but fits 64 bits. The others lie
    // outside the 64-bit range too, which ends near 9.22e18 on both sides, so -9.3e18 is just
    // beyond it.
    for (const juce::String huge : { "1e300", "-1e300", "1e19", "3000000000", "-9.3e18" })
    {
        SCOPED_TRACE (huge);
        const bool fitsInt64 = huge == "3000000000";
        // The same number goes into top-level fields, into the first entry of each array, and into
        // the cell and its metadata, so one document per number covers these kinds of field.
        const auto json = document (", \"keyFitAnchorRow\": " + huge + ", \"followMode\": " + huge + ", \"followPeriodBars\": " + huge
                                        + ", \"channelMap\": [" + huge + "], \"systemSynthInstrumentMap\": [" + huge + "], \"activeVariation\": [" + huge + "]",
                                    "{\"state\": " + huge + ", \"dbId\": " + huge + ", \"octaveOffset\": " + huge + ", \"totalNotes\": " + huge
                                        + ", \"metadata\": {\"tempo\": " + huge + ", \"bars\": " + huge + "}}");
        MidiStackModel model;
        // Read with quillo::json::parse, not with the parse() helper above, so the numbers arrive
        // in the types that reader gives them.
        ASSERT_TRUE (model.fromJson (quillo::json::parse (json)));
        // These fields take their defaults for 3000000000 as well; they are not clamped to a
        // nearest allowed value.
        EXPECT_EQ (model.getKeyFitAnchorRow(), -1);
        EXPECT_EQ (model.followMode, StackFollow::Mode::RoundRobin);
        EXPECT_EQ (model.followPeriodBars, 4);
        const auto& cell = model.getCell (0, 0);
        EXPECT_EQ (cell.state, Cell::Empty);
        // dbId is a 64-bit field, so 3000000000 is a valid id and is kept as it is.
        EXPECT_EQ (cell.dbId, fitsInt64 ? 3000000000 : -1);
        EXPECT_EQ (cell.tempo, 0);
        EXPECT_EQ (cell.bars, 0);
        if (fitsInt64)
        {
            // A 64-bit integer is clamped as the format says.
            EXPECT_EQ (model.channelMap[0], 16);
            EXPECT_EQ (model.systemSynthInstrumentMap[0], 127);
            EXPECT_EQ (model.activeVariation[0], 3);
            EXPECT_EQ (cell.octaveOffset, 3);
            // A note count has no smaller upper limit, so it stops at what its 32-bit field can
            // hold.
            EXPECT_EQ (cell.totalNotes, std::numeric_limits<int32_t>::max());
        }
        else
        {
            // The defaults of row 0: channel 10, instrument -2 and variation 0.
            EXPECT_EQ (model.channelMap[0], 10);
            EXPECT_EQ (model.systemSynthInstrumentMap[0], -2);
            EXPECT_EQ (model.activeVariation[0], 0);
            EXPECT_EQ (cell.octaveOffset, 0);
            EXPECT_EQ (cell.totalNotes, 0);
        }

        // A set file whose schema version no int holds is refused and logged.
        const auto file = quillo::test::fixtureFile ("stack/huge-version.json");
        ASSERT_TRUE (file.replaceWithText ("{\"schemaVersion\": " + huge + ", \"setName\": \"x\"}"));
        MidiStackModel refused;
        // Any name other than the "x" in the file will do; it shows that the version is checked
        // before the model is changed.
        refused.setSetName ("Keep");
        const auto mark = quillo::test::logLineCount();
        EXPECT_FALSE (refused.loadFromFile (file));
        EXPECT_EQ (refused.getSetName(), "Keep");
        EXPECT_EQ (quillo::test::logMessagesSince (mark, "unsupported schema version: ").size(), 1);
    }
}

TEST (MidiStackModelJson, RejectedDocumentsLeaveTheModelUnchanged)
{
    // A document without a schemaVersion counts as version 0 and is refused like version 2. The
    // first pair spells out its type so that the brace lists after it can be converted to it.
    for (const auto& [json, logText] : { std::pair<const char*, const char*> { "{\"schemaVersion\": 2}", "unsupported schema version: 2" },
                                         { "{\"setName\": \"x\"}", "unsupported schema version: 0" },
                                         { "[1, 2]", "root is not an object" } })
    {
        MidiStackModel model;
        model.setSetName ("Keep");
        const auto mark = quillo::test::logLineCount();
        EXPECT_FALSE (model.fromJson (parse (json))) << json;
        EXPECT_EQ (model.getSetName(), "Keep");
        // setSetName() raised the flag. A refused load must not lower it, or the unsaved name
        // would look saved.
        EXPECT_TRUE (model.dirty);
        EXPECT_EQ (quillo::test::logMessagesSince (mark, logText).size(), 1) << json;
    }
}

TEST (MidiStackModelJson, SetFilesOnDisk)
{
    const auto file = quillo::test::fixtureFile ("sets/new/folder/Night Drive.json");
    // Removes what an earlier run left, so saveToFile() has to create the missing folders itself.
    file.getParentDirectory().deleteRecursively();

    auto model = sampleModel();
    // The checks below all count from this one mark, so each message may appear once in the whole
    // test. A second successful load from a file would break the count of "Loaded set from".
    const auto mark = quillo::test::logLineCount();
    ASSERT_TRUE (model.saveToFile (file));
    EXPECT_FALSE (model.dirty);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackModel: Saved set to " + file.getFullPathName()).size(), 1);

    // Raw bytes are read, since the line endings have to be seen exactly as they are on disk.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the pairs taken out, a newline that is left had no carriage return before it.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    // Fixes the key order and the two-space indent as well: the version comes first, then the
    // name.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"schemaVersion\": 1,\r\n  \"setName\""));

    MidiStackModel loaded;
    loaded.dirty = true;
    ASSERT_TRUE (loaded.loadFromFile (file));
    EXPECT_FALSE (loaded.dirty);
    EXPECT_EQ (loaded.getCell (2, 3).dbId, 9876543210LL);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackModel: Loaded set from ").size(), 1);

    const auto missing = file.getSiblingFile ("missing.json");
    EXPECT_FALSE (loaded.loadFromFile (missing));
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackModel: File not found: " + missing.getFullPathName()).size(), 1);

    const auto broken = file.getSiblingFile ("broken.json");
    broken.replaceWithText ("not json at all");
    EXPECT_FALSE (loaded.loadFromFile (broken));
    // Two loads have failed by now, one on a missing file and one on broken text, and the set
    // loaded before them is still in place.
    EXPECT_EQ (loaded.getSetName(), "Night Drive");
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackModel: Failed to parse set from ").size(), 1);

    // A parent that is a file cannot hold the set.
    const auto blocked = file.getSiblingFile ("plain").getChildFile ("set.json");
    file.getSiblingFile ("plain").replaceWithText ("x");
    // The first save lowered the flag, so it is raised again; after a failed save the changes must
    // still count as unsaved.
    model.dirty = true;
    EXPECT_FALSE (model.saveToFile (blocked));
    EXPECT_TRUE (model.dirty);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackModel: Failed to save set to ").size(), 1);
}

// A set file written without the whole grid (by hand or by another tool): a cell it
// leaves out, or gives as no object, is the empty cell of its row, as in a fresh
// model, and a save and a second load bring back the grid the first load gave.
TEST (MidiStackModelJson, CellsASetFileLeavesOutAreTheEmptyCellsOfTheirRows)
{
    const auto file = quillo::test::fixtureFile ("sets/partial/Sketch.json");
    file.getParentDirectory().deleteRecursively();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Row 0 has one object and one number, row 1 is an empty array, and rows 2 and 3 are left out.
    // The maps name two rows, so the channels become 10, 4, 2, 3 and the instruments -2, 40, 89,
    // 0.
    ASSERT_TRUE (file.replaceWithText (R"({"schemaVersion": 1, "channelMap": [10, 4], "systemSynthInstrumentMap": [-2, 40],
                                           "grid": [[{"state": 1, "filePath": "/loops/beat.mid"}, 7], []]})"));

    MidiStackModel loaded;
    ASSERT_TRUE (loaded.loadFromFile (file));
    EXPECT_EQ (loaded.getCell (0, 0).filePath, "/loops/beat.mid");
    // Row 0 starts at column 1 because (0, 0) is the filled cell; the other 15 must be empty.
    // Those in row 1 have to carry 4 and 40 from the file, not the defaults 1 and 33.
    for (int row = 0; row < 4; ++row)
        for (int col = row == 0 ? 1 : 0; col < 4; ++col)
        {
            SCOPED_TRACE ("row " + std::to_string (row) + " column " + std::to_string (col));
            const auto& cell = loaded.getCell (row, col);
            EXPECT_EQ (cell.state, Cell::Empty);
            EXPECT_EQ (cell.assignedChannel, loaded.getChannelForRow (row));
            EXPECT_EQ (cell.systemSynthInstrument, loaded.getSystemSynthInstrumentForRow (row));
        }

    ASSERT_TRUE (loaded.saveToFile (file.getSiblingFile ("Sketch again.json")));
    MidiStackModel reloaded;
    ASSERT_TRUE (reloaded.loadFromFile (file.getSiblingFile ("Sketch again.json")));
    // Comparing the JSON text covers everything a set saves without naming the fields one by one.
    EXPECT_EQ (juce::JSON::toString (reloaded.toJson()), juce::JSON::toString (loaded.toJson()));
}

TEST (MidiStackModelJson, ASetNameStartingWithATildeSavesAndLoadsInTheSetsFolder)
{
    const auto sets = quillo::test::fixtureFile ("sets/tilde");
    const auto file = MidiStackSetFiles::fileForSetName ("~Night", sets);
    // On macOS and Linux, JUCE takes a path that starts with a tilde as a home path. ASSERT stops
    // the test here, before a save could write outside the fixture folder.
    ASSERT_EQ (file.getParentDirectory(), sets);
    EXPECT_EQ (file.getFileName(), "~Night.json");

    auto model = sampleModel();
    ASSERT_TRUE (model.saveToFile (file));
    // The path is joined as text after the full folder name, so the tilde is not at its start and
    // the lookup does not depend on fileForSetName().
    ASSERT_TRUE (juce::File (sets.getFullPathName() + "/~Night.json").existsAsFile());
    MidiStackModel loaded;
    ASSERT_TRUE (loaded.loadFromFile (file));
    EXPECT_EQ (loaded.getCell (2, 3).dbId, 9876543210LL);
}
