/*
 * Opens a real editor window over ten seeded files, then triggers what normally comes from outside
 * it: registry notifications, remote commands, host transport, learned controller actions and
 * typed keys. Tests call open() first, because the helpers read through the editor it creates.
 * Reloads are counted as differences in the query engine's generation, and settle() brings the
 * session poll and the engine to rest before such a number is read. Other results are read back
 * from the browse state, the table rows, the sidebar or the library itself.
 */
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/browse/SearchRowController.h"

#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseMatchKey.h"
#include "library/browse/BrowseQueryService.h"
#include "library/records/BrowseQuery.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "registry/SessionRegistry.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/controller/ControllerActions.h"
#include "ui/controller/LearnConflictPrompt.h"
#include "ui/session/SessionPoll.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/BrowseQueryUpkeep.h"
#include "ui/shell/window/ProcessorCallbacks.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/sidebar/CollectionsListModel.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;
using Kind = quillo::ui::ActiveCollection::Kind;
namespace CA = quillo::ui::ControllerActions;

namespace
{
// A window over a library of ten files ("f00.mid" .. "f09.mid") in one watched folder.
class ProcessorCallbacksWindow : public EditorWindowTest
{
protected:
    // The files are written before a window exists, so the first query that open() waits for can
    // already find all ten.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // Without a ready base fixture, the lines below must not touch the processor.
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("Music");
        ASSERT_TRUE (folder.createDirectory());
        const auto folderId = addFolder (db, folder.getFullPathName(), "Music");
        // Padding to two digits makes 7 into "f07.mid", so name order and insertion order agree.
        // Tests lean on this when they pair a row with an id, such as row 7 with ids[7].
        for (int i = 0; i < 10; ++i)
            ids.push_back (addFile (db, folderId, folder.getChildFile ("f" + juce::String (i).paddedLeft ('0', 2) + ".mid").getFullPathName()));
    }

    // Returns the editor only after the ten rows are in, the engine is idle and the poll has
    // caught up, so a generation() read right afterwards is a steady baseline. The waits use
    // EXPECT: a timeout is recorded as a failure and the test still goes on.
    QuilloBrowseEditor& open()
    {
        openWindow();
        EXPECT_TRUE (pumpMessagesUntil ([this] { return rows() == 10 && ! engineBusy(); }, quillo::test::failureDeadline));
        settle();
        return *editor;
    }

    // Gives 0 while there is no live model, which lets open() poll it during the window's start.
    int rows() const { return editor->getBrowse().getLiveModel() != nullptr ? editor->getBrowse().getLiveModel()->getNumRows() : 0; }
    bool engineBusy() const { return editor->getBrowse().getLiveEngine() != nullptr && editor->getBrowse().getLiveEngine()->isRunning(); }
    // Has no null check, unlike the two helpers above, so it may be called only once open() has
    // returned. Tests compare differences, not the number itself.
    int generation() const { return editor->getBrowse().getLiveEngine()->getGeneration(); }
    // Falls back to 0 when there is no mapped registry; settle() then waits for a last seen value
    // of 0.
    std::uint32_t libraryCounter() const
    {
        auto* registry = processor->getSessionRegistry();
        return registry != nullptr && registry->isMapped() ? (std::uint32_t) registry->libraryChangeCounter() : 0u;
    }
    // Until the window's poll has seen the library's change counter and the reload it started has ended.
    void settle()
    {
        // Both halves are needed: the counter can be seen while its reload is still running. The
        // counter is read again on each pass, so a change that arrives during the wait is waited
        // for too.
        EXPECT_TRUE (pumpMessagesUntil ([this] { return editor->getSessionPoll().lastSeenLibraryCounter() == libraryCounter() && ! engineBusy(); }, 20s));
    }

    // Answers -2 for an empty selection and for several selected rows alike, so a comparison with
    // a row number fails in both cases.
    int selectedRow() const { return editor->getBrowse().getFileTable().getNumSelectedRows() == 1 ? editor->getBrowse().getFileTable().getSelectedRow (0) : -2; }

};
} // namespace

