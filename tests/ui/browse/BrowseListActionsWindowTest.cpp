// Acting on files from the browse list, built alone on fake ports over a real library
// file the list reads: auditions asked of the audition port, keys through the peer, the
// per-file edits with the library's answers, the type menu and dragging files out. What
// the session's ports make of those asks is shown in tests/ui/session.
#include "tests/support/FakeWindowRig.h"

#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionClip.h"
#include "library/browse/BrowseQueryEngine.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCellComponents.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/BrowseEdits.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/window/WindowKeys.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace quillo::test;
using namespace std::chrono_literals;
namespace Cells = quillo::ui::FileTableCells;

namespace
{
juce::StringArray listAskLines (std::initializer_list<juce::String> list)
{
    juce::StringArray out;
    for (const auto& line : list)
        out.add (line);
    return out;
}

// The window's drag container, as the editor is one: a drop outside the window takes the
// files the browse area hands.
struct ListDragHost : juce::Component, juce::DragAndDropContainer
{
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details, juce::StringArray& files,
                                               bool& canMoveFiles) override
    {
        return browse != nullptr && browse->filesForExternalDrop (details.description, files, canMoveFiles);
    }
    quillo::ui::BrowseController* browse = nullptr;
};

class BrowseListActionsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        makeLibrary ({ "a-bass.mid", "b-keys.mid", "c-lead.mid", "d-pad.mid" });

        rig.editor.setSize (width, height);
        rig.editor.addAndMakeVisible (host);
        host.setBounds (rig.editor.getLocalBounds());
        host.addAndMakeVisible (content);
        content.setBounds (host.getLocalBounds());
        handlers.push_back (rig.events.layoutChanged.subscribe ([this] (const auto&) { layout(); }));
        browse = std::make_unique<quillo::ui::BrowseController> (rig.context, rig.model.browseSource(),
                                                                 quillo::ui::BrowseController::Window { [] { return std::pair (false, false); } });
        host.browse = browse.get();
        browse->restoreBrowseTabs();
        audition = std::make_unique<quillo::ui::LibraryAudition> (rig.context, rig.model.selection(), rig.model.audition());
        browse->buildListArea (content, rig.lookAndFeel, false);
        browse->buildCentreSwitch (content);
        // The library's answers to the edits, wired as the window's callbacks wire them.
        rig.commands.perform (quillo::ui::command::InstallLibraryEditCallbacks {});
        keys = std::make_unique<quillo::ui::WindowKeys> (rig.context, browse->getSearchRow().getSearchField(), nullptr);
        bool lastFileRestored = false;
        browse->showFirstTabs (lastFileRestored);
        browse->refreshFiles();
        layout();
        window = std::make_unique<TestWindow> (rig.editor, width, height);
        EXPECT_TRUE (settleList());
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        window.reset();
        if (browse != nullptr)
        {
            rig.lifetime->store (true);
            browse->closeTabEngines();
            browse->stopQueryService();
        }
        keys.reset();
        audition.reset();
        host.browse = nullptr;
        browse.reset();
        handlers.clear();
        drainQueuedMessages();
    }

    // A library file with short real MIDI files (16 notes) of these names: the list reads
    // the file, the fake library answers each file's record as stored.
    void makeLibrary (std::initializer_list<const char*> names)
    {
        const auto folder = TestHome::folder().getChildFile ("list-actions").getChildFile ("midi");
        ASSERT_TRUE (folder.createDirectory());
        const auto libraryFile = folder.getParentDirectory().getChildFile ("library.sqlite");
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile));
        const auto folderId = addFolder (db, folder.getFullPathName());
        for (const auto* name : names)
        {
            std::vector<TestNote> notes;
            for (int i = 0; i < 16; ++i)
                notes.push_back ({ 60 + i % 5, i * 480, 400, 100 });
            const auto file = MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (folder.getChildFile (name));
            const auto id = addFile (db, folderId, file.getFullPathName());
            ids.push_back (id);
            paths.add (file.getFullPathName());

            LibraryBrowse::FileRecord record;
            record.found = true;
            record.id = id;
            record.filePath = file.getFullPathName();
            record.fileName = file.getFileName();
            rig.library.files[id] = record;
            rig.library.ratings[id] = 0;
            LibraryBrowse::BrowseRow row;
            row.id = id;
            row.filePath = file.getFullPathName();
            row.fileName = file.getFileName();
            rig.library.browseRows.push_back (row);
        }
        rig.library.databaseFile = libraryFile;
    }

    void layout() { browse->layoutCentre (0, 0, width, height, height, galaxyView); }

    // Until the live list has gone idle with its first page shown.
    bool settleList()
    {
        return pumpMessagesUntil ([this] { return ! browse->getLiveEngine()->isRunning() && browse->getLiveModel()->rows().hasPage (0); }, 180000ms);
    }

    // The audition as the session's port answers while the library file plays.
    void sounds (juce::int64 id, float progress = 0.0f)
    {
        rig.audition.state = {};
        rig.audition.state.active = rig.audition.state.playing = true;
        rig.audition.state.dbId = id;
        rig.audition.state.progress = progress;
    }

    // The library files whose auditions the window asked, in order.
    std::vector<juce::int64> published() const
    {
        std::vector<juce::int64> asked;
        for (const auto& p : rig.audition.publishedAuditions)
            asked.push_back (p.dbId);
        return asked;
    }

    // The library's asks since the last look, and none of them again.
    juce::StringArray libraryAsked()
    {
        const auto calls = rig.library.calls;
        rig.library.calls.clear();
        return calls;
    }

    juce::String idText (std::initializer_list<size_t> which) const
    {
        juce::StringArray text;
        for (const auto i : which)
            text.add (juce::String (ids[i]));
        return "[" + text.joinIntoString (",") + "]";
    }

    static constexpr int width = 880, height = 620;
    QuilloSettings settings;
    FakeWindowRig rig { settings };
    ListDragHost host;
    juce::Component content, galaxyView;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::BrowseController> browse;
    std::unique_ptr<quillo::ui::LibraryAudition> audition;
    std::unique_ptr<quillo::ui::WindowKeys> keys;
    std::unique_ptr<TestWindow> window;
    std::vector<std::int64_t> ids;
    juce::StringArray paths;
};
} // namespace

