/*
 * Checks the store of groove presets: a fixed factory set, plus user presets kept as one JSON file
 * each in a folder. The tests save, rename, remove and reload presets in fixture folders and look
 * at the files as well as at the entries in memory. A preset's display name and its file name are
 * separate: the file name must be legal and unique, while the name inside may repeat. Damaged
 * input is expected to be clamped, defaulted or skipped. One test lowers the file size limit of
 * the whole process to make a write fail.
 */
#include "core/grooves/GrooveLibrary.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>

namespace
{
// Writes beyond the size fail (EFBIG) for the scope, as on a full volume; the signal
// that would end the process is ignored meanwhile.
class ScopedFileSizeLimit
{
public:
    // The limit counts for the whole process, so any other file written during the scope is held
    // to it as well. The signal must be ignored before the limit drops, because an oversized write
    // raises SIGXFSZ, whose default action ends the process.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Lowering just the soft limit leaves the hard one in place, so the destructor can raise
        // it again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the limit goes up before the signal gets its old handler back,
    // so a low limit never meets the default action.
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }
    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};

// A usable template whose values try the number format: 1 / 3 has no finite decimal form, and one
// offset is negative.
GrooveTemplate sampleTemplate()
{
    GrooveTemplate groove;
    groove.base = GrooveBase::EighthTriplet;
    groove.lengthSteps = 3;
    groove.steps = { { 1.0 / 3.0, 1.25f }, { -7.2, 0.3f }, { 0.0, 4.0f } };
    return groove;
}

// Keeps the library's own order, so comparing the result checks the sorting too.
juce::StringArray userNames (const GrooveLibrary& library)
{
    juce::StringArray names;
    for (const auto& entry : library.getUserEntries())
        names.add (entry.name);
    return names;
}
} // namespace

TEST (GrooveLibrary, FactoryGrooves)
{
    const auto entries = GrooveLibrary::makeFactoryEntries();
    ASSERT_EQ (entries.size(), 7u);

    // Offsets are in ticks at 480 per quarter: a sixteenth is 120 and an eighth 240. The swings
    // delay the odd steps alone, so medium gives 0.2 * 120 = 24, whereas the last two grooves
    // shift odd and even steps alike.
    struct Expected
    {
        const char* name;
        GrooveBase base;
        int steps;
        double odd;
        double even;
        int swing;
        int settingsBase;
    };
    const Expected expected[] {
        { "Swing 1/16 Light", GrooveBase::Sixteenth, 16, 120 * 0.12, 0, 33, 1 },
        { "Swing 1/16 Medium", GrooveBase::Sixteenth, 16, 24, 0, 50, 1 },
        { "Swing 1/16 Hard", GrooveBase::Sixteenth, 16, 120 * 0.28, 0, 66, 1 },
        { "Swing 1/8 Light", GrooveBase::Eighth, 8, 240 * 0.12, 0, 33, 0 },
        { "Swing 1/8 Medium", GrooveBase::Eighth, 8, 48, 0, 50, 0 },
        { "Laid-Back", GrooveBase::Sixteenth, 16, 120 * 0.06, 120 * 0.06, 0, 1 },
        { "Push", GrooveBase::Sixteenth, 16, 120 * -0.06, 120 * -0.06, 0, 1 },
    };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const auto& x = expected[i];
        EXPECT_EQ (e.name, x.name);
        EXPECT_TRUE (e.isFactory);
        EXPECT_EQ (e.file, juce::File());
        EXPECT_EQ (e.grooveTemplate.base, x.base);
        EXPECT_EQ (e.grooveTemplate.lengthSteps, x.steps);
        ASSERT_EQ ((int) e.grooveTemplate.steps.size(), x.steps);
        EXPECT_EQ (e.grooveTemplate.steps[1].offset, x.odd) << x.name;
        EXPECT_EQ (e.grooveTemplate.steps[0].offset, x.even) << x.name;
        EXPECT_EQ (e.grooveTemplate.steps[1].vel, 1.0f);
        EXPECT_EQ (e.settings.swing, x.swing);
        EXPECT_EQ (e.settings.base, x.settingsBase);
        EXPECT_EQ (e.settings.timing, 100);
    }
    // An unknown base falls back to the sixteenth's 120 ticks.
    EXPECT_EQ (GrooveLibrary::buildSwing ((GrooveBase) 9, 2, 1.0).steps[1].offset, 120.0);
}

