/*
 * Copies folders between places in a watched folder and checks the files on disk, the receipts and
 * the question asked before large copies. CopyFixture answers the hooks and commands that
 * FolderCopy uses, and records what it was told. A test adds files or bare library rows, drops the
 * source on the target, answers the stored question if there is one, and pumps the message loop
 * until the job is gone. Other tests step a BulkExportJob by hand, without FolderCopy around it.
 */
#include "ui/sidebar/FolderCopy.h"

#include "app/settings/QuilloSettings.h"
#include "library/browse/FileRecordReads.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/WindowContextRig.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

using quillo::ui::FolderCopy;
namespace command = quillo::ui::command;

namespace
{
// A watched folder holding the target and a source subfolder with real MIDI files written
// here, in the processor's own library; the steps run on the message loop.
struct CopyFixture
{
    explicit CopyFixture (int files, const juce::String& sourceName = "Drums")
        : settings (base.getChildFile ("data"))
    {
        // Rows are written through a connection of the fixture's own to the processor's database
        // file, so the session must have its library open before the folder and files are added.
        EXPECT_TRUE (db.open (rig.processor->getDatabaseFile()));
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return rig.session->library().isLibraryOpen(); },
                                                      std::chrono::seconds (20)));
        // Only base is watched. Source and target both lie inside it, which makes the target
        // acceptable and lets its rescan find the copies.
        watchedId = quillo::test::addFolder (db, base.getFullPathName(), "Base");
        target.createDirectory();
        source = base.getChildFile ("lib").getChildFile (sourceName);
        // Even numbers go to a and odd ones to b: ten files put f0 in a and f9 in b, while a
        // single file leaves b unmade.
        for (int i = 0; i < files; ++i)
            addFile (source.getChildFile (i % 2 == 0 ? "a" : "b").getChildFile ("f" + juce::String (i) + ".mid"));
        FolderCopy::Hooks h;
        // The hooks read the fixture's members when called, so a test can change tools or
        // exportOpen between a drop and its answer.
        h.activeToolChanges = [this] { return tools; };
        h.exportOverlayOpen = [this] { return exportOpen; };
        // One active tool or a single shifted item is enough for true. With false the question
        // offers only Copy or Cancel.
        h.wouldChange = [this] (const std::vector<LibraryBrowse::FolderFileItem>& items)
        {
            return ! tools.isEmpty()
                   || std::any_of (items.begin(), items.end(), [] (const auto& i) { return i.octaveOffset != 0 || i.semitoneOffset != 0; });
        };
        // The answer is stored, not given, which keeps the question open until the test calls
        // pendingAnswer. 1 copies, 2 copies the originals without changes, 3 cancels.
        h.confirm = [this] (const juce::String& m, bool three, std::function<void (int)> answer)
        {
            asked.add (m);
            askedThree = three;
            pendingAnswer = std::move (answer);
        };
        auto& commands = rig.commands;
        answers.push_back (commands.handle<command::ShowReceipt> ([this] (const auto& v) { receipts.add (v.text); }));
        answers.push_back (commands.handle<command::TreeRevealsNewFolders> ([] (const auto&) { return true; }));
        answers.push_back (commands.handle<command::AddPendingFolderReveal> ([this] (const auto& v)
        { reveals.add (v.path + "#" + juce::String (v.folderId)); }));
        // A reveal that is taken back lands in dropped; the list stays empty when the target's
        // rescan was accepted.
        answers.push_back (commands.handle<command::RemovePendingFolderReveal> ([this] (const auto& v) { dropped.add (v.path); }));
        copy = std::make_unique<FolderCopy> (rig.context, std::move (h));
    }

    ~CopyFixture()
    {
        // The copy goes first because its hooks point into this fixture, and the loop pumped below
        // could otherwise still run one of its steps.
        copy.reset();
        // The target's rescan ends before the library goes.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return ! rig.session->library().isLibraryScanning(); },
                                                      std::chrono::seconds (30)));
    }

    // A real MIDI file on disk and its row in the library.
    std::int64_t addFile (const juce::File& file)
    {
        // The folder has to exist before the file is written; source itself comes into being this
        // way, so a fixture with no files has no source folder on disk.
        file.getParentDirectory().createDirectory();
        quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 480 } }).writeTo (file);
        return addRow (file);
    }
    // A library row whatever the disk holds.
    std::int64_t addRow (const juce::File& file)
    {
        return quillo::test::addFileRow (db, { .path = file.getFullPathName(), .folderId = watchedId });
    }
    // Rows of files gone from the disk, named after the real ones so they come last.
    std::vector<std::int64_t> addMissingRows (int count)
    {
        std::vector<std::int64_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back (addRow (source.getChildFile ("zz gone").getChildFile ("m" + juce::String (i) + ".mid")));
        return ids;
    }
    // Touches the library row only, not the file. The offset counts as a change the next time the
    // rows are read for a copy.
    void setOctave (std::int64_t id, int octave)
    {
        EXPECT_TRUE (db.execute (("UPDATE midi_files SET octave_offset = " + juce::String (octave) + " WHERE id = " + juce::String (id)).toRawUTF8()));
    }
    bool copyEnded()
    {
        // The job pointer is also null before a copy has started, so call this after the drop or
        // the answer. False means that 20 seconds were not enough.
        return quillo::test::pumpMessagesUntil ([this] { return copy->bulkExportJob == nullptr; }, std::chrono::seconds (20));
    }

    // A folder of its own: fixtures of one test share the test's library.
    inline static int made = 0;
    // Declared ahead of settings, rig and target because their initialisers need it.
    juce::File base = quillo::test::freshFolder ("folder-copy-" + juce::String (++made));
    QuilloSettings settings;
    quillo::test::WindowContextRig rig { settings };
    QuilloDatabase db;
    std::int64_t watchedId = 0;
    juce::File target = base.getChildFile ("Target"), source;
    juce::StringArray receipts, asked, reveals, dropped, tools;
    bool askedThree = false, exportOpen = false;
    std::function<void (int)> pendingAnswer;
    std::vector<quillo::ui::WindowEventSubscription> answers;
    std::unique_ptr<FolderCopy> copy;
};
} // namespace

