// Acting on files from the browse list of a window over a real library: auditions
// against the processor with a scripted host, keys through the peer, the per-file
// edits with their confirmations, the type menu and dragging files out.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/audition/LibraryAudition.h"

#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionClip.h"
#include "core/audition/TransformChain.h"
#include "library/browse/BrowseQueryEngine.h"
#include "master/audition/AuditionController.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/BlockClock.h"
#include "master/playback/BlockStatus.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ScriptedPlayHead.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "app/paths/PathProvider.h"

#include <cstdlib>
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCellComponents.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/BrowseEdits.h"
#include "ui/shell/window/WindowKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quillo::test;
using namespace std::chrono_literals;
namespace Cells = quillo::ui::FileTableCells;
using Mode = QuilloMasterProcessor::UnifiedOutputMode;

namespace
{
class BrowseListActionsWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        addMidiFiles (db, folder, addFolder (db, folder.getFullPathName()), { "a-bass.mid", "b-keys.mid", "c-lead.mid", "d-pad.mid" });
        processor->prepareToPlay (44100.0, 512);
    }

    QuilloBrowseEditor& open()
    {
        openWindow();
        EXPECT_TRUE (settleList());
        return *editor;
    }

    void render (int blocks) { runProcessorBlocks (*processor, head, blocks); }

    juce::int64 sounding()
    {
        const auto state = processor->getAuditionState();
        return state.playing && state.dbId > 0 ? state.dbId : (state.fileDbId > 0 ? state.fileDbId : -1);
    }

    int storedRating (juce::int64 id) { return processor->getLibraryOperations().getLibraryFileRating (id); }

    ScriptedPlayHead head;
};
} // namespace

TEST_F (BrowseListActionsWindow, TheLaunchModeFollowsOutputHostSyncAndQuantisation)
{
    auto& e = open();
    processor->setPlayHead (&head);
    struct Case
    {
        Mode output;
        bool hostPlaying, dawSync;
        const char* quantisation;
        AuditionLaunchMode expected;
    };
    for (const auto& c : { Case { Mode::receiver, false, true, "beat", AuditionLaunchMode::Immediate },
                           Case { Mode::receiver, true, true, "beat", AuditionLaunchMode::NextBeat },
                           Case { Mode::receiver, true, true, "bar", AuditionLaunchMode::NextBar },
                           Case { Mode::direct, true, true, "song", AuditionLaunchMode::NextBar },
                           Case { Mode::direct, true, false, "beat", AuditionLaunchMode::Immediate } })
    {
        settings.setDawSyncEnabled (c.dawSync);
        settings.setValue ("playbackQuantization", c.quantisation);
        processor->refreshDawSyncMirrorsFromSettings();
        processor->applyUnifiedOutputMode (c.output, false);
        processor->syncLaunchQuantizationFromSettings();
        head.playing = c.hostPlaying;
        render (2);
        if (c.hostPlaying)
        {
            ASSERT_NE (processor->getBlockClock().launchGridValid.load(), 0);
        }
        EXPECT_EQ ((int) e.getLibraryAudition().browserLaunchMode(), (int) c.expected) << (int) c.output << c.hostPlaying << c.dawSync << c.quantisation;
    }
}