TEST (GrooveLibrary, AddingNamesFilesAndSorting)
{
    const auto folder = quillo::test::freshFixtureFolder ("library/add");
    GrooveLibrary library (folder.getChildFile ("grooves"));
    EXPECT_TRUE (library.getUserEntries().empty());

    const auto first = library.addUserGroove (sampleTemplate(), "My Groove", "mid", {});
    // A taken file name gets a number, but the name stored in the preset stays as given. Likewise
    // a blank name falls back to Groove for the file while the entry keeps its three spaces.
    const auto second = library.addUserGroove (sampleTemplate(), "My Groove", "mid", {});
    const auto blank = library.addUserGroove (sampleTemplate(), "   ", "agr", {});
    EXPECT_EQ (first.file.getFileName(), "My Groove.json");
    EXPECT_EQ (second.file.getFileName(), "My Groove (2).json");
    EXPECT_EQ (blank.file.getFileName(), "Groove.json");
    EXPECT_EQ (first.name, "My Groove");

    for (const auto* name : { "gamma", "Alpha", "beta" })
        library.addUserGroove (sampleTemplate(), name, {}, {});
    // Sorting ignores case, which puts beta after Alpha and gamma before My Groove.
    EXPECT_EQ (userNames (library), juce::StringArray ({ "   ", "Alpha", "beta", "gamma", "My Groove", "My Groove" }));
    EXPECT_EQ (library.getFactoryEntries().size(), 7u);

    // A template without steps is not usable, so nothing is written and the returned entry is
    // empty.
    const auto refused = library.addUserGroove (GrooveTemplate(), "Empty", {}, {});
    EXPECT_TRUE (refused.name.isEmpty());
    EXPECT_EQ (refused.file, juce::File());
    EXPECT_FALSE (library.getFolder().getChildFile ("Empty.json").exists());
}

TEST (GrooveLibrary, PresetRoundTrip)
{
    GrooveSettings settings;
    settings.swing = 12;
    settings.timing = 130;
    settings.velocity = 55;
    settings.random = 7;
    settings.quantize = 99;
    settings.base = 3;
    // Needs more than 32 bits, so a seed squeezed through an int on the way would come back
    // changed.
    settings.seed = -9876543210123LL;
    settings.laneStrength[42] = 60;

    const auto text = GrooveLibrary::presetToJsonString (sampleTemplate(), settings, "Round", "agr");
    // The exact start is pinned: CRLF line ends, two spaces of indent and this key order. The base
    // is written as a number, 2 for eighth triplets.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"name\": \"Round\",\r\n  \"sourceExt\": \"agr\",\r\n  \"base\": 2,"));
    const auto json = juce::JSON::parse (text);
    ASSERT_NE (json["config"]["laneStrength"].getDynamicObject(), nullptr);
    // Lanes at full strength are left out; lane 42 is the one that differs.
    EXPECT_EQ (json["config"]["laneStrength"].getDynamicObject()->getProperties().size(), 1);
    EXPECT_EQ ((int) json["config"]["laneStrength"]["42"], 60);

    const auto entry = GrooveLibrary::entryFromJsonString (text, juce::File ("/somewhere/Round.json"));
    EXPECT_EQ (entry.name, "Round");
    EXPECT_EQ (entry.sourceExt, "agr");
    EXPECT_FALSE (entry.isFactory);
    EXPECT_EQ (entry.grooveTemplate.base, GrooveBase::EighthTriplet);
    EXPECT_EQ (entry.grooveTemplate.lengthSteps, 3);
    ASSERT_EQ (entry.grooveTemplate.steps.size(), 3u);
    // 1 / 3 may lose its last digits in the text, hence the tolerance; -7.2 comes back exactly.
    EXPECT_NEAR (entry.grooveTemplate.steps[0].offset, 1.0 / 3.0, 1e-14);
    EXPECT_EQ (entry.grooveTemplate.steps[1].offset, -7.2);
    EXPECT_EQ (entry.grooveTemplate.steps[1].vel, 0.3f);
    EXPECT_EQ (entry.settings.swing, 12);
    EXPECT_EQ (entry.settings.timing, 130);
    EXPECT_EQ (entry.settings.velocity, 55);
    EXPECT_EQ (entry.settings.random, 7);
    EXPECT_EQ (entry.settings.quantize, 99);
    EXPECT_EQ (entry.settings.base, 3);
    EXPECT_EQ (entry.settings.seed, -9876543210123LL);
    EXPECT_EQ (entry.settings.laneStrength, settings.laneStrength);

    const auto plain = GrooveLibrary::presetToJsonString (sampleTemplate(), {}, "Plain", {});
    EXPECT_FALSE (plain.contains ("laneStrength"));
    EXPECT_FALSE (GrooveLibrary::templateToJsonString (sampleTemplate(), "T", {}).contains ("config"));
}

