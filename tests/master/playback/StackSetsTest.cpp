// Stack sets: saving under the set's name (remembered as "lastSetName"), save-as
// keeping the old file, names that cannot leave "sets", loading with cell repair
// against the disk and the library, and the grid left stopped after a load.
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackSetFiles.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/GridContent.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

namespace
{
// Builds a fresh QuilloSettings on every call, so the checks see what was stored and not a
// processor's own copy. A property that isn't there comes back as an empty string.
juce::String lastSetName()
{
    return QuilloSettings().loadObject().getProperty ("lastSetName", {}).toString();
}

// Writes one small MIDI file of three notes under "sets-files", apart from the sets folder, and
// returns it so that a test can register it in the library, point a cell at it or delete it again.
juce::File pattern (const juce::String& name)
{
    return quillo::test::MidiFileBuilder()
        .ticksPerQuarter (480)
        .notes (0, { { 60, 0, 400, 100 }, { 64, 960, 400, 100 }, { 67, 1800, 100, 100 } })
        .writeTo (quillo::test::TestHome::folder().getChildFile ("sets-files/" + name));
}

// Fills in the state and the path alone. Key, bars and missing-file flag keep their defaults, so
// whatever the repair test later reads from those fields was put there by the load.
MidiStack::Cell cellOf (const juce::File& file)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    return cell;
}

TEST (StackSets, SavingWritesTheNamedFileAndSaveAsKeepsTheOldOne)
{
    quillo::test::GridRig rig (false);
    rig.putCell (0, 0);
    const quillo::test::EventLog events;
    rig.processor->saveSetAs ("Live A");
    const auto sets = MidiStackSetFiles::getSetsFolder();
    EXPECT_TRUE (sets.getChildFile ("Live A.json").existsAsFile());
    EXPECT_EQ (lastSetName(), "Live A");
    EXPECT_EQ (events.count ("midistack.set.save"), 1);

    // The second save uses a new name on the same grid. Both files must be there afterwards:
    // save-as writes another file and does not rename the first one, while the remembered name
    // moves on.
    rig.processor->saveSetAs ("Live B");
    EXPECT_TRUE (sets.getChildFile ("Live A.json").existsAsFile());
    EXPECT_TRUE (sets.getChildFile ("Live B.json").existsAsFile());
    EXPECT_EQ (lastSetName(), "Live B");
}

TEST (StackSets, EveryNameStaysInsideTheSetsFolder)
{
    quillo::test::GridRig rig (false);
    const auto sets = MidiStackSetFiles::getSetsFolder();
    // Taken literally, "../x" would land next to the sets folder, which is the sibling path
    // checked first. The name is expected to shrink to its last part and end up inside.
    rig.processor->saveSetAs ("../x");
    EXPECT_FALSE (sets.getSiblingFile ("x.json").exists());
    EXPECT_TRUE (sets.getChildFile ("x.json").existsAsFile());

    // A set file's own name comes back with the load and is saved under again.
    MidiStackModel model;
    model.setSetName ("../../escaped");
    ASSERT_TRUE (model.saveToFile (sets.getChildFile ("Imported.json")));
    rig.processor->loadSet (sets.getChildFile ("Imported.json"));
    // saveSet takes no name, so it uses the one the load brought in. That is the name written
    // inside the file, "../../escaped", not the file's own "Imported". Two levels up from the sets
    // folder is where it would land if it were used as a path.
    rig.processor->saveSet();
    EXPECT_FALSE (sets.getParentDirectory().getSiblingFile ("escaped.json").exists());
    EXPECT_TRUE (sets.getChildFile ("escaped.json").existsAsFile());

    // "lastSetName" from the settings file is a name too.
    QuilloSettings().setLastSetName ("../Imported");
    // Only the path is worked out here and nothing is saved. The parent must equal the sets folder
    // exactly, so a path that still held the "../" would fail.
    EXPECT_EQ (MidiStackSetFiles::fileForSetName ("../Imported").getParentDirectory(), sets);
}