// The session's audition port is shown to answer this timing from the output, the host,
// the sync setting and the quantisation.
TEST_F (BrowseListActionsWindow, TheLaunchModeFollowsOutputHostSyncAndQuantisation)
{
    struct Case
    {
        bool receiverOutput, hostPlaying, dawSync, beat;
        AuditionLaunchMode expected;
    };
    for (const auto& c : { Case { true, false, true, true, AuditionLaunchMode::Immediate },
                           Case { true, true, true, true, AuditionLaunchMode::NextBeat },
                           Case { true, true, true, false, AuditionLaunchMode::NextBar },
                           Case { false, true, true, false, AuditionLaunchMode::NextBar },
                           Case { false, true, false, true, AuditionLaunchMode::Immediate } })
    {
        rig.audition.launchTiming = { c.receiverOutput, c.hostPlaying, true, c.dawSync, c.beat };
        EXPECT_EQ ((int) audition->browserLaunchMode(), (int) c.expected) << c.receiverOutput << c.hostPlaying << c.dawSync << c.beat;
    }
}

// The session's audition port is shown to play a library file at the position asked, to
// answer a file audition attributed to a library file, and to stop.
TEST_F (BrowseListActionsWindow, PlayStartsAndStopsTheFileItNames)
{
    auto* model = browse->getLiveModel();
    ASSERT_TRUE (model->playbackHooks().onPlayClicked);

    model->playbackHooks().onPlayClicked (ids[0], {});
    EXPECT_EQ (published(), (std::vector<juce::int64> { ids[0] }));
    EXPECT_EQ (audition->getCurrentAuditionFileId(), ids[0]);
    sounds (ids[0]);
    model->playbackHooks().onPlayClicked (ids[1], {});
    EXPECT_EQ (published(), (std::vector<juce::int64> { ids[0], ids[1] }));
    EXPECT_EQ (rig.audition.stops, 0);
    sounds (ids[1]);
    model->playbackHooks().onPlayClicked (ids[1], {});
    EXPECT_EQ (rig.audition.stops, 1);
    EXPECT_EQ (published().size(), 2u);
    EXPECT_EQ (audition->getCurrentAuditionFileId(), -1);

    // An audition started by path and attributed to the file stops as well.
    rig.audition.state = {};
    rig.audition.state.active = true;
    rig.audition.state.fileDbId = ids[2];
    model->playbackHooks().onPlayClicked (ids[2], {});
    EXPECT_EQ (rig.audition.stops, 2);
    EXPECT_EQ (published().size(), 2u);
    rig.audition.state = {};

    // With auto-play, selecting the sounding file does not restart it; another file starts.
    settings.setValue ("autoPlayEnabled", true);
    model->playbackHooks().onPlayClicked (ids[3], {});
    ASSERT_EQ (published().back(), ids[3]);
    sounds (ids[3], 0.3f);
    const auto asked = published().size();
    browse->applySelectionEffect (ids[3]);
    EXPECT_EQ (published().size(), asked) << "the sounding file is not started again";
    EXPECT_EQ (rig.audition.stops, 2);
    browse->applySelectionEffect (ids[0]);
    ASSERT_EQ (published().size(), asked + 1);
    EXPECT_EQ (published().back(), ids[0]);
    EXPECT_EQ (browse->getLiveState().selectedFileId, ids[0]);
    EXPECT_EQ (settings.getLastBrowseFileId(), ids[0]);

    // A new octave for the sounding file restarts it where it was.
    sounds (ids[0], 0.4f);
    libraryAsked();
    model->editHooks().onOctaveChanged (ids[0], 1);
    EXPECT_EQ (libraryAsked(), juce::StringArray ("updateFileOctave " + juce::String (ids[0]) + " 1"));
    ASSERT_EQ (published().size(), asked + 2);
    EXPECT_EQ (published().back(), ids[0]);
    EXPECT_NEAR (rig.audition.publishedAuditions.back().startNorm, 0.4, 1.0e-6);
}