TEST (FolderCopy, CopiesTheFilesIntoANewSubfolderAndRescansTheTarget)
{
    // Two sizes, for the plural and the singular wording of the last receipt.
    for (int files : { 10, 1 })
    {
        CopyFixture f (files);
        f.copy->copyFolderIntoFolder (f.source, f.target);
        ASSERT_TRUE (f.copyEnded());
        EXPECT_TRUE (f.asked.isEmpty());
        EXPECT_EQ (f.receipts[0], "Copying folder...");
        EXPECT_EQ (f.receipts.strings.getLast(), files == 1 ? "Copied folder with 1 MIDI file" : "Copied folder with 10 MIDI files");
        EXPECT_TRUE (f.target.getChildFile ("Drums/a/f0.mid").existsAsFile()) << "places mirror the source";
        if (files > 1)
        {
            EXPECT_TRUE (f.target.getChildFile ("Drums/b/f9.mid").existsAsFile());
        }
        // The target's rescan was taken, and it brings the copies into the library.
        const auto copied = f.target.getChildFile ("Drums").getFullPathName();
        EXPECT_EQ (f.reveals, (juce::StringArray { copied + "#" + juce::String (f.watchedId) }));
        EXPECT_TRUE (f.dropped.isEmpty());
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return (int) FileRecordReads::getFileItemsUnderPath (f.db, copied).size() == files; },
                                                      std::chrono::seconds (30)));
    }
}

TEST (FolderCopy, ATakenNameGetsTheNextNumber)
{
    CopyFixture f (2);
    // An empty folder is enough to hold a name. With Drums and Drums 2 taken the copy moves on to
    // Drums 3 and does not merge into either.
    f.target.getChildFile ("Drums").createDirectory();
    f.target.getChildFile ("Drums 2").createDirectory();
    f.copy->copyFolderIntoFolder (f.source, f.target);
    ASSERT_TRUE (f.copyEnded());
    EXPECT_TRUE (f.target.getChildFile ("Drums 3/a/f0.mid").existsAsFile());
}

