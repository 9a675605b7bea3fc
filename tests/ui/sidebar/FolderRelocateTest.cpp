// Relocating a missing watched folder: the texts and path arithmetic, the volume
// search under mount folders of the test's own, and the whole flow on a real
// library (probes, confirmations, the move and its receipt or failure text).
#include "ui/sidebar/FolderRelocate.h"

#include "app/paths/PathProvider.h"
#include "library/db/WatchedFolderRows.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/support/TestHome.h"
#include "ui/sidebar/FolderQuestions.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace
{
using namespace quillo::test;
using quillo::master::RelocateProbeOutcome;
using quillo::ui::BulkRelocateFolder;
using quillo::ui::BulkRelocatePlan;
namespace Texts = quillo::ui::RelocateTexts;

// Keeps every question and its answer callback, so the test answers them.
class RecordedQuestions : public quillo::ui::FolderQuestions
{
public:
    // One recorded dialog. The kind tells which callback is set: answerButton for "okCancel" and
    // "three", answerCheckbox and confirmTextForBox for "checkbox", none for "tell".
    struct Question
    {
        juce::String kind, title, text;
        juce::StringArray buttons;
        std::function<void (int)> answerButton;               // 1-based
        std::function<void (bool, bool)> answerCheckbox;       // confirmed, ticked
        std::function<juce::String (bool)> confirmTextForBox;
    };

    void tell (const juce::String& title, const juce::String& text) override { asked.push_back ({ "tell", title, text, {}, {}, {}, {} }); }
    void askOkCancel (const juce::String& title, const juce::String& text, const juce::String& ok, const juce::String& cancel,
                      std::function<void (bool)> done) override
    {
        // Turns the yes/no callback into a numbered one, so tests answer two-button and
        // three-button dialogs alike: 1 is OK, any other number is Cancel.
        asked.push_back ({ "okCancel", title, text, { ok, cancel }, [done] (int b) { done (b == 1); }, {}, {} });
    }
    void askThree (const juce::String& title, const juce::String& text, const juce::String& a, const juce::String& b,
                   const juce::String& c, std::function<void (int)> done) override
    {
        asked.push_back ({ "three", title, text, { a, b, c }, done, {}, {} });
    }
    void askWithCheckbox (const juce::String& title, const juce::String& text, const juce::String& ok, const juce::String& cancel,
                          const juce::String& box, bool ticked, std::function<juce::String (bool)> okFor,
                          std::function<void (bool, bool)> done) override
    {
        // The box label and its first state are stored as the third and fourth entries of buttons,
        // so a test can compare the whole dialog in one list.
        asked.push_back ({ "checkbox", title, text, { ok, cancel, box, ticked ? "ticked" : "clear" }, {}, done, okFor });
    }
    void chooseFolder (const juce::String& title, const juce::File& start, std::function<void (juce::File)> done) override
    {
        // Just the latest chooser is kept. choosersOpened goes on counting, so a test can tell a
        // chooser that opened again from one that was already open.
        chooserTitle = title;
        chooserStart = start;
        chooserAnswer = std::move (done);
        ++choosersOpened;
    }

    // Answers the open chooser (File() cancels).
    void choose (const juce::File& folder)
    {
        // The callback is moved out and the member cleared before the call, because an answer may
        // open another chooser. Clearing afterwards would throw away that new chooser's callback.
        auto answer = std::move (chooserAnswer);
        chooserAnswer = nullptr;
        ASSERT_TRUE (answer != nullptr) << "no chooser open";
        answer (folder);
    }

    std::vector<Question> asked;
    std::function<void (juce::File)> chooserAnswer;
    juce::String chooserTitle;
    juce::File chooserStart;
    int choosersOpened = 0;
};

// Runs a relocator against a real library, with recorded dialogs and hooks into the library
// operations. A test makes folders missing, starts the flow, pumps messages until a question or a
// receipt arrives, answers it, and then reads the resulting path from the database.
class FolderRelocateTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        prepareOpen();
        ops->libraryOpen().openDatabaseOnMessageThread();
        settle();
        // This folder plays the part of the system's mount folder: its direct children count as
        // volumes, so the search doesn't depend on the drives of the machine running the tests.
        mounts = TestHome::folder().getChildFile ("mounts");
        ASSERT_TRUE (mounts.createDirectory());
        relocator = makeRelocator();
    }

    void TearDown() override
    {
        // The relocator goes first, since its hooks call into ops and its probe lane is a member
        // of this fixture.
        relocator.reset();
        LibraryOpsTest::TearDown();
    }

    std::unique_ptr<quillo::ui::FolderRelocator> makeRelocator()
    {
        quillo::ui::FolderRelocator::Hooks hooks;
        hooks.watchedFolders = [this] { return ops->getWatchedFolders(); };
        hooks.probe = [this] (juce::int64 id, juce::String root, int samples, std::function<void (RelocateProbeOutcome)> done)
        {
            // Recorded before the unreadable check, so a probe that is made to fail is listed too.
            // The form is "id:samples", for example "3:20" for folder 3 with up to 20 sampled
            // files.
            probeSamples.add (juce::String (id) + ":" + juce::String (samples));
            if (unreadable.count (id) > 0)
            {
                // The failure is posted to the message queue instead of being answered here, so
                // the flow receives it after its own call to the hook has returned.
                juce::MessageManager::callAsync ([done] { done (RelocateProbeOutcome { false, 0, 0, 0 }); });
                return;
            }
            ops->relocation().probeRelocateAsync (id, std::move (root), samples, std::move (done));
        };
        hooks.relocate = [this] (std::vector<LibraryBrowse::RelocateItem> items, std::function<void (quillo::master::RelocateFoldersResult)> done)
        { ops->relocation().relocateFoldersAsync (std::move (items), std::move (done)); };
        hooks.showReceipt = [this] (const juce::String& text) { receipts.add (text); };
        // Where the chooser starts when the parent of the missing folder no longer exists.
        hooks.musicFolder = [] { return TestHome::folder().getChildFile ("Music"); };
        hooks.mountFolders = { mounts.getFullPathName() };
        hooks.probes = &probes;
        auto made = std::make_unique<quillo::ui::FolderRelocator> (std::move (hooks), questions, gone);
        // Long enough that a slow machine doesn't reach the time-out by accident. The test of a
        // late answer sets it to 0 instead.
        made->volumeLookupTimeoutMs = 10000;
        return made;
    }

    // A watched folder with `files` MIDI files at `path` (written on disk when `onDisk`), offline.
    std::int64_t missingFolder (const juce::File& folder, int files, bool onDisk)
    {
        const auto id = addFolder (setup, folder.getFullPathName(), folder.getFileName());
        for (int i = 0; i < files; ++i)
        {
            const auto file = folder.getChildFile ("f" + juce::String (i) + ".mid");
            if (onDisk)
            {
                EXPECT_TRUE (file.replaceWithText ("x"));
            }
            // The rows go into the library whether or not the files exist. They are what a probe
            // samples and what a receipt counts.
            addFile (setup, id, file.getFullPathName());
        }
        // The offline mark matters for the bulk offer: a plan takes in other folders only when
        // they are enabled and offline.
        EXPECT_TRUE (WatchedFolderRows::setWatchedFolderOnline (setup, id, false));
        return id;
    }

    // The files of a folder, written at another place.
    // Folders A and B of the library, missing under Old, with their files found again under
    // New: two folders moved alike.
    std::pair<std::int64_t, std::int64_t> missingPairMovedAlike (int filesInA, int filesInB)
    {
        // Neither Old nor its subfolders are created on disk. A and B keep their names below New,
        // so choosing New/A for A yields the change Old -> New, and that change fits B as well.
        const auto oldRoot = TestHome::folder().getChildFile ("Old");
        const auto newRoot = TestHome::folder().getChildFile ("New");
        const auto a = missingFolder (oldRoot.getChildFile ("A"), filesInA, false);
        const auto b = missingFolder (oldRoot.getChildFile ("B"), filesInB, false);
        writeFiles (newRoot.getChildFile ("A"), filesInA);
        writeFiles (newRoot.getChildFile ("B"), filesInB);
        return { a, b };
    }

    static void writeFiles (const juce::File& folder, int files)
    {
        // Uses the same names, f0.mid, f1.mid and so on, that missingFolder gives its rows, so a
        // probe of the new place finds them again.
        EXPECT_TRUE (folder.createDirectory());
        for (int i = 0; i < files; ++i)
            EXPECT_TRUE (folder.getChildFile ("f" + juce::String (i) + ".mid").replaceWithText ("x"));
    }

    // Waits for a total, not for a further question: with one question already recorded, waiting
    // for the next one takes a count of 2.
    bool questionArrives (size_t count) { return pumpUntil ([&] { return questions.asked.size() >= count; }); }
    // Reads the stored path straight from the table, so a test sees what was really saved and not
    // what the flow reported.
    juce::String folderPath (juce::int64 id) { return queryText ("SELECT folder_path FROM watched_folders WHERE id = " + juce::String (id)); }

    // Shared with the relocator. A test sets it to true to act as a window that has closed while
    // work is still under way.
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    RecordedQuestions questions;
    juce::File mounts;
    juce::StringArray probeSamples, receipts;
    // Folders whose probe answers that it could not read the library.
    std::set<juce::int64> unreadable;
    // The order of these members counts: the lane is built on workers, and the relocator holds a
    // pointer to the lane. Members are destroyed in reverse, so each one goes before the one it
    // uses.
    quillo::ui::WindowWorkers workers;
    quillo::ui::WindowWorkers::Lane probes { workers, 2, juce::Thread::Priority::normal, quillo::ui::WindowWorkers::Lane::Going::leavesItsJobs };
    std::unique_ptr<quillo::ui::FolderRelocator> relocator;
};
} // namespace