// The session's audition port is shown to move the sounding file on a seek, and to start a
// synchronised file on the next grid line.
TEST_F (BrowseListActionsWindow, SeeksMoveTheSoundingFileOnlyUnlessLaunchIsSynchronised)
{
    settings.setValue ("autoPlayEnabled", true);
    auto* model = browse->getLiveModel();
    // Not synchronised: a seek in another file starts nothing, even with auto-play.
    model->playbackHooks().onSeekRequested (ids[1], 0.5);
    EXPECT_TRUE (published().empty());
    EXPECT_TRUE (rig.audition.seeks.empty());
    model->playbackHooks().onPlayClicked (ids[1], {});
    sounds (ids[1]);
    model->playbackHooks().onSeekRequested (ids[1], 0.5);
    EXPECT_EQ (published(), (std::vector<juce::int64> { ids[1] }));
    EXPECT_EQ (rig.audition.seeks, (std::vector<double> { 0.5 }));
    EXPECT_TRUE (libraryAsked().contains ("trackPlayback " + juce::String (ids[1]))) << "each seek in the sounding file counts a play";

    // Synchronised: a seek into another file starts it on the next grid line.
    rig.audition.launchTiming = { false, true, true, true, false };
    ASSERT_NE (audition->browserLaunchMode(), AuditionLaunchMode::Immediate);
    model->playbackHooks().onSeekRequested (ids[2], 0.25);
    ASSERT_EQ (published(), (std::vector<juce::int64> { ids[1], ids[2] }));
    const auto& start = rig.audition.publishedAuditions.back();
    EXPECT_EQ (start.launchMode, AuditionLaunchMode::NextBar);
    EXPECT_DOUBLE_EQ (start.startNorm, 0.25);
    EXPECT_TRUE (start.recordPlayback);

    // Right after a file was auto-played, its first seek is not a second play; the next is.
    browse->applySelectionEffect (ids[3]);
    ASSERT_EQ (published().back(), ids[3]);
    sounds (ids[3]);
    model->playbackHooks().onSeekRequested (ids[3], 0.5);
    ASSERT_EQ (published().back(), ids[3]);
    EXPECT_FALSE (rig.audition.publishedAuditions.back().recordPlayback);
    model->playbackHooks().onSeekRequested (ids[3], 0.75);
    EXPECT_TRUE (rig.audition.publishedAuditions.back().recordPlayback);
    EXPECT_DOUBLE_EQ (rig.audition.publishedAuditions.back().startNorm, 0.75);
}