TEST (GrooveLibrary, DamagedPresetsAreClampedOrSkipped)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::function<void (const GrooveEntry&)> check;
    };
    // Replaces %s in the cases. Two steps are declared and the second is a bare number, which
    // becomes a default step and does not spoil the preset.
    const char* steps = "\"lengthSteps\": 2, \"steps\": [{\"offset\": 5}, 7]";
    const std::vector<Case> cases {
        { "ranges", "{\"base\": 9, %s, \"config\": {\"swing\": 150, \"timing\": 200, \"base\": -3, \"velocity\": -1}}", [] (const GrooveEntry& e)
          {
              EXPECT_EQ (e.grooveTemplate.base, GrooveBase::SixteenthTriplet);
              EXPECT_EQ (e.settings.swing, 100);
              EXPECT_EQ (e.settings.timing, 130);
              EXPECT_EQ (e.settings.base, 0);
              EXPECT_EQ (e.settings.velocity, 0);
              EXPECT_EQ (e.grooveTemplate.steps[1].offset, 0.0); // a non-object step is a default step
              EXPECT_EQ (e.grooveTemplate.steps[0].vel, 1.0f);
          } },
        { "lanes", "{%s, \"config\": {\"laneStrength\": {\"36\": 50, \"x\": 10, \"200\": 20, \"40\": 7.5, \"41\": 900, \"0042\": 3}}}",
          [] (const GrooveEntry& e)
          {
              // Lanes run from 0 to 127, so the keys x and 200 are skipped. The fractional 7.5 is
              // not taken either and lane 40 stays full, while 900 is an integer and is clamped to
              // 100. Leading zeros do no harm: 0042 is lane 42.
              auto expected = GrooveSettings::allLanesFull();
              expected[36] = 50;
              expected[41] = 100;
              expected[42] = 3;
              for (size_t lane = 0; lane < 128; ++lane)
                  EXPECT_EQ (e.settings.laneStrength[lane], expected[lane]) << lane;
          } },
        { "name from the file", "{\"name\": \"\", %s}", [] (const GrooveEntry& e) { EXPECT_EQ (e.name, "damaged"); } },
        { "not finite", "{%s, \"steps\": [{\"offset\": 1e999, \"vel\": null}]}", [] (const GrooveEntry& e)
          {
              // The second steps array replaces the first, otherwise the offset would be 5. 1e999
              // overflows to infinity and null is no number, so both fields keep their defaults.
              EXPECT_EQ (e.grooveTemplate.steps[0].offset, 0.0);
              EXPECT_EQ (e.grooveTemplate.steps[0].vel, 1.0f);
          } },
        // Numbers no 64-bit integer holds, whose conversion was undefined, keep the defaults.
        { "past the integer range", "{\"base\": 1e300, \"steps\": [{}], \"lengthSteps\": -1e300, \"config\": {\"swing\": 1e300, \"seed\": 1e19}}",
          [] (const GrooveEntry& e)
          {
              EXPECT_EQ (e.grooveTemplate.base, GrooveBase::Sixteenth);
              EXPECT_EQ (e.grooveTemplate.lengthSteps, 0);
              EXPECT_EQ (e.settings.swing, GrooveSettings().swing);
              EXPECT_EQ (e.settings.seed, 0);
          } },
        { "a 64-bit integer is clamped", "{\"base\": 3000000000, %s, \"config\": {\"swing\": 3000000000, \"seed\": 3000000000}}",
          [] (const GrooveEntry& e)
          {
              // 3000000000 fits in 64 bits but not in 32. Narrowed first it would become
              // -1294967296 and be clamped to 0, so the clamp has to work on the wide value.
              EXPECT_EQ (e.grooveTemplate.base, GrooveBase::SixteenthTriplet);
              EXPECT_EQ (e.settings.swing, 100);
              EXPECT_EQ (e.settings.seed, 3000000000);
          } },
    };
    for (const auto& c : cases)
    {
        const auto json = juce::String (c.json).replace ("%s", steps);
        c.check (GrooveLibrary::entryFromJsonString (json, juce::File ("/x/damaged.json")));
    }

    const auto folder = quillo::test::freshFixtureFolder ("library/damaged");
    // Of all these files good.json alone should load. The four before it hold nothing usable,
    // while the three after it contain a valid preset and are passed over for their extension,
    // leading dot or place in a subfolder.
    folder.getChildFile ("zero.json").replaceWithText ("{\"lengthSteps\": 0, \"steps\": [{}]}");
    folder.getChildFile ("nosteps.json").replaceWithText ("{\"lengthSteps\": 4, \"steps\": []}");
    folder.getChildFile ("text.json").replaceWithText ("not json");
    folder.getChildFile ("array.json").replaceWithText ("[1]");
    folder.getChildFile ("good.json").replaceWithText (juce::String ("{") + steps + "}");
    folder.getChildFile ("ignored.txt").replaceWithText (juce::String ("{") + steps + "}");
    folder.getChildFile (".good_temp1.json").replaceWithText (juce::String ("{") + steps + "}");
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub/inner.json").replaceWithText (juce::String ("{") + steps + "}");

    const GrooveLibrary library (folder);
    EXPECT_EQ (userNames (library), juce::StringArray ({ "good" }));

    const auto notJson = GrooveLibrary::entryFromJsonString ("nope", folder.getChildFile ("x.json"));
    EXPECT_EQ (notJson.file, juce::File());
    EXPECT_FALSE (notJson.grooveTemplate.isUsable());
}

