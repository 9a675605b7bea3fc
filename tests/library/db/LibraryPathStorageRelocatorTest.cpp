/*
 * Runs relocateLibraryPathStorage on data folders holding loop regions, set files and settings,
 * and checks which stored paths move to the new prefix, which stay, and what is counted. A run
 * that meets a file it cannot handle stops there and keeps what it has already written. The
 * helpers write and read sets through MidiStackModel and fold a result into one string, so that
 * outcome, error and counts are compared together.
 */
#include "library/db/LibraryPathStorageRelocator.h"

#include "app/settings/QuilloSettings.h"
#include "core/stack/MidiStackModel.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using LibraryPathStorageRelocator::relocateLibraryPathStorage;
using quillo::test::ScopedLogCapture;

namespace
{
// The prefix matches whole folder names: /M/A and /M/A/sub/z.mid move, while /M/Abc stays although
// its text begins the same way.
const std::vector<PathPrefixRelocation> moveA { { "/M/A", "/N/A" } };

// The counts read loop keys/set files/settings. On success error and errorPath are empty but their
// separators remain, hence the three spaces in "ok   1/1/6".
juce::String resultText (const PathStorageRelocateResult& result)
{
    return juce::String (result.ok ? "ok" : "failed") + " " + result.error + " " + result.errorPath + " " + juce::String (result.loopKeys)
           + "/" + juce::String (result.setFiles) + "/" + juce::String (result.settings);
}

// Fills the grid four cells at a time: index 2 goes to (0, 2), index 5 to (1, 1). A failed save
// marks the test as failed but returns only from this helper, so the calling test runs on.
void writeSet (const juce::File& file, const juce::StringArray& cellPaths)
{
    MidiStackModel model;
    for (int i = 0; i < cellPaths.size(); ++i)
    {
        MidiStack::Cell cell;
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = cellPaths[i];
        model.setCell (i / 4, i % 4, cell);
    }
    ASSERT_TRUE (model.saveToFile (file));
}

// Walks the 16 cells in the order writeSet fills them, so the lists can be compared directly. A
// file that does not load gives an empty list, the same as a set without paths.
juce::StringArray cellPathsOf (const juce::File& file)
{
    MidiStackModel model;
    juce::StringArray paths;
    if (model.loadFromFile (file))
        for (int i = 0; i < 16; ++i)
            if (model.getCell (i / 4, i % 4).filePath.isNotEmpty())
                paths.add (model.getCell (i / 4, i % 4).filePath);
    return paths;
}
} // namespace

TEST (LibraryPathStorageRelocator, RewritesLoopRegionsSetsAndSettings)
{
    const auto data = quillo::test::freshFolder ("storage-relocate");
    quillo::test::writeBytes (data.getChildFile ("loop_regions.json"),
                              R"({"/M/A/x.mid": {"start": 1.5}, "/M/Other/y.mid": {"start": 2}})");
    const auto sets = data.getChildFile ("sets");
    writeSet (sets.getChildFile ("Moved.json"), { "/M/A/x.mid", "/M/Other/y.mid", "/M/A/sub/z.mid" });
    writeSet (sets.getChildFile ("Kept.json"), { "/M/Other/y.mid" });
    const auto keptBytes = quillo::test::readBytes (sets.getChildFile ("Kept.json"));

    QuilloSettings settings (data);
    settings.setBrowseChordFitRecentRefs ({ "/M/A/ref.mid", "/M/Other/ref.mid" });
    settings.setBrowseFolderExpandedPaths ({ "/M/A", "/M/A/sub", "/M/Abc" });
    settings.setBrowseFolderSelectedPaths ({ "/M/A/sub" });
    settings.setBrowsePinnedItems ({ { "subfolder", "7", "/M/A/sub" }, { "flexibleCollection", "c1", "" } });
    QuilloSettings::BrowseTabPersisted tab;
    tab.kind = "folder";
    tab.folderSelection.folderIds = { 3 };
    tab.folderSelection.folderPathPrefixes = { "/M/A/sub", "/M/B" };
    settings.setBrowseTabs ({ tab });
    settings.setValue ("unrelated", "left alone");

    ScopedLogCapture log;
    const auto result = relocateLibraryPathStorage (moveA, data);
    // One loop key and one set file, although two cells of Moved.json change: sets are counted by
    // file. The six settings are one chord-fit reference, two expanded folders, one selected
    // folder, one pinned item and one tab prefix.
    EXPECT_EQ (resultText (result), "ok   1/1/6");
    EXPECT_TRUE (log.contains ("Relocate storage: loopKeys=1 setFiles=1 settings=6"));

    const auto regions = juce::JSON::parse (data.getChildFile ("loop_regions.json"));
    // The renamed key keeps its first place in the object instead of being added at the end.
    EXPECT_EQ (regions.getDynamicObject()->getProperties().getName (0).toString(), "/N/A/x.mid");
    EXPECT_EQ ((double) regions.getProperty ("/N/A/x.mid", {}).getProperty ("start", {}), 1.5);
    EXPECT_TRUE (regions.hasProperty ("/M/Other/y.mid"));
    // The rewritten JSON has CRLF line ends, whereas the text written above had no line break at
    // all.
    EXPECT_TRUE (quillo::test::readBytes (data.getChildFile ("loop_regions.json")).find ("\r\n") != std::string::npos);

    EXPECT_EQ (cellPathsOf (sets.getChildFile ("Moved.json")), (juce::StringArray { "/N/A/x.mid", "/M/Other/y.mid", "/N/A/sub/z.mid" }));
    EXPECT_EQ (quillo::test::readBytes (sets.getChildFile ("Kept.json")), keptBytes) << "a set without moved cells is not rewritten";

    // The relocator was given only the folder, so this settings object, made before the run, has
    // to show values that were changed without it.
    EXPECT_EQ (settings.getBrowseChordFitRecentRefs(), (juce::StringArray { "/N/A/ref.mid", "/M/Other/ref.mid" }));
    EXPECT_EQ (settings.getBrowseFolderExpandedPaths(), (juce::StringArray { "/N/A", "/N/A/sub", "/M/Abc" }));
    EXPECT_EQ (settings.getBrowseFolderSelectedPaths(), juce::StringArray { "/N/A/sub" });
    EXPECT_EQ (settings.getBrowsePinnedItems()[0].path, "/N/A/sub");
    EXPECT_EQ (settings.getBrowseTabs()[0].folderSelection.folderPathPrefixes, (std::vector<juce::String> { "/N/A/sub", "/M/B" }));
    EXPECT_EQ (settings.getBrowseTabs()[0].folderSelection.folderIds, (std::vector<juce::int64> { 3 }));
    EXPECT_EQ (settings.getValue ("unrelated", {}).toString(), "left alone");

    const auto settingsBytes = quillo::test::readBytes (settings.getSettingsFile());
    // A second run finds no path under the old prefix, so relocating again is harmless: the counts
    // are zero and the settings file keeps its exact bytes.
    EXPECT_EQ (resultText (relocateLibraryPathStorage (moveA, data)), "ok   0/0/0");
    EXPECT_EQ (quillo::test::readBytes (settings.getSettingsFile()), settingsBytes) << "nothing left to move changes nothing";
    EXPECT_EQ (resultText (relocateLibraryPathStorage ({}, data)), "ok   0/0/0");
}