TEST (FolderCopy, FiveHundredFilesAskFirstAndListTheChanges)
{
    CopyFixture small (0);
    // The limit counts library rows, not files on disk, so rows without files are enough to reach
    // it: 499 stay below, 500 ask.
    small.addMissingRows (499);
    small.copy->copyFolderIntoFolder (small.source, small.target);
    EXPECT_TRUE (small.asked.isEmpty()) << "499 files start at once";

    // Forty characters are over the limit of 32, so the question shows the first 29 and three
    // dots.
    CopyFixture f (0, juce::String::repeatedString ("x", 40));
    const auto ids = f.addMissingRows (500);
    // One shifted row among the 500 is enough to put Octave in the list, after the active tools.
    f.setOctave (ids[3], 1);
    f.tools = { "Key Shift" };
    f.copy->copyFolderIntoFolder (f.source, f.target);
    ASSERT_EQ (f.asked.size(), 1);
    EXPECT_TRUE (f.askedThree);
    EXPECT_EQ (f.asked[0], "Copy 500 files from " + juce::String::repeatedString ("x", 29) + "... to Target?\nChanges: Key Shift, Octave");
    f.pendingAnswer (3);
    EXPECT_EQ (f.copy->bulkExportJob, nullptr) << "cancelled";

    f.tools.clear();
    f.setOctave (ids[3], 0);
    // askedThree is still true from the first question, so false below also shows that a second
    // question was asked.
    f.copy->copyFolderIntoFolder (f.source, f.target);
    EXPECT_FALSE (f.askedThree) << "no changes: Copy or Cancel";
}

TEST (FolderCopy, AnExportIsCheckedAtTheDropAndAgainAtTheAnswerAndOriginalsCopyUnchanged)
{
    quillo::test::ScopedLogCapture log;
    CopyFixture f (2);
    // Two real files and 498 bare rows make exactly 500, enough for the question.
    f.addMissingRows (498);
    f.tools = { "Groove" };
    f.copy->stepBudgetMs = 0.0; // one file a step

    // An export that starts while the question is open: the answer creates nothing.
    f.copy->copyFolderIntoFolder (f.source, f.target);
    ASSERT_EQ (f.asked.size(), 1);
    f.exportOpen = true;
    f.pendingAnswer (1);
    EXPECT_EQ (f.receipts.strings.getLast(), "A folder export is still running. Try again when it is done.");
    EXPECT_EQ (f.copy->bulkExportJob, nullptr);
    EXPECT_FALSE (f.target.getChildFile ("Drums").exists());

    // An export running at the drop: no question at all.
    f.copy->copyFolderIntoFolder (f.source, f.target);
    EXPECT_EQ (f.asked.size(), 1);
    // The two receipts are the refusal at the answer and the refusal at this drop.
    EXPECT_EQ (f.receipts.size(), 2);
    f.exportOpen = false;

    f.copy->copyFolderIntoFolder (f.source, f.target);
    ASSERT_EQ (f.asked.size(), 2);
    // Groove is still active here, yet answer 2 has to leave applyChanges false.
    f.pendingAnswer (2);
    EXPECT_TRUE (log.contains ("Folder copy answer: originals"));
    ASSERT_NE (f.copy->bulkExportJob, nullptr);
    EXPECT_FALSE (f.copy->bulkExportJob->applyChanges);
    ASSERT_TRUE (f.copyEnded());
    // Rows whose files are gone count as skipped and do not stop the copy.
    EXPECT_EQ (f.receipts.strings.getLast(), "Copied folder with 2 MIDI files (498 skipped)");

    // The question shows names of up to 32 characters whole.
    const auto name = [] (int length) { return juce::String::repeatedString ("n", length); };
    EXPECT_EQ (FolderCopy::shortName (name (32)), name (32));
    EXPECT_EQ (FolderCopy::shortName (name (33)), name (29) + "...");
}

TEST (FolderCopy, StopEndsTheCopyAndNothingCopiedRemovesTheNewFolders)
{
    CopyFixture f (0);
    for (int i = 0; i < 3; ++i)
        f.addFile (f.source.getChildFile ("deep/er").getChildFile ("f" + juce::String (i) + ".mid"));
    // With the three real files this makes 520 rows, so the copy asks first. The real ones sort
    // ahead of "zz gone", so the first step has a file to copy.
    f.addMissingRows (517);
    f.copy->stepBudgetMs = 0.0; // one file a step
    f.copy->copyFolderIntoFolder (f.source, f.target);
    f.pendingAnswer (1);
    ASSERT_NE (f.copy->folderCopyCard, nullptr) << "a large copy shows its card";
    EXPECT_EQ (f.copy->folderCopyCard->filesTotal, 520);
    // The loop has not been pumped since the answer: the first step runs inside it, and a budget
    // of zero ends that step after one file.
    EXPECT_EQ (f.copy->folderCopyCard->filesDone, 1);
    // The click itself, before the next step's timer can run.
    f.copy->folderCopyCard->stopButton.onClick();
    ASSERT_TRUE (f.copyEnded());
    EXPECT_EQ (f.copy->folderCopyCard, nullptr);
    EXPECT_EQ (f.receipts.strings.getLast(), "Copy stopped: 1 of 520 files copied");
    EXPECT_TRUE (f.target.getChildFile ("Drums/deep/er/f0.mid").existsAsFile());

    // Nothing to copy: the folders made for the copy go again.
    CopyFixture none (0);
    none.addMissingRows (3);
    // addMissingRows leaves the disk alone, so the source folder is made by hand.
    none.source.createDirectory();
    none.copy->copyFolderIntoFolder (none.source, none.target);
    ASSERT_TRUE (none.copyEnded());
    EXPECT_EQ (none.receipts.strings.getLast(), "No files copied (3 skipped)");
    EXPECT_FALSE (none.target.getChildFile ("Drums").exists());
}