TEST (GrooveLibrary, RenameAndRemove)
{
    const auto folder = quillo::test::freshFixtureFolder ("library/rename");
    GrooveLibrary library (folder);
    const auto a = library.addUserGroove (sampleTemplate(), "A", "mid", {});
    library.addUserGroove (sampleTemplate(), "B", "mid", {});

    // The legal form of "A?" is "A": the file stays, the name inside changes.
    EXPECT_EQ (library.renameUserGroove (a.file, "A?"), a.file);
    // Read back from disk, since the entry in memory could be right while the file is not.
    EXPECT_EQ (GrooveLibrary::entryFromJsonString (a.file.loadFileAsString(), a.file).name, "A?");

    // B.json is taken, so the file becomes B (2).json. The rewrite changes the name inside and
    // carries the source extension over.
    const auto moved = library.renameUserGroove (a.file, "B");
    EXPECT_EQ (moved.getFileName(), "B (2).json");
    EXPECT_FALSE (a.file.exists());
    const auto renamed = GrooveLibrary::entryFromJsonString (moved.loadFileAsString(), moved);
    EXPECT_EQ (renamed.name, "B");
    EXPECT_EQ (renamed.sourceExt, "mid");
    EXPECT_EQ (userNames (library), juce::StringArray ({ "B", "B" }));

    EXPECT_EQ (library.renameUserGroove (folder.getChildFile ("missing.json"), "C"), juce::File());
    const auto outside = quillo::test::fixtureFile ("library/outside.json");
    // The content is a valid preset, so a refusal can be put down to its place outside the folder.
    outside.replaceWithText (GrooveLibrary::presetToJsonString (sampleTemplate(), {}, "Out", {}));
    EXPECT_EQ (library.renameUserGroove (outside, "C"), juce::File());
    EXPECT_FALSE (library.removeUserGroove (outside));
    EXPECT_TRUE (outside.existsAsFile());

    EXPECT_TRUE (library.removeUserGroove (moved));
    EXPECT_FALSE (moved.exists());
    EXPECT_EQ (userNames (library), juce::StringArray ({ "B" }));
    EXPECT_FALSE (library.removeUserGroove (moved));
}