TEST_F (ProcessorCallbacksWindow, AnotherHandleBumpingTheCounterReloadsOncePerChange)
{
    auto& e = open();
    auto* own = processor->getSessionRegistry();
    // With no mapped registry the counter helper stays at 0 and there would be no change to
    // observe.
    if (own == nullptr || ! own->isMapped())
        GTEST_SKIP() << "no session registry here";
    SessionRegistry other; // a second handle on the same registry file, as another Doruvu holds it
    ASSERT_TRUE (other.isMapped());

    const int before = generation();
    other.notifyLibraryChanged();
    other.notifyLibraryChanged(); // two writes between two slow ticks: one reload
    settle();
    EXPECT_EQ (generation(), before + 1);
    // The poll ends on the counter's latest value, even though the two notifications cost one
    // reload.
    EXPECT_EQ (e.getSessionPoll().lastSeenLibraryCounter(), (std::uint32_t) other.libraryChangeCounter());

    other.notifyLibraryChanged();
    // Settling after each step keeps the changes apart. Sent back to back, they could merge into
    // one reload as the first pair did, and the expected total would not be reached.
    settle();
    EXPECT_EQ (generation(), before + 2);
    // The poll ticks every 20 ms: many of them, and a reload they started, in this time.
    expectNothingHappensFor (300ms);
    EXPECT_EQ (generation(), before + 2) << "no change, no reload";

    // A write of this processor reaches the window once.
    processor->getLibraryOperations().announceLibraryChange();
    settle();
    // Three reloads in total: one for the pair, one for the third notification and one for this
    // processor's own announcement.
    EXPECT_EQ (generation(), before + 3);
}

// Another writer's change, seen by the poll, reaches the sidebar too: its collection
// counts are counted again (the sidebar's own half is in tests/ui/sidebar/SidebarWindowTest.cpp).
TEST_F (ProcessorCallbacksWindow, AnotherWritersChangeRecountsTheSidebarsCollections)
{
    auto& e = open();
    auto& cache = e.getSidebar().getSidebarCountCache();
    // Looks the count up afresh on each call, with -1 for a missing entry, so "not counted yet" is
    // not mistaken for an empty library.
    const auto all = [&cache]
    {
        const auto it = cache.find ("static:all");
        return it != cache.end() ? it->second : -1;
    };
    // The first count must be in before the library changes; only then does a later 11 show a
    // recount rather than a late first count.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return all() == 10; }, quillo::test::failureDeadline));
    auto* own = processor->getSessionRegistry();
    if (own == nullptr || ! own->isMapped())
        GTEST_SKIP() << "no session registry here";
    {
        // The eleventh file goes in through a connection of its own. The notification below is the
        // signal the sidebar has to answer.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        addFile (db, 0, processor->getDatabaseFile().getParentDirectory().getChildFile ("Music").getChildFile ("f10.mid").getFullPathName());
    }
    SessionRegistry other;
    ASSERT_TRUE (other.isMapped());
    other.notifyLibraryChanged();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return all() == 11; }, 20s));
}

// Checks both directions: the window's own edit causes no reload, and the next announced change
// still causes exactly one.
TEST_F (ProcessorCallbacksWindow, ATypeEditOfThisWindowKeepsTheListAndTheNextChangeReloadsIt)
{
    auto& e = open();
    const int before = generation();
    e.getBrowse().applyTypeMenuResult ({ ids[2] }, 1);
    // The type is written in the background. Without this wait settle() could return before the
    // write has ended, and an unchanged generation would prove nothing.
    ASSERT_TRUE (pumpMessagesUntil ([&e] { return ! e.getBrowse().isTypeWritePending(); }, quillo::test::failureDeadline));
    settle();
    EXPECT_EQ (generation(), before) << "the type edit patched the rows; no reload";
    processor->getLibraryOperations().announceLibraryChange();
    settle();
    EXPECT_EQ (generation(), before + 1);
}