TEST (RelocateTexts, FailureCodesGiveTheirTexts)
{
    // The codes fall into four groups: library busy, location already used, overlap within the
    // same move, and a rewrite that failed after the move. Codes are matched exactly, so
    // "Maintenance-busy" with a capital gets the general text, as do the empty code and codes
    // without a text of their own.
    const std::pair<const char*, const char*> cases[] = {
        { "maintenance-busy", "Quillo is working on the library right now. Please try again in a moment." },
        { "target-exists", "Another folder in your library already uses that location. Nothing was changed." },
        { "duplicate-folder", "Another folder in your library already uses that location. Nothing was changed." },
        { "file-path-collision", "Another folder in your library already uses that location. Nothing was changed." },
        { "stack-overlap", "That location overlaps another folder being moved. Nothing was changed." },
        { "loop-regions-parse-failed", "The folder was moved, but some loop regions or saved sets could not be updated." },
        { "set-save-failed", "The folder was moved, but some loop regions or saved sets could not be updated." },
        { "db-open-failed", "The folder could not be moved. Nothing was changed." },
        { "relocate-failed", "The folder could not be moved. Nothing was changed." },
        { "Maintenance-busy", "The folder could not be moved. Nothing was changed." },
        { "Set-save-failed", "The folder could not be moved. Nothing was changed." },
        { "", "The folder could not be moved. Nothing was changed." },
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ (Texts::folderRelocateFailureText (code), text) << code;

    // The number includes the chosen folder and shows only when the box is ticked and more than
    // one folder would move. Two folders with the box cleared, or a single folder, give "Change
    // location".
    EXPECT_EQ (Texts::relocateRunButtonText (2, true), "Move 2 folders");
    EXPECT_EQ (Texts::relocateRunButtonText (2, false), "Change location");
    EXPECT_EQ (Texts::relocateRunButtonText (1, true), "Change location");
    EXPECT_EQ (Texts::doneReceipt (1, 12), "Moved folder, 12 files re-linked");
    EXPECT_EQ (Texts::doneReceipt (3, 40), "Moved 3 folders, 40 files re-linked");
}

TEST (RelocateTexts, TheSharedPathChangeDropsTheCommonTrailingNames)
{
    struct Case
    {
        const char *from, *to, *fromPrefix, *toPrefix;
    };
    // Equal names are dropped from the end until two differ. In the first case Drums and MIDI go
    // and Old against New stops it. In the second, B and A go and the old side is left with just
    // "/". Beats and Loops differ at once, so both paths stay whole. Equal paths or an empty one
    // give no change at all.
    const Case cases[] = {
        { "/Volumes/Old/MIDI/Drums", "/Volumes/New/MIDI/Drums", "/Volumes/Old", "/Volumes/New" },
        { "/A/B", "/X/A/B", "/", "/X" },
        { "/music/Beats", "/music/Loops", "/music/Beats", "/music/Loops" },
        { "/same", "/same", "", "" },
        { "", "/x", "", "" },
    };
    for (const auto& c : cases)
    {
        const auto change = Texts::sharedPathChange (c.from, c.to);
        EXPECT_EQ (change.oldPrefix, c.fromPrefix) << c.from;
        EXPECT_EQ (change.newPrefix, c.toPrefix) << c.from;
    }

    // The root prefix covers only "/" itself: no other folder fits.
    std::vector<LibraryBrowse::WatchedFolder> folders (2);
    folders[0] = { 1, "/A/B", "B", true, false, false, 0 };
    folders[1] = { 2, "/C", "C", true, false, false, 0 };
    // Folder 1 is the one being moved, so it isn't listed among the others. That leaves /C, which
    // stays in the plan but is marked as not fitting.
    const auto plan = Texts::planFor (1, Texts::sharedPathChange ("/A/B", "/X/A/B"), folders);
    ASSERT_EQ (plan.folders.size(), 1u);
    EXPECT_FALSE (plan.folders[0].fitsPathChange);
}

TEST (RelocateTexts, OnlyEnabledOfflineOtherFoldersJoinThePlan)
{
    // In these rows the fourth value is the enabled flag and the sixth the online flag. Each
    // folder but the first tests one reason to be listed, to be left out or not to fit.
    std::vector<LibraryBrowse::WatchedFolder> folders (5);
    folders[0] = { 1, "/Volumes/Old/A", "A", true, false, false, 0 };
    folders[1] = { 2, "/Volumes/Old/B", "B", true, false, false, 0 };
    folders[2] = { 3, "/Volumes/Old/C", "C", true, false, true, 0 };  // online
    folders[3] = { 4, "/Volumes/Old/D", "D", false, false, false, 0 }; // disabled
    folders[4] = { 5, "/Users/me/E", "E", true, false, false, 0 };
    // Folder 1 is the chosen one, 3 is online and 4 is disabled, which leaves 2 and 5. Folder 2
    // swaps its prefix, /Volumes/Old/B becoming /Volumes/New/B. Folder 5 lies elsewhere and is
    // listed without fitting.
    const auto plan = Texts::planFor (1, { "/Volumes/Old", "/Volumes/New" }, folders);
    ASSERT_EQ (plan.folders.size(), 2u);
    EXPECT_EQ (plan.folders[0].newPath, "/Volumes/New/B");
    EXPECT_TRUE (plan.folders[0].fitsPathChange);
    EXPECT_EQ (plan.folders[1].folderId, 5);
    EXPECT_FALSE (plan.folders[1].fitsPathChange);
    // Without a path change there is nothing to share, so the plan is empty even though other
    // folders are missing.
    EXPECT_TRUE (Texts::planFor (1, {}, folders).folders.empty());
}

TEST (RelocateTexts, TheConfirmationBodyFollowsTheProbeAndThePlan)
{
    const juce::File from ("/Volumes/Old/MIDI"), to ("/Volumes/New/MIDI");
    const auto head = juce::String ("/Volumes/Old/MIDI\n-> /Volumes/New/MIDI\n\n");
    const auto kept = juce::String ("Ratings, comments, genres, collections, loop regions and saved set files are kept.\n"
                                    "A project you already saved in your DAW still points at the old location.");

    // The probe values are read successfully, sampled, found and total files. None found out of 20
    // marks a foreign folder: the text then drops the sample line and the list of what is kept,
    // since no move is offered. The last argument adds the line about another drive.
    EXPECT_EQ (Texts::confirmationBody (from, to, { true, 20, 0, 100 }, {}, true),
               "This folder was found on another drive:\n" + head
                   + "None of the sampled files are in this folder.\nThis does not look like the same folder.");
    EXPECT_EQ (Texts::confirmationBody (from, to, { true, 20, 20, 100 }, {}, false),
               head + "Sample: 20 of 20 files found.\n100 files are re-linked, not scanned again.\n\n" + kept);
    // A partly matching sample is still offered, with a warning added. The re-linked number stays
    // at the total of 100, because every file row gets its new path, found or not.
    EXPECT_EQ (Texts::confirmationBody (from, to, { true, 20, 15, 100 }, {}, false),
               head + "Sample: 15 of 20 files found.\n100 files are re-linked, not scanned again.\n\n"
                   + "Some files are not at the new location. They stay in the library and are marked as missing.\n\n" + kept);
    // An empty folder also finds 0 files, but nothing was sampled, so it isn't taken for a foreign
    // one and can still be moved.
    EXPECT_EQ (Texts::confirmationBody (from, to, { true, 0, 0, 0 }, {}, false),
               head + "Sample: 0 of 0 files found.\n0 files are re-linked, not scanned again.\n\n" + kept);
    EXPECT_EQ (Texts::confirmationTitle (from), "Change location - MIDI");

    BulkRelocatePlan plan { "/Volumes/Old", "/Volumes/New", {} };
    // Twelve folders fit and were fully found (5 of 5). The text names eight of them and sums up
    // the rest, 12 - 8 = 4, as "... and 4 more".
    for (int i = 0; i < 12; ++i)
        plan.folders.push_back ({ i + 10, "F" + juce::String (i), "/Volumes/Old/F" + juce::String (i), "/Volumes/New/F" + juce::String (i), 5, 5, 9, true });
    // Fits the path change by its name, but none of its 5 sampled files were found, so it belongs
    // to the folders needing their own repair. The next one doesn't fit and has no sample, so its
    // line carries no numbers.
    plan.folders.push_back ({ 40, "Foreign", "/Volumes/Old/X", "/Volumes/New/X", 5, 0, 9, true });
    plan.folders.push_back ({ 41, "Elsewhere", "/Users/me/Y", {}, 0, 0, 0, false });
    const auto body = Texts::confirmationBody (from, to, { true, 20, 20, 100 }, plan, false);
    juce::String fits;
    for (int i = 0; i < 8; ++i)
        fits << "F" << i << " (5/5)\n";
    EXPECT_TRUE (body.endsWith (kept + "\n\nShared path change:\n/Volumes/Old -> /Volumes/New\n\n"
                                + "These other missing folders fit the same path change:\n" + fits + "... and 4 more\n"
                                + "\nThese missing folders need their own repair:\nForeign (0/5)\nElsewhere\n"))
        << body;
}

TEST (RelocateTexts, TheConfirmationTitleIsOneTemplateWithTheFolderName)
{
    // The translation puts the folder name first. This works only if the whole title is looked up
    // with its {name} placeholder and the name is filled in afterwards. A title joined from pieces
    // would keep the English order.
    const ScopedTranslation table ("language: Test\n\"Change location - {name}\" = \"{name}: neuer Ort\"\n");
    EXPECT_EQ (Texts::confirmationTitle (juce::File ("/Volumes/Old/MIDI")), "MIDI: neuer Ort");
}

TEST (RelocateTexts, TheVolumeSearchFindsOneOtherVolumeAndSkipsLinks)
{
    const auto mounts = TestHome::folder().getChildFile ("volumes-search");
    // Only described here, not created: the search needs the old folder to be gone. New holds the
    // same path below its volume name, and Empty is a volume without it.
    const auto old = mounts.getChildFile ("Old").getChildFile ("MIDI").getChildFile ("Drums");
    ASSERT_TRUE (mounts.getChildFile ("New").getChildFile ("MIDI").getChildFile ("Drums").createDirectory());
    ASSERT_TRUE (mounts.getChildFile ("Empty").createDirectory());
    const juce::StringArray at { mounts.getFullPathName() };

    // The search keeps the part below the volume, MIDI/Drums, and looks for it on the other
    // volumes. A path outside the mount folders has no volume name to replace and gives an empty
    // result.
    EXPECT_EQ (Texts::findVolumeCandidate (old.getFullPathName(), at), mounts.getFullPathName() + "/New/MIDI/Drums");
    EXPECT_EQ (Texts::findVolumeCandidate ("/home/me/MIDI/Drums", at), "") << "outside the mount folders";

    // A link to a volume is an alias, never a second volume.
    ASSERT_TRUE (mounts.getChildFile ("New").createSymbolicLink (mounts.getChildFile ("Alias"), false));
    EXPECT_FALSE (Texts::mountedVolumes (at).contains (mounts.getFullPathName() + "/Alias"));
    EXPECT_EQ (Texts::findVolumeCandidate (old.getFullPathName(), at), mounts.getFullPathName() + "/New/MIDI/Drums");

    ScopedLogCapture log;
    // With New and Third both holding MIDI/Drums, picking either would be a guess, so the result
    // is empty and the log tells why.
    ASSERT_TRUE (mounts.getChildFile ("Third").getChildFile ("MIDI").getChildFile ("Drums").createDirectory());
    EXPECT_EQ (Texts::findVolumeCandidate (old.getFullPathName(), at), "");
    EXPECT_EQ (log.countStartingWith ("Relocate: 2 volumes hold " + old.getFullPathName() + " -- asking instead of guessing"), 1);

    ASSERT_TRUE (old.createDirectory());
    EXPECT_EQ (Texts::findVolumeCandidate (old.getFullPathName(), at), "") << "the folder is back";
}

TEST_F (FolderRelocateTest, ASecondFolderMovedAlikeIsOfferedAndBothMove)
{
    const auto oldRoot = TestHome::folder().getChildFile ("Old");
    const auto newRoot = TestHome::folder().getChildFile ("New");
    const auto moved = missingPairMovedAlike (3, 2);
    const auto a = moved.first, b = moved.second;

    // The last argument is false, so no volume search runs and the chooser opens at once.
    relocator->beginFolderRelocate (a, oldRoot.getChildFile ("A"), false);
    EXPECT_EQ (questions.chooserTitle, "Select the new location of this folder");
    EXPECT_EQ (questions.chooserStart, TestHome::folder().getChildFile ("Music")) << "the old parent is gone";
    EXPECT_TRUE (relocator->isChooserOpen());
    relocator->beginFolderRelocate (a, oldRoot.getChildFile ("A"), false);
    EXPECT_EQ (questions.choosersOpened, 1) << "one chooser at a time";
    questions.choose (newRoot.getChildFile ("A"));
    ASSERT_TRUE (questionArrives (1));

    const auto& q = questions.asked.back();
    // The chosen folder is probed first with up to 20 samples, then the other fitting folder with
    // up to 5.
    EXPECT_EQ (probeSamples, juce::StringArray (juce::String (a) + ":20", juce::String (b) + ":5"));
    EXPECT_EQ (q.kind, "checkbox");
    EXPECT_EQ (q.title, "Change location - A");
    // The button counts the chosen folder and the box doesn't, hence 2 and 1 for the same move.
    // Below, B shows 2/2 and not 2/5 because it has just two files to sample.
    EXPECT_EQ (q.buttons, juce::StringArray ({ "Move 2 folders", "Cancel", "Also move the 1 other folder", "ticked" }));
    EXPECT_EQ (q.confirmTextForBox (false), "Change location");
    EXPECT_TRUE (q.text.contains ("Shared path change:\n" + oldRoot.getFullPathName() + " -> " + newRoot.getFullPathName()));
    EXPECT_TRUE (q.text.contains ("These other missing folders fit the same path change:\nB (2/2)\n"));

    q.answerCheckbox (true, true);
    ASSERT_TRUE (pumpUntil ([&] { return ! receipts.isEmpty(); }));
    // One receipt covers both folders: 3 files from A and 2 from B make 5.
    EXPECT_EQ (receipts, juce::StringArray ({ "Moved 2 folders, 5 files re-linked" }));
    EXPECT_EQ (folderPath (a), newRoot.getChildFile ("A").getFullPathName());
    EXPECT_EQ (folderPath (b), newRoot.getChildFile ("B").getFullPathName());
}

TEST_F (FolderRelocateTest, AProbeThatCannotReadTheLibraryEndsTheFlowWithTheFailureText)
{
    const auto oldRoot = TestHome::folder().getChildFile ("Old");
    const auto newRoot = TestHome::folder().getChildFile ("New");
    const auto moved = missingPairMovedAlike (1, 1);
    const auto a = moved.first, b = moved.second;

    // The folder's own probe, then one of the other folders' probes.
    for (const auto failing : { a, b })
    {
        // Assigning replaces the set, so in the second pass A can be read again and B fails. A
        // failed probe of the other folder ends the whole flow too, instead of offering A alone.
        unreadable = { failing };
        questions.asked.clear();
        relocator->proposeFolderRelocate (a, oldRoot.getChildFile ("A"), newRoot.getChildFile ("A"), false);
        ASSERT_TRUE (questionArrives (1));
        // One question has arrived. Draining the queue gives a wrongly sent second dialog the
        // chance to show up before the count is checked.
        drainQueuedMessages();
        ASSERT_EQ (questions.asked.size(), 1u);
        EXPECT_EQ (questions.asked[0].kind, "tell");
        EXPECT_EQ (questions.asked[0].title, "Change location");
        EXPECT_EQ (questions.asked[0].text, "The folder could not be moved. Nothing was changed.");
    }
    EXPECT_EQ (folderPath (a), oldRoot.getChildFile ("A").getFullPathName());
    EXPECT_EQ (folderPath (b), oldRoot.getChildFile ("B").getFullPathName());
}

TEST_F (FolderRelocateTest, ClearingTheBoxMovesOnlyTheChosenFolder)
{
    const auto oldRoot = TestHome::folder().getChildFile ("Old");
    const auto newRoot = TestHome::folder().getChildFile ("New");
    const auto moved = missingPairMovedAlike (1, 1);
    const auto a = moved.first, b = moved.second;
    relocator->proposeFolderRelocate (a, oldRoot.getChildFile ("A"), newRoot.getChildFile ("A"), false);
    ASSERT_TRUE (questionArrives (1));
    // Confirmed with the box cleared. B was offered and its files are waiting under New, yet it
    // has to keep its old path.
    questions.asked.back().answerCheckbox (true, false);
    ASSERT_TRUE (pumpUntil ([&] { return ! receipts.isEmpty(); }));
    EXPECT_EQ (receipts[0], "Moved folder, 1 file re-linked");
    EXPECT_EQ (folderPath (b), oldRoot.getChildFile ("B").getFullPathName());
}

TEST_F (FolderRelocateTest, AForeignFolderOffersOnlyAnotherChoice)
{
    const auto oldFolder = TestHome::folder().getChildFile ("Gone");
    const auto id = missingFolder (oldFolder, 20, false);
    const auto foreign = TestHome::folder().getChildFile ("Foreign");
    ASSERT_TRUE (foreign.createDirectory());
    // The library knows f0.mid to f19.mid here, and the folder holds only other.mid. The sample
    // finds 0 files, so the dialog has no button that moves the folder.
    ASSERT_TRUE (foreign.getChildFile ("other.mid").replaceWithText ("x"));

    relocator->proposeFolderRelocate (id, oldFolder, foreign, false);
    ASSERT_TRUE (questionArrives (1));
    const auto q = questions.asked.back();
    EXPECT_EQ (q.kind, "okCancel");
    EXPECT_EQ (q.buttons, juce::StringArray ({ "Choose another folder...", "Cancel" }));
    EXPECT_TRUE (q.text.endsWith ("This does not look like the same folder."));
    q.answerButton (1);
    EXPECT_EQ (questions.choosersOpened, 1) << "the chooser opens again";
    // An empty File is how a cancelled chooser answers. It has to end the flow and also clear the
    // open state, or later attempts would be refused as a second chooser.
    questions.choose ({});
    EXPECT_FALSE (relocator->isChooserOpen());
    drainQueuedMessages();
    EXPECT_EQ (questions.asked.size(), 1u) << "a cancelled chooser shows nothing";
    EXPECT_EQ (folderPath (id), oldFolder.getFullPathName());
}

TEST_F (FolderRelocateTest, ChoosingTheOldFolderItselfShowsNothing)
{
    // This folder still exists on disk, so the chooser starts in its parent and not in the music
    // folder. Choosing the same folder means no change, which ends the flow before a probe is
    // made.
    const auto oldFolder = root;
    relocator->beginFolderRelocate (folderId, oldFolder, false);
    EXPECT_EQ (questions.chooserStart, oldFolder.getParentDirectory());
    questions.choose (oldFolder);
    drainQueuedMessages();
    EXPECT_TRUE (questions.asked.empty());
    EXPECT_TRUE (probeSamples.isEmpty());
    relocator->beginFolderRelocate (0, oldFolder, false);
    EXPECT_EQ (questions.choosersOpened, 1) << "an id below 1 is refused";
}

TEST_F (FolderRelocateTest, AHeldClaimGivesTheBusyText)
{
    const auto oldFolder = TestHome::folder().getChildFile ("Gone");
    const auto id = missingFolder (oldFolder, 2, false);
    const auto moved = TestHome::folder().getChildFile ("Here");
    writeFiles (moved, 2);
    auto slot = registry->registerMaster ("other-session", "token-B");
    // Another session holds the maintenance claim. Probing doesn't need the claim, so the
    // confirmation still appears, and the refusal comes when the move is confirmed.
    ASSERT_TRUE (registry->tryClaimMaintenance ("token-B"));

    relocator->proposeFolderRelocate (id, oldFolder, moved, false);
    ASSERT_TRUE (questionArrives (1));
    EXPECT_EQ (questions.asked.back().buttons, juce::StringArray ({ "Change location", "Cancel" }));
    questions.asked.back().answerButton (1);
    // Nothing is pumped between the answer and this check, because a refused claim is reported
    // within the same call.
    ASSERT_EQ (questions.asked.size(), 2u) << "the refusal answers at once";
    EXPECT_EQ (questions.asked.back().kind, "tell");
    EXPECT_EQ (questions.asked.back().title, "Change location");
    EXPECT_EQ (questions.asked.back().text, "Quillo is working on the library right now. Please try again in a moment.");
    EXPECT_EQ (folderPath (id), oldFolder.getFullPathName());
    registry->releaseMaintenance ("token-B");
    juce::ignoreUnused (slot);
}

TEST_F (FolderRelocateTest, AFailingRewriteAfterTheMoveSaysTheFolderMoved)
{
    const auto oldFolder = TestHome::folder().getChildFile ("Gone");
    const auto id = missingFolder (oldFolder, 1, false);
    const auto moved = TestHome::folder().getChildFile ("Here");
    writeFiles (moved, 1);
    // The broken file makes the loop region rewrite fail, a step that runs after the folder's new
    // path is stored. So the text must say that the folder moved, and the database has to show the
    // new path.
    ASSERT_TRUE (PathProvider::forUser().dataFolder.getChildFile ("loop_regions.json").replaceWithText ("{ not json"));

    relocator->proposeFolderRelocate (id, oldFolder, moved, false);
    ASSERT_TRUE (questionArrives (1));
    questions.asked.back().answerButton (1);
    ASSERT_TRUE (questionArrives (2));
    EXPECT_EQ (questions.asked.back().text, "The folder was moved, but some loop regions or saved sets could not be updated.");
    EXPECT_TRUE (receipts.isEmpty()) << "no success receipt for a part-way move";
    EXPECT_EQ (folderPath (id), moved.getFullPathName());
}

TEST_F (FolderRelocateTest, OneVolumeIsProposedTwoAskAndALateAnswerIsIgnored)
{
    const auto oldFolder = mounts.getChildFile ("Old").getChildFile ("MIDI");
    const auto id = missingFolder (oldFolder, 2, false);
    writeFiles (mounts.getChildFile ("New").getChildFile ("MIDI"), 2);

    // With true the volumes are searched before a chooser is considered. The repeated call below
    // comes while that search is pending and must not start another one, so one question arrives
    // and no chooser opens.
    relocator->beginFolderRelocate (id, oldFolder, true);
    EXPECT_TRUE (relocator->isVolumeLookupPending());
    relocator->beginFolderRelocate (id, oldFolder, true);
    ASSERT_TRUE (questionArrives (1));
    EXPECT_EQ (questions.choosersOpened, 0);
    const auto q = questions.asked.back();
    EXPECT_EQ (q.kind, "three");
    EXPECT_TRUE (q.text.startsWith ("This folder was found on another drive:\n" + oldFolder.getFullPathName() + "\n-> "
                                    + mounts.getFullPathName() + "/New/MIDI\n"));
    EXPECT_EQ (q.buttons, juce::StringArray ({ "Change location", "Choose another folder...", "Cancel" }));
    // The third button is Cancel. The offer still counts as made for this folder, which the next
    // attempt relies on.
    q.answerButton (3);

    // Offered once: the next attempt goes straight to the chooser.
    relocator->beginFolderRelocate (id, oldFolder, true);
    EXPECT_FALSE (relocator->isVolumeLookupPending());
    EXPECT_EQ (questions.choosersOpened, 1);
    questions.choose ({});

    // Two volumes for another folder: the chooser, after the log line.
    const auto other = mounts.getChildFile ("Old").getChildFile ("Loops");
    const auto otherId = missingFolder (other, 1, false);
    ASSERT_TRUE (mounts.getChildFile ("New").getChildFile ("Loops").createDirectory());
    ASSERT_TRUE (mounts.getChildFile ("Third").getChildFile ("Loops").createDirectory());
    relocator->beginFolderRelocate (otherId, other, true);
    // The count is a running total: the chooser opened for the first folder was number 1, and the
    // one for the two matching volumes is number 2.
    ASSERT_TRUE (pumpUntil ([&] { return questions.choosersOpened == 2; }));
    EXPECT_EQ (log.countStartingWith ("Relocate: 2 volumes hold " + other.getFullPathName()), 1);

    // A search that does not answer in time: the chooser at the time-out, the late answer dropped.
    questions.choose ({});
    const auto third = mounts.getChildFile ("Old").getChildFile ("Slow");
    const auto thirdId = missingFolder (third, 1, false);
    // With a time-out of 0 the search is given up as soon as messages are pumped, and the chooser
    // opens in its place.
    relocator->volumeLookupTimeoutMs = 0;
    relocator->findRelocateVolumeCandidate (thirdId, third);
    // Taken while the search is still current. The time-out makes this number stale, and that is
    // how the answer handed in below is recognised as late, although its folder exists.
    const auto generation = relocator->getVolumeLookupGeneration();
    ASSERT_TRUE (pumpUntil ([&] { return questions.choosersOpened == 3; }));
    questions.choose ({});
    relocator->applyRelocateVolumeCandidate (thirdId, third, generation, mounts.getChildFile ("New").getFullPathName());
    drainQueuedMessages();
    EXPECT_EQ (questions.asked.size(), 1u) << "no probe and no dialog for the late answer";
}

TEST_F (FolderRelocateTest, AnAnswerAfterTheWindowClosedDoesNothing)
{
    const auto oldFolder = TestHome::folder().getChildFile ("Gone");
    const auto id = missingFolder (oldFolder, 1, false);
    const auto moved = TestHome::folder().getChildFile ("Here");
    writeFiles (moved, 1);
    relocator->proposeFolderRelocate (id, oldFolder, moved, false);
    // Set after the probe has started but before messages are pumped, so the probe's answer meets
    // a closed window. The two calls below let that answer arrive, since without them the empty
    // list would prove nothing.
    gone->store (true);
    settle();
    drainQueuedMessages();
    EXPECT_TRUE (questions.asked.empty());
}
