// Files in and out of the window, built alone on fake ports: a folder drag prepared in
// the background and handed over, changed copies saved in place and a folder exported
// with its changes. The library port answers the files under each folder and their
// records; the copies are real files. Folders dropped on the whole window are in
// tests/ui/editor/FolderDropWindowTest.cpp.
#include "tests/support/FakeWindowRig.h"

#include "app/platform/DesktopOpen.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/fileops/FolderDragNotice.h"
#include "ui/fileops/FolderExportOverlay.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/BrowseSource.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/shell/files/FolderDragOut.h"
#include "ui/shell/files/FolderDragPreparer.h"
#include "ui/shell/files/FolderDragSnapshot.h"
#include "ui/shell/files/FolderExport.h"
#include "ui/shell/files/WindowFolderDrop.h"
#include "ui/session/CardCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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

class FilesInOutWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        root = freshFolder ("files-in-out").getChildFile ("midi");
        ASSERT_TRUE (root.createDirectory());
        rig.library.watchedFolders = { { rootId, root.getFullPathName(), "midi", true, false, true, 4 } };
        for (const auto* name : { "Groove 07.mid", "sub/A.mid", "sub/A_loop.mid", "sub/Plain.mid" })
            addMidiFile (name);
        // Only the first file is changed: two semitones up.
        setOffsets (ids[0], 0, 2);
        // The inspector publishes the stored loops.
        rig.model.selection().showDetails (nullptr, &loops);
        handlers.push_back (rig.commands.handle<quillo::ui::command::ShowReceipt> ([this] (const auto& r) { receipt = r.text; }));

        rig.editor.setSize (880, 620);
        rig.editor.addAndMakeVisible (content);
        content.setBounds (rig.editor.getLocalBounds());
        filesInOut = std::make_unique<quillo::ui::FilesInOut> (rig.context, [] {});
        filesInOut->attachDrop (content);
    }

    void TearDown() override
    {
        if (filesInOut != nullptr)
            filesInOut->closeForWindow();
        filesInOut.reset();
        handlers.clear();
        rig.model.selection().showDetails (nullptr, nullptr);
        drainQueuedMessages();
    }

    quillo::ui::FolderDragOut& drag() { return filesInOut->getFolderDrag(); }

    // A file of the library under the root: its record and its place in the items the
    // port answers for every folder that holds it: a real short MIDI file (16 notes, no
    // time signature).
    std::int64_t addMidiFile (const juce::String& relative)
    {
        const auto file = root.getChildFile (relative);
        std::vector<TestNote> notes;
        for (int i = 0; i < 16; ++i)
            notes.push_back ({ 60 + i % 5, i * 480, 400, 100 });
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        MidiFileBuilder().tempo (120).notes (0, notes).writeTo (file);
        const auto id = nextId++;
        LibraryBrowse::FileRecord record;
        record.found = true;
        record.id = id;
        record.filePath = file.getFullPathName();
        record.fileName = file.getFileName();
        rig.library.files[id] = record;
        LibraryBrowse::FolderFileItem item;
        item.id = id;
        item.filePath = record.filePath;
        item.fileName = record.fileName;
        for (auto folder = file.getParentDirectory(); folder.isAChildOf (root.getParentDirectory()); folder = folder.getParentDirectory())
            rig.library.fileItemsUnderPath[folder.getFullPathName()].push_back (item);
        ids.push_back (id);
        paths.add (record.filePath);
        return id;
    }

    // A folder with just enough files of the library for a copy to ask first (the files
    // themselves are not on the disk).
    void listLargeFolder (const juce::File& folder)
    {
        auto& items = rig.library.fileItemsUnderPath[folder.getFullPathName()];
        for (int i = 0; i < quillo::ui::FolderCopy::confirmThreshold; ++i)
        {
            LibraryBrowse::FolderFileItem item;
            item.id = 1000 + i;
            item.filePath = folder.getChildFile (juce::String (i) + ".mid").getFullPathName();
            items.push_back (item);
        }
    }

    // The library's stored shifts of a file, in its record and in every folder's items.
    void setOffsets (std::int64_t id, int octave, int semitone)
    {
        rig.library.files[id].octaveOffset = octave;
        rig.library.files[id].semitoneOffset = semitone;
        for (auto& [folder, items] : rig.library.fileItemsUnderPath)
            for (auto& item : items)
                if (item.id == id)
                    item.octaveOffset = octave, item.semitoneOffset = semitone;
    }

    void forgetFile (std::int64_t id)
    {
        rig.library.files.erase (id);
        for (auto& [folder, items] : rig.library.fileItemsUnderPath)
            items.erase (std::remove_if (items.begin(), items.end(), [id] (const auto& item) { return item.id == id; }), items.end());
    }

    // The poll's ticks until the snapshot is resolved, as the window's poll runs them.
    bool tickUntilResolved (std::chrono::milliseconds deadline)
    {
        return pumpMessagesUntil ([this]
        {
            quillo::ui::PollTick tick;
            if (drag().getFolderDragSnapshot() != nullptr)
                rig.events.tick.raise (tick);
            return drag().getFolderDragSnapshot() == nullptr;
        }, deadline);
    }

    // Begins a drag preparation and waits for its snapshot and worker to finish.
    FolderDragPreparer* prepare (const juce::File& folder)
    {
        drag().beginFolderDragPreparation (folder);
        tickUntilResolved (20000ms);
        auto* prep = drag().getFolderDragPreparer();
        if (prep != nullptr)
            pumpMessagesUntil ([prep] { return prep->finished.load(); }, 60000ms);
        return prep;
    }

    const std::int64_t rootId = 5;
    std::int64_t nextId = 1;
    juce::File root;
    std::vector<std::int64_t> ids;
    juce::StringArray paths;
    juce::String receipt;
    QuilloSettings settings;
    FakeWindowRig rig { settings };
    quillo::ui::LoopRegionStore loops { freshFolder ("files-in-out-loops").getChildFile ("loop_regions.json") };
    juce::Component content;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::FilesInOut> filesInOut;
};
} // namespace