TEST_F (BrowseListActionsWindow, PlayStartsAndStopsTheFileItNames)
{
    auto& e = open();
    processor->applyUnifiedOutputMode (Mode::direct, false);
    auto* model = e.getBrowse().getLiveModel();
    ASSERT_TRUE (model->playbackHooks().onPlayClicked);

    model->playbackHooks().onPlayClicked (ids[0], {});
    render (2);
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_EQ (e.getLibraryAudition().getCurrentAuditionFileId(), ids[0]);
    model->playbackHooks().onPlayClicked (ids[1], {});
    render (2);
    EXPECT_EQ (sounding(), ids[1]);
    model->playbackHooks().onPlayClicked (ids[1], {});
    render (2);
    EXPECT_EQ (sounding(), -1);
    EXPECT_EQ (e.getLibraryAudition().getCurrentAuditionFileId(), -1);

    // An audition started by path and attributed to the file stops as well.
    processor->auditionFile (juce::File (paths[2]), {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, 0.0, false, 0, nullptr);
    processor->getAuditionController().fileAuditionDbId = ids[2];
    render (2);
    ASSERT_EQ (sounding(), ids[2]);
    model->playbackHooks().onPlayClicked (ids[2], {});
    render (2);
    EXPECT_EQ (sounding(), -1);

    // With auto-play, selecting the sounding file does not restart it; another file starts.
    settings.setValue ("autoPlayEnabled", true);
    model->playbackHooks().onPlayClicked (ids[3], {});
    render (20);
    const float before = processor->getAuditionState().progress;
    ASSERT_GT (before, 0.0f);
    e.getBrowse().applySelectionEffect (ids[3]);
    render (1);
    EXPECT_GE (processor->getAuditionState().progress, before);
    e.getBrowse().applySelectionEffect (ids[0]);
    render (2);
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_EQ (e.getBrowse().getLiveState().selectedFileId, ids[0]);
    EXPECT_EQ (settings.getLastBrowseFileId(), ids[0]);

    // A new octave for the sounding file restarts it where it was.
    render (60);
    const float at = processor->getAuditionState().progress;
    ASSERT_GT (at, 0.05f);
    model->editHooks().onOctaveChanged (ids[0], 1);
    render (1);
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_NEAR (processor->getAuditionState().progress, at, 0.05f);
}

TEST_F (BrowseListActionsWindow, SeeksMoveTheSoundingFileOnlyUnlessLaunchIsSynchronised)
{
    auto& e = open();
    processor->applyUnifiedOutputMode (Mode::direct, false);
    settings.setValue ("autoPlayEnabled", true);
    auto* model = e.getBrowse().getLiveModel();
    // Not synchronised: a seek in another file starts nothing, even with auto-play.
    model->playbackHooks().onSeekRequested (ids[1], 0.5);
    render (2);
    EXPECT_EQ (sounding(), -1);
    model->playbackHooks().onPlayClicked (ids[1], {});
    render (2);
    model->playbackHooks().onSeekRequested (ids[1], 0.5);
    render (2);
    EXPECT_NEAR (processor->getAuditionState().progress, 0.5f, 0.05f);

    // Synchronised: a seek into another file starts it on the next grid line.
    settings.setDawSyncEnabled (true);
    processor->refreshDawSyncMirrorsFromSettings();
    processor->setPlayHead (&head);
    head.playing = true;
    render (2);
    ASSERT_NE (e.getLibraryAudition().browserLaunchMode(), AuditionLaunchMode::Immediate);
    model->playbackHooks().onSeekRequested (ids[2], 0.25);
    render (120);
    EXPECT_EQ (sounding(), ids[2]) << processor->getAuditionState().armedDbId;
}

TEST_F (BrowseListActionsWindow, RatingKeysThroughThePeer)
{
    auto& e = open();
    auto& table = e.getBrowse().getFileTable();
    table.selectRangeOfRows (0, 1, true);
    ASSERT_TRUE (window->focus (e.getBrowse().getFileTable()));
    const auto selected = table.getSelectedRows();

    EXPECT_TRUE (window->press (juce::KeyPress ('3')));
    EXPECT_EQ (table.getSelectedRows(), selected);
    EXPECT_EQ (sounding(), -1);
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (0)->rating, 3);
    EXPECT_EQ (e.getBrowse().getLiveModel()->rows().rowAt (1)->rating, 3);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().edits().hasPendingRating (ids[0]) && ! e.getBrowse().edits().hasPendingRating (ids[1]); }, quillo::test::failureDeadline));
    EXPECT_EQ (storedRating (ids[0]), 3);
    EXPECT_EQ (storedRating (ids[1]), 3);
    EXPECT_EQ (storedRating (ids[2]), 0);

    for (const auto& key : { juce::KeyPress ('6'), juce::KeyPress ('9'), juce::KeyPress ('3', juce::ModifierKeys::shiftModifier, 0),
                             juce::KeyPress ('3', juce::ModifierKeys::ctrlModifier, 0) })
        EXPECT_FALSE (window->press (key)) << key.getTextDescription();
    drainQueuedMessages();
    EXPECT_EQ (storedRating (ids[0]), 3);
}

