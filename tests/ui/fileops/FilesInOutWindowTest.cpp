// Files in and out of the window: a folder drag prepared in the background and
// handed over, folders dropped from the file manager, changed copies saved in place.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/shell/files/FolderDragOut.h"
#include "ui/shell/files/FolderDragSnapshot.h"
#include "ui/shell/files/FolderExport.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/files/WindowFolderDrop.h"

#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableModel.h"
#include "ui/fileops/FolderDragNotice.h"
#include "ui/fileops/FolderExportOverlay.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/sidebar/FolderDropOverlay.h"
#include "ui/sidebar/SmartImportOffer.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true))
        names.add (f.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}

class FilesInOutWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        root = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        rootId = addFolder (db, root.getFullPathName());
        addMidiFiles (db, root, rootId, { "Groove 07.mid", "sub/A.mid", "sub/A_loop.mid", "sub/Plain.mid" }, 0);
        // Only the first file is changed: two semitones up.
        QuilloDatabase::Statement update (db.connection(), "UPDATE midi_files SET semitone_offset = 2 WHERE id = ?1");
        ASSERT_TRUE (update);
        update.bind (1, ids[0]);
        ASSERT_TRUE (update.stepDone());
        openEditor();
    }

    void openEditor()
    {
        openWindow();
        ASSERT_TRUE (settleList());
    }

    // Begins a drag preparation and waits for its snapshot and worker to finish.
    FolderDragPreparer* prepare (const juce::File& folder)
    {
        editor->getFilesInOut().getFolderDrag().beginFolderDragPreparation (folder);
        pumpMessagesUntil ([this] { return editor->getFilesInOut().getFolderDrag().getFolderDragSnapshot() == nullptr; }, 20000ms);
        auto* prep = editor->getFilesInOut().getFolderDrag().getFolderDragPreparer();
        if (prep != nullptr)
            pumpMessagesUntil ([prep] { return prep->finished.load(); }, 60000ms);
        return prep;
    }

    juce::File root;
    std::int64_t rootId = 0;
};
} // namespace

TEST_F (FilesInOutWindow, AFolderDragHandsOverAMirroredChangedCopyAndReusesItsPreparer)
{
    // Nothing changes the subfolder's files: it is dragged as it is, with no preparer.
    const auto sub = root.getChildFile ("sub");
    EXPECT_EQ (prepare (sub), nullptr);
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().isFolderDragUnchanged());
    EXPECT_EQ (editor->getFilesInOut().getFolderDrag().folderDragExportFiles (sub), juce::StringArray { sub.getFullPathName() });

    editor->getInspectorArea().getLoopRegionStore()->setRegion (paths[1], 0.25f, 1.0f);
    auto* first = prepare (root);
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (first->stopped.load());
    EXPECT_EQ (first->copied.load(), 4);
    EXPECT_TRUE (first->tempRoot.getFileName().startsWith ("folder-"));
    EXPECT_EQ (first->tempRoot.getParentDirectory().getFileName(), "quillo_drag");
    EXPECT_EQ (first->outputFolder.getFileName(), "midi");
    EXPECT_EQ (filesBelow (first->outputFolder),
               (juce::StringArray { "Groove 07 +2 st.mid", "sub/A_loop.mid", "sub/A_loop_1.mid", "sub/Plain.mid" }));

    const auto handed = editor->getFilesInOut().getFolderDrag().folderDragExportFiles (root);
    EXPECT_EQ (handed, juce::StringArray { first->outputFolder.getFullPathName() });
    EXPECT_TRUE (first->consumed);
    ASSERT_NE (editor->getFilesInOut().getFolderDrag().getFolderDragNotice(), nullptr);
    EXPECT_EQ (editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->text, "Dragging 4 changed files. Their names show the change, e.g. _B_to_C.");
    EXPECT_EQ (editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->getWidth(), 560);

    // The same folder unchanged: the same preparer.
    EXPECT_EQ (prepare (root), first);

    // A touched file: a new preparer; the consumed folder stays for the DAW.
    const auto firstRoot = first->tempRoot;
    ASSERT_TRUE (juce::File (paths[3]).setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
    auto* second = prepare (root);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second->tempRoot, firstRoot);
    EXPECT_TRUE (firstRoot.isDirectory());

    // Touched again before it was dragged out: its temporary folder goes with it.
    const auto secondRoot = second->tempRoot;
    ASSERT_TRUE (juce::File (paths[3]).setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (2)));
    ASSERT_NE (prepare (root), nullptr);
    EXPECT_FALSE (secondRoot.exists());
    firstRoot.deleteRecursively();
}

