// The batch rename service on a real library in the test's data folder: refusals,
// a renaming batch with its hooks in order, a failing prepare step, the shutdown flag
// and a library lock held by another process.
#include "library/rename/BatchRenameService.h"

#include "app/paths/PathProvider.h"
#include "library/browse/FileRecordReads.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace
{
using namespace quillo::test;

// A started batch works on another thread and reports through the message loop, so a test has to
// pump messages before it can see the hooks or the result. A refused start answers inside start
// itself.
class BatchRenameServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (setup.open (PathProvider::forUser().getDatabaseFile()));
        folder = TestHome::folder().getChildFile ("Lib");
        ASSERT_TRUE (folder.createDirectory());
        // Counts each request for the token, also the ones it turns down, so claims tells whether
        // the service asked at all.
        service.claimMaintenance = [this] { ++claims; return ! tokenTaken; };
        service.releaseMaintenance = [this] { events.add ("release"); ++releases; };
        service.onRenamed = [this] (const BatchRenameRunner::Result& result, const BatchRenameService::Items&) {
            events.add ("renamed " + juce::String ((int) result.renamed.size()));
        };
    }

    // Puts a real file on disk and a matching row in the library, because a batch changes both.
    // The item carries the row's id, the current full path and the new bare file name.
    BatchRenameRunner::Item addItem (const juce::String& name, const juce::String& newName)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("bytes of " + name));
        return { addFile (setup, 0, file.getFullPathName()), file.getFullPathName(), newName };
    }

    // Notes the error text in events before the result is moved into done, so the order of the
    // hooks and the outcome can be checked separately. A success leaves the entry "done " with its
    // trailing space.
    BatchRenameService::Done recordDone()
    {
        return [this] (BatchRenameRunner::Result result) {
            events.add ("done " + result.error);
            done = std::move (result);
        };
    }

    // A prepare step that says it started, waits for the release, then hands out the items.
    static BatchRenameService::Prepare gatedPrepare (std::promise<void>& entered, std::promise<void>& release, BatchRenameService::Items items)
    {
        // The future is shared so that the lambda stays copyable. Both promises are held for a
        // single use: get_future and set_value each throw on a second call, so every gated batch
        // needs a fresh pair that outlives the step.
        return [&entered, gate = release.get_future().share(), items] (QuilloDatabase&, BatchRenameService::Items& out, juce::String&) {
            entered.set_value();
            gate.wait();
            out = items;
            return true;
        };
    }

    // Returns false after 30 seconds without a result. A done left over from an earlier batch
    // would end the wait at once, so it has to be reset before the next start.
    bool waitForDone() { return pumpMessagesUntil ([this] { return done.has_value(); }, std::chrono::seconds (30)); }

    juce::File journals() const { return PathProvider::defaultDataFolder().getChildFile ("rename_journal"); }

    QuilloDatabase setup;
    juce::File folder;
    // Each piece of work gets its own detached thread. Nothing joins it, so a test waits for a
    // visible effect, such as done or a renamed file, before it ends.
    BatchRenameService service { [] (std::function<void()> work) { std::thread (std::move (work)).detach(); } };
    const BatchRenameService::Flag shutdown = std::make_shared<std::atomic<bool>> (false);
    juce::StringArray events;
    std::optional<BatchRenameRunner::Result> done;
    int claims = 0, releases = 0;
    bool tokenTaken = false;
    ScopedLogCapture log;
};
} // namespace

TEST_F (BatchRenameServiceTest, ABatchRenamesReportsAndRewritesStoredPathsOncePerFile)
{
    const auto a = addItem ("a.mid", "A1.mid");
    const auto b = addItem ("b.mid", "B1.mid");
    // Stored settings keyed by full path give the relocation something to rewrite: one key for
    // each of the two files.
    const auto regions = PathProvider::defaultDataFolder().getChildFile ("loop_regions.json");
    ASSERT_TRUE (regions.replaceWithText ("{\"" + a.path + "\":{\"start\":0},\"" + b.path + "\":{\"start\":1}}"));

    std::vector<std::pair<int, int>> progress;
    ASSERT_TRUE (service.start ({ a, b }, [&] (int n, int total) { progress.emplace_back (n, total); }, recordDone(), shutdown));
    EXPECT_TRUE (service.running->load());
    ASSERT_TRUE (waitForDone());

    // The error is empty here, hence "done " with nothing after the space. The token is already
    // free when the caller hears of the end, so the caller could start another batch from there.
    EXPECT_EQ (events, juce::StringArray ("release", "renamed 2", "done ")) << "token first, then the processor, then the caller";
    EXPECT_FALSE (service.running->load());
    // Both files are covered by a single report of 2 out of 2; there is no separate 1 out of 2.
    EXPECT_EQ (progress, (std::vector<std::pair<int, int>> { { 2, 2 } }));
    EXPECT_TRUE (folder.getChildFile ("A1.mid").existsAsFile());
    EXPECT_EQ (FileRecordReads::getMidiFileById (setup, b.id).filePath, folder.getChildFile ("B1.mid").getFullPathName());
    // One log line accounts for both keys. The space after the 2 keeps a count such as 20 from
    // matching.
    EXPECT_EQ (log.countStartingWith ("Relocate storage: loopKeys=2 "), 1) << "one relocation per renamed file";
    EXPECT_TRUE (regions.loadFileAsString().contains (folder.getChildFile ("A1.mid").getFullPathName()));
}