// The session's library port is shown to store a rating for several files.
TEST_F (BrowseListActionsWindow, RatingKeysThroughThePeer)
{
    auto& table = browse->getFileTable();
    table.selectRangeOfRows (0, 1, true);
    ASSERT_TRUE (window->focus (browse->getFileTable()));
    const auto selected = table.getSelectedRows();
    libraryAsked();

    EXPECT_TRUE (window->press (juce::KeyPress ('3')));
    EXPECT_EQ (table.getSelectedRows(), selected);
    EXPECT_TRUE (published().empty());
    EXPECT_EQ (libraryAsked(), juce::StringArray ("setFilesRating " + idText ({ 0, 1 }) + " 3"));
    EXPECT_EQ (browse->getLiveModel()->rows().rowAt (0)->rating, 3);
    EXPECT_EQ (browse->getLiveModel()->rows().rowAt (1)->rating, 3);
    EXPECT_TRUE (browse->edits().hasPendingRating (ids[0]));
    for (const auto i : { 0, 1 })
        rig.library.fileEditHandlers.onFileRatingSaved (ids[(size_t) i], 3);
    EXPECT_FALSE (browse->edits().hasPendingRating (ids[0]) || browse->edits().hasPendingRating (ids[1]));
    EXPECT_EQ (browse->getLiveModel()->rows().rowAt (2)->rating, 0);

    for (const auto& key : { juce::KeyPress ('6'), juce::KeyPress ('9'), juce::KeyPress ('3', juce::ModifierKeys::shiftModifier, 0),
                             juce::KeyPress ('3', juce::ModifierKeys::ctrlModifier, 0) })
        EXPECT_FALSE (window->press (key)) << key.getTextDescription();
    drainQueuedMessages();
    EXPECT_TRUE (libraryAsked().isEmpty());

    // With no row selected the key is left to the list.
    table.deselectAllRows();
    EXPECT_FALSE (window->press (juce::KeyPress ('3')));
    drainQueuedMessages();
    EXPECT_TRUE (libraryAsked().isEmpty());
}

// The session's library port is shown to store the newer of two comments whichever write
// runs first, the newer of two ratings and an octave.
TEST_F (BrowseListActionsWindow, PendingEditsKeepTheNewestValue)
{
    auto* model = browse->getLiveModel();
    libraryAsked();

    // Two comments before the first completes: the table keeps the second.
    model->editHooks().onDescriptionChanged (ids[0], "first");
    model->editHooks().onDescriptionChanged (ids[0], "second, longer");
    EXPECT_EQ (libraryAsked(), listAskLines ({ "updateFileDescription " + juce::String (ids[0]) + " first",
                                                    "updateFileDescription " + juce::String (ids[0]) + " second, longer" }));
    EXPECT_EQ (model->rows().rowAt (0)->description, "second, longer");
    rig.library.fileEditHandlers.onFileDescriptionSaved (ids[0], "first");
    EXPECT_TRUE (browse->edits().hasPendingDescription (ids[0])) << "the older write's answer settles nothing";
    EXPECT_EQ (model->rows().rowAt (0)->description, "second, longer");
    rig.library.fileEditHandlers.onFileDescriptionSaved (ids[0], "second, longer");
    EXPECT_FALSE (browse->edits().hasPendingDescription (ids[0]));
    EXPECT_EQ (model->rows().rowAt (0)->description, "second, longer");

    // Two ratings with a page arriving between them: the second stays on screen.
    model->editHooks().onRatingChanged (ids[1], 2, 1);
    model->editHooks().onRatingChanged (ids[1], 4, 1);
    EXPECT_EQ (libraryAsked(), listAskLines ({ "setFileRating " + juce::String (ids[1]) + " 2",
                                                    "setFileRating " + juce::String (ids[1]) + " 4" }));
    browse->refreshFiles();
    EXPECT_TRUE (settleList());
    EXPECT_EQ (model->rows().rowAt (1)->rating, 4);
    rig.library.fileEditHandlers.onFileRatingSaved (ids[1], 2);
    EXPECT_TRUE (browse->edits().hasPendingRating (ids[1]));
    rig.library.fileEditHandlers.onFileRatingSaved (ids[1], 4);
    EXPECT_FALSE (browse->edits().hasPendingRating (ids[1]));
    EXPECT_EQ (model->rows().rowAt (1)->rating, 4);

    // An octave change shows at once and is asked within its limit.
    model->editHooks().onOctaveChanged (ids[2], 7);
    EXPECT_EQ (model->rows().rowAt (2)->octaveOffset, 4);
    EXPECT_EQ (libraryAsked(), juce::StringArray ("updateFileOctave " + juce::String (ids[2]) + " 4"));
}