TEST_F (ProcessorCallbacksWindow, ShowBrowseForAnUnknownGenreIsRefused)
{
    auto& e = open();
    using Group = quillo::ui::CollectionsListModel::Group;
    auto& model = e.getSidebar().getCollectionsModel();
    // Closes the group if it is open, so that finding it expanded later can only come from the
    // remote call.
    if (model.isGroupExpanded (Group::Genre))
        model.toggleGroup (Group::Genre);
    ASSERT_FALSE (model.isGroupExpanded (Group::Genre));
    // The field is filled without a notification and the source gets the same text directly, so
    // field and state agree without a typed search being started.
    e.getBrowse().getSearchRow().getSearchField().setText ("f0", juce::dontSendNotification);
    e.getBrowse().getSource().setSearch ("f0");
    ASSERT_TRUE (processor->onRemoteShowBrowse != nullptr);
    // The refusal is the return value. The group is opened even though the genre is not found,
    // while the search text in the state survives.
    EXPECT_FALSE (processor->onRemoteShowBrowse (true, "No Such Genre"));
    EXPECT_TRUE (model.isGroupExpanded (Group::Genre)) << "the group opens even so";
    EXPECT_EQ (e.getBrowse().getLiveState().search, "f0") << "nothing else changes";
}

// Covers a rename and a deletion in one change: "Techno" stays active under its new name, "House"
// drops out, so one of two collections remains.
TEST_F (ProcessorCallbacksWindow, ARemoteRemovalOfTheActiveCollectionClearsTheSelection)
{
    auto& e = open();
    e.getBrowse().getSource().setCollections ({ { Kind::Genre, "Techno", 0 }, { Kind::Genre, "House", 0 } });
    // Passes the current galaxy flag back in, so only the selected file changes.
    e.getBrowse().getSource().setSelectedFile (ids[1], e.getBrowse().getLiveState().selectionFromGalaxy);
    QuilloMasterProcessor::RemoteDefinitionChange change;
    change.renamedGenres = { { "Techno", "Tech" } };
    change.deletedGenres.add ("House");
    processor->onRemoteDefinitionChange (change);
    ASSERT_EQ (e.getBrowse().getLiveState().activeCollections.size(), 1u);
    EXPECT_EQ (e.getBrowse().getLiveState().activeCollections[0].param, "Tech");
    // An id of 0 means that no file is selected; the change to the collections clears the
    // selection made above.
    EXPECT_EQ (e.getBrowse().getLiveState().selectedFileId, 0);
}

// Tries both follow targets in a window where no cell is loaded and no file is selected; the
// callback has to answer false for each.
TEST_F (ProcessorCallbacksWindow, TheHostTransportStartWithNothingToPlay)
{
    open();
    processor->setAutoFollowTarget (QuilloMasterProcessor::AutoFollowTarget::MidiStack);
    EXPECT_FALSE (processor->onHostTransportStart()) << "no loaded cell";
    processor->setAutoFollowTarget (QuilloMasterProcessor::AutoFollowTarget::Browser);
    EXPECT_FALSE (processor->onHostTransportStart()) << "no selected file";
}

// Builds both keys with the real key function, so the rule is checked against the form keys
// actually have. The two queries differ only in recentSinceMs.
TEST_F (ProcessorCallbacksWindow, TheRecentRuleDropsOnlyQueriesThatDependOnRecent)
{
    open();
    LibraryBrowse::BrowseQuery query;
    const auto plain = browseMatchKey (query, 1);
    query.recentSinceMs = 1;
    const auto recent = browseMatchKey (query, 1);
    EXPECT_FALSE (quillo::ui::isRecentDependentQueryKey (plain)) << plain;
    EXPECT_TRUE (quillo::ui::isRecentDependentQueryKey (recent)) << recent;
}