TEST_F (BatchRenameServiceTest, RefusalsAnswerBusyAtOnceAndLeaveTheTokenFree)
{
    const auto a = addItem ("a.mid", "A1.mid");
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        std::vector<BatchRenameRunner::Item> items;
        // Tells whether the refusal came before or after the token was granted: 0 when there was
        // nothing to give back, 1 when the service held it and had to return it.
        int releasesAfter;
    };
    // The order of the service's checks shows in the last column. An empty request and a taken
    // token end without a release, while the scanner is looked at with the token already in hand,
    // so that refusal must free it.
    const std::vector<Case> cases {
        { "no items and no prepare step", [] {}, {}, 0 },
        { "another Doruvu holds the token", [this] { tokenTaken = true; }, { a }, 0 },
        { "the scanner is busy", [this] { service.isScanning = [] { return true; }; }, { a }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases share one service, so what an earlier case arranged is undone first; a done
        // left set would also hide a missing answer.
        tokenTaken = false;
        service.isScanning = {};
        releases = 0;
        done.reset();
        c.arrange();
        EXPECT_FALSE (service.start (c.items, {}, recordDone(), shutdown));
        ASSERT_TRUE (done.has_value()) << "called before start returned";
        EXPECT_EQ (done->error, "busy");
        EXPECT_TRUE (done->entries.empty());
        EXPECT_EQ (releases, c.releasesAfter);
        EXPECT_FALSE (service.running->load());
    }
    EXPECT_FALSE (journals().exists()) << "nothing ran";
}

TEST_F (BatchRenameServiceTest, ASecondStartWhileABatchRunsIsRefusedAndTheFirstGoesOn)
{
    const auto a = addItem ("a.mid", "A1.mid");
    std::promise<void> entered, release;
    const auto prepare = gatedPrepare (entered, release, { a });
    ASSERT_TRUE (service.start ({}, {}, recordDone(), shutdown, prepare));
    // Once the prepare step has reported in, the first batch is certainly under way and stays
    // there until release is set, so the second start cannot slip in before or after it.
    entered.get_future().wait();

    std::optional<BatchRenameRunner::Result> second;
    EXPECT_FALSE (service.start ({ a }, {}, [&] (BatchRenameRunner::Result r) { second = std::move (r); }, shutdown));
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (second->error, "busy");
    EXPECT_EQ (claims, 1) << "a running batch is refused before the token is asked";

    // The second answer went to its own variable, so done can be filled by the first batch alone.
    release.set_value();
    ASSERT_TRUE (waitForDone());
    EXPECT_TRUE (done->error.isEmpty());
    EXPECT_EQ (done->renamed.size(), 1u);
}

TEST_F (BatchRenameServiceTest, AFailingPrepareStepEndsWithItsTextAndWritesNoJournal)
{
    auto prepare = [] (QuilloDatabase&, BatchRenameService::Items&, juce::String& error) {
        error = "rows must contain 1..50 files";
        return false;
    };
    ASSERT_TRUE (service.start ({}, [] (int, int) { ADD_FAILURE() << "no progress without a run"; }, recordDone(), shutdown, prepare));
    ASSERT_TRUE (waitForDone());
    EXPECT_EQ (done->error, "rows must contain 1..50 files");
    EXPECT_TRUE (done->entries.empty());
    EXPECT_FALSE (journals().exists());
    // A failed prepare step still passes through the whole ending: the token is released, the
    // rename hook runs with 0 files, then the caller gets the error.
    EXPECT_EQ (events, juce::StringArray ("release", "renamed 0", "done rows must contain 1..50 files"));
}