// The session's library port is shown to store an emptied comment.
TEST_F (BrowseListActionsWindow, ACommentBeingEditedIsKeptAcrossARefresh)
{
    auto* model = browse->getLiveModel();
    // A similarity list: a refresh puts its rows back at once, without an empty moment.
    quillo::ui::BrowseLocalList list;
    list.active = list.preserveOrder = true;
    list.resultIds = { ids[0], ids[1] };
    browse->getSource().setLocalList (list);
    browse->refreshFiles();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return model->rows().getLocalRows().size() == 2u; }, quillo::test::failureDeadline));
    model->editHooks().onDescriptionChanged (ids[0], "old words");
    // The library stores it and answers.
    rig.library.browseRows[0].description = rig.library.files[ids[0]].description = "old words";
    rig.library.fileEditHandlers.onFileDescriptionSaved (ids[0], "old words");
    ASSERT_FALSE (browse->edits().hasPendingDescription (ids[0]));
    auto& table = browse->getFileTable();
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
    window->click (rig.editor.getLocalPoint (cell, juce::Point<int> (1, 1)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return cell->editor.hasKeyboardFocus (false); }, 30000ms));
    libraryAsked();
    cell->editor.setText ({}, true);

    // A refresh while the library still holds the old comment shows the edit, and asks
    // the library to store it.
    browse->refreshFiles();
    EXPECT_EQ (libraryAsked(), juce::StringArray ("updateFileDescription " + juce::String (ids[0]) + " "));
    auto* shown = dynamic_cast<quillo::ui::FileTableModel::NotesCell*> (table.getCellComponent (Cells::comments, 0));
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->editor.getText(), "") << "the old comment came back";
    rig.library.browseRows[0].description = rig.library.files[ids[0]].description = "";
    rig.library.fileEditHandlers.onFileDescriptionSaved (ids[0], "");
    EXPECT_FALSE (browse->edits().hasPendingDescription (ids[0]));
    browse->refreshFiles();
    shown = dynamic_cast<quillo::ui::FileTableModel::NotesCell*> (table.getCellComponent (Cells::comments, 0));
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->editor.getText(), "");
    EXPECT_EQ (model->rows().rowAt (0)->description, "");
}

// The session's library port is shown to answer failed writes while its library file
// does not open.
TEST_F (BrowseListActionsWindow, FailedWritesReturnTheRowsToTheStoredValues)
{
    auto* model = browse->getLiveModel();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return model->rows().rowAt (3) != nullptr; }, quillo::test::failureDeadline));
    model->editHooks().onDescriptionChanged (ids[3], "never stored");
    model->editHooks().onSemitoneChanged (ids[3], 5);
    EXPECT_EQ (model->rows().rowAt (3)->description, "never stored");
    EXPECT_EQ (model->rows().rowAt (3)->semitoneOffset, 5);
    rig.library.fileEditHandlers.onFileDescriptionWriteFailed (ids[3], "never stored");
    rig.library.fileEditHandlers.onFileOffsetWriteFailed (ids[3], false);
    EXPECT_EQ (model->rows().rowAt (3)->semitoneOffset, 0);
    EXPECT_FALSE (browse->edits().hasPendingDescription (ids[3]));
    EXPECT_EQ (model->rows().rowAt (3)->description, "");
}

