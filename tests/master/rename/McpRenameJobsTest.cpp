// The tool program's rename jobs and their undo on a real rename service, library and
// files: ids, refusals, the status object, the undo record and its malformed forms.
#include "master/rename/McpRenameJobs.h"

#include "app/paths/PathProvider.h"
#include "app/platform/FileTimes.h"
#include "core/rename/RenamePlanId.h"
#include "core/stack/MidiStackModel.h"
#include "library/browse/FileRecordReads.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace quillo::test;

// Starts rename and undo jobs through McpRenameJobs and reads their outcome from the status
// object, the files on disk and the undo record. The service does its work on a detached thread,
// so a test pumps the message loop until the job is done before it looks at results or starts
// another. The fixture's flags feed the callbacks given to the service and to the jobs, which lets
// a test make either of them refuse. The last test leaves the fixture aside and uses a whole
// processor, to see that grid cells and loop region keys follow the new path.
class McpRenameJobsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (setup.open (PathProvider::forUser().getDatabaseFile()));
        folder = TestHome::folder().getChildFile ("Remote");
        ASSERT_TRUE (folder.createDirectory());
        // The service asks this before it runs a job; setting tokenTaken makes it refuse the
        // start. Release does nothing because the tests alone change the flag.
        service.claimMaintenance = [this] { return ! tokenTaken; };
        service.releaseMaintenance = [] {};
        service.onRenamed = [] (const BatchRenameRunner::Result&, const BatchRenameService::Items&) {};
    }

    // Makes both halves a rename needs: a file on disk and its row in the library. The full path
    // returned is what rename rows take.
    juce::String add (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("bytes of " + name));
        addFile (setup, 0, file.getFullPathName());
        return file.getFullPathName();
    }

    juce::String path (const juce::String& name) const { return folder.getChildFile (name).getFullPathName(); }

    bool waitUntilDone (std::int64_t id)
    {
        // The state can read done while the service's running flag is still set, so both are
        // awaited before a test goes on. The second wait is skipped when the first times out.
        return pumpMessagesUntil ([&] { return jobs.statusOf (id).getProperty ("state", {}) == juce::var ("done"); }, std::chrono::seconds (30))
               && pumpMessagesUntil ([&] { return ! service.running->load(); }, std::chrono::seconds (30));
    }

    // Starts an undo and waits for it; its error when it did not start.
    juce::String undo()
    {
        // An empty return means only that the undo started. It may still have failed its check,
        // and that error is in lastStatus.
        juce::String error;
        std::int64_t id = 0;
        if (! jobs.startMcpUndo (error, id))
            return error;
        EXPECT_TRUE (waitUntilDone (id));
        lastStatus = jobs.statusOf (id);
        return {};
    }

    QuilloDatabase setup;
    juce::var lastStatus;
    juce::File folder;
    // Nothing joins the detached thread, so a test that starts a job has to wait for it before the
    // fixture goes away.
    BatchRenameService service { [] (std::function<void()> work) { std::thread (std::move (work)).detach(); } };
    bool tokenTaken = false, scanning = false;
    juce::String auditioned;
    int auditionStops = 0;
    const juce::File record = PathProvider::defaultDataFolder().getChildFile ("mcp_rename_last.json");
    // Stays the last member: its callbacks use the members above, and `record` is read while it is
    // built. Members are destroyed in reverse order, so the jobs go before the service they point
    // to.
    McpRenameJobs jobs { { [this] { return &service; }, [this] { return scanning; }, [this] { return auditioned; },
                           [this] { ++auditionStops; }, std::make_shared<std::atomic<bool>> (false), record } };
};
} // namespace