TEST_F (BatchRenameServiceTest, AStopReachesTheRunnerAndAStaleOneDoesNotStopTheNextBatch)
{
    const auto a = addItem ("a.mid", "A1.mid");
    const auto b = addItem ("b.mid", "B1.mid");

    // Asked before the first block starts: nothing is renamed, nothing relocated.
    std::promise<void> entered, release;
    ASSERT_TRUE (service.start ({}, {}, recordDone(), shutdown, gatedPrepare (entered, release, { a, b })));
    entered.get_future().wait();
    // The stop has to come after start, which clears the flag, and before the gate opens. The
    // runner then finds it set before its first block, and both entries come back as notRun with
    // an empty error: a stop is not a failure.
    service.stopRequested->store (true);
    release.set_value();
    ASSERT_TRUE (waitForDone());
    EXPECT_TRUE (done->error.isEmpty());
    ASSERT_EQ (done->entries.size(), 2u);
    for (const auto& entry : done->entries)
    {
        EXPECT_EQ (entry.state, BatchRenameRunner::EntryState::notRun);
        EXPECT_EQ (entry.reason, "stopped");
    }
    EXPECT_TRUE (folder.getChildFile ("a.mid").existsAsFile());
    EXPECT_EQ (log.countStartingWith ("Relocate storage"), 0) << "a batch that renamed nothing rewrites no stored paths";

    // The flag still stands from the last batch; a new start clears it.
    done.reset();
    ASSERT_TRUE (service.start ({ a, b }, {}, recordDone(), shutdown));
    ASSERT_TRUE (waitForDone());
    EXPECT_TRUE (done->error.isEmpty());
    EXPECT_EQ (done->renamed.size(), 2u);
    EXPECT_TRUE (folder.getChildFile ("B1.mid").existsAsFile());
}

TEST_F (BatchRenameServiceTest, NothingArrivesOnceTheShutdownFlagIsSet)
{
    const auto a = addItem ("a.mid", "A1.mid");
    std::promise<void> entered, release;
    const auto prepare = gatedPrepare (entered, release, { a });
    ASSERT_TRUE (service.start ({}, [] (int, int) { ADD_FAILURE() << "progress after shutdown"; }, recordDone(), shutdown, prepare));
    entered.get_future().wait();
    // Set while the worker is held in the prepare step, so no report of this batch can have been
    // delivered before the flag.
    shutdown->store (true);
    release.set_value();

    // Expected to time out, so this takes the full 2 seconds. Since the release hook also writes
    // to events, an empty list shows that the token was not handed back either.
    EXPECT_FALSE (pumpMessagesUntil ([this] { return ! events.isEmpty(); }, std::chrono::seconds (2)));
    EXPECT_TRUE (service.running->load()) << "left to the processor's destruction";
    // With no callback to wait for, the renamed file on disk is the sign that the worker got
    // through.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return folder.getChildFile ("A1.mid").existsAsFile(); }, std::chrono::seconds (20)))
        << "the worker itself finishes the batch";
}

TEST_F (BatchRenameServiceTest, ALibraryLockHeldByAnotherProcessEndsTheBatchUnrun)
{
    const auto a = addItem ("a.mid", "A1.mid");
    LibraryChild holder;
    ASSERT_TRUE (holder.start ("LibraryChildProcess.HoldLibraryLock", "hold-lock",
                               { "QUILLO_TEST_DB=" + PathProvider::forUser().getDatabaseFile().getFullPathName().toStdString() }));
    // The batch starts after the child has confirmed that it holds the lock; otherwise the two
    // would race for it.
    ASSERT_TRUE (holder.waitFor ("held", std::chrono::seconds (60)));

    ASSERT_TRUE (service.start ({ a }, {}, recordDone(), shutdown));
    // Allows 60 seconds instead of the 30 in waitForDone, as this batch ends by giving up on the
    // lock.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return done.has_value(); }, std::chrono::seconds (60)));
    EXPECT_EQ (done->error, "library is locked by maintenance, retry later");
    EXPECT_TRUE (done->entries.empty());
    EXPECT_TRUE (folder.getChildFile ("a.mid").existsAsFile());
    EXPECT_EQ (releases, 1);
    // The child keeps the lock until all checks are made, so the untouched file cannot be
    // explained by an early release.
    holder.send ("release");
    holder.finish();
}