TEST (FolderCopy, StopBeforeTheFirstFileReportsNoneOfTheFiles)
{
    CopyFixture f (4);
    quillo::ui::BulkExportJob job;
    job.items = FileRecordReads::getFileItemsUnderPath (f.db, f.source.getFullPathName());
    job.sourceRoot = f.source;
    job.destinationRoot = f.target.getChildFile ("Drums");
    // Cancelled before the first step: runStep then reports the end at once, and the receipt still
    // names all 4 files as the total.
    job.cancelled = true;
    EXPECT_TRUE (job.runStep());
    EXPECT_EQ (job.copiedCount, 0);
    EXPECT_EQ (job.receiptText(), "Copy stopped: 0 of 4 files copied");
}

TEST (FolderCopy, RefusesUnwatchedTargetsAndEmptySources)
{
    CopyFixture f (0);
    // The source is empty as well, yet the receipt names the target: the target is checked before
    // the source's files are read.
    f.copy->copyFolderIntoFolder (f.source, quillo::test::freshFolder ("folder-copy-out"));
    f.copy->copyFolderIntoFolder (f.source, f.target);
    EXPECT_EQ (f.receipts, (juce::StringArray { "Drop target is not watched", "No MIDI files in this folder" }));
}

TEST (FolderCopy, CopyWithChangesWritesChangedCopiesUnderTheirNamesAndNeverReplaces)
{
    CopyFixture f (3);
    const auto cache = quillo::test::freshFolder ("folder-copy-cache");
    ASSERT_TRUE (cache.getChildFile ("r.mid").replaceWithText ("changed"));
    quillo::ui::BulkExportJob job;
    job.items = FileRecordReads::getFileItemsUnderPath (f.db, f.source.getFullPathName());
    // These ids only let the callback tell the items apart; they are not written to the library.
    job.items[0].id = 11; // changed
    job.items[1].id = 12; // unchanged
    job.sourceRoot = f.source;
    job.destinationRoot = f.target.getChildFile ("Drums");
    job.applyChanges = true;
    // The callback returns the file to copy and sets its new name without the extension, which the
    // job adds. An empty File means that the original is copied under its own name.
    job.writeChangedCopy = [&cache] (const LibraryBrowse::FolderFileItem& item, juce::String& name)
    {
        if (item.id != 11)
            return juce::File();
        name = "f0 +1 octave";
        return cache.getChildFile ("r.mid");
    };
    // The third file's name is held by an empty folder: the copy takes "_1", the folder stays.
    ASSERT_TRUE (job.destinationRoot.getChildFile ("a").getChildFile ("f2.mid").createDirectory());
    // runStep returns true once the job is finished, so the loop carries it through whatever one
    // step manages.
    while (! job.runStep())
    {
    }
    EXPECT_EQ (job.destinationRoot.getChildFile ("a/f0 +1 octave.mid").loadFileAsString(), "changed");
    // A MIDI file starts with MThd followed by a length whose first byte is zero. Text ends at
    // that zero, so an unchanged file reads as just these four letters.
    EXPECT_EQ (job.destinationRoot.getChildFile ("b/f1.mid").loadFileAsString(), "MThd");
    EXPECT_TRUE (job.destinationRoot.getChildFile ("a/f2.mid").isDirectory());
    EXPECT_TRUE (job.destinationRoot.getChildFile ("a/f2_1.mid").existsAsFile()) << "a taken name moves on to _1";
    EXPECT_EQ (job.copiedCount, 3);
    EXPECT_EQ (f.source.getChildFile ("a/f0.mid").loadFileAsString(), "MThd") << "the source stays as it was";
}
