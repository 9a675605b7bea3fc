// The window's side of the grid: the stack-set menu and its dialogs, the random
// set question and the library record a grid cell stands for.
#include "ui/shell/drawer/MidiStackEditorActions.h"

#include "app/paths/PathProvider.h"
#include "app/platform/DesktopOpen.h"
#include "app/text/TypedName.h"
#include "core/stack/MidiStackSetFiles.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/session/WindowSession.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::TestHome;
using quillo::test::TestWindow;
using Actions = quillo::ui::MidiStackEditorActions;

juce::File touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("{}");
    return file;
}

juce::File midiFile (const juce::String& name)
{
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).notes (0, { { 60, 0, 480, 100 } })
        .writeTo (TestHome::folder().getChildFile ("cells").getChildFile (name));
}

TEST (MidiStackSetListing, SetsFolderFirstOneItemPerKey)
{
    const auto root = TestHome::folder().getChildFile ("listing");
    const auto sets = root.getChildFile ("sets"), legacy = root.getChildFile ("midi_stacks");
    const auto groove = touch (sets.getChildFile ("Groove.json"));
    touch (sets.getChildFile ("groove.json"));     // the same key in another case
    touch (sets.getChildFile ("  groove  .json")); // and with blanks
    touch (legacy.getChildFile ("GROOVE.json"));
    const auto old = touch (legacy.getChildFile ("Old Set.json"));
    touch (sets.getChildFile ("notes.txt"));
    touch (sets.getChildFile ("  .json"));
    sets.getChildFile ("folder.json").createDirectory();

    const auto listing = Actions::listSets (sets, legacy);
    ASSERT_EQ (listing.size(), 2u);
    EXPECT_EQ (listing.at ("groove"), sets.getChildFile ("  groove  .json")) << "the first in path order ignoring case";
    EXPECT_EQ (listing.at ("old set"), old);
    EXPECT_NE (groove, juce::File());
    EXPECT_TRUE (Actions::listSets (root.getChildFile ("none"), {}).empty());

    EXPECT_EQ (quillo::text::cleanTypedName ("  a.b/c: "), "abc");
    EXPECT_EQ (quillo::text::cleanTypedName (" x / y "), "x  y") << "blanks the removal exposes stay";
    EXPECT_EQ (quillo::text::cleanTypedName ("\\*?\"<>|"), "");
}

class MidiStackEditorActionsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        processor = std::make_unique<QuilloMasterProcessor>();
        session = std::make_unique<quillo::ui::WindowSession> (*processor);
        parent = std::make_unique<juce::Component>();
        window = std::make_unique<TestWindow> (*parent, 600, 400);
        actions = std::make_unique<Actions> (Actions::Owner { session->grid(), session->library(), *parent, [] { return (MidiStackGridComponent*) nullptr; }, closed, session->workers() });
    }
    void TearDown() override
    {
        for (auto* d : dialogs())
            delete d;
        actions.reset();
        window.reset();
        parent.reset();
        session.reset();
        processor.reset();
        quillo::test::drainQueuedMessages();
    }

    std::vector<quillo::ui::QuilloMessageDialog*> dialogs()
    {
        return parent != nullptr ? quillo::test::childrenOf<quillo::ui::QuilloMessageDialog> (*parent)
                                 : std::vector<quillo::ui::QuilloMessageDialog*>();
    }
    void answer (const juce::String& button, const juce::String& typed = {})
    {
        TestWindow::pump();
        quillo::test::answerNewestDialog (*parent, button, typed);
    }
    bool deleteEnabled()
    {
        Actions::SetMenuContext context;
        const auto menu = actions->buildSetMenu (context);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == 5)
                return it.getItem().isEnabled;
        return false;
    }

    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<quillo::ui::WindowSession> session;
    std::unique_ptr<juce::Component> parent;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<Actions> actions;
};