// Walks the selection from none to 0, stays at 0 on a step back, goes on to 1, then jumps to 9 and
// stays there on a step forward. Neither end wraps around.
TEST_F (ProcessorCallbacksWindow, LearnedBrowserActionsStepTheList)
{
    auto& e = open();
    if (processor->getMidiInputAdapter() == nullptr || processor->onControllerAction == nullptr)
        GTEST_SKIP() << "no controller input";
    auto& table = e.getBrowse().getFileTable();
    processor->onControllerAction (CA::nextFile);
    EXPECT_EQ (selectedRow(), 0) << "no selection: row 0";
    processor->onControllerAction (CA::prevFile);
    EXPECT_EQ (selectedRow(), 0) << "row 0 stays";
    processor->onControllerAction (CA::nextFile);
    EXPECT_EQ (selectedRow(), 1);
    table.selectRow (9);
    processor->onControllerAction (CA::nextFile);
    EXPECT_EQ (selectedRow(), 9) << "the last row stays";
    processor->onControllerAction (CA::randomFile);
    // A result of -2 would pass here as well; the check after the stack action rules out that the
    // selection was lost.
    EXPECT_NE (selectedRow(), 9);
    processor->onControllerAction (3); // a stack action: not the window's
    EXPECT_NE (selectedRow(), -2);

    // With the centre on the galaxy view the row is selected in the table directly, and neither
    // the step nor the octave action may change the list.
    e.getBrowse().setActiveCenterTab (1);
    table.selectRow (4);
    processor->onControllerAction (CA::nextFile);
    processor->onControllerAction (CA::octaveUp);
    EXPECT_EQ (selectedRow(), 4) << "the galaxy view ignores the list actions";
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (4)->octaveOffset, 0);
}

TEST_F (ProcessorCallbacksWindow, TheOctaveTargetIsTheClickedRowWhileItIsSelected)
{
    auto& e = open();
    if (processor->onControllerAction == nullptr)
        GTEST_SKIP() << "no controller input";
    auto& table = e.getBrowse().getFileTable();
    table.selectRow (3);
    // The last argument keeps the rows already selected, so 3 and 7 are selected together and 7 is
    // the latest. The octave step must change row 7 alone.
    table.selectRow (7, false, false); // added to the selection, as a Cmd-click
    processor->onControllerAction (CA::octaveUp);
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (7)->octaveOffset, 1);
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (3)->octaveOffset, 0);

    // Once row 7 leaves the selection, the next step goes to row 3, which is still selected. Row 7
    // keeps its octave but gets no semitone.
    table.deselectRow (7);
    processor->onControllerAction (CA::semitoneDown);
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (3)->semitoneOffset, -1);
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (7)->semitoneOffset, 0);

    // The coalesced write reaches the library.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getLibraryOperations().getLibraryFileById (ids[7]).octaveOffset == 1; }, quillo::test::failureDeadline));
}

// Steps made just before the window closes are stored, not dropped with the coalescing delay.
TEST_F (ProcessorCallbacksWindow, OffsetStepsJustBeforeTheWindowClosesAreStored)
{
    auto& e = open();
    if (processor->onControllerAction == nullptr)
        GTEST_SKIP() << "no controller input";
    e.getBrowse().getFileTable().selectRow (2);
    processor->onControllerAction (CA::octaveUp);
    processor->onControllerAction (CA::semitoneDown);
    // Makes sure the step took effect in the row before the window goes; otherwise the wait below
    // would test a step that was never made.
    ASSERT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (2)->octaveOffset, 1);
    // Closed at once, without pumping messages in between, so the delayed write is still
    // outstanding. The processor outlives the window and is used to read the stored values.
    window.reset();
    editor.reset();
    const auto& library = processor->getLibraryOperations();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return library.getLibraryFileById (ids[2]).octaveOffset == 1 && library.getLibraryFileById (ids[2]).semitoneOffset == -1; },
                                    quillo::test::failureDeadline));
}