TEST_F (FilesInOutWindow, LeavingWhileResolvingWaitsAndTwoThousandFilesAreRefused)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (processor->getDatabaseFile()));
    const auto big = root.getChildFile ("big");
    ASSERT_TRUE (big.createDirectory());
    ASSERT_TRUE (db.execute ("BEGIN"));
    for (int i = 0; i < 1999; ++i)
        addFile (db, rootId, big.getChildFile ("f" + juce::String (i) + ".mid").getFullPathName());
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET octave_offset = 1"));
    ASSERT_TRUE (db.execute ("COMMIT"));

    // 1999 files are prepared; the first slice leaves most of them to later ticks.
    editor->getFilesInOut().getFolderDrag().beginFolderDragPreparation (big);
    EXPECT_FALSE (editor->getFilesInOut().getFolderDrag().isFolderDragTooMany());
    ASSERT_NE (editor->getFilesInOut().getFolderDrag().getFolderDragSnapshot(), nullptr);
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().folderDragExportFiles (big).isEmpty());
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->text.startsWith ("Still preparing: ")) << editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->text;
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->text.endsWith (" of 1999 files. Drag the folder again in a moment."));

    addFile (db, rootId, big.getChildFile ("f1999.mid").getFullPathName());
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET octave_offset = 1"));
    editor->getFilesInOut().getFolderDrag().beginFolderDragPreparation (root.getChildFile ("sub"));
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().folderDragExportFiles (big).isEmpty());
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().isFolderDragTooMany());
    EXPECT_EQ (editor->getFilesInOut().getFolderDrag().getFolderDragSnapshot(), nullptr);
    EXPECT_EQ (editor->getFilesInOut().getFolderDrag().getFolderDragPreparer(), nullptr);
    EXPECT_EQ (editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->text, "Too many files to drag with changes. Use Export Folder with Transformations.");

    // Later slices append to the key in place: copying a key of megabytes to grow it
    // would overrun a slice.
    auto& drag = editor->getFilesInOut().getFolderDrag();
    ASSERT_TRUE (db.execute ("DELETE FROM midi_files WHERE file_name = 'f1999.mid'"));
    drag.beginFolderDragPreparation (big);
    ASSERT_NE (drag.getFolderDragSnapshot(), nullptr);
    const auto* keyBuffer = drag.getFolderDragSnapshot()->key.data();
    while (drag.getFolderDragSnapshot() != nullptr)
    {
        ASSERT_EQ (drag.getFolderDragSnapshot()->key.data(), keyBuffer) << drag.getFolderDragSnapshot()->nextIndex;
        drag.advanceFolderDragPreparation();
    }
}