TEST (GrooveLibrary, AFailedRewriteMovesThePresetBack)
{
    const auto folder = quillo::test::freshFixtureFolder ("library/moveback");
    GrooveLibrary library (folder);
    const auto original = library.addUserGroove (sampleTemplate(), "Short", {}, {});
    const auto before = original.file.loadFileAsString();

    // 124 two-byte letters: the preset's own name fits the file system.
    juce::String longName;
    for (int i = 0; i < 124; ++i)
        longName << juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"));
    // 124 * 2 + 5 = 253 bytes, just under the 255 that common file systems allow. A temporary name
    // made by adding a few more bytes to it would not fit.
    ASSERT_EQ (strlen ((longName + ".json").toRawUTF8()), 253u);

    {
        // The move needs no room; the rewrite after it finds none.
        const ScopedFileSizeLimit full (16);
        // The preset is longer than 16 bytes, so its write cannot finish and the rename returns an
        // empty file. The block ends before the checks, which lifts the limit for everything after
        // it.
        EXPECT_EQ (library.renameUserGroove (original.file, longName), juce::File());
    }
    EXPECT_TRUE (original.file.existsAsFile());
    EXPECT_EQ (original.file.loadFileAsString(), before);
    EXPECT_FALSE (folder.getChildFile (longName + ".json").exists());
    EXPECT_EQ (userNames (library), juce::StringArray ({ "Short" }));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";

    // With room again the long name is taken.
    EXPECT_EQ (library.renameUserGroove (original.file, longName).getFileName(), longName + ".json");
}

TEST (GrooveLibrary, ANameStartingWithATildeSavesAndLoadsInTheGroovesFolder)
{
    const auto folder = quillo::test::freshFixtureFolder ("library/tilde").getChildFile ("grooves");
    GrooveLibrary library (folder);

    // JUCE takes a path that starts with a tilde as a home folder path, so joining the bare file
    // name to the folder would lead out of the folder.
    const auto saved = library.addUserGroove (sampleTemplate(), "~groove", "mid", {});
    EXPECT_EQ (saved.file.getFileName(), "~groove.json");
    EXPECT_EQ (saved.file.getParentDirectory(), folder);
    ASSERT_TRUE (saved.file.existsAsFile());
    const auto again = library.addUserGroove (sampleTemplate(), "~groove", "mid", {});
    EXPECT_EQ (again.file.getFileName(), "~groove (2).json");
    EXPECT_EQ (again.file.getParentDirectory(), folder);

    // A second library on the same folder starts from the disk and shows that the scan finds these
    // names too.
    const GrooveLibrary reloaded (folder);
    EXPECT_EQ (userNames (reloaded), juce::StringArray ({ "~groove", "~groove" }));

    const auto renamed = library.renameUserGroove (saved.file, "~renamed");
    EXPECT_EQ (renamed.getParentDirectory(), folder);
    EXPECT_EQ (renamed.getFileName(), "~renamed.json");
}

TEST (GrooveLibrary, PresetNamesThatAreNotUtf8AreLeftOutWithoutHarm)
{
    const auto folder = quillo::test::freshFixtureFolder ("library/bad-names");
    GrooveLibrary library (folder);
    library.addUserGroove (sampleTemplate(), "Kept", "mid", {});
    const auto folderBytes = folder.getFullPathName().toStdString();
    // Neither name is valid UTF-8: C0 80 is an overlong form and E9 lacks the bytes that should
    // follow it. std::filesystem passes the bytes on as they are. Both copies hold a valid preset
    // called Kept, so loading one would show up as a repeated name.
    for (const std::string name : { "Am\xC0\x80 Bass.json", "caf\xE9.json" })
        std::filesystem::copy_file (folderBytes + "/Kept.json", folderBytes + "/" + name);

    const GrooveLibrary reloaded (folder);
    EXPECT_EQ (userNames (reloaded), juce::StringArray ({ "Kept" }));
    std::filesystem::remove_all (folderBytes);
}
