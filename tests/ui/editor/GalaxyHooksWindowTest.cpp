// The galaxy view's hooks in a real window over a real library: hover data, rows of
// files the layout does not hold, picks that audition and stop, the file menu, the
// drag out and "Find Similar in Galaxy" with its toggle and its log lines.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/audition/LibraryAudition.h"

#include "app/platform/FileTimes.h"
#include "library/galaxy/GalaxyRows.h"
#include "master/libraryops/LibraryOperations.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/galaxy/GalaxyCentre.h"
#include "ui/shell/galaxy/GalaxyController.h"
#include "ui/shell/window/WindowKeys.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/galaxy/GalaxyStackChooser.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Puts thirty files with known fields behind a window that is already open. The tests then call
// the view's hooks directly, as a click or hover would, and can compare exact values. ids and
// paths share their index: ids[4] and paths[4] both belong to "f4.mid".
class GalaxyHooksWindow : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (IsSkipped())
            return;
        // Stays open as a member, because storeVectors writes through it later.
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        const auto folderId = addFolder (db, folder.getFullPathName());
        for (int i = 0; i < 30; ++i)
        {
            const auto file = folder.getChildFile ("f" + juce::String (i) + ".mid");
            MidiFileBuilder().tempo (120).notes (0, { { 60 + i % 12, 0, 480, 100 }, { 64, 480, 480, 100 } }).writeTo (file);
            paths.add (file.getFullPathName());
            ids.push_back (addFile (db, folderId, file.getFullPathName(), "House"));
        }
        // Writes the fields straight into the table. The tempo differs by file, so a value taken
        // from the wrong record is noticed, and the zero modification time forces the tooltip to
        // ask the file.
        ASSERT_TRUE (db.execute ("UPDATE midi_files SET key = 'C major', tempo = 100 + id, duration = 4.5, note_count = 2, rating = 3,"
                                 " last_modified = 0, midi_classification = 'bass'"));
        // The processor has to see the new rows before the list is asked to load them.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->getLibraryOperations().getLibraryFileById (ids[0]).found; }, 20000ms));
        // processBlock needs this first; the block size matches the one runBlocks uses.
        processor->prepareToPlay (44100.0, 512);
        editor->getBrowse().refreshFiles();
        // The window opened before these files existed, so the list was refreshed; the last file's
        // row marks it as loaded far enough.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getBrowse().getLiveModel()->rows().firstLoadedRowFor (ids.back()) != nullptr; }, quillo::test::failureDeadline));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EditorWindowFixture::TearDown();
    }

    // Audio blocks, so a published audition starts sounding.
    void runBlocks (int count)
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            // processBlock may leave output in the buffer, which would otherwise be fed back as
            // input to the next block.
            midi.clear();
            processor->processBlock (audio, midi);
        }
    }

    // A held left button that has moved, as a drag needs.
    void holdMouseOverTheGalaxy()
    {
        // JUCE starts a drag only from a mouse that is held and dragging, so tests that call the
        // drag hook by hand need this first.
        const auto at = centreOf (view());
        window->mouseDown (at);
        window->mouseDrag (at + juce::Point<int> (12, 12));
    }

    // Throws std::bad_cast if the area of this name is not the renderer.
    GalaxyRenderer& view() const { return dynamic_cast<GalaxyRenderer&> (*editor->findArea ("Galaxy")); }

    // Gives files with nearby indices nearby vectors: file 7 gets (7, 1, 0, ...) and file 8 gets
    // (8, 2, 0, ...). A failed ASSERT leaves this function only, and the calling test carries on.
    void storeVectors()
    {
        for (size_t i = 0; i < ids.size(); ++i)
        {
            LibraryBrowse::GalaxyVectorRecord record;
            record.fileId = ids[i];
            record.version = 2;
            record.vector.assign (58, 0.0f);
            record.vector[0] = (float) i;
            record.vector[1] = (float) (i % 3);
            ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, record));
        }
    }

    QuilloDatabase db;
    juce::StringArray paths;
    std::vector<juce::int64> ids;
};
} // namespace

