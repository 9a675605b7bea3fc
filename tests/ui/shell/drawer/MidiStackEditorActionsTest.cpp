// The window's side of the grid on fake ports: the stack-set menu and its dialogs, the
// random set question and the library record a grid cell stands for. The actions ask the
// grid port to save, load, delete and fill; what the session's ports make of those asks
// (the set files written and read, a fresh set's name, no picks without a library, a
// record read by its id) is shown in tests/ui/session.
#include "ui/shell/drawer/MidiStackEditorActions.h"

#include "app/paths/PathProvider.h"
#include "app/platform/DesktopOpen.h"
#include "app/text/TypedName.h"
#include "core/stack/MidiStackSetFiles.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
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
        grid.setName = "Untitled Set";
        parent = std::make_unique<juce::Component>();
        window = std::make_unique<TestWindow> (*parent, 600, 400);
        actions = std::make_unique<Actions> (Actions::Owner { grid, library, *parent, [] { return (MidiStackGridComponent*) nullptr; }, closed, workers });
    }
    void TearDown() override
    {
        for (auto* d : dialogs())
            delete d;
        actions.reset();
        window.reset();
        parent.reset();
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
    // The actions' asks since the last look, and none of them again.
    juce::StringArray asked()
    {
        const auto calls = grid.calls;
        grid.calls.clear();
        return calls;
    }
    // The set file the session's port writes on a save (shown in tests/ui/session).
    static juce::File savedSet (const juce::String& name) { return touch (MidiStackSetFiles::getSetsFolder().getChildFile (name + ".json")); }

    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>> (false);
    quillo::test::FakeGridPort grid;
    quillo::test::FakeLibraryPort library;
    quillo::ui::WindowWorkers workers;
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
    EXPECT_EQ (asked(), juce::StringArray { "saveSetAs \"MySet1\"" });
    EXPECT_EQ (grid.setName, "MySet1");
    savedSet ("MySet1");
    EXPECT_TRUE (deleteEnabled());

    // The current name in another case asks nothing; another existing name asks.
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 2);
    answer ("Save", "myset1");
    EXPECT_TRUE (dialogs().empty());
    EXPECT_EQ (asked(), juce::StringArray { "saveSetAs \"myset1\"" });
    savedSet ("myset1");
    touch (sets.getChildFile ("Other.json"));
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 2);
    answer ("Save", "Other");
    ASSERT_EQ (dialogs().size(), 1u);
    answer ("Cancel");
    EXPECT_TRUE (asked().isEmpty());
    EXPECT_EQ (grid.setName, "myset1");

    // The listing loads the sets folder's file over the earlier generation's.
    touch (PathProvider::legacyChild ("midi_stacks").getChildFile ("other.json"));
    actions->buildSetMenu (context);
    ASSERT_EQ (context.listed.size(), 2u) << "MySet1 and myset1 are one key";
    EXPECT_EQ (context.listed[1], sets.getChildFile ("Other.json"));
    actions->setMenuChosen (context, 101);
    EXPECT_EQ (asked(), juce::StringArray { "loadSet " + sets.getChildFile ("Other.json").getFullPathName().quoted() });

    // Each listed set is offered under its name without the blanks around it.
    touch (sets.getChildFile ("  Spaced  .json"));
    const auto menu = actions->buildSetMenu (context);
    juce::StringArray loads;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID >= 100)
            loads.add (it.getItem().text);
    EXPECT_EQ (loads, (juce::StringArray { "Load: MySet1", "Load: Other", "Load: Spaced" }));

    // Delete: the file goes and the grid is a fresh set.
    actions->buildSetMenu (context);
    const auto current = context.currentSetFile;
    ASSERT_TRUE (current.existsAsFile());
    EXPECT_EQ (current, sets.getChildFile ("myset1.json"));
    actions->setMenuChosen (context, 5);
    answer ("Delete");
    EXPECT_FALSE (current.existsAsFile());
    EXPECT_EQ (asked(), juce::StringArray { "newSet" });
    EXPECT_FALSE (deleteEnabled());
}

// Save As offers the set's current name as it is stored, also in another language; what
// the user confirms is the name stored.
TEST_F (MidiStackEditorActionsWindow, SaveAsOffersTheCurrentSetName)
{
    const quillo::test::UiLanguageScope german ("de", true);
    Actions::SetMenuContext context;
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 2);
    TestWindow::pump();
    ASSERT_EQ (dialogs().size(), 1u);
    const auto fields = quillo::test::childrenOf<juce::TextEditor> (*dialogs().front());
    ASSERT_EQ (fields.size(), 1u);
    EXPECT_EQ (fields.front()->getText(), "Untitled Set");
    answer ("Abbrechen");
    EXPECT_TRUE (asked().isEmpty());
    EXPECT_EQ (grid.setName, "Untitled Set");
}