TEST_F (FilesInOutWindow, AFolderDragHandsOverAMirroredChangedCopyAndReusesItsPreparer)
{
    // Nothing changes the subfolder's files: it is dragged as it is, with no preparer.
    const auto sub = root.getChildFile ("sub");
    EXPECT_EQ (prepare (sub), nullptr);
    EXPECT_TRUE (drag().isFolderDragUnchanged());
    EXPECT_EQ (drag().folderDragExportFiles (sub), juce::StringArray { sub.getFullPathName() });

    loops.setRegion (paths[1], 0.25f, 1.0f);
    auto* first = prepare (root);
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (first->stopped.load());
    EXPECT_EQ (first->copied.load(), 4);
    EXPECT_TRUE (first->tempRoot.getFileName().startsWith ("folder-"));
    EXPECT_EQ (first->tempRoot.getParentDirectory().getFileName(), "quillo_drag");
    EXPECT_EQ (first->outputFolder.getFileName(), "midi");
    EXPECT_EQ (filesBelow (first->outputFolder),
               (juce::StringArray { "Groove 07 +2 st.mid", "sub/A_loop.mid", "sub/A_loop_1.mid", "sub/Plain.mid" }));

    const auto handed = drag().folderDragExportFiles (root);
    EXPECT_EQ (handed, juce::StringArray { first->outputFolder.getFullPathName() });
    EXPECT_TRUE (first->consumed);
    ASSERT_NE (drag().getFolderDragNotice(), nullptr);
    EXPECT_EQ (drag().getFolderDragNotice()->text, "Dragging 4 changed files. Their names show the change, e.g. _B_to_C.");
    EXPECT_EQ (drag().getFolderDragNotice()->getWidth(), 560);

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

// A file gone from the disk since the library saw it cannot be rendered: the worker
// skips it, copies the others, and the hand-over counts it apart.
TEST_F (FilesInOutWindow, AFileThatCannotBeRenderedIsSkippedAndCountedApart)
{
    const auto gone = addMidiFile ("sub/Gone.mid");
    setOffsets (gone, 0, 1);
    ASSERT_TRUE (juce::File (paths[(int) ids.size() - 1]).deleteFile());

    auto* prep = prepare (root);
    ASSERT_NE (prep, nullptr);
    EXPECT_FALSE (prep->stopped.load());
    EXPECT_EQ (prep->processed.load(), 5);
    EXPECT_EQ (prep->skipped.load(), 1);
    EXPECT_EQ (prep->copied.load(), 4);
    EXPECT_EQ (filesBelow (prep->outputFolder), (juce::StringArray { "Groove 07 +2 st.mid", "sub/A.mid", "sub/A_loop.mid", "sub/Plain.mid" }));

    EXPECT_EQ (drag().folderDragExportFiles (root), juce::StringArray { prep->outputFolder.getFullPathName() });
    ASSERT_NE (drag().getFolderDragNotice(), nullptr);
    EXPECT_EQ (drag().getFolderDragNotice()->text, "Dragging 4 changed files. Their names show the change, e.g. _B_to_C. (1 skipped)");
    prep->tempRoot.deleteRecursively();
}

TEST_F (FilesInOutWindow, LeavingWhileResolvingWaitsAndTwoThousandFilesAreRefused)
{
    const auto big = root.getChildFile ("big");
    ASSERT_TRUE (big.createDirectory());
    // Real files: each one's metre is read from it while it is resolved, as a library
    // read would take its time, so a slice holds only part of them.
    for (int i = 0; i < 1999; ++i)
        setOffsets (addMidiFile ("big/f" + juce::String (i) + ".mid"), 1, 0);

    // 1999 files are prepared; the first slice leaves most of them to later ticks.
    drag().beginFolderDragPreparation (big);
    EXPECT_FALSE (drag().isFolderDragTooMany());
    ASSERT_NE (drag().getFolderDragSnapshot(), nullptr);
    EXPECT_TRUE (drag().folderDragExportFiles (big).isEmpty());
    EXPECT_TRUE (drag().getFolderDragNotice()->text.startsWith ("Still preparing: ")) << drag().getFolderDragNotice()->text;
    EXPECT_TRUE (drag().getFolderDragNotice()->text.endsWith (" of 1999 files. Drag the folder again in a moment."));

    const auto last = addMidiFile ("big/f1999.mid");
    setOffsets (last, 1, 0);
    drag().beginFolderDragPreparation (root.getChildFile ("sub"));
    EXPECT_TRUE (drag().folderDragExportFiles (big).isEmpty());
    EXPECT_TRUE (drag().isFolderDragTooMany());
    EXPECT_EQ (drag().getFolderDragSnapshot(), nullptr);
    EXPECT_EQ (drag().getFolderDragPreparer(), nullptr);
    EXPECT_EQ (drag().getFolderDragNotice()->text, "Too many files to drag with changes. Use Export Folder with Transformations.");

    // Later slices append to the key in place: copying a key of megabytes to grow it
    // would overrun a slice.
    forgetFile (last);
    drag().beginFolderDragPreparation (big);
    ASSERT_NE (drag().getFolderDragSnapshot(), nullptr);
    const auto* keyBuffer = drag().getFolderDragSnapshot()->key.data();
    while (drag().getFolderDragSnapshot() != nullptr)
    {
        ASSERT_EQ (drag().getFolderDragSnapshot()->key.data(), keyBuffer) << drag().getFolderDragSnapshot()->nextIndex;
        drag().advanceFolderDragPreparation();
    }
}

TEST_F (FilesInOutWindow, SaveChangedCopiesWritesThemBesideTheirFiles)
{
    auto& drop = filesInOut->getWindowFolderDrop();
    drop.saveChangedCopies ({ ids[0] });
    EXPECT_EQ (receipt, "Copied 1 changed MIDI file");
    EXPECT_TRUE (root.getChildFile ("Groove 07 +2 st.mid").existsAsFile());
    EXPECT_TRUE (juce::File (paths[0]).existsAsFile());
    EXPECT_EQ (rig.library.calls, juce::StringArray { "requestFolderScan " + root.getFullPathName() + " " + juce::String (rootId) })
        << "the folder is scanned for its new file";

    // Unchanged files resolve to themselves and are skipped.
    rig.library.calls.clear();
    drop.saveChangedCopies ({ ids[2], ids[3], 0 });
    EXPECT_EQ (receipt, "No MIDI files imported (2 skipped)");
    EXPECT_EQ (filesBelow (root.getChildFile ("sub")), (juce::StringArray { "A.mid", "A_loop.mid", "Plain.mid" }));
    EXPECT_TRUE (rig.library.calls.isEmpty()) << "nothing new to scan";
}

// A copy large enough to ask first shows its progress card 16 pixels from the right and
// 34 from the bottom of the content, 328 x 100, and the card keeps that place when the
// content changes size.
TEST_F (FilesInOutWindow, TheCopyCardSitsBottomRightAndFollowsTheContent)
{
    const auto big = root.getChildFile ("Big");
    const auto target = root.getChildFile ("Target");
    ASSERT_TRUE (big.createDirectory());
    ASSERT_TRUE (target.createDirectory());
    listLargeFolder (big);
    auto& copy = filesInOut->getFolderCopy();
    copy.stepBudgetMs = 0.0; // one file a step: the card stays while the test looks
    copy.copyFolderIntoFolder (big, target);
    answerNewestDialog (rig.editor, "Copy");
    ASSERT_NE (copy.folderCopyCard, nullptr);
    EXPECT_EQ (copy.folderCopyCard->getParentComponent(), &content);
    EXPECT_EQ (copy.folderCopyCard->getBounds(), juce::Rectangle<int> (880 - 344, 620 - 134, 328, 100));

    content.setSize (700, 500);
    ASSERT_NE (copy.folderCopyCard, nullptr);
    EXPECT_EQ (copy.folderCopyCard->getBounds(), juce::Rectangle<int> (700 - 344, 500 - 134, 328, 100));
}

// A large copy asks with the copy's changes only when the changes would alter a file: an
// enabled Key Shift that moves no note asks "Copy" or "Cancel", drums on channel 10 are a change.
TEST_F (FilesInOutWindow, ALargeCopyOffersChangesOnlyWhenTheyWouldChangeAFile)
{
    const auto big = root.getChildFile ("Big");
    const auto target = root.getChildFile ("Target");
    ASSERT_TRUE (big.createDirectory());
    ASSERT_TRUE (target.createDirectory());
    listLargeFolder (big);
    const auto buttons = [this]
    {
        juce::StringArray texts;
        if (auto* d = newestDialog (rig.editor))
            for (auto* b : childrenOf<quillo::ui::StyledButton> (*d))
                texts.add (b->getButtonText());
        return texts;
    };
    auto& copy = filesInOut->getFolderCopy();

    // Key Shift on, quantizing and keeping foreign notes: no note moves.
    rig.tools.keyShift.enabled = true;
    rig.tools.keyShiftParams.enabled = true;
    rig.tools.keyShiftParams.algorithm = 1;
    rig.tools.keyShiftParams.scaleMode = "keep";
    copy.copyFolderIntoFolder (big, target);
    EXPECT_EQ (buttons(), (juce::StringArray { "Copy", "Cancel" }));
    EXPECT_FALSE (newestDialogText (rig.editor).contains ("Changes:")) << newestDialogText (rig.editor);
    answerNewestDialog (rig.editor, "Cancel");
    rig.tools.keyShift.enabled = false;
    rig.tools.keyShiftParams.enabled = false;

    rig.output.drumsOnChannel10 = true;
    copy.copyFolderIntoFolder (big, target);
    EXPECT_EQ (buttons(), (juce::StringArray { "Copy with Changes", "Copy Originals", "Cancel" }));
    EXPECT_TRUE (newestDialogText (rig.editor).contains ("Copy 500 files from Big to Target?\nChanges: Drums on channel 10"))
        << newestDialogText (rig.editor);
    answerNewestDialog (rig.editor, "Cancel");
    rig.output.drumsOnChannel10 = false;
    EXPECT_EQ (copy.bulkExportJob, nullptr);
}

TEST_F (FilesInOutWindow, AFolderExportWritesChangedCopiesAndNeverOverwrites)
{
    // A folder name a shell would run: showing it must hand the name over as it is.
    const auto target = juce::File::createTempFile ("export $(touch shown-by-a-shell)");
    ASSERT_TRUE (target.createDirectory());
    juce::StringArray opened;
    quillo::platform::setDesktopOpenerForTesting ([&opened] (const juce::String& what) { opened.add (what); return true; });
    const juce::ScopeGuard realOpener { [] { quillo::platform::setDesktopOpenerForTesting ({}); } };
    juce::File answer = root.getChildFile ("sub");
    auto& folderExport = filesInOut->getFolderExport();
    folderExport.chooseExportTarget = [&answer] (std::function<void (juce::File)> done) { done (answer); };
    const auto card = [this] { return rig.overlays->getOverlayIfOpen<quillo::ui::FolderExportOverlay> (OverlayTag::folderExport); };

    for (int round = 0; round < 2; ++round)
    {
        folderExport.exportFolderWithChanges (root);
        auto* overlay = card();
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->fileCount, 4);
        EXPECT_EQ (overlay->changesSummary, "");
        folderExport.exportFolderWithChanges (root); // a second request while the card is open does nothing
        EXPECT_EQ (card(), overlay);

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
        overlay->show.triggerClick();
        drainQueuedMessages();
        EXPECT_EQ (opened, juce::StringArray { target.getFullPathName() }) << "shown in the file manager, through no shell";
        opened.clear();
        overlay->close.triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&card] { return card() == nullptr; }, quillo::test::failureDeadline));
    }
    EXPECT_EQ (filesBelow (target), (juce::StringArray { "Groove 07 +2 st.mid", "Groove 07 +2 st_1.mid", "sub/A.mid", "sub/A_1.mid",
                                                         "sub/A_loop.mid", "sub/A_loop_1.mid", "sub/Plain.mid", "sub/Plain_1.mid" }));
    EXPECT_TRUE (juce::File (paths[0]).existsAsFile());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("shown-by-a-shell").exists());
    target.deleteRecursively();

    // A folder without library files shows a receipt and no card.
    const auto empty = root.getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory());
    folderExport.exportFolderWithChanges (empty);
    EXPECT_EQ (card(), nullptr);
    EXPECT_EQ (receipt, "No MIDI files in this folder");
}