TEST_F (GalaxyHooksWindow, TooltipsTakeTheRecordTheListedRowAndTheFileTime)
{
    auto& v = view();
    ASSERT_TRUE (v.tooltipProvider);
    // Sets a known time on the real file, which the tooltip must fall back to.
    ASSERT_TRUE (juce::File (paths[1]).setLastModificationTime (juce::Time (1700000000000)));
    auto tip = v.tooltipProvider (ids[1]);
    EXPECT_EQ (tip.fileName, "f1.mid");
    EXPECT_EQ (tip.key, "C major");
    EXPECT_EQ (tip.tempo, 100 + (int) ids[1]);
    EXPECT_DOUBLE_EQ (tip.bars, 4.5);
    EXPECT_EQ (tip.noteCount, 2);
    EXPECT_EQ (tip.rating, 3) << "from the list's row";
    EXPECT_EQ (tip.filePath, paths[1]);
    EXPECT_EQ (tip.lastModifiedMs, quillo::platform::modificationTimeMs (juce::File (paths[1])))
        << "the row has no time, so the file's modification time";
    // Compared in whole seconds, since a file system may not keep the milliseconds.
    EXPECT_EQ (tip.lastModifiedMs / 1000, 1700000000);

    // A row that has its time gives it.
    editor->getBrowse().getLiveModel()->rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
    {
        // Changes the loaded row in memory and not the database, so the next check shows that the
        // tooltip reads the list's row.
        if (row.id == ids[2])
            row.lastModified = 1234567;
    });
    EXPECT_EQ (v.tooltipProvider (ids[2]).lastModifiedMs, 1234567);

    // An unknown id yields an empty tooltip rather than an error.
    const auto none = v.tooltipProvider (999999);
    EXPECT_TRUE (none.fileName.isEmpty());
    EXPECT_EQ (none.lastModifiedMs, 0);
}

TEST_F (GalaxyHooksWindow, AFileOutsideTheLoadedLayoutGetsItsRowFromTheRecord)
{
    auto& centre = editor->getGalaxy().getGalaxyCentre();
    // With the layout's entries gone, the lookup has to go to the library record, as for a file
    // outside the layout.
    centre.galaxyMemberMeta.clear();
    const auto meta = centre.galaxyMemberMetaFor (ids[4]);
    EXPECT_EQ (meta.name, "f4.mid");
    EXPECT_EQ (meta.path, paths[4]);
    // For a file with id 5 this reads "C major | 105 BPM | House".
    EXPECT_EQ (meta.details, "C major | " + juce::String (100 + ids[4]) + " BPM | House");
    EXPECT_EQ (meta.rating, 0) << "the record's rating is not used";
    EXPECT_TRUE (centre.galaxyMemberMetaFor (999999).name.isEmpty());

    centre.showGalaxyStackChooser ({ ids[4], ids[5], ids[6] }, { 40, 40 });
    ASSERT_NE (centre.stackChooser, nullptr);
    EXPECT_EQ (centre.stackChooser->getWidth(), 264);
    EXPECT_EQ (centre.stackChooser->getHeight(), 134);
    // The list keeps the order in which the ids were passed, so the second row is ids[5].
    EXPECT_EQ (centre.stackChooser->rows[1].title, "f5.mid");
}

// The stack list belongs to the point it was opened on; a resize of the window closes it.
TEST_F (GalaxyHooksWindow, AResizeOfTheWindowClosesTheStackList)
{
    editor->getBrowse().setActiveCenterTab (1);
    auto& centre = editor->getGalaxy().getGalaxyCentre();
    // A layout still loading would change the view, which closes the list too.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return centre.galaxyLoaded; }, quillo::test::failureDeadline));
    centre.showGalaxyStackChooser ({ ids[4], ids[5], ids[6] }, { 40, 40 });
    ASSERT_NE (centre.stackChooser, nullptr);
    TestWindow::pump();
    // Without this check the last expectation would also hold for a list that had never been on
    // screen.
    ASSERT_TRUE (centre.stackChooser->isShowing());

    editor->setSize (editor->getWidth() + 80, editor->getHeight() + 40);
    TestWindow::pump();
    // The list is hidden rather than destroyed, so the pointer can still be asked.
    EXPECT_FALSE (centre.stackChooser->isVisible());
}