TEST (StackSets, LoadingRepairsCellsAgainstTheDiskAndTheLibrary)
{
    // The test's own connection to the user's database file. The processor opens the same file
    // further down and finds the rows written here.
    QuilloDatabase db;
    ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
    const auto bass = pattern ("Bass Dmin.mid");
    const auto drums = pattern ("Drums Am.mid");
    const auto harmony = pattern ("Pad.mid");
    const auto moved = pattern ("Gone.mid");
    // Only the bass and the harmony file get a library row. The drums and the file that goes
    // missing have none, so the load has no stored duration or tempo for them.
    const auto bassId = quillo::test::addFile (db, 0, bass.getFullPathName());
    const auto harmonyId = quillo::test::addFile (db, 0, harmony.getFullPathName());
    ASSERT_TRUE (db.execute (("UPDATE midi_files SET duration = 7.5, tempo = 95 WHERE id = " + juce::String (bassId)).toRawUTF8()));
    ASSERT_TRUE (db.execute (("UPDATE midi_files SET duration = 6.5, tempo = 88 WHERE id = " + juce::String (harmonyId)).toRawUTF8()));

    MidiStackModel model;
    model.setCell (0, 0, cellOf (drums));
    model.setCell (1, 0, cellOf (bass));
    // This cell carries a tempo of its own, 120, against the library's 88, so the load has to
    // choose between the two. The bass cell has none set and takes the library's 95.
    auto withTempo = cellOf (harmony);
    withTempo.tempo = 120;
    model.setCell (2, 1, withTempo);
    model.setActiveVariation (2, 1);
    model.setCell (3, 0, cellOf (moved));
    model.setFollowPeriodBars (8);
    const auto file = MidiStackSetFiles::getSetsFolder().getChildFile ("Repair.json");
    ASSERT_TRUE (model.saveToFile (file));
    // Deleted only after the set was saved, so the set names a file that existed when it was
    // written and is gone when it is loaded. This is the one missing file in the log line below.
    moved.deleteFile();

    quillo::test::GridRig rig (false);
    ASSERT_TRUE (rig.processor->getLibraryOperations().openConnection (PathProvider::forUser().getDatabaseFile()));
    // The grid must be playing before the load, in a cell the set does not fill. Otherwise the
    // checks for a stopped grid would also pass if the load stopped nothing.
    rig.putCell (0, 3);
    rig.processor->playStackAll();
    ASSERT_GT (rig.published (0).noteCount, 0);

    const quillo::test::ScopedLogCapture log;
    rig.processor->loadSet (file);
    EXPECT_TRUE (log.contains ("MidiStack: Loaded set with 1 missing files"));
    EXPECT_EQ (lastSetName(), "Repair");
    // Kind 0 is the scope of a grid with nothing launched, so playStackAll's scope must be gone
    // after the load.
    EXPECT_EQ (rig.processor->getGridLaunchScope().kind, 0);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (rig.published (row).hasNotes, 0) << "the grid stays stopped, row " << row;

    const auto& stack = rig.processor->getStackModel();
    // "Drums Am.mid" has a key in its name just as "Bass Dmin.mid" does, yet only the bass row
    // ends up with one.
    EXPECT_EQ (stack.getCell (0, 0).key, "") << "the drums row takes no key from its name";
    EXPECT_EQ (stack.getCell (1, 0).key, "D minor");
    EXPECT_EQ (stack.getCell (1, 0).bars, 8) << "7.5 bars round to 8";
    EXPECT_EQ (stack.getCell (1, 0).tempo, 95);
    // Both durations sit exactly on a half and go to the even neighbour: 7.5 becomes 8 and 6.5
    // becomes 6. Rounding halves up would give 7 here, so the pair pins the rounding rule and not
    // just the use of the duration.
    EXPECT_EQ (stack.getCell (2, 1).bars, 6) << "6.5 bars round to 6";
    EXPECT_EQ (stack.getCell (2, 1).tempo, 120) << "a cell's own tempo stays";
    EXPECT_GT (stack.getCell (2, 1).snappedTicks, 0.0);
    EXPECT_TRUE (stack.getCell (3, 0).fileMissing);
    // The load changed keys, bars and a tempo, yet the set must not count as edited.
    EXPECT_FALSE (stack.dirty);
    EXPECT_EQ (stack.followPeriodBars, 8);
}

TEST (StackSets, AMissingSetFileChangesNothingAndANewSetEmptiesTheGrid)
{
    quillo::test::GridRig rig (false);
    // One filled cell gives the failed load something to lose. The count of 1 after it shows that
    // the grid was left alone.
    rig.putCell (1, 1);
    const quillo::test::ScopedLogCapture log;
    const auto missing = MidiStackSetFiles::getSetsFolder().getChildFile ("Nope.json");
    rig.processor->loadSet (missing);
    EXPECT_TRUE (log.contains ("MidiStack: Set file not found " + missing.getFullPathName()));
    EXPECT_EQ (rig.processor->getStackModel().getFilledCellCount(), 1);

    // A name is stored first, so the empty string read after newSet shows that it was cleared and
    // not merely never set.
    QuilloSettings().setLastSetName ("Something");
    rig.processor->newSet();
    EXPECT_EQ (rig.processor->getStackModel().getFilledCellCount(), 0);
    EXPECT_EQ (lastSetName(), "");
    EXPECT_TRUE (log.contains ("MidiStack: New empty set created"));
}

