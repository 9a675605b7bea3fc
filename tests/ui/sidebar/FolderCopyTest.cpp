#include "ui/sidebar/FolderCopy.h"

#include "tests/app/AppTestSupport.h"
#include "ui/session/WindowCommands.h"

#include <gtest/gtest.h>

#include <deque>

using quillo::ui::FolderCopy;
namespace command = quillo::ui::command;

namespace
{
// A watched target folder and a source subfolder with MIDI files written here;
// steps scheduled by the copy run when the test says.
struct CopyFixture
{
    explicit CopyFixture (int files, const juce::String& sourceName = "Drums")
    {
        target.createDirectory();
        source = base.getChildFile ("lib").getChildFile (sourceName);
        for (int i = 0; i < files; ++i)
        {
            const auto f = source.getChildFile (i % 2 == 0 ? "a" : "b").getChildFile ("f" + juce::String (i) + ".mid");
            f.getParentDirectory().createDirectory();
            f.replaceWithText ("MThd");
            QuilloDatabase::FolderFileItem item;
            item.filePath = f.getFullPathName();
            items.push_back (item);
        }
        FolderCopy::Hooks h;
        h.watchedFolderIdForFolder = [this] (const juce::File& f) { return f.isAChildOf (base) || f == base ? (juce::int64) 5 : (juce::int64) 0; };
        h.fileItemsUnderPath = [this] (const juce::String&) { return items; };
        h.activeToolChanges = [this] { return tools; };
        h.confirm = [this] (const juce::String& m, bool three, std::function<void (int)> answer)
        {
            asked.add (m);
            askedThree = three;
            pendingAnswer = std::move (answer);
        };
        h.requestFolderScan = [this] (const juce::File& f, juce::int64 id) { scans.add (f.getFullPathName() + "#" + juce::String (id)); return true; };
        h.after1ms = [this] (std::function<void()> fn) { steps.push_back (std::move (fn)); };
        answers.push_back (commands.handle<command::ShowReceipt> ([this] (const auto& v) { receipts.add (v.text); }));
        answers.push_back (commands.handle<command::TreeRevealsNewFolders> ([] (const auto&) { return true; }));
        answers.push_back (commands.handle<command::AddPendingFolderReveal> ([this] (const auto& v) { reveals.add (v.path); }));
        copy = std::make_unique<FolderCopy> (commands, std::move (h), gone);
    }

    void runSteps()
    {
        while (! steps.empty())
        {
            auto fn = std::move (steps.front());
            steps.pop_front();
            fn();
        }
    }

    juce::File base = quillo::test::freshFolder ("folder-copy");
    juce::File target = base.getChildFile ("Target"), source;
    std::vector<QuilloDatabase::FolderFileItem> items;
    juce::StringArray receipts, asked, reveals, scans, tools;
    bool askedThree = false;
    std::function<void (int)> pendingAnswer;
    std::deque<std::function<void()>> steps;
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowCommands commands;
    std::vector<quillo::ui::WindowEventSubscription> answers;
    std::unique_ptr<FolderCopy> copy;
};
} // namespace

TEST (FolderCopy, CopiesTheFilesIntoANewSubfolderAndRescansTheTarget)
{
    for (int files : { 10, 1 })
    {
        CopyFixture f (files);
        f.copy->copyFolderIntoFolder (f.source, f.target);
        f.runSteps();
        EXPECT_TRUE (f.asked.isEmpty());
        EXPECT_EQ (f.receipts[0], "Copying folder...");
        EXPECT_EQ (f.receipts.strings.getLast(), files == 1 ? "Copied folder with 1 MIDI file" : "Copied folder with 10 MIDI files");
        EXPECT_TRUE (f.target.getChildFile ("Drums/a/f0.mid").existsAsFile()) << "places mirror the source";
        if (files > 1)
        {
            EXPECT_TRUE (f.target.getChildFile ("Drums/b/f9.mid").existsAsFile());
        }
        EXPECT_EQ (f.scans, (juce::StringArray { f.target.getFullPathName() + "#5" }));
        EXPECT_EQ (f.reveals, (juce::StringArray { f.target.getChildFile ("Drums").getFullPathName() }));
        EXPECT_EQ (f.copy->bulkExportJob, nullptr);
    }
}

TEST (FolderCopy, ATakenNameGetsTheNextNumber)
{
    CopyFixture f (2);
    f.target.getChildFile ("Drums").createDirectory();
    f.target.getChildFile ("Drums 2").createDirectory();
    f.copy->copyFolderIntoFolder (f.source, f.target);
    f.runSteps();
    EXPECT_TRUE (f.target.getChildFile ("Drums 3/a/f0.mid").existsAsFile());
}