TEST_F (BrowseListActionsWindow, PendingEditsKeepTheNewestValue)
{
    auto& e = open();
    auto* model = e.getBrowse().getLiveModel();

    // Two comments before the first completes: the table keeps the second.
    model->editHooks().onDescriptionChanged (ids[0], "first");
    model->editHooks().onDescriptionChanged (ids[0], "second, longer");
    EXPECT_EQ (model->rows().rowAt (0)->description, "second, longer");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().edits().hasPendingDescription (ids[0]); }, quillo::test::failureDeadline));
    EXPECT_EQ (model->rows().rowAt (0)->description, "second, longer");
    // The library stores the newer text whichever write's worker runs first.
    EXPECT_EQ (processor->getLibraryOperations().getLibraryFileById (ids[0]).description, "second, longer");

    // Two ratings with a page arriving between them: the second stays on screen.
    model->editHooks().onRatingChanged (ids[1], 2, 1);
    model->editHooks().onRatingChanged (ids[1], 4, 1);
    e.getBrowse().refreshFiles();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && model->rows().hasPage (0); }, 180000ms));
    EXPECT_EQ (model->rows().rowAt (1)->rating, 4);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().edits().hasPendingRating (ids[1]); }, quillo::test::failureDeadline));
    EXPECT_EQ (model->rows().rowAt (1)->rating, 4);
    EXPECT_EQ (storedRating (ids[1]), 4);

    // An octave change shows at once and is stored.
    model->editHooks().onOctaveChanged (ids[2], 7);
    EXPECT_EQ (model->rows().rowAt (2)->octaveOffset, 4);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor->getLibraryOperations().getLibraryFileById (ids[2]).octaveOffset == 4; }, quillo::test::failureDeadline));
}

TEST_F (BrowseListActionsWindow, ACommentBeingEditedIsKeptAcrossARefresh)
{
    auto& e = open();
    auto* model = e.getBrowse().getLiveModel();
    // A similarity list: a refresh puts its rows back at once, without an empty moment.
    quillo::ui::BrowseLocalList list;
    list.active = list.preserveOrder = true;
    list.resultIds = { ids[0], ids[1] };
    e.getBrowse().getSource().setLocalList (list);
    e.getBrowse().refreshFiles();
    ASSERT_EQ (model->rows().getLocalRows().size(), 2u);
    model->editHooks().onDescriptionChanged (ids[0], "old words");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().edits().hasPendingDescription (ids[0]); }, quillo::test::failureDeadline));
    auto& table = e.getBrowse().getFileTable();
    table.getHeader().setColumnVisible (Cells::comments, true);
    table.getHeader().moveColumn (Cells::comments, 1); // on screen in the window's width
    table.updateContent();
    // The moved column is laid out asynchronously: the click goes where the cell ends up.
    window->pump();
    auto* cell = dynamic_cast<quillo::ui::FileTableModel::NotesCell*> (table.getCellComponent (Cells::comments, 0));
    ASSERT_NE (cell, nullptr);
    ASSERT_EQ (cell->editor.getText(), "old words");

    // A press on the cell's margin opens its editor; the user clears the comment. The
    // window holds the display's focus first, or the editor's grab would be dropped.
    ASSERT_TRUE (window->focus (table));
    window->click (e.getLocalPoint (cell, juce::Point<int> (1, 1)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cell->editor.hasKeyboardFocus (false); }, 30000ms));
    cell->editor.setText ({}, true);

    e.getBrowse().refreshFiles();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().edits().hasPendingDescription (ids[0]); }, quillo::test::failureDeadline));
    auto* shown = dynamic_cast<quillo::ui::FileTableModel::NotesCell*> (table.getCellComponent (Cells::comments, 0));
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->editor.getText(), "") << "the old comment came back";
    EXPECT_EQ (processor->getLibraryOperations().getLibraryFileById (ids[0]).description, "");
    EXPECT_EQ (model->rows().rowAt (0)->description, "");
}