// A folder drag starting in the window begins the preparation; the browse area hands
// the DAW the prepared folder when the drag leaves the window.
TEST_F (FilesInOutWindow, ADragStartBeginsThePreparationAndTheExternalDragHandsOverTheFolder)
{
    quillo::ui::BrowseController browse (rig.context, rig.model.browseSource(),
                                         quillo::ui::BrowseController::Window { [] { return std::pair (false, false); } });
    auto description = std::make_unique<juce::DynamicObject>();
    description->setProperty ("folderPath", root.getFullPathName());
    const juce::var details (description.release());
    filesInOut->dragStarted (details);
    EXPECT_TRUE (drag().getFolderDragSnapshot() != nullptr || drag().getFolderDragPreparer() != nullptr);

    juce::StringArray handed;
    bool canMove = true;
    ASSERT_TRUE (tickUntilResolved (20000ms));
    ASSERT_TRUE (pumpMessagesUntil ([this]
    {
        auto* prep = drag().getFolderDragPreparer();
        return prep != nullptr && prep->finished.load();
    }, 60000ms));
    EXPECT_TRUE (browse.filesForExternalDrop (details, handed, canMove));
    EXPECT_FALSE (canMove);
    EXPECT_EQ (handed, juce::StringArray { drag().getFolderDragPreparer()->outputFolder.getFullPathName() });
    // The notice lets clicks through only while a drag runs.
    filesInOut->dragEnded();
    EXPECT_TRUE (drag().getFolderDragNotice()->isVisible());
    bool self = false, children = false;
    drag().getFolderDragNotice()->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);
    filesInOut->dragStarted (details);
    drag().getFolderDragNotice()->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    filesInOut->dragEnded();
    drag().getFolderDragPreparer()->tempRoot.deleteRecursively();
    browse.stopQueryService();
}