TEST_F (GalaxyHooksWindow, APickSelectsAndAuditionsAndAPickOfTheSoundingFileStopsIt)
{
    editor->getBrowse().setActiveCenterTab (1);
    auto& v = view();
    ASSERT_TRUE (v.onFileActivated);
    // Stands in for a click on the file's point. One pick has to reach the selection, the
    // audition, the stored last file and the table's row.
    v.onFileActivated (ids[3]);
    // The audition's playing state follows the audio, so it is read after some blocks have been
    // processed.
    runBlocks (4);
    // A reference, so the later checks see the state as it is after the second pick.
    auto& live = editor->getBrowse().getLiveState();
    EXPECT_EQ (live.selectedFileId, ids[3]);
    EXPECT_TRUE (live.selectionFromGalaxy);
    EXPECT_EQ (v.model().selectedFileId(), ids[3]);
    EXPECT_EQ (editor->getLibraryAudition().getCurrentAuditionFileId(), ids[3]);
    const auto state = processor->getAuditionState();
    EXPECT_TRUE (state.playing && state.dbId == ids[3]) << "the audition starts at once";
    EXPECT_EQ (QuilloSettings().getLastBrowseFileId(), ids[3]);
    const auto rows = editor->getBrowse().getLiveModel()->rows().viewportRowsForFileId (ids[3]);
    ASSERT_FALSE (rows.empty());
    EXPECT_EQ (editor->getBrowse().getFileTable().getSelectedRow(), rows.front());

    // The same file is sounding now, which turns the pick into a stop; -1 below stands for no
    // audition.
    v.onFileActivated (ids[3]);
    runBlocks (4);
    const auto stopped = processor->getAuditionState();
    EXPECT_FALSE (stopped.playing);
    EXPECT_NE (stopped.fileDbId, ids[3]);
    EXPECT_EQ (editor->getLibraryAudition().getCurrentAuditionFileId(), -1);
    EXPECT_EQ (live.selectedFileId, ids[3]) << "stopping keeps the selection";

    v.onFileActivated (ids[3]);
    runBlocks (4);
    const auto again = processor->getAuditionState();
    EXPECT_TRUE (again.playing && again.dbId == ids[3]) << "a third pick starts it again";
}

TEST_F (GalaxyHooksWindow, TheMenuTakesTheOneFileAndTheDragHandsItOver)
{
    editor->getBrowse().setActiveCenterTab (1);
    auto& v = view();
    // The file is named by the call itself, with nothing selected beforehand, so the menu must not
    // depend on the list's selection.
    v.onFileContextMenu (ids[2], { 100, 100 });
    const auto& items = editor->getBrowse().getLastContextMenuItems();
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].dbId, ids[2]);
    EXPECT_EQ (items[0].path, paths[2]);
    EXPECT_EQ (items[0].genre, "House");
    juce::PopupMenu::dismissAllActiveMenus();

    // A file gone from the disk does not drag.
    ASSERT_TRUE (juce::File (paths[5]).deleteFile());
    // The button is held before the refused drag as well, so the refusal comes from the deleted
    // file and not from a missing mouse gesture.
    holdMouseOverTheGalaxy();
    v.onFileDragOut (ids[5]);
    EXPECT_FALSE (editor->isDragAndDropActive());

    v.onFileDragOut (ids[2]);
    ASSERT_TRUE (editor->isDragAndDropActive());
    const auto description = editor->getCurrentDragDescription();
    // Files travel in the drag description as two arrays, paths and library ids, and both must
    // hold just the dragged file.
    const auto* handed = description.getProperty ("paths", {}).getArray();
    ASSERT_NE (handed, nullptr);
    ASSERT_EQ (handed->size(), 1);
    EXPECT_EQ ((*handed)[0].toString(), paths[2]);
    EXPECT_EQ ((juce::int64) (*description.getProperty ("dbIds", {}).getArray())[0], ids[2]);
}

