// The remote rename commands through the Doruvu's own loopback server, on its own
// library and rename service: a stale plan is accepted as a job that ends at once
// with the check's text and leaves no undo record.
#include "app/paths/PathProvider.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/RemoteRenameCommands.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/loopback/RemoteDoruvuFixture.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class RemoteRenameCommandsTest : public quillo::test::RemoteDoruvuFixture
{
};

// The request is well formed apart from its plan id. The refusal therefore does not appear in the
// first reply but in the status of the job that was started.
TEST_F (RemoteRenameCommandsTest, AStalePlanStartsAJobThatEndsDoneWithTheCheckText)
{
    // The rename job works on the library, so the test waits up to 20 seconds for the processor's
    // connection to open.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil (
        [&] {
            auto* db = rig.processor->getLibraryOperations().getConnection();
            return db != nullptr && db->isOpen();
        },
        20s));
    const auto file = quillo::test::TestHome::folder().getChildFile ("Renames").getChildFile ("a.mid");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("bytes"));
    {
        // Adds the file through a second connection to the same database file. The block closes
        // that connection before the rename is requested.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        quillo::test::addFile (db, 0, file.getFullPathName());
    }

    // expected_count is 1 and there is one row, so the count check passes and only the plan id of
    // zeros is wrong.
    const auto members = R"("rows":[{"path":")" + file.getFullPathName() + R"(","new_name":"b.mid"}],"plan_id":"0000000000000000","expected_count":1)";
    const auto started = request ("rename_apply", members);
    EXPECT_EQ (quillo::test::memberNames (started), (juce::StringArray { "reqId", "ok", "status", "job_id" }))
        << juce::JSON::toString (started, true);
    const auto jobId = (juce::int64) started["job_id"];
    // A job id is above 0. Without one the polling below would wait out its full 30 seconds.
    ASSERT_GT (jobId, 0);

    juce::var status;
    EXPECT_TRUE (quillo::test::pumpMessagesUntil (
        [&] {
            // Each pass sends a new request. The last reply stays in status and is compared as a
            // whole below.
            status = request ("rename_status", "\"job_id\":" + juce::String (jobId));
            return status["state"] == juce::var ("done");
        },
        30s));
    // ok is true because the status query itself worked; the job's own failure is in error. The
    // single row counts as not_run and not as failed, since the check stopped the job before any
    // rename was tried.
    EXPECT_EQ (quillo::test::jsonLine (status),
               quillo::test::jsonLine (quillo::test::parseJson (
                   R"({"reqId":7,"ok":true,"job_id":)" + juce::String (jobId)
                   + R"(,"state":"done","kind":"apply","renamed":0,"not_run":1,"failed":[],"changed":[],"error":"preview is stale, run rename_preview again"})")));
    // The undo record would be this file. Its absence agrees with the "nothing to undo" answer at
    // the end.
    EXPECT_FALSE (PathProvider::defaultDataFolder().getChildFile ("mcp_rename_last.json").existsAsFile());
    EXPECT_TRUE (file.existsAsFile());
    // get_state shows the finished job.
    EXPECT_EQ (request ("get_state")["state"]["rename"]["state"].toString(), "done");
    EXPECT_EQ (request ("rename_undo")["error"].toString(), "nothing to undo");
}

TEST_F (RemoteRenameCommandsTest, ACountNoIntHoldsMatchesNoRows)
{
    // The handler itself, past the server's own check: such a count is no count of one row.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil (
        [&] {
            auto* db = rig.processor->getLibraryOperations().getConnection();
            return db != nullptr && db->isOpen();
        },
        20s));
    LoopbackCommandServer::Dispatches d;
    // Fills d with handlers for this processor, so the test can call them as plain functions
    // without sending a request.
    quillo::loopback::installRemoteRenameCommands (d, *rig.processor);
    // The first value is far beyond any integer type. The second is 2^32 + 1, which becomes 1 when
    // cut to 32 bits and would then wrongly match the single row.
    for (const auto& count : { juce::var (1.0e300), juce::var ((juce::int64) 4294967297) })
    {
        const auto started = d.renameApply (quillo::test::parseJson (
            R"({"rows":[{"path":"/nowhere/a.mid","new_name":"b.mid"}],"plan_id":"0000000000000000","expected_count":)" + count.toString() + "}"));
        const auto jobId = (juce::int64) started["job_id"];
        // Even an impossible count is accepted as a job; the complaint comes with the finished
        // status.
        ASSERT_GT (jobId, 0) << juce::JSON::toString (started, true);
        juce::var status;
        EXPECT_TRUE (quillo::test::pumpMessagesUntil (
            [&] {
                status = d.renameStatus (jobId);
                return status["state"] == juce::var ("done");
            },
            30s));
        // The plan id is made of zeros as well, so getting this text and not the stale one shows
        // that the count is checked before the plan.
        EXPECT_EQ (status["error"].toString(), "expected_count does not match rows") << count.toString();
    }
}
} // namespace