TEST_F (FilesInOutWindow, AChangedFolderWithoutLibraryFilesFailsAndAClosedWindowCleansUp)
{
    rig.tools.groove.enabled = true;
    rig.tools.grooveParams.enabled = true;
    const auto empty = root.getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory());
    auto* prep = prepare (empty);
    ASSERT_NE (prep, nullptr);
    EXPECT_EQ (prep->copied.load(), 0);
    EXPECT_TRUE (drag().folderDragExportFiles (empty).isEmpty());
    EXPECT_EQ (drag().getFolderDragNotice()->text, "Folder drag preparation failed. Use Export Folder with Transformations.");

    // A preparation running when the window closes: joined, its folder removed.
    drag().beginFolderDragPreparation (root);
    ASSERT_TRUE (tickUntilResolved (20000ms));
    ASSERT_NE (drag().getFolderDragPreparer(), nullptr);
    const auto running = drag().getFolderDragPreparer()->tempRoot;
    filesInOut->closeForWindow();
    filesInOut.reset();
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
    const auto sub = rig.library.getFileItemsUnderPath (root.getChildFile ("sub").getFullPathName());
    const auto all = rig.library.getFileItemsUnderPath (root.getFullPathName());
    ASSERT_EQ (sub.size(), 3u);
    EXPECT_FALSE (drag().folderExportWouldChange (sub));
    EXPECT_TRUE (drag().folderExportWouldChange (all)) << "one file with a stored shift";

    // The key shift's parameters as the session's port makes them of these settings
    // (tests/ui/session/ProcessorToolSettingsPortTest.cpp).
    struct Case
    {
        const char* what;
        int algorithm;
        int source, target;
        const char* foreign;
        const char* transposePolicy;
        bool changes;
    };
    const Case cases[] {
        { "quantize keeping foreign notes", 1, 0, 0, "keep", "keep", false },
        { "quantize constraining", 1, 0, 0, "constrain", "keep", true },
        { "transpose between equal roots", 0, 3, 3, "constrain", "keep", false },
        { "transpose between equal roots, filtered", 0, 3, 3, "keep", "filter", true },
        { "transpose to another root", 0, 2, 0, "keep", "keep", true },
    };
    auto& params = rig.tools.keyShiftParams;
    for (const auto& c : cases)
    {
        params.enabled = true;
        params.algorithm = c.algorithm;
        params.sourceRoot = c.source;
        params.targetRoot = c.target;
        params.scaleMode = c.foreign;
        params.transposeScaleMode = c.transposePolicy;
        EXPECT_EQ (drag().folderExportWouldChange (sub), c.changes) << c.what;
    }
    params.enabled = false;
    EXPECT_FALSE (drag().folderExportWouldChange (sub));

    rig.output.drumsOnChannel10 = true;
    EXPECT_TRUE (drag().folderExportWouldChange (sub)) << "drums on channel 10";
    rig.output.drumsOnChannel10 = false;

    // Loop regions: (0.0001, 0.9999) is untrimmed, (0.0002, 1.0) is trimmed.
    loops.setRegion (sub[0].filePath, 0.25f, 0.9999f);
    EXPECT_TRUE (drag().folderExportWouldChange (sub));
    loops.removeRegion (sub[0].filePath);
    EXPECT_FALSE (drag().folderExportWouldChange (sub));
}