TEST (StackSets, ExportWritesThroughTheChosenFileAndCancelWritesNothing)
{
    quillo::test::GridRig rig (false);
    const quillo::test::ScopedLogCapture log;
    // Runs on an empty grid while the real chooser is still in place. The export has to stop
    // before asking for a file.
    rig.processor->exportAsMidiFile();
    EXPECT_TRUE (log.contains ("MidiStack: export skipped - no active cells"));

    rig.putCell (0, 0);
    auto& sets = rig.processor->getGridContent().sets();
    const auto target = quillo::test::TestHome::folder().getChildFile ("export/Grid.mid");
    target.getParentDirectory().createDirectory();
    juce::File proposed;
    // Stands in for the file dialog. It keeps the offered file for the check below and answers
    // with an empty juce::File, which means the user cancelled. The answer comes straight away, so
    // nothing has to be pumped.
    sets.chooseExportFile = [&] (const juce::File& offered, std::function<void (const juce::File&)> done) {
        proposed = offered;
        done ({});
    };
    rig.processor->exportAsMidiFile();
    // The set was never named, so the offered file name falls back to "Untitled Set".
    EXPECT_EQ (proposed.getFileName(), "Untitled Set.mid");
    EXPECT_FALSE (target.exists());

    sets.chooseExportFile = [&] (const juce::File&, std::function<void (const juce::File&)> done) { done (target); };
    rig.processor->exportAsMidiFile();
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_TRUE (log.contains ("MidiStack: Exported to " + target.getFullPathName()));
}
} // namespace

// The export chooser is the toolkit's file dialog, a window of its own titled in the window's language.
TEST (StackSets, TheExportChooserIsTitledInTheLanguage)
{
    // The real dialog is opened here, unlike in the test above, so the test needs a screen.
    QUILLO_SKIP_WITHOUT_DISPLAY();
    const quillo::test::UiLanguageScope language ("de", true);
    // Finds the window by its German title, so a chooser with a title in another language counts
    // as not open. It is a function because the waits below ask again and again.
    const auto titled = [] { return quillo::test::topLevelWindowTitled ("MidiStack als MIDI exportieren"); };
    {
        quillo::test::GridRig rig (false);
        rig.putCell (0, 0);
        rig.processor->exportAsMidiFile();
        EXPECT_TRUE (quillo::test::pumpMessagesUntil (titled, quillo::test::failureDeadline));
    } // the chooser closes with its owner
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! titled(); }, quillo::test::failureDeadline));
}

TEST (StackSets, TheLastSetReloadsAtStartUnlessTheHostRestoredAState)
{
    const auto file = pattern ("Reloaded.mid");
    {
        // The inner scope destroys this processor before the next one is built. The set can then
        // reach the new one only through the saved file and the remembered name.
        quillo::test::GridRig rig (false);
        rig.processor->getStackModel().setCell (0, 0, cellOf (file));
        rig.processor->saveSetAs ("Live A");
    }
    ASSERT_EQ (lastSetName(), "Live A");

    juce::MemoryBlock emptyGridState;
    {
        QuilloMasterProcessor fresh;
        // The start-up load runs through the message loop, so the loop is pumped until the cell
        // shows up. The result of the wait is not checked, as the comparison below fails on a
        // timeout anyway.
        quillo::test::pumpMessagesUntil ([&] { return fresh.getStackModel().getCell (0, 0).filePath.isNotEmpty(); },
                                         std::chrono::seconds (20));
        EXPECT_EQ (fresh.getStackModel().getCell (0, 0).filePath, file.getFullPathName());
        fresh.getStackModel().clearCell (0, 0);
    }
    {
        // The block of an empty grid, taken before this processor's own start-up load runs.
        QuilloMasterProcessor blank;
        blank.getStateInformation (emptyGridState);
    }

    QuilloMasterProcessor restored;
    // The state goes in before any message is pumped, so this processor's posted start-up load has
    // not run yet. When it does run, it must notice the restore and leave the grid as it is.
    restored.setStateInformation (emptyGridState.getData(), (int) emptyGridState.getSize());
    // The start-up load is a posted call; the restore publishes through the loop too.
    quillo::test::drainQueuedMessages();
    quillo::test::pumpMessagesUntil ([&] { return ! restored.isRestorePublishPending(); }, std::chrono::seconds (20));
    // "Live A" is still the last set. A path here would mean that the start-up load had
    // overwritten the restored empty grid.
    EXPECT_TRUE (restored.getStackModel().getCell (0, 0).filePath.isEmpty());
}