TEST_F (FilesInOutWindow, DroppedFoldersBecomeWatchedFoldersInANewTab)
{
    const auto outside = juce::File::createTempFile ("drops");
    for (const auto* name : { "Drums", "Keys", "Bass", "Loops" })
        ASSERT_TRUE (outside.getChildFile (name).createDirectory());
    const auto tabsBefore = editor->getBrowse().getTabs().size();

    // The sidebar collapsed: the drop opens it and keeps it open.
    juce::Button* toggle = nullptr;
    for (auto* child : editor->getContent().getChildren())
        if (child->getName() == "Left collapse")
            toggle = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (toggle, nullptr);
    toggle->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->isLeftSidebarCollapsed(); }, quillo::test::failureDeadline));
    ASSERT_TRUE ((bool) QuilloSettings().getValue ("browseLeftCollapsed", false));

    const juce::StringArray three { outside.getChildFile ("Drums").getFullPathName(), outside.getChildFile ("Keys").getFullPathName(),
                                    outside.getChildFile ("Bass").getFullPathName() };
    ASSERT_TRUE (editor->isInterestedInFileDrag (three));
    editor->fileDragEnter (three, 10, 10);
    ASSERT_TRUE (editor->getFilesInOut().getWindowFolderDrop().getWindowDropOverlay()->isVisible());
    EXPECT_EQ (editor->getFilesInOut().getWindowFolderDrop().getWindowDropOverlay()->text, "Drop 3 folders");
    EXPECT_TRUE (editor->getFilesInOut().getWindowFolderDrop().getWindowDropOverlay()->accepted);
    editor->filesDropped (three, 10, 10);
    EXPECT_FALSE (editor->getFilesInOut().getWindowFolderDrop().getWindowDropOverlay()->isVisible());
    EXPECT_EQ (editor->getReceipt().getText(), "Folders added: 3");
    ASSERT_EQ (editor->getBrowse().getTabs().size(), tabsBefore + 1);
    EXPECT_EQ (editor->getBrowse().getLiveState().folderSelection.folderIds.size(), 3u);
    EXPECT_FALSE ((bool) QuilloSettings().getValue ("browseLeftCollapsed", true));
    EXPECT_FALSE (editor->isLeftSidebarCollapsed());
    EXPECT_EQ (editor->getFilesInOut().getWindowFolderDrop().getSmartImportOffer().pendingFolders().size(), 3u);

    // An already watched folder: refused caption, nothing on release.
    editor->fileDragEnter ({ three[0] }, 10, 10);
    EXPECT_EQ (editor->getFilesInOut().getWindowFolderDrop().getWindowDropOverlay()->text, "Folder already watched");
    EXPECT_FALSE (editor->getFilesInOut().getWindowFolderDrop().getWindowDropOverlay()->accepted);
    editor->filesDropped ({ three[0] }, 10, 10);
    EXPECT_EQ (editor->getBrowse().getTabs().size(), tabsBefore + 1);
    EXPECT_EQ (editor->getBrowse().getLiveState().folderSelection.folderIds.size(), 3u);

    // The next added folder takes the place of the untouched tab the first drop opened.
    editor->filesDropped ({ outside.getChildFile ("Loops").getFullPathName() }, 10, 10);
    EXPECT_EQ (editor->getReceipt().getText(), "Folder added.");
    EXPECT_EQ (editor->getBrowse().getTabs().size(), tabsBefore + 1);
    EXPECT_EQ (editor->getBrowse().getLiveState().folderSelection.folderIds.size(), 1u);
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ paths[0] })) << "files alone are left to the tree";
    outside.deleteRecursively();
}

TEST_F (FilesInOutWindow, SaveChangedCopiesWritesThemBesideTheirFiles)
{
    editor->getFilesInOut().getWindowFolderDrop().saveChangedCopies ({ ids[0] });
    EXPECT_EQ (editor->getReceipt().getText(), "Copied 1 changed MIDI file");
    EXPECT_TRUE (root.getChildFile ("Groove 07 +2 st.mid").existsAsFile());
    EXPECT_TRUE (juce::File (paths[0]).existsAsFile());

    // Unchanged files resolve to themselves and are skipped.
    editor->getFilesInOut().getWindowFolderDrop().saveChangedCopies ({ ids[2], ids[3], 0 });
    EXPECT_EQ (editor->getReceipt().getText(), "No MIDI files imported (2 skipped)");
    EXPECT_EQ (filesBelow (root.getChildFile ("sub")), (juce::StringArray { "A.mid", "A_loop.mid", "Plain.mid" }));
}