TEST (FolderCopy, FiveHundredFilesAskFirstAndListTheChanges)
{
    CopyFixture small (0);
    small.items.resize (499);
    small.copy->copyFolderIntoFolder (small.source, small.target);
    EXPECT_TRUE (small.asked.isEmpty()) << "499 files start at once";

    CopyFixture f (0, juce::String::repeatedString ("x", 40));
    f.items.resize (500);
    f.items[3].octaveOffset = 1;
    f.tools = { "Key Shift" };
    f.copy->copyFolderIntoFolder (f.source, f.target);
    ASSERT_EQ (f.asked.size(), 1);
    EXPECT_TRUE (f.askedThree);
    EXPECT_EQ (f.asked[0], "Copy 500 files from " + juce::String::repeatedString ("x", 29) + "... to Target?\nChanges: Key Shift, Octave");
    f.pendingAnswer (3);
    EXPECT_EQ (f.copy->bulkExportJob, nullptr) << "cancelled";

    f.tools.clear();
    f.items[3].octaveOffset = 0;
    f.copy->copyFolderIntoFolder (f.source, f.target);
    EXPECT_FALSE (f.askedThree) << "no changes: Copy or Cancel";
}

TEST (FolderCopy, StopEndsTheCopyAndNothingCopiedRemovesTheNewFolders)
{
    CopyFixture f (0);
    f.items.resize (520);
    for (int i = 0; i < 3; ++i)
    {
        const auto file = f.source.getChildFile ("deep/er").getChildFile ("f" + juce::String (i) + ".mid");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("MThd");
        f.items[(size_t) i].filePath = file.getFullPathName();
    }
    f.copy->stepBudgetMs = 0.0; // one file a step
    f.copy->copyFolderIntoFolder (f.source, f.target);
    f.pendingAnswer (1);
    ASSERT_NE (f.copy->folderCopyCard, nullptr) << "a large copy shows its card";
    EXPECT_EQ (f.copy->folderCopyCard->totalCount, 520);
    EXPECT_EQ (f.copy->folderCopyCard->copiedCount, 1);
    f.copy->folderCopyCard->stopButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    f.runSteps();
    EXPECT_EQ (f.copy->folderCopyCard, nullptr);
    EXPECT_EQ (f.receipts.strings.getLast(), "Copy stopped: 1 of 520 files copied");
    EXPECT_TRUE (f.target.getChildFile ("Drums/deep/er/f0.mid").existsAsFile());

    // Nothing to copy: the folders made for the copy go again.
    CopyFixture none (0);
    none.items.resize (3);
    none.items[0].filePath = none.base.getChildFile ("missing.mid").getFullPathName();
    none.source.createDirectory();
    none.copy->copyFolderIntoFolder (none.source, none.target);
    none.runSteps();
    EXPECT_EQ (none.receipts.strings.getLast(), "No files copied (3 skipped)");
    EXPECT_FALSE (none.target.getChildFile ("Drums").exists());
}

TEST (FolderCopy, StopBeforeTheFirstFileReportsNoneOfTheFiles)
{
    CopyFixture f (4);
    quillo::ui::BulkExportJob job;
    job.items = f.items;
    job.sourceRoot = f.source;
    job.destinationRoot = f.target.getChildFile ("Drums");
    job.cancelled = true;
    EXPECT_TRUE (job.runStep());
    EXPECT_EQ (job.copiedCount, 0);
    EXPECT_EQ (job.receiptText(), "Copy stopped: 0 of 4 files copied");
}

TEST (FolderCopy, RefusesUnwatchedTargetsAndEmptySources)
{
    CopyFixture f (0);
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
    job.items = f.items;
    job.items[0].id = 11; // changed
    job.items[1].id = 12; // unchanged
    job.sourceRoot = f.source;
    job.destinationRoot = f.target.getChildFile ("Drums");
    job.applyChanges = true;
    job.writeChangedCopy = [&cache] (const QuilloDatabase::FolderFileItem& item, juce::String& name)
    {
        if (item.id != 11)
            return juce::File();
        name = "f0 +1 octave";
        return cache.getChildFile ("r.mid");
    };
    // The third file's name is held by an empty folder: the copy takes "_1", the folder stays.
    ASSERT_TRUE (job.destinationRoot.getChildFile ("a").getChildFile ("f2.mid").createDirectory());
    while (! job.runStep())
    {
    }
    EXPECT_EQ (job.destinationRoot.getChildFile ("a/f0 +1 octave.mid").loadFileAsString(), "changed");
    EXPECT_EQ (job.destinationRoot.getChildFile ("b/f1.mid").loadFileAsString(), "MThd");
    EXPECT_TRUE (job.destinationRoot.getChildFile ("a/f2.mid").isDirectory());
    EXPECT_TRUE (job.destinationRoot.getChildFile ("a/f2_1.mid").existsAsFile()) << "a taken name moves on to _1";
    EXPECT_EQ (job.copiedCount, 3);
    EXPECT_EQ (f.source.getChildFile ("a/f0.mid").loadFileAsString(), "MThd") << "the source stays as it was";
}