TEST_F (MidiStackEditorActionsWindow, SaveAsDeleteAndTheListedSets)
{
    const auto sets = MidiStackSetFiles::getSetsFolder();
    EXPECT_FALSE (deleteEnabled()) << "a set never saved";

    Actions::SetMenuContext context;
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 2);
    answer ("Save", "  My.Set/1: ");
    EXPECT_TRUE (sets.getChildFile ("MySet1.json").existsAsFile());
    EXPECT_EQ (processor->getMidiStackSetName(), "MySet1");
    EXPECT_TRUE (deleteEnabled());

    // The current name in another case asks nothing; another existing name asks.
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 2);
    answer ("Save", "myset1");
    EXPECT_TRUE (dialogs().empty());
    touch (sets.getChildFile ("Other.json"));
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 2);
    answer ("Save", "Other");
    ASSERT_EQ (dialogs().size(), 1u);
    answer ("Cancel");
    EXPECT_EQ (processor->getMidiStackSetName(), "myset1");

    // The listing loads the sets folder's file over the earlier generation's.
    touch (PathProvider::legacyChild ("midi_stacks").getChildFile ("other.json"));
    actions->buildSetMenu (context);
    ASSERT_EQ (context.listed.size(), 2u);
    EXPECT_EQ (context.listed[1], sets.getChildFile ("Other.json"));

    // Delete: the file goes and the grid is a fresh set.
    processor->saveSet();
    actions->buildSetMenu (context);
    const auto current = context.currentSetFile;
    ASSERT_TRUE (current.existsAsFile());
    actions->setMenuChosen (context, 5);
    answer ("Delete");
    EXPECT_FALSE (current.existsAsFile());
    EXPECT_EQ (processor->getMidiStackSetName(), "Untitled Set");
    EXPECT_FALSE (deleteEnabled());
}

TEST_F (MidiStackEditorActionsWindow, SetNamesNeverReachOutsideTheSetsFolder)
{
    // A name from a set file or the tool program: saving and deleting stay in "sets".
    const auto settingsFile = PathProvider::forUser().dataFolder.getChildFile ("settings.json");
    auto settingsIsNoSet = [&]
    {
        const auto parsed = juce::JSON::parse (settingsFile);
        return settingsFile.existsAsFile() && parsed.isObject() && ! parsed.hasProperty ("masterTempo");
    };
    processor->saveSetAs ("../settings");
    EXPECT_TRUE (settingsIsNoSet());
    EXPECT_TRUE (MidiStackSetFiles::getSetsFolder().getChildFile ("settings.json").existsAsFile());
    Actions::SetMenuContext context;
    actions->buildSetMenu (context);
    EXPECT_EQ (context.currentSetFile.getParentDirectory(), MidiStackSetFiles::getSetsFolder());
    ASSERT_TRUE (context.currentSetFile.existsAsFile());
    actions->setMenuChosen (context, 5);
    answer ("Delete");
    EXPECT_FALSE (MidiStackSetFiles::getSetsFolder().getChildFile ("settings.json").exists());
    EXPECT_TRUE (settingsIsNoSet());
}

TEST_F (MidiStackEditorActionsWindow, LoadOpenFolderAndLateAnswers)
{
    const auto sets = MidiStackSetFiles::getSetsFolder();
    processor->loadFileIntoGridCell (1, 0, midiFile ("a.mid"), -1, 120, "C", 0.0, 0.0);
    processor->saveSetAs ("Loaded");
    processor->newSet();

    juce::File asked;
    actions->chooseSetFile = [&] (const juce::File& folder, std::function<void (const juce::File&)> done)
    {
        asked = folder;
        done (sets.getChildFile ("Loaded.json"));
    };
    Actions::SetMenuContext context;
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 7);
    EXPECT_EQ (asked, sets);
    EXPECT_EQ (processor->getMidiStackSetName(), "Loaded");
    EXPECT_EQ (processor->getMidiStackGridSnapshot().cells[1][0].state, MidiStack::Cell::Filled);

    sets.deleteRecursively();
    juce::StringArray opened;
    quillo::platform::setDesktopOpenerForTesting ([&] (const juce::String& target) { opened.add (target); return true; });
    actions->setMenuChosen (context, 6);
    quillo::platform::setDesktopOpenerForTesting (nullptr);
    EXPECT_TRUE (sets.isDirectory());
    EXPECT_EQ (opened, juce::StringArray { sets.getFullPathName() });

    actions->setMenuChosen (context, 100 + 50); // a stale index
    actions->setMenuChosen (context, 2);
    closed->store (true);
    answer ("Save", "Late");
    EXPECT_FALSE (sets.getChildFile ("Late.json").exists()) << "the window was closed meanwhile";
}

TEST_F (MidiStackEditorActionsWindow, RandomSetAsksOnlyOverLoadedCells)
{
    actions->sendRandomSetToStack(); // no library: no picks, no question
    EXPECT_TRUE (dialogs().empty());
    processor->loadFileIntoGridCell (0, 0, midiFile ("a.mid"), -1, 120, "C", 0.0, 0.0);
    actions->sendRandomSetToStack();
    TestWindow::pump();
    ASSERT_EQ (dialogs().size(), 1u);
    answer ("Cancel");
    EXPECT_EQ (processor->getMidiStackGridSnapshot().cells[0][0].state, MidiStack::Cell::Filled);
}