TEST_F (FilesInOutWindow, AFolderExportWritesChangedCopiesAndNeverOverwrites)
{
    const auto target = juce::File::createTempFile ("export-target");
    ASSERT_TRUE (target.createDirectory());
    juce::File answer = root.getChildFile ("sub");
    editor->getFilesInOut().getFolderExport().chooseExportTarget = [&answer] (std::function<void (juce::File)> done) { done (answer); };

    for (int round = 0; round < 2; ++round)
    {
        editor->getFilesInOut().getFolderExport().exportFolderWithChanges (root);
        auto* overlay = editor->getOverlays().getOverlayIfOpen<quillo::ui::FolderExportOverlay> (OverlayTag::folderExport);
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->fileCount, 4);
        EXPECT_EQ (overlay->changesSummary, "");
        editor->getFilesInOut().getFolderExport().exportFolderWithChanges (root); // a second request while the card is open does nothing
        EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FolderExportOverlay> (OverlayTag::folderExport), overlay);

        answer = root.getChildFile ("sub");
        overlay->choose.triggerClick();
        drainQueuedMessages();
        EXPECT_EQ (overlay->errorText, "Choose a folder outside of the exported folder.");
        EXPECT_FALSE (overlay->start.isEnabled());
        answer = target;
        overlay->choose.triggerClick();
        drainQueuedMessages();
        ASSERT_TRUE (overlay->start.isEnabled());
        overlay->start.triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([overlay] { return overlay->state == quillo::ui::FolderExportOverlay::finished; }, 60000ms));
        EXPECT_EQ (overlay->exportedCount, 4);
        EXPECT_FALSE (overlay->cancelled);
        overlay->close.triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::FolderExportOverlay> (OverlayTag::folderExport) == nullptr; }, quillo::test::failureDeadline));
    }
    EXPECT_EQ (filesBelow (target), (juce::StringArray { "Groove 07 +2 st.mid", "Groove 07 +2 st_1.mid", "sub/A.mid", "sub/A_1.mid",
                                                         "sub/A_loop.mid", "sub/A_loop_1.mid", "sub/Plain.mid", "sub/Plain_1.mid" }));
    EXPECT_TRUE (juce::File (paths[0]).existsAsFile());
    target.deleteRecursively();

    // A folder without library files shows a receipt and no card.
    const auto empty = root.getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory());
    editor->getFilesInOut().getFolderExport().exportFolderWithChanges (empty);
    EXPECT_EQ (editor->getOverlays().getOverlayIfOpen<quillo::ui::FolderExportOverlay> (OverlayTag::folderExport), nullptr);
    EXPECT_EQ (editor->getReceipt().getText(), "No MIDI files in this folder");
}

TEST_F (FilesInOutWindow, ADragStartBeginsThePreparationAndTheExternalDragHandsOverTheFolder)
{
    auto description = std::make_unique<juce::DynamicObject>();
    description->setProperty ("folderPath", root.getFullPathName());
    const juce::DragAndDropTarget::SourceDetails details { juce::var (description.release()), editor.get(), {} };
    editor->dragOperationStarted (details);
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().getFolderDragSnapshot() != nullptr || editor->getFilesInOut().getFolderDrag().getFolderDragPreparer() != nullptr);

    juce::StringArray handed;
    bool canMove = true;
    ASSERT_TRUE (pumpMessagesUntil ([this]
    {
        auto* prep = editor->getFilesInOut().getFolderDrag().getFolderDragPreparer();
        return editor->getFilesInOut().getFolderDrag().getFolderDragSnapshot() == nullptr && prep != nullptr && prep->finished.load();
    }, 60000ms));
    EXPECT_TRUE (editor->shouldDropFilesWhenDraggedExternally (details, handed, canMove));
    EXPECT_FALSE (canMove);
    EXPECT_EQ (handed, juce::StringArray { editor->getFilesInOut().getFolderDrag().getFolderDragPreparer()->outputFolder.getFullPathName() });
    // The notice lets clicks through only while a drag runs.
    editor->dragOperationEnded (details);
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->isVisible());
    bool self = false, children = false;
    editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);
    editor->dragOperationStarted (details);
    editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    editor->dragOperationEnded (details);
    editor->getFilesInOut().getFolderDrag().getFolderDragPreparer()->tempRoot.deleteRecursively();
}

TEST_F (FilesInOutWindow, AChangedFolderWithoutLibraryFilesFailsAndAClosedWindowCleansUp)
{
    auto groove = processor->getGrooveConfig();
    groove.enabled = true;
    processor->setGrooveConfig (groove);
    const auto empty = root.getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory());
    auto* prep = prepare (empty);
    ASSERT_NE (prep, nullptr);
    EXPECT_EQ (prep->copied.load(), 0);
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().folderDragExportFiles (empty).isEmpty());
    EXPECT_EQ (editor->getFilesInOut().getFolderDrag().getFolderDragNotice()->text, "Folder drag preparation failed. Use Export Folder with Transformations.");

    // A preparation running when the window closes: joined, its folder removed.
    editor->getFilesInOut().getFolderDrag().beginFolderDragPreparation (root);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getFilesInOut().getFolderDrag().getFolderDragPreparer() != nullptr && editor->getFilesInOut().getFolderDrag().getFolderDragSnapshot() == nullptr; },
                                    20000ms));
    const auto running = editor->getFilesInOut().getFolderDrag().getFolderDragPreparer()->tempRoot;
    window.reset();
    editor.reset();
    EXPECT_FALSE (running.exists());
}