// A drag on a row of the stack list hands that file to the host and closes the list once
// the drag is under way.
TEST_F (GalaxyHooksWindow, ADragOnAStackRowStartsTheFilesDragAndClosesTheList)
{
    editor->getBrowse().setActiveCenterTab (1);
    auto& centre = editor->getGalaxy().getGalaxyCentre();
    // The layout's points arrive first: new points close the list.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return view().isShowing() && centre.galaxyLoaded; }, quillo::test::failureDeadline));
    centre.showGalaxyStackChooser ({ ids[4], ids[6] }, { 40, 40 });
    ASSERT_NE (centre.stackChooser, nullptr);
    // Still valid after the list closes, because closing hides it.
    auto& chooser = *centre.stackChooser;
    ASSERT_TRUE (chooser.isShowing());
    // The middle of the second row: 26 above the rows, one row of 34, and half a row of 17, so y
    // is 77. That row holds ids[6].
    const auto row = editor->getLocalPoint (&chooser, juce::Point<int> (60, 26 + 34 + 17));

    window->mouseDown (row);
    window->mouseDrag (row + juce::Point<int> (12, 0));
    ASSERT_TRUE (editor->isDragAndDropActive());
    const auto* handed = editor->getCurrentDragDescription().getProperty ("paths", {}).getArray();
    ASSERT_NE (handed, nullptr);
    ASSERT_EQ (handed->size(), 1);
    EXPECT_EQ ((*handed)[0].toString(), paths[6]);
    EXPECT_FALSE (chooser.isVisible());
    // Released over the window nothing takes it; the image's way back ends before the test.
    window->mouseUp (row + juce::Point<int> (12, 0));
    EXPECT_TRUE (pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, quillo::test::failureDeadline));
}

TEST_F (GalaxyHooksWindow, FindSimilarInGalaxyWithoutVectorsLogsAndChangesNothing)
{
    editor->getBrowse().setActiveCenterTab (1);
    // No vectors are stored in this test. The capture has to exist before the request, because the
    // log line is the sign that the request has ended.
    const ScopedLogCapture log;
    editor->getGalaxy().findSimilarInGalaxy (ids[0]);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return log.contains ("[Galaxy] Similarity: no vectors, cannot find similar"); }, quillo::test::failureDeadline));
    // The empty result is not kept as an index, so a failed attempt does not block later ones.
    EXPECT_EQ (editor->getGalaxy().getGalaxySimilarityIndex(), nullptr) << "the next request tries again";
    EXPECT_FALSE (view().model().sets().similarActive);
}

TEST_F (GalaxyHooksWindow, FindSimilarInGalaxyTwiceShowsThenClearsTheHighlight)
{
    storeVectors();
    editor->getBrowse().setActiveCenterTab (1);
    auto& v = view();
    const ScopedLogCapture log;
    // An id without a vector still gets the index built, so building and searching show up as
    // separate log lines.
    editor->getGalaxy().findSimilarInGalaxy (999999);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return log.contains ("[Galaxy] Similarity index built: 30 vectors"); }, quillo::test::failureDeadline));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return log.contains ("[Galaxy] Similarity: source vector not found for id 999999"); }, quillo::test::failureDeadline));

    const auto highlight = "[Galaxy] Similarity highlight: 20 neighbors for fileId " + juce::String (ids[7]);
    editor->getGalaxy().findSimilarInGalaxy (ids[7]);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.contains (highlight); }, quillo::test::failureDeadline)) << log.lines().joinIntoString ("\n");
    EXPECT_TRUE (v.model().sets().similarActive);
    EXPECT_EQ (v.model().sets().similarSourceId, ids[7]);
    // There are 29 other files to choose from, so 20 is the limit at work and not the size of the
    // library.
    EXPECT_EQ (v.model().sets().similarIds.size(), 20u);
    EXPECT_EQ (v.model().sets().similarIds.count (ids[7]), 0u) << "the source is not its own neighbour";
    EXPECT_EQ (v.model().sets().similarIds.count (ids[8]), 1u);
    EXPECT_EQ (v.model().selectedFileId(), ids[7]);

    editor->getGalaxy().findSimilarInGalaxy (ids[7]);
    // The clearing request logs the same line again, and the first one is still in the capture, so
    // the wait is for two.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.countContaining (highlight) == 2; }, quillo::test::failureDeadline));
    EXPECT_FALSE (v.model().sets().similarActive) << "the same request again clears it";
}