// The session's library port is shown to store the types asked and answer what it stored.
TEST_F (BrowseListActionsWindow, TheTypeMenuTargetsAndWrites)
{
    auto* model = browse->getLiveModel();
    auto& table = browse->getFileTable();
    table.selectRangeOfRows (0, 1, true);

    // A row outside the selection alone; inside, every loaded selected row.
    model->editHooks().onTypeCellClicked (3, { 10, 10, 60, 20 });
    EXPECT_EQ (browse->getTypeMenuTargets(), (std::vector<juce::int64> { ids[3] }));
    model->editHooks().onTypeCellClicked (1, { 10, 10, 60, 20 });
    EXPECT_EQ (browse->getTypeMenuTargets(), (std::vector<juce::int64> { ids[0], ids[1] }));

    // Escape on the open menu writes nothing.
    libraryAsked();
    model->editHooks().onShowTypeMenu();
    EXPECT_TRUE (browse->getTypeMenuTargets().empty());
    drainQueuedMessages();
    juce::PopupMenu::dismissAllActiveMenus();
    drainQueuedMessages();
    EXPECT_FALSE (browse->isTypeWritePending());
    EXPECT_TRUE (libraryAsked().isEmpty());

    // Bass for both, then "None (-)" for one: an empty list.
    browse->applyTypeMenuResult ({ ids[0], ids[1] }, 2);
    EXPECT_EQ (libraryAsked(), juce::StringArray ("updateFileTypes 2"));
    EXPECT_TRUE (browse->isTypeWritePending());
    rig.library.fileEditHandlers.onFileTypesChanged ({ { ids[0], "bass" }, { ids[1], "bass" } });
    EXPECT_FALSE (browse->isTypeWritePending());
    EXPECT_EQ (model->rows().rowAt (0)->classification, "bass");
    EXPECT_EQ (model->rows().rowAt (1)->classification, "bass");
    browse->applyTypeMenuResult ({ ids[1] }, 9);
    EXPECT_EQ (libraryAsked(), juce::StringArray ("updateFileTypes 1"));
    rig.library.fileEditHandlers.onFileTypesChanged ({ { ids[1], "" } });
    EXPECT_EQ (model->rows().rowAt (1)->classification, "");
    // A write that fails says so with the library's words, and with none says nothing.
    juce::StringArray cards;
    const auto storedTypes = model->rows().rowAt (2)->classification;
    handlers.push_back (rig.commands.handle<quillo::ui::command::ShowMessage> ([&] (const auto& m) { cards.add (m.title + ": " + m.text); }));
    for (const auto* words : { "", "The library is busy." })
    {
        browse->applyTypeMenuResult ({ ids[2] }, 2);
        ASSERT_TRUE (browse->isTypeWritePending());
        ASSERT_TRUE (rig.library.editDone != nullptr);
        std::exchange (rig.library.editDone, {}) (false, words);
        EXPECT_FALSE (browse->isTypeWritePending()) << words;
    }
    EXPECT_EQ (cards, juce::StringArray ("Set Type Failed: The library is busy."));
    EXPECT_EQ (model->rows().rowAt (2)->classification, storedTypes) << "nothing is shown before the library stores it";
    // A write the library refuses at once leaves nothing pending.
    rig.library.accepts = false;
    browse->applyTypeMenuResult ({ ids[2] }, 2);
    EXPECT_FALSE (browse->isTypeWritePending());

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
    // The types read in the shown language.
    const ScopedTranslation german ("\"Chord\" = \"Akkord\"\n\"None (-)\" = \"Keiner (-)\"\n");
    juce::StringArray items;
    const auto translated = quillo::ui::BrowseController::buildTypeMenu ("chord");
    for (juce::PopupMenu::MenuItemIterator it (translated); it.next();)
        items.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ (items.joinIntoString (","), "Drums,Bass,Akkord*,Pad,Melody,Plucks,Arp,Song,Keiner (-)");
}