TEST (LibraryPathStorageRelocator, ChordFitReferencesAndExpandedFoldersAreAlwaysWrittenBack)
{
    const auto data = quillo::test::freshFolder ("storage-relocate-lists");
    QuilloSettings settings (data);
    settings.setBrowseFolderSelectedPaths ({ "/M/Other" });
    settings.setValue ("unrelated", "left alone");

    // Zero counts do not mean an untouched file here: neither list was ever set, yet both are
    // stored as arrays afterwards. The counts cover moved paths only.
    EXPECT_EQ (resultText (relocateLibraryPathStorage (moveA, data)), "ok   0/0/0");
    const auto stored = juce::JSON::parse (settings.getSettingsFile());
    EXPECT_TRUE (stored.getProperty ("browseChordFitRecentRefs", {}).isArray());
    EXPECT_TRUE (stored.getProperty ("browseFolderExpandedPaths", {}).isArray());
    EXPECT_TRUE (settings.getBrowseChordFitRecentRefs().isEmpty());
    EXPECT_EQ (settings.getBrowseFolderSelectedPaths(), juce::StringArray { "/M/Other" });
    EXPECT_EQ (settings.getValue ("unrelated", {}).toString(), "left alone");
}

TEST (LibraryPathStorageRelocator, StopsAtTheFirstFileItCannotHandle)
{
    const auto data = quillo::test::freshFolder ("storage-relocate-failures");
    const auto regions = data.getChildFile ("loop_regions.json");

    // Moving the first key would give it the name of the second, and one of the two values would
    // be lost. The error path is then the contested key, not the file.
    quillo::test::writeBytes (regions, R"({"/M/A/x.mid": 1, "/N/A/x.mid": 2})");
    const auto collidingBytes = quillo::test::readBytes (regions);
    EXPECT_EQ (resultText (relocateLibraryPathStorage (moveA, data)), "failed loop-regions-collision /N/A/x.mid 0/0/0");
    EXPECT_EQ (quillo::test::readBytes (regions), collidingBytes) << "a colliding file is not written";

    // Valid JSON, but an array where an object of paths is expected, which is reported as a parse
    // failure. Here the error path is the file itself.
    quillo::test::writeBytes (regions, "[1, 2]");
    EXPECT_EQ (resultText (relocateLibraryPathStorage (moveA, data)),
               "failed loop-regions-parse-failed " + regions.getFullPathName() + " 0/0/0");

    // Leaves the sets as the only thing that can fail. A missing regions file is no error and
    // counts as 0.
    regions.deleteFile();
    const auto sets = data.getChildFile ("sets");
    writeSet (sets.getChildFile ("A.json"), { "/M/A/x.mid" });
    quillo::test::writeBytes (sets.getChildFile ("B.json"), "not json");
    // A.json was rewritten before B.json failed, so a failed result still carries a count of 1 for
    // the work that stays done.
    EXPECT_EQ (resultText (relocateLibraryPathStorage (moveA, data)),
               "failed set-load-failed " + sets.getChildFile ("B.json").getFullPathName() + " 0/1/0");
    EXPECT_EQ (cellPathsOf (sets.getChildFile ("A.json")), juce::StringArray { "/N/A/x.mid" }) << "earlier steps stay done";
}