TEST_F (BrowseListActionsWindow, FailedWritesReturnTheRowsToTheStoredValues)
{
    auto& e = open();
    auto* model = e.getBrowse().getLiveModel();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return model->rows().rowAt (3) != nullptr; }, quillo::test::failureDeadline));
    // The write workers resolve the library file anew: where it now lies is a folder.
    const juce::String savedHome = std::getenv ("XDG_DATA_HOME") != nullptr ? std::getenv ("XDG_DATA_HOME") : "";
    const auto home = TestHome::folder().getNonexistentChildFile ("unopenable-data", "");
    ::setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (PathProvider::forUser().getDatabaseFile().createDirectory());
    const struct Restore
    {
        juce::String value;
        ~Restore()
        {
            if (value.isEmpty())
                ::unsetenv ("XDG_DATA_HOME");
            else
                ::setenv ("XDG_DATA_HOME", value.toRawUTF8(), 1);
        }
    } restore { savedHome };

    model->editHooks().onDescriptionChanged (ids[3], "never stored");
    model->editHooks().onSemitoneChanged (ids[3], 5);
    EXPECT_EQ (model->rows().rowAt (3)->description, "never stored");
    EXPECT_EQ (model->rows().rowAt (3)->semitoneOffset, 5);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return model->rows().rowAt (3)->semitoneOffset == 0 && ! e.getBrowse().edits().hasPendingDescription (ids[3]); }, 20000ms));
    EXPECT_EQ (model->rows().rowAt (3)->description, "");
}

TEST_F (BrowseListActionsWindow, TheTypeMenuTargetsAndWrites)
{
    auto& e = open();
    auto* model = e.getBrowse().getLiveModel();
    auto& table = e.getBrowse().getFileTable();
    table.selectRangeOfRows (0, 1, true);

    // A row outside the selection alone; inside, every loaded selected row.
    model->editHooks().onTypeCellClicked (3, { 10, 10, 60, 20 });
    EXPECT_EQ (e.getBrowse().getTypeMenuTargets(), (std::vector<juce::int64> { ids[3] }));
    model->editHooks().onTypeCellClicked (1, { 10, 10, 60, 20 });
    EXPECT_EQ (e.getBrowse().getTypeMenuTargets(), (std::vector<juce::int64> { ids[0], ids[1] }));

    // Escape on the open menu writes nothing.
    model->editHooks().onShowTypeMenu();
    EXPECT_TRUE (e.getBrowse().getTypeMenuTargets().empty());
    drainQueuedMessages();
    juce::PopupMenu::dismissAllActiveMenus();
    drainQueuedMessages();
    EXPECT_FALSE (e.getBrowse().isTypeWritePending());

    // Bass for both, then "None (-)" for one: an empty list.
    e.getBrowse().applyTypeMenuResult ({ ids[0], ids[1] }, 2);
    EXPECT_TRUE (e.getBrowse().isTypeWritePending());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().isTypeWritePending(); }, quillo::test::failureDeadline));
    EXPECT_EQ (model->rows().rowAt (0)->classification, "bass");
    EXPECT_EQ (processor->getLibraryOperations().getLibraryFileById (ids[1]).midiClassification, "bass");
    e.getBrowse().applyTypeMenuResult ({ ids[1] }, 9);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor->getLibraryOperations().getLibraryFileById (ids[1]).midiClassification.isEmpty(); },
                                    5000ms));

    // The menu ticks the stored types, and None for an empty list.
    const auto menu = quillo::ui::BrowseController::buildTypeMenu ("drums; bass");
    juce::StringArray ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    EXPECT_EQ (ticked.joinIntoString (","), "Drums,Bass");
    const auto empty = quillo::ui::BrowseController::buildTypeMenu ({});
    for (juce::PopupMenu::MenuItemIterator it (empty); it.next();)
        EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == 9) << it.getItem().itemID;
}