// The session's audition port is shown to stop the sounding file.
TEST_F (BrowseListActionsWindow, DraggingRowsCarriesTheirFilesAndOffsetCopies)
{
    auto* model = browse->getLiveModel();
    model->playbackHooks().onPlayClicked (ids[2], {});
    ASSERT_EQ (published(), (std::vector<juce::int64> { ids[2] }));
    sounds (ids[2]);

    model->rows().mutableRowAt (1)->semitoneOffset = -5;
    auto& table = browse->getFileTable();
    table.selectRangeOfRows (0, 1, true);
    auto* handle = table.getCellComponent (Cells::dragHandle, 1);
    ASSERT_NE (handle, nullptr);
    const auto at = rig.editor.getLocalPoint (handle, handle->getLocalBounds().getCentre());
    window->mouseDown (at);
    window->mouseDrag (at + juce::Point<int> (3, 0));
    EXPECT_FALSE (host.isDragAndDropActive());
    window->mouseDrag (at + juce::Point<int> (12, 0));
    ASSERT_TRUE (host.isDragAndDropActive());
    const auto description = host.getCurrentDragDescription();
    ASSERT_EQ (description["paths"].size(), 2);
    EXPECT_EQ (description["paths"][0].toString(), paths[0]);
    const juce::File copy (description["paths"][1].toString());
    EXPECT_EQ (copy.getFileName().upToFirstOccurrenceOf ("_", false, false), "b-keys -5 st");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ ((juce::int64) description["dbIds"][1], ids[1]);
    // Leaving the window hands the unchanged file as it is and renders the library
    // file with its offset again into a changed copy named after it.
    juce::StringArray handed;
    bool canMove = true;
    EXPECT_TRUE (host.shouldDropFilesWhenDraggedExternally ({ description, &table, {} }, handed, canMove));
    ASSERT_EQ (handed.size(), 2);
    EXPECT_EQ (handed[0], paths[0]);
    EXPECT_NE (handed[1], paths[1]);
    EXPECT_TRUE (juce::File (handed[1]).existsAsFile());
    EXPECT_TRUE (juce::File (handed[1]).getFileName().startsWith ("b-keys -5 st")) << handed[1];
    EXPECT_FALSE (canMove);

    // The drag stopped the audition; the selection stayed.
    EXPECT_EQ (rig.audition.stops, 1);
    EXPECT_EQ (table.getNumSelectedRows(), 2);
    window->mouseUp (at + juce::Point<int> (12, 0));
    // The image flies back on the desktop's animator; it must be gone before the display is.
    EXPECT_TRUE (pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, quillo::test::failureDeadline));
    drainQueuedMessages();
}