TEST_F (GalaxyHooksWindow, ASimilarityResultAfterSwitchingToTheListIsDropped)
{
    storeVectors();
    editor->getBrowse().setActiveCenterTab (1);
    const ScopedLogCapture log;
    editor->getGalaxy().findSimilarInGalaxy (ids[7]);
    // No messages are pumped between the request and this switch, so a posted answer can arrive
    // only when the list's tab is already active.
    editor->getBrowse().setActiveCenterTab (0);
    // The search of 30 vectors and its posted answer end well within this time.
    expectNothingHappensFor (std::chrono::milliseconds (300));
    EXPECT_EQ (log.countContaining ("[Galaxy] Similarity highlight:"), 0);
    EXPECT_FALSE (view().model().sets().similarActive);
}

// Space with no list row selected plays what the shown galaxy has selected, when it is a point of its layout.
TEST_F (GalaxyHooksWindow, SpaceWithoutAListSelectionPlaysTheShownGalaxysSelectedPoint)
{
    editor->getBrowse().setActiveCenterTab (1);
    auto& v = view();
    std::vector<GalaxyPointData> points;
    // Only the first three files become points, at x 0.2, 0.5 and 0.8, which leaves ids[10] as a
    // file the layout does not hold.
    for (size_t i = 0; i < 3; ++i)
    {
        GalaxyPointData p;
        p.fileId = ids[i];
        p.x = p.gridX = 0.2f + 0.3f * (float) i;
        p.y = p.gridY = 0.5f;
        points.push_back (p);
    }
    v.setPoints (points);
    // A selected list row would take Space for itself.
    editor->getBrowse().getFileTable().deselectAllRows();
    auto& keys = editor->getKeys();
    const auto audition = [this] { return editor->getLibraryAudition().getCurrentAuditionFileId(); };

    v.selectFile (ids[1]);
    EXPECT_TRUE (keys.handleSpaceKey());
    EXPECT_EQ (audition(), ids[1]);
    // Lets the audition start sounding, so that the second press meets a playing file.
    runBlocks (4);
    EXPECT_TRUE (keys.handleSpaceKey()) << "again: it stops";
    EXPECT_EQ (audition(), -1);

    v.selectFile (ids[10]);
    // False means that the key was not used; a selected id alone is not enough without a point.
    EXPECT_FALSE (keys.handleSpaceKey()) << "a selection with no point of the layout";
    EXPECT_EQ (audition(), -1);

    v.selectFile (ids[1]);
    // ids[1] is selected again and has a point, so the tab is the one thing that differs from the
    // press that worked.
    editor->getBrowse().setActiveCenterTab (0);
    editor->getBrowse().getFileTable().deselectAllRows();
    EXPECT_FALSE (keys.handleSpaceKey()) << "the list's tab: the galaxy's selection is not Space's";
    EXPECT_EQ (audition(), -1);
}

// A file clicked in the list is selected on the map too, once the map has points.
TEST_F (GalaxyHooksWindow, AFileClickedInTheListIsSelectedOnTheMap)
{
    auto& v = view();
    std::vector<GalaxyPointData> points;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        GalaxyPointData p;
        p.fileId = ids[i];
        // Spreads the thirty points from 0.02 to 0.02 + 0.03 * 29 = 0.89, so they do not share a
        // place.
        p.x = p.gridX = 0.02f + 0.03f * (float) i;
        p.y = p.gridY = 0.5f;
        points.push_back (p);
    }
    v.setPoints (points);
    auto& table = editor->getBrowse().getFileTable();
    auto& rows = editor->getBrowse().getLiveModel()->rows();
    // Row 1 goes first, so the click on row 0 is a real change of selection even if the window had
    // started with row 0 selected.
    for (const int row : { 1, 0 })
    {
        const auto* shown = rows.rowAt (row);
        ASSERT_NE (shown, nullptr);
        // Copied, since the row pointer need not survive what the click does to the list.
        const auto id = shown->id;
        const auto r = table.getRowPosition (row, true);
        window->click (editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 120)));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBrowse().getLiveState().selectedFileId == id; }, quillo::test::failureDeadline));
        // The map follows the click, but the selection must still count as the list's own.
        EXPECT_FALSE (editor->getBrowse().getLiveState().selectionFromGalaxy);
        EXPECT_EQ (v.model().selectedFileId(), id) << "row " << row;
    }
}