TEST_F (McpRenameJobsTest, IdsStartAtOneRefusedIdsAreBurntAndOnlyTheNewestStatusIsKept)
{
    const auto a = add ("a.mid");
    juce::String error;
    std::int64_t id = 0;

    // This refusal comes from the jobs object and the later one from the service. Their text is
    // the same, and only the id that follows tells them apart.
    scanning = true;
    EXPECT_FALSE (jobs.startMcpRename ({ { a, "A1.mid" } }, "x", 1, error, id));
    EXPECT_EQ (error, "busy, retry later");
    scanning = false;

    // A plan that fails its check still starts, and reports the check's message.
    auditioned = path ("elsewhere.mid");
    ASSERT_TRUE (jobs.startMcpRename ({ { a, "A1.mid" } }, "0000000000000000", 1, error, id));
    EXPECT_EQ (id, 1) << "a start refused before the service uses no id";
    EXPECT_EQ (auditionStops, 0) << "an audition of another file keeps playing";
    EXPECT_EQ (jobs.statusOf (1).getProperty ("state", {}), juce::var ("running"));
    ASSERT_TRUE (waitUntilDone (1));
    const auto status = jobs.statusOf (1);
    // A plan that fails its check is no failure of single files: `failed` stays empty, the row is
    // counted in not_run, and the reason stands in `error`.
    EXPECT_EQ (juce::JSON::toString (status, true),
               R"({"ok": true, "job_id": 1, "state": "done", "kind": "apply", "renamed": 0, "not_run": 1, "failed": [], "changed": [], )"
               R"("error": "preview is stale, run rename_preview again"})");

    tokenTaken = true;
    EXPECT_FALSE (jobs.startMcpRename ({ { a, "A1.mid" } }, "x", 1, error, id));
    EXPECT_EQ (error, "busy, retry later");
    EXPECT_TRUE (jobs.statusOf (2).isVoid()) << "the refused job's status is cleared";
    EXPECT_TRUE (jobs.statusOf (1).isVoid()) << "a newer job replaced it";
    tokenTaken = false;

    auditioned = a;
    ASSERT_TRUE (jobs.startMcpRename ({ { a, "A1.mid" } }, "0000000000000000", 1, error, id));
    EXPECT_EQ (id, 3) << "the service's refusal used id 2 up";
    // Read before the job is waited for, so the stop belongs to the start itself and happens even
    // though this plan then proves stale.
    EXPECT_EQ (auditionStops, 1) << "the audition of a row's file stops";
    ASSERT_TRUE (waitUntilDone (3));
}

TEST_F (McpRenameJobsTest, ARenameIsRecordedAndItsUndoTakesItBackAndDeletesTheRecord)
{
    const auto a = add ("a.mid"), b = add ("b.mid");
    const juce::File fileA (a), fileB (b);
    // Size and modification time are read before the rename, and the rows stand in the order in
    // which they are passed to the start. The plan id depends on both.
    const std::vector<QuilloRename::PlanIdRow> planRows {
        { FileRecordReads::getMidiFileByPath (setup, a).id, a, "A1.mid", fileA.getSize(), quillo::platform::modificationTimeMs (fileA) },
        { FileRecordReads::getMidiFileByPath (setup, b).id, b, "B1.mid", fileB.getSize(), quillo::platform::modificationTimeMs (fileB) },
    };
    juce::String error;
    std::int64_t id = 0;
    ASSERT_TRUE (jobs.startMcpRename ({ { a, "A1.mid" }, { b, "B1.mid" } }, QuilloRename::computePlanId (planRows), 2, error, id));
    ASSERT_TRUE (waitUntilDone (id));
    const auto status = jobs.statusOf (id);
    EXPECT_EQ (status.getProperty ("renamed", {}), juce::var (2));
    // A success has no `error` member at all, not an empty one.
    EXPECT_FALSE (status.getDynamicObject()->hasProperty ("error"));
    EXPECT_EQ (status.getProperty ("changed", {}).size(), 2);
    // The record holds full paths, old then new, in the order of the rows.
    EXPECT_EQ (readMcpUndoRecord (record), (McpRenameJobs::Pairs { { a, path ("A1.mid") }, { b, path ("B1.mid") } }));
    EXPECT_TRUE (record.loadFileAsString().contains ("\r\n"));

    EXPECT_EQ (undo(), "");
    EXPECT_TRUE (fileA.existsAsFile());
    EXPECT_TRUE (fileB.existsAsFile());
    EXPECT_FALSE (record.exists()) << "everything was undone";
    // An undo leaves no record of its own, so undoing twice does not bring the new names back.
    EXPECT_EQ (undo(), "nothing to undo");
}