// A file menu open when the window closes goes with the window; it is not left on screen.
TEST_F (ProcessorCallbacksWindow, AnOpenFileMenuClosesWithTheWindow)
{
    auto& e = open();
    auto& table = e.getBrowse().getFileTable();
    auto& modal = *juce::ModalComponentManager::getInstance();
    // The row's position is relative to the table, while the click takes editor coordinates, hence
    // the conversion.
    window->click (e.getLocalPoint (&table, table.getRowPosition (1, true).getCentre()), juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return modal.getNumModalComponents() > 0; }, quillo::test::failureDeadline)) << "the file menu opens";
    window.reset();
    editor.reset();
    // Checked without pumping first: the menu has to be gone by the time the editor's destructor
    // returns.
    EXPECT_EQ (modal.getNumModalComponents(), 0);
    // Lets messages queued during the closing run while the fixture is still alive.
    drainQueuedMessages();
}

TEST_F (ProcessorCallbacksWindow, TheLearnConflictMemberAsksThroughThePrompt)
{
    auto& e = open();
    auto* adapter = processor->getMidiInputAdapter();
    if (adapter == nullptr)
        GTEST_SKIP() << "no controller input";
    ASSERT_TRUE (adapter->onLearnConflict != nullptr);
    // An optional keeps "not answered yet" apart from the answer false, which is the one expected
    // here.
    std::optional<bool> answer;
    using Key = quillo::master::controller::MappingKey;
    using Mapping = quillo::master::controller::Mapping;
    // Calls the adapter's member directly with the two differing keys and mappings, so no MIDI
    // input is needed to raise the conflict.
    adapter->onLearnConflict ({ Key::ccButton, 22, 1, 0 }, { (Mapping::ActionType) 7, -1, -1 }, { Key::ccButton, 21, 1, 0 },
                              { (Mapping::ActionType) 9, -1, -1 }, [&answer] (bool replace) { answer = replace; });
    auto* alert = e.getProcessorCallbacks().getLearnConflictPrompt()->getOpenAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isCurrentlyModal());
    // Ending the alert with 0 must reach the callback as false, meaning that nothing is replaced.
    alert->exitModalState (0);
    EXPECT_TRUE (pumpMessagesUntil ([&answer] { return answer.has_value(); }, quillo::test::failureDeadline));
    EXPECT_EQ (answer, std::optional<bool> (false));
}

TEST_F (ProcessorCallbacksWindow, TypedSearchesRunOncePerBurstOfKeys)
{
    auto& e = open();
    // A reload started by the poll would also raise the generation and spoil the count below.
    e.getSessionPoll().stop(); // no poll tick is involved
    auto& row = e.getBrowse().getSearchRow();
    row.setLiveTyping (true);
    const auto& live = e.getBrowse().getLiveState();
    // Three keys in one burst, as the field reports each change.
    const auto typeBurst = [&] (const juce::String& text)
    {
        // For "f0x" this feeds "f", "f0" and "f0x". The text is set silently and the handler
        // called by hand, so it runs exactly once per key.
        for (int length = 1; length <= text.length(); ++length)
        {
            row.getSearchField().setText (text.substring (0, length), juce::dontSendNotification);
            row.getSearchField().onTextChange();
        }
        // Still pending after the last key: the burst has not been searched yet, and the wait
        // below ends when it has.
        EXPECT_TRUE (live.searchRefreshPending);
        return pumpMessagesUntil ([&] { return ! live.searchRefreshPending; }, quillo::test::failureDeadline);
    };
    const int before = generation();
    ASSERT_TRUE (typeBurst ("f0x"));
    EXPECT_EQ (live.search, "f0x");
    ASSERT_TRUE (typeBurst ("f0"));
    // Three keys and then two make five changes, but only two queries.
    EXPECT_EQ (generation(), before + 2) << "one query per burst";
}