TEST_F (BrowseListActionsWindow, DraggingRowsCarriesTheirFilesAndOffsetCopies)
{
    auto& e = open();
    auto* model = e.getBrowse().getLiveModel();
    processor->applyUnifiedOutputMode (Mode::direct, false);
    model->playbackHooks().onPlayClicked (ids[2], {});
    render (2);
    ASSERT_EQ (sounding(), ids[2]);

    model->rows().mutableRowAt (1)->semitoneOffset = -5;
    auto& table = e.getBrowse().getFileTable();
    table.selectRangeOfRows (0, 1, true);
    auto* handle = table.getCellComponent (Cells::dragHandle, 1);
    ASSERT_NE (handle, nullptr);
    const auto at = e.getLocalPoint (handle, handle->getLocalBounds().getCentre());
    window->mouseDown (at);
    window->mouseDrag (at + juce::Point<int> (3, 0));
    EXPECT_FALSE (e.isDragAndDropActive());
    window->mouseDrag (at + juce::Point<int> (12, 0));
    ASSERT_TRUE (e.isDragAndDropActive());
    const auto description = e.getCurrentDragDescription();
    ASSERT_EQ (description["paths"].size(), 2);
    EXPECT_EQ (description["paths"][0].toString(), paths[0]);
    const juce::File copy (description["paths"][1].toString());
    EXPECT_EQ (copy.getFileName().upToFirstOccurrenceOf ("_", false, false), "b-keys -5 st");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ ((juce::int64) description["dbIds"][1], ids[1]);
    // Leaving the window hands the unchanged file as it is and renders the library
    // file with its stored offset again into a changed copy named after it.
    juce::StringArray handed;
    bool canMove = true;
    EXPECT_TRUE (e.shouldDropFilesWhenDraggedExternally ({ description, &table, {} }, handed, canMove));
    ASSERT_EQ (handed.size(), 2);
    EXPECT_EQ (handed[0], paths[0]);
    EXPECT_NE (handed[1], paths[1]);
    EXPECT_TRUE (juce::File (handed[1]).existsAsFile());
    EXPECT_TRUE (juce::File (handed[1]).getFileName().startsWith ("b-keys -5 st")) << handed[1];
    EXPECT_FALSE (canMove);

    // The drag stopped the audition; the selection stayed.
    render (2);
    EXPECT_EQ (sounding(), -1);
    EXPECT_EQ (table.getNumSelectedRows(), 2);
    window->mouseUp (at + juce::Point<int> (12, 0));
    // The image flies back on the desktop's animator; it must be gone before the display is.
    EXPECT_TRUE (pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, quillo::test::failureDeadline));
    drainQueuedMessages();
}