TEST (FolderDragNoticeTest, SameTextKeepsItsTimingAndAClickHides)
{
    quillo::ui::FolderDragNotice notice;
    notice.setBounds (0, 0, 560, 86);
    notice.show ("one", false);
    const auto first = notice.shownAtMs;
    juce::Thread::sleep (20);
    notice.show ("one", false);
    EXPECT_EQ (notice.shownAtMs, first);
    notice.show ("two", false);
    EXPECT_NE (notice.shownAtMs, first);
    EXPECT_TRUE (notice.isVisible());
    notice.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &notice,
                                      &notice, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_FALSE (notice.isVisible());

    juce::Image image (juce::Image::ARGB, 560, 86, true);
    {
        juce::Graphics g (image);
        notice.paintEntireComponent (g, true);
    }
    const auto fill = image.getPixelAt (280, 6);
    EXPECT_EQ (fill.getAlpha(), 0xf2);
    EXPECT_NEAR (fill.getRed(), 0x17, 2);
    EXPECT_NEAR (fill.getGreen(), 0x1c, 2);
    EXPECT_NEAR (fill.getBlue(), 0x27, 2);
    EXPECT_EQ (image.getPixelAt (0, 40).getAlpha(), 0) << "inset by 2";
}

TEST_F (FilesInOutWindow, WhetherAFolderWouldChangeFollowsTheSettingsAndTheStoredShifts)
{
    const auto sub = processor->getLibraryOperations().getFileItemsUnderPath (root.getChildFile ("sub").getFullPathName());
    const auto all = processor->getLibraryOperations().getFileItemsUnderPath (root.getFullPathName());
    ASSERT_EQ (sub.size(), 3u);
    EXPECT_FALSE (editor->getFilesInOut().getFolderDrag().folderExportWouldChange (sub));
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().folderExportWouldChange (all)) << "one file with a stored shift";

    struct Case
    {
        const char* what;
        const char* algorithm;
        int source, target;
        const char* foreign;
        const char* transposePolicy;
        bool changes;
    };
    const Case cases[] {
        { "quantize keeping foreign notes", "quantize", 0, 0, "keep", "keep", false },
        { "quantize constraining", "quantize", 0, 0, "constrain", "keep", true },
        { "transpose between equal roots", "transpose", 3, 3, "constrain", "keep", false },
        { "transpose between equal roots, filtered", "transpose", 3, 3, "keep", "filter", true },
        { "transpose to another root", "transpose", 2, 0, "keep", "keep", true },
    };
    for (const auto& c : cases)
    {
        auto config = processor->getKeyShiftConfig();
        config.enabled = true;
        config.algorithm = c.algorithm;
        config.sourceRoot = c.source;
        config.targetRoot = c.target;
        config.foreignNotesMode = c.foreign;
        config.transposeScaleMode = c.transposePolicy;
        processor->setKeyShiftConfig (config);
        EXPECT_EQ (editor->getFilesInOut().getFolderDrag().folderExportWouldChange (sub), c.changes) << c.what;
    }
    auto config = processor->getKeyShiftConfig();
    config.enabled = false;
    processor->setKeyShiftConfig (config);
    EXPECT_FALSE (editor->getFilesInOut().getFolderDrag().folderExportWouldChange (sub));

    processor->setAuditionDrumsOnChannel10 (true);
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().folderExportWouldChange (sub)) << "drums on channel 10";
    processor->setAuditionDrumsOnChannel10 (false);

    // Loop regions: (0.0001, 0.9999) is untrimmed, (0.0002, 1.0) is trimmed.
    editor->getInspectorArea().getLoopRegionStore()->setRegion (sub[0].filePath, 0.25f, 0.9999f);
    EXPECT_TRUE (editor->getFilesInOut().getFolderDrag().folderExportWouldChange (sub));
    editor->getInspectorArea().getLoopRegionStore()->removeRegion (sub[0].filePath);
    EXPECT_FALSE (editor->getFilesInOut().getFolderDrag().folderExportWouldChange (sub));
}