TEST_F (MidiStackEditorActionsWindow, SetNamesNeverReachOutsideTheSetsFolder)
{
    // A name from a set file or the tool program: deleting stays in "sets" (the session's
    // port is shown to save such a name there too).
    const auto settingsFile = PathProvider::forUser().dataFolder.getChildFile ("settings.json");
    if (! settingsFile.existsAsFile())
        touch (settingsFile);
    const auto settingsText = settingsFile.loadFileAsString();
    grid.setName = "../settings";
    savedSet ("settings");
    Actions::SetMenuContext context;
    actions->buildSetMenu (context);
    EXPECT_EQ (context.currentSetFile.getParentDirectory(), MidiStackSetFiles::getSetsFolder());
    ASSERT_TRUE (context.currentSetFile.existsAsFile());
    actions->setMenuChosen (context, 5);
    answer ("Delete");
    EXPECT_FALSE (MidiStackSetFiles::getSetsFolder().getChildFile ("settings.json").exists());
    EXPECT_TRUE (settingsFile.existsAsFile());
    EXPECT_EQ (settingsFile.loadFileAsString(), settingsText);
}

// The set chooser is the toolkit's file dialog, a window of its own titled in the window's language.
TEST_F (MidiStackEditorActionsWindow, TheLoadChooserIsTitledInTheLanguage)
{
    const quillo::test::UiLanguageScope language ("de", true);
    const auto titled = [] { return quillo::test::topLevelWindowTitled ("MidiStack-Set laden"); };
    Actions::SetMenuContext context;
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 7);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil (titled, quillo::test::failureDeadline));
    actions.reset(); // closes the chooser with its owner
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! titled(); }, quillo::test::failureDeadline));
}

TEST_F (MidiStackEditorActionsWindow, LoadOpenFolderAndLateAnswers)
{
    const auto sets = MidiStackSetFiles::getSetsFolder();
    const auto loaded = savedSet ("Loaded");

    juce::File chooserFolder;
    actions->chooseSetFile = [&] (const juce::File& folder, std::function<void (const juce::File&)> done)
    {
        chooserFolder = folder;
        done (loaded);
    };
    Actions::SetMenuContext context;
    actions->buildSetMenu (context);
    actions->setMenuChosen (context, 7);
    EXPECT_EQ (chooserFolder, sets);
    EXPECT_EQ (asked(), juce::StringArray { "loadSet " + loaded.getFullPathName().quoted() });

    // A chooser dismissed asks nothing.
    actions->chooseSetFile = [] (const juce::File&, std::function<void (const juce::File&)> done) { done ({}); };
    actions->setMenuChosen (context, 7);
    EXPECT_TRUE (asked().isEmpty());

    sets.deleteRecursively();
    juce::StringArray opened;
    quillo::platform::setDesktopOpenerForTesting ([&] (const juce::String& target) { opened.add (target); return true; });
    actions->setMenuChosen (context, 6);
    quillo::platform::setDesktopOpenerForTesting (nullptr);
    EXPECT_TRUE (sets.isDirectory());
    EXPECT_EQ (opened, juce::StringArray { sets.getFullPathName() });

    actions->setMenuChosen (context, 100 + 50); // a stale index
    EXPECT_TRUE (asked().isEmpty());
    actions->setMenuChosen (context, 2);
    closed->store (true);
    answer ("Save", "Late");
    EXPECT_TRUE (asked().isEmpty()) << "the window was closed meanwhile";
    EXPECT_FALSE (sets.getChildFile ("Late.json").exists());
}

TEST_F (MidiStackEditorActionsWindow, RandomSetAsksOnlyOverLoadedCells)
{
    actions->sendRandomSetToStack(); // no picks (as without a library), no question
    EXPECT_TRUE (dialogs().empty());
    EXPECT_EQ (asked(), juce::StringArray { "buildRandomSetForGrid false" });

    grid.loadedCells = true;
    actions->sendRandomSetToStack();
    TestWindow::pump();
    ASSERT_EQ (dialogs().size(), 1u);
    answer ("Cancel");
    EXPECT_TRUE (asked().isEmpty()) << "the loaded cells stay as they are";

    // A playing grid stops before its picks are drawn; the two answers choose the mode.
    grid.playback[2].playing = true;
    for (const auto& [button, mode] : { std::pair ("Fill empty only", "true"), std::pair ("Overwrite All", "false") })
    {
        actions->sendRandomSetToStack();
        answer (button);
        EXPECT_EQ (asked(), (juce::StringArray { "stopStack", juce::String ("buildRandomSetForGrid ") + mode })) << button;
    }
}

// Picks that come back after the window began to close, or after the actions went,
// are not written.
TEST_F (MidiStackEditorActionsWindow, RandomSetPicksBackAfterTheWindowClosedWriteNothing)
{
    grid.randomSet = { { 0, 0, 5 }, { 1, 2, 6 } };
    auto lifetime = std::make_shared<std::atomic<bool>> (false);
    auto fakeActions = std::make_unique<Actions> (
        Actions::Owner { grid, library, *parent, [] { return (MidiStackGridComponent*) nullptr; }, lifetime, workers });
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
    const auto bass = midiFile ("Bass.mid"), copy = midiFile ("Bass -1oct.mid"), other = midiFile ("Keys.mid");
    const juce::int64 id = 12;
    auto& stored = library.files[id];
    stored.found = true;
    stored.id = id;
    stored.filePath = bass.getFullPathName();
    stored.fileName = bass.getFileName();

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