TEST_F (BrowseListActionsWindow, TableCallbacksSelectSortPageAndPreviewDrums)
{
    auto& e = open();
    auto* model = e.getBrowse().getLiveModel();
    auto& table = e.getBrowse().getFileTable();

    // A right-click on an unselected row joins the selection; the menu gets all of it.
    table.selectRangeOfRows (0, 1, true);
    model->tableHooks().onContextMenu (3, { 100, 100 });
    ASSERT_EQ (e.getBrowse().getLastContextMenuItems().size(), 3u);
    EXPECT_EQ (e.getBrowse().getLastContextMenuItems()[2].dbId, ids[3]);
    EXPECT_EQ (e.getBrowse().getLastContextMenuItems()[2].path, paths[3]);

    // Rating sorts best first on its first click; Octave never sorts.
    model->tableHooks().onSortChanged (Cells::octave, true);
    EXPECT_EQ (e.getBrowse().getLiveState().sortColumnId, Cells::name);
    table.getHeader().setSortColumnId (Cells::rating, true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return e.getBrowse().getLiveState().sortColumnId == Cells::rating; }, quillo::test::failureDeadline));
    EXPECT_FALSE (e.getBrowse().getLiveState().sortForwards);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! e.getBrowse().getLiveEngine()->isRunning() && model->rows().hasPage (0); }, 180000ms));

    // A page past the end is only taken off the pending pages: one marked while the list was longer.
    const auto total = model->rows().getTotal();
    const bool atLeast = model->rows().isTotalLowerBound();
    model->rows().setTotal (2000, false);
    model->rows().requestPagesAround (1999, [] (int) {});
    model->rows().forgetPendingPage (2);
    model->rows().setTotal (total, atLeast);
    ASSERT_TRUE (model->rows().isPagePending (3));
    model->tableHooks().onPageRequest (3);
    EXPECT_FALSE (model->rows().isPagePending (3));

    // A rating the library refuses at once leaves nothing pending.
    model->editHooks().onRatingChanged (ids[0], 9, 0);
    model->editHooks().onRatingChanged (0, 2, 0);
    EXPECT_FALSE (e.getBrowse().edits().hasPendingRating (ids[0]));
    EXPECT_FALSE (e.getBrowse().edits().hasPendingRating (0));

    // Shift on Play: a notice with the Receiver output, the drums preview with the synthesiser.
    auto& audition = processor->getAuditionController();
    audition.auditionGmInstrument = 33;
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    processor->applyUnifiedOutputMode (Mode::receiver, false);
    model->playbackHooks().onPlayClicked (ids[1], shift);
    EXPECT_EQ (e.getBrowse().getBrowserNoticeText(), "Drums preview needs the Internal Synth");
    EXPECT_FALSE (audition.auditionGmDrums.load());
    processor->applyUnifiedOutputMode (Mode::systemSynth, false);
    model->playbackHooks().onPlayClicked (ids[1], shift);
    EXPECT_TRUE (audition.auditionGmDrums.load());
    EXPECT_TRUE (model->playbackHooks().isGmDrumsPreview());
    model->playbackHooks().onPlayClicked (ids[1], shift);
    EXPECT_FALSE (audition.auditionGmDrums.load());
    EXPECT_EQ (audition.auditionGmInstrument, 33);
}

TEST_F (BrowseListActionsWindow, ThePatternTooltipWarnsWhileAnyToolChangesFiles)
{
    auto& e = open();
    auto* model = e.getBrowse().getLiveModel();
    ASSERT_NE (model, nullptr);
    const auto tooltip = [&] { return model->getCellTooltip (0, Cells::pattern); };
    EXPECT_TRUE (tooltip().isEmpty());
    EXPECT_TRUE (model->getCellTooltip (0, Cells::name).isEmpty());

    struct Tool
    {
        const char* name;
        std::function<void (bool)> setEnabled;
    };
    const std::vector<Tool> tools {
        { "drum map", [&] (bool on) { auto c = processor->getDrumMapConfig(); c.enabled = on; processor->setDrumMapConfig (c); } },
        { "chord fit", [&] (bool on) { auto c = processor->getChordFitConfig(); c.enabled = on; processor->setChordFitConfig (c); } },
        { "key shift", [&] (bool on) { auto c = processor->getKeyShiftConfig(); c.enabled = on; processor->setKeyShiftConfig (c); } },
        { "groove", [&] (bool on) { auto c = processor->getGrooveConfig(); c.enabled = on; processor->setGrooveConfig (c); } },
    };
    for (const auto& tool : tools)
    {
        tool.setEnabled (true);
        EXPECT_FALSE (tooltip().isEmpty()) << tool.name;
        EXPECT_TRUE (model->getCellTooltip (0, Cells::name).isEmpty()) << tool.name;
        tool.setEnabled (false);
        EXPECT_TRUE (tooltip().isEmpty()) << tool.name;
    }
}

TEST_F (BrowseListActionsWindow, EscapeCancelsControllerLearningOnly)
{
    auto& e = open();
    auto* adapter = processor->getMidiInputAdapter();
    ASSERT_NE (adapter, nullptr);
    EXPECT_FALSE (e.getKeys().handleFileTableKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    adapter->setLearnMode (true);
    EXPECT_TRUE (e.getKeys().handleFileTableKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (adapter->getLearnState().learnMode);
}