// The session's library port is shown to refuse a rating out of range at once, and its
// audition port to keep the instrument across the drums preview.
TEST_F (BrowseListActionsWindow, TableCallbacksSelectSortPageAndPreviewDrums)
{
    auto* model = browse->getLiveModel();
    auto& table = browse->getFileTable();

    // A right-click on an unselected row joins the selection; the menu gets all of it.
    table.selectRangeOfRows (0, 1, true);
    model->tableHooks().onContextMenu (3, { 100, 100 });
    ASSERT_EQ (browse->getLastContextMenuItems().size(), 3u);
    EXPECT_EQ (browse->getLastContextMenuItems()[2].dbId, ids[3]);
    EXPECT_EQ (browse->getLastContextMenuItems()[2].path, paths[3]);
    juce::PopupMenu::dismissAllActiveMenus();

    // Rating sorts best first on its first click; Octave never sorts.
    model->tableHooks().onSortChanged (Cells::octave, true);
    EXPECT_EQ (browse->getLiveState().sortColumnId, Cells::name);
    table.getHeader().setSortColumnId (Cells::rating, true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return browse->getLiveState().sortColumnId == Cells::rating; }, quillo::test::failureDeadline));
    EXPECT_FALSE (browse->getLiveState().sortForwards);
    EXPECT_TRUE (settleList());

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
    rig.library.accepts = false;
    libraryAsked();
    model->editHooks().onRatingChanged (ids[0], 9, 0);
    model->editHooks().onRatingChanged (0, 2, 0);
    EXPECT_EQ (libraryAsked(), listAskLines ({ "setFileRating " + juce::String (ids[0]) + " 9", "setFileRating 0 2" }));
    EXPECT_FALSE (browse->edits().hasPendingRating (ids[0]));
    EXPECT_FALSE (browse->edits().hasPendingRating (0));

    // Shift on Play: a notice with the Receiver output, the drums preview with the synthesiser.
    using Mode = quillo::ui::OutputPort::Mode;
    rig.output.auditionInstrument = 33;
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    rig.output.mode = Mode::receiver;
    model->playbackHooks().onPlayClicked (ids[1], shift);
    EXPECT_EQ (browse->getBrowserNoticeText(), "Drums preview needs the Internal Synth");
    EXPECT_TRUE (rig.audition.drumsPreviews.empty());
    rig.output.mode = Mode::systemSynth;
    model->playbackHooks().onPlayClicked (ids[1], shift);
    ASSERT_EQ (rig.audition.drumsPreviews.size(), 1u);
    EXPECT_TRUE (rig.audition.drumsPreviews[0].on);
    rig.output.auditionDrums = true;
    EXPECT_TRUE (model->playbackHooks().isGmDrumsPreview());
    model->playbackHooks().onPlayClicked (ids[1], shift);
    ASSERT_EQ (rig.audition.drumsPreviews.size(), 2u);
    EXPECT_FALSE (rig.audition.drumsPreviews[1].on);
    EXPECT_EQ (rig.audition.drumsPreviews[1].programAfter, 33) << "the instrument before the preview comes back";
}

// The session's tool settings port is shown to count each of the four tools.
TEST_F (BrowseListActionsWindow, ThePatternTooltipWarnsWhileAnyToolChangesFiles)
{
    auto* model = browse->getLiveModel();
    ASSERT_NE (model, nullptr);
    const auto tooltip = [&] { return model->getCellTooltip (0, Cells::pattern); };
    EXPECT_TRUE (tooltip().isEmpty());
    EXPECT_TRUE (model->getCellTooltip (0, Cells::name).isEmpty());

    auto& tools = rig.tools;
    struct Tool
    {
        const char* name;
        std::function<void (bool)> setEnabled;
    };
    const std::vector<Tool> tools4 {
        { "drum map", [&] (bool on) { auto c = tools.drumMap; c.enabled = on; tools.setDrumMapConfig (c); } },
        { "chord fit", [&] (bool on) { auto c = tools.chordFit; c.enabled = on; tools.setChordFitConfig (c); } },
        { "key shift", [&] (bool on) { auto c = tools.keyShift; c.enabled = on; tools.setKeyShiftConfig (c); } },
        { "groove", [&] (bool on) { auto c = tools.groove; c.enabled = on; tools.setGrooveConfig (c); } },
    };
    for (const auto& tool : tools4)
    {
        tool.setEnabled (true);
        EXPECT_FALSE (tooltip().isEmpty()) << tool.name;
        EXPECT_TRUE (model->getCellTooltip (0, Cells::name).isEmpty()) << tool.name;
        tool.setEnabled (false);
        EXPECT_TRUE (tooltip().isEmpty()) << tool.name;
    }
}

// The session's controller input is shown to end learn mode once and answer false after.
TEST_F (BrowseListActionsWindow, EscapeCancelsControllerLearningOnly)
{
    rig.controllerInput.controllerInput = true;
    EXPECT_FALSE (keys->handleFileTableKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    rig.controllerInput.setLearnMode (true);
    EXPECT_TRUE (keys->handleFileTableKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (rig.controllerInput.getLearnState().learnMode);
    // Pressed in the list that has the focus.
    ASSERT_TRUE (window->focus (browse->getFileTable()));
    rig.controllerInput.setLearnMode (true);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (rig.controllerInput.getLearnState().learnMode);
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
}