// The set is drawn on a worker with a connection of its own: the grid is written only
// once the picks are back, from the library file the processor has open.
TEST_F (MidiStackEditorActionsWindow, RandomSetWritesTheGridOnceItsDrawIsBack)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
    const auto kick = midiFile ("Kick.mid"), loop = midiFile ("Loop.mid");
    const auto folder = quillo::test::addFolder (db, kick.getParentDirectory().getFullPathName());
    for (const auto& file : { kick, loop })
    {
        const auto id = quillo::test::addFile (db, folder, file.getFullPathName());
        QuilloDatabase::Statement update (db.connection(), "UPDATE midi_files SET midi_classification = 'drums' WHERE id = ?1");
        update.bind (1, id);
        ASSERT_TRUE (update.stepDone());
    }
    ASSERT_TRUE (processor->getLibraryOperations().openConnection (PathProvider::forUser().getDatabaseFile()));

    const quillo::test::ScopedLogCapture log;
    actions->applyRandomSet (false);
    EXPECT_EQ (processor->getMidiStackGridSnapshot().cells[0][0].state, MidiStack::Cell::Empty) << "nothing is written before the picks";
    EXPECT_FALSE (log.anyContains ("Send Random Set to MidiStack"));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return log.anyContains ("Send Random Set to MidiStack written="); },
                                                  quillo::test::failureDeadline))
        << log.lines().joinIntoString ("\n");
    // One drum is the seed, the other the drums row's only pick; the melodic rows find nothing.
    EXPECT_TRUE (log.contains ("Send Random Set to MidiStack written=1")) << log.lines().joinIntoString ("\n");
    EXPECT_EQ (log.countContaining ("Random Set to Grid: seed="), 1);
    EXPECT_EQ (processor->getMidiStackGridSnapshot().cells[0][0].state, MidiStack::Cell::Filled);
}

// Picks that come back after the window began to close, or after the actions went,
// are not written.
TEST_F (MidiStackEditorActionsWindow, RandomSetPicksBackAfterTheWindowClosedWriteNothing)
{
    quillo::test::FakeGridPort grid;
    quillo::test::FakeLibraryPort library;
    grid.randomSet = { { 0, 0, 5 }, { 1, 2, 6 } };
    auto lifetime = std::make_shared<std::atomic<bool>> (false);
    auto fakeActions = std::make_unique<Actions> (
        Actions::Owner { grid, library, *parent, [] { return (MidiStackGridComponent*) nullptr; }, lifetime, session->workers() });
    const auto written = [&] { return grid.calls.contains ("applyRandomSetToGrid 2"); };

    fakeActions->applyRandomSet (true);
    EXPECT_TRUE (grid.calls.contains ("buildRandomSetForGrid true"));
    EXPECT_FALSE (written()) << "the picks come back later";
    ASSERT_TRUE (quillo::test::pumpMessagesUntil (written, quillo::test::failureDeadline));

    grid.calls.clear();
    fakeActions->applyRandomSet (false);
    lifetime->store (true);
    quillo::test::drainQueuedMessages(); // the fake's answer was posted with the call
    EXPECT_FALSE (written()) << "the window closed";

    lifetime->store (false);
    grid.calls.clear();
    fakeActions->applyRandomSet (false);
    fakeActions.reset();
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (written()) << "the actions went";
}

TEST_F (MidiStackEditorActionsWindow, RecordForStackCell)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
    const auto bass = midiFile ("Bass.mid"), copy = midiFile ("Bass -1oct.mid"), other = midiFile ("Keys.mid");
    const auto id = quillo::test::addFile (db, quillo::test::addFolder (db, bass.getParentDirectory().getFullPathName()),
                                           bass.getFullPathName());
    ASSERT_TRUE (processor->getLibraryOperations().openConnection (PathProvider::forUser().getDatabaseFile()));

    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = copy.getFullPathName();
    cell.dbId = id;
    cell.key = "F minor";
    cell.tempo = 93;
    auto record = actions->recordForStackCell (cell);
    EXPECT_TRUE (record.found);
    EXPECT_EQ (record.id, id) << "a derived copy yields the library record";
    EXPECT_EQ (record.filePath, bass.getFullPathName());

    cell.filePath = other.getFullPathName(); // the id names another file
    record = actions->recordForStackCell (cell);
    EXPECT_TRUE (record.found);
    EXPECT_EQ (record.id, 0);
    EXPECT_EQ (record.filePath, other.getFullPathName());
    EXPECT_EQ (record.fileName, "Keys.mid");
    EXPECT_EQ (record.key, "F minor");
    EXPECT_EQ (record.tempo, 93);

    cell.dbId = 987654; // an id the library lacks
    EXPECT_EQ (actions->recordForStackCell (cell).id, 0);
    cell.filePath = other.getSiblingFile ("missing.mid").getFullPathName();
    EXPECT_FALSE (actions->recordForStackCell (cell).found);
}
} // namespace