TEST_F (McpRenameJobsTest, AFileRenamedAgainSinceFailsTheUndoAndKeepsTheRecord)
{
    add ("x1.mid");
    add ("y1.mid");
    // The first pair could be undone. The second names y2.mid, while the library knows the file as
    // y1.mid, as if it had been renamed again.
    const McpRenameJobs::Pairs pairs { { path ("x.mid"), path ("x1.mid") }, { path ("y.mid"), path ("y2.mid") } };
    ASSERT_TRUE (writeMcpUndoRecord (record, pairs));
    const auto before = record.loadFileAsString();

    EXPECT_EQ (undo(), "");
    EXPECT_EQ (lastStatus.getProperty ("kind", {}), juce::var ("undo"));
    EXPECT_EQ (lastStatus.getProperty ("error", {}), juce::var ("not in library: " + path ("y2.mid")));
    // Both rows count as not run: one bad row stops the undo before the first file is touched.
    EXPECT_EQ (lastStatus.getProperty ("not_run", {}), juce::var (2));
    EXPECT_EQ (readMcpUndoRecord (record), pairs);
    EXPECT_EQ (record.loadFileAsString(), before);
    EXPECT_TRUE (folder.getChildFile ("x1.mid").existsAsFile()) << "nothing renamed";
}

TEST_F (McpRenameJobsTest, MalformedRecordsAreNothingToUndo)
{
    // One bad pair spoils the whole record: the fourth text starts with a complete pair, yet
    // nothing is undone. Empty paths, values that are not strings and an empty list are refused
    // alike.
    const juce::StringArray texts {
        "",
        "not json",
        R"({"pairs": {}})",
        R"({"pairs": [{"old": "/a/x.mid", "new": "/a/y.mid"}, {"old": "/a/z.mid"}]})",
        R"({"pairs": [{"old": "", "new": "/a/y.mid"}]})",
        R"({"pairs": [{"old": 3, "new": "/a/y.mid"}]})",
        R"({"pairs": []})",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (record.replaceWithText (text));
        EXPECT_EQ (undo(), "nothing to undo");
    }
}

TEST (ProcessorBatchRename, GridCellsAndLoopRegionKeysFollowARenamedFile)
{
    QuilloDatabase setup;
    ASSERT_TRUE (setup.open (PathProvider::forUser().getDatabaseFile()));
    const auto folder = TestHome::folder().getChildFile ("Followed");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("a.mid");
    ASSERT_TRUE (file.replaceWithText ("bytes of a.mid"));
    const auto id = addFile (setup, 0, file.getFullPathName());
    ASSERT_GT (id, 0);

    QuilloMasterProcessor processor;
    juce::Array<std::pair<juce::String, juce::String>> moved;
    processor.onLoopRegionKeysMoved = [&] (const juce::Array<std::pair<juce::String, juce::String>>& pairs) { moved = pairs; };
    // The cell carries both the path and the library id of the file, as a filled cell would before
    // the rename.
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.dbId = id;
    processor.getStackModel().setCell (1, 2, cell);

    // Computed once, outside the retry loop; it stays right because the file does not change until
    // a start is accepted.
    const std::vector<QuilloRename::PlanIdRow> planRows {
        { id, file.getFullPathName(), "A1.mid", file.getSize(), quillo::platform::modificationTimeMs (file) }
    };
    auto& jobs = processor.getMcpRenameJobs();
    std::int64_t jobId = 0;
    // The library opens on the message loop after construction.
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        // A refused start is simply tried again, and the first accepted one ends the loop, so only
        // one job runs. The error of each refused try is dropped.
        juce::String error;
        return jobs.startMcpRename ({ { file.getFullPathName(), "A1.mid" } }, QuilloRename::computePlanId (planRows), 1, error, jobId);
    }, std::chrono::seconds (30)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return jobs.statusOf (jobId).getProperty ("state", {}) == juce::var ("done"); },
                                    std::chrono::seconds (30)));
    // The callback is awaited separately, since done in the status does not promise that it has
    // already run.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! moved.isEmpty(); }, quillo::test::failureDeadline));

    const auto renamed = folder.getChildFile ("A1.mid").getFullPathName();
    EXPECT_EQ (processor.getStackModel().getCell (1, 2).filePath, renamed);
    ASSERT_EQ (moved.size(), 1);
    EXPECT_EQ (moved[0], std::make_pair (file.getFullPathName(), renamed));
}
