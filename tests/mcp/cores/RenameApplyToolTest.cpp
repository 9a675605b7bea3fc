// rename_apply and rename_undo against a scripted Doruvu, on a clock whose minute
// passes in milliseconds.
#include "mcp/cores/RenameApplyTool.h"

#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;

namespace
{
// Replies in order (the last one repeats), the commands received, and a clock
// that each sleep moves on.
struct ScriptedDoruvu
{
    // With no replies set, each command is answered with a void value.
    juce::StringArray replies;
    juce::Array<juce::var> received;
    // Starts above zero, so tests subtract 1000 to get the time that passed.
    juce::int64 now = 1000;

    SendCommand send()
    {
        // The returned function keeps a pointer to this object, as do the two in clock(), so the
        // object must outlive the tool call that uses them.
        return [this] (const juce::var& command) {
            // The trip through JSON text makes an independent copy; a var holding an object shares
            // it, so a later change by the tool would otherwise alter the record.
            received.add (juce::JSON::parse (juce::JSON::toString (command)));
            // The command was just added, so its index is the size minus one, capped at the last
            // reply. With three replies, the fifth command gives min(4, 2) = 2.
            const auto index = juce::jmin (received.size() - 1, replies.size() - 1);
            return index < 0 ? juce::var() : quillo::test::parseJson (replies[index]);
        };
    }

    PollClock clock()
    {
        // Sleeping only moves the counter, so a timeout can be tested without waiting.
        return { [this] { return now; }, [this] (int ms) { now += ms; } };
    }
};

// Row i renames /lib/f<i>.mid to n<i>.mid. The result is JSON text, and a count of 0 gives an
// empty array.
juce::String rowsOf (int count)
{
    juce::StringArray rows;
    for (int i = 0; i < count; ++i)
        rows.add (R"({"path": "/lib/f)" + juce::String (i) + R"(.mid", "new_name": "n)" + juce::String (i) + R"(.mid"})");
    return "[" + rows.joinIntoString (", ") + "]";
}

// All three parts are pasted in as raw JSON, so a string must bring its own quotes. That lets a
// case send a number where text belongs, or the reverse.
juce::var applyArguments (const juce::String& rows, const juce::String& planId, const juce::String& expected)
{
    return quillo::test::parseJson (R"({"rows": )" + rows + R"(, "plan_id": )" + planId + R"(, "expected_count": )" + expected + "}");
}
} // namespace

TEST (RenameApplyTool, RefusesBadArgumentsBeforeAnySend)
{
    struct Case
    {
        juce::String rows, planId, expected;
        const char* error;
    };
    const char* const rowsError = "rows must contain 1..50 files";
    const char* const planError = "plan_id must be 16 hex characters";
    const char* const countError = "expected_count does not match rows";
    const char* const rowError = "each row needs a non-empty path and new_name";
    // Apart from the value under test, each case is kept valid: the empty list comes with a count
    // of 0, so its size is what gets refused. Plan ids are tried one character short, one too
    // long, with a g, and as a 16-digit number. The count must be an integer, so 2.0 and "2" fail
    // even though they equal the number of rows.
    const Case cases[] = {
        { "[]", "\"0123456789abcdef\"", "0", rowsError },
        { rowsOf (51), "\"0123456789abcdef\"", "51", rowsError },
        { "{}", "\"0123456789abcdef\"", "1", rowsError },
        { rowsOf (2), "\"0123456789abcde\"", "2", planError },
        { rowsOf (2), "\"0123456789abcdef0\"", "2", planError },
        { rowsOf (2), "\"0123456789abcdeg\"", "2", planError },
        { rowsOf (2), "1234567890123456", "2", planError },
        { rowsOf (2), "\"0123456789abcdef\"", "3", countError },
        { rowsOf (2), "\"0123456789abcdef\"", "2.0", countError },
        { rowsOf (2), "\"0123456789abcdef\"", "\"2\"", countError },
        { R"([{"path": "/a.mid", "new_name": ""}])", "\"0123456789abcdef\"", "1", rowError },
        { R"([{"path": 5, "new_name": "b"}])", "\"0123456789abcdef\"", "1", rowError },
        { R"(["/a.mid"])", "\"0123456789abcdef\"", "1", rowError },
    };
    for (const auto& c : cases)
    {
        ScriptedDoruvu doruvu;
        const auto arguments = applyArguments (c.rows, c.planId, c.expected);
        EXPECT_EQ (validateRenameApplyArgs (arguments)["error"].toString(), c.error) << c.rows << " " << c.planId << " " << c.expected;
        // The tool must give the same answer as the validator, and the empty record below shows
        // that it did so before sending anything.
        EXPECT_EQ (toolRenameApply (arguments, doruvu.send(), doruvu.clock())["error"].toString(), c.error);
        EXPECT_TRUE (doruvu.received.isEmpty());
    }

    // The upper limit of 50 is included and capital hex digits are accepted. A void result means
    // there is no objection.
    EXPECT_TRUE (validateRenameApplyArgs (applyArguments (rowsOf (50), "\"0123456789ABCDEF\"", "50")).isVoid());
    // A single space counts as a non-empty name, because the check does not trim.
    EXPECT_TRUE (validateRenameApplyArgs (applyArguments (R"([{"path": "/a.mid", "new_name": " "}])", "\"0123456789abcdef\"", "1")).isVoid());
}

TEST (RenameApplyTool, SendsTheRowsThenPollsTheJobToItsOutcome)
{
    struct Case
    {
        const char* done;
        const char* expected;
    };
    // Failed or unrun files turn "renamed" into "partial", while a non-empty error text overrides
    // both and sets ok to false. Missing fields read as 0 or an empty list. The value 4294967297
    // is 2^32 + 1: wrapped to an int it would be 1, and the status would wrongly become "partial".
    const Case cases[] = {
        { R"({"ok": true, "state": "done", "renamed": 2, "not_run": 0, "failed": [], "changed": [{"old": "/lib/f0.mid", "new": "/lib/n0.mid"}], "error": ""})",
          R"({"ok": true, "status": "renamed", "renamed": 2, "not_run": 0, "failed": [], "changed": [{"old": "/lib/f0.mid", "new": "/lib/n0.mid"}]})" },
        { R"({"ok": true, "state": "done", "renamed": 1, "failed": [{"path": "/lib/f1.mid", "reason": "gone"}]})",
          R"({"ok": true, "status": "partial", "renamed": 1, "not_run": 0, "failed": [{"path": "/lib/f1.mid", "reason": "gone"}], "changed": []})" },
        { R"({"ok": true, "state": "done", "renamed": 1, "not_run": 1})",
          R"({"ok": true, "status": "partial", "renamed": 1, "not_run": 1, "failed": [], "changed": []})" },
        { R"({"ok": true, "state": "done", "renamed": 0, "failed": [{"path": "/lib/f1.mid", "reason": "gone"}], "error": "disk full"})",
          R"({"ok": false, "status": "error", "renamed": 0, "not_run": 0, "failed": [{"path": "/lib/f1.mid", "reason": "gone"}], "changed": [], "error": "disk full"})" },
        { R"({"ok": true, "state": "done"})", R"({"ok": true, "status": "renamed", "renamed": 0, "not_run": 0, "failed": [], "changed": []})" },
        // A count no int holds reads as a missing one, not a cut or wrapped one.
        { R"({"ok": true, "state": "done", "renamed": 1e300, "not_run": 0})",
          R"({"ok": true, "status": "renamed", "renamed": 0, "not_run": 0, "failed": [], "changed": []})" },
        { R"({"ok": true, "state": "done", "renamed": 2, "not_run": 4294967297})",
          R"({"ok": true, "status": "renamed", "renamed": 2, "not_run": 0, "failed": [], "changed": []})" },
    };
    for (const auto& c : cases)
    {
        ScriptedDoruvu doruvu;
        // The start reply gives the job id, the first poll still finds it running, and the second
        // gets the case's final reply.
        doruvu.replies = { R"({"ok": true, "job_id": 7, "state": "running", "kind": "apply"})", R"({"ok": true, "state": "running"})", c.done };
        EXPECT_EQ (quillo::test::jsonLine (toolRenameApply (applyArguments (rowsOf (2), "\"0123456789abcdef\"", "2"), doruvu.send(), doruvu.clock())),
                   c.expected);
        ASSERT_EQ (doruvu.received.size(), 3);
        EXPECT_EQ (quillo::test::jsonLine (doruvu.received[0]),
                   R"({"cmd": "rename_apply", "rows": [{"path": "/lib/f0.mid", "new_name": "n0.mid"}, {"path": "/lib/f1.mid", "new_name": "n1.mid"}], )"
                   R"("plan_id": "0123456789abcdef", "expected_count": 2})");
        // Polls carry the id from the start reply, not anything from the original arguments.
        EXPECT_EQ (quillo::test::jsonLine (doruvu.received[1]), R"({"cmd": "rename_status", "job_id": 7})");
        // Two polls moved the clock by 500 ms, so there is a 250 ms sleep before each, including
        // the first.
        EXPECT_EQ (doruvu.now, 1500);
    }
}

TEST (RenameApplyTool, RefusalsAndMissingJobIds)
{
    struct Case
    {
        const char* reply;
        const char* error;
    };
    // The target's own error text is passed on whole, with a general message if there is none. A
    // reply that says ok still fails unless its job id is a usable number: missing, 0, text and
    // out-of-range values are all refused.
    const Case cases[] = {
        { R"({"ok": false, "error": "plan is stale"})", "plan is stale" },
        { R"({"ok": false})", "rename unavailable" },
        { R"({"ok": false, "error": "target unavailable (died between discovery and connect?): refused"})",
          "target unavailable (died between discovery and connect?): refused" },
        { R"({"ok": true, "state": "running"})", "rename did not return a job_id" },
        { R"({"ok": true, "job_id": 0})", "rename did not return a job_id" },
        { R"({"ok": true, "job_id": "7"})", "rename did not return a job_id" },
        { R"({"ok": true, "job_id": 1e300})", "rename did not return a job_id" },
    };
    for (const auto& c : cases)
    {
        ScriptedDoruvu doruvu;
        doruvu.replies = { c.reply };
        EXPECT_EQ (quillo::test::jsonLine (toolRenameUndo (doruvu.send(), doruvu.clock())),
                   R"({"ok": false, "status": "error", "error": ")" + std::string (c.error) + "\"}");
        // The single reply would repeat for a poll, so a count of one proves that the tool stopped
        // after the start request.
        EXPECT_EQ (doruvu.received.size(), 1);
        EXPECT_EQ (quillo::test::jsonLine (doruvu.received[0]), R"({"cmd": "rename_undo"})");
    }
}

TEST (RenameApplyTool, AJobStillRunningAfterAMinuteIsReportedRunning)
{
    ScriptedDoruvu doruvu;
    // The second reply repeats for good, so only the time limit can end the polling.
    doruvu.replies = { R"({"ok": true, "job_id": 12})", R"({"ok": true, "state": "running"})" };
    EXPECT_EQ (quillo::test::jsonLine (toolRenameUndo (doruvu.send(), doruvu.clock())),
               R"({"ok": true, "status": "running", "job_id": 12, "note": "rename still running; outcome unknown; check get_state.rename"})");
    // 60000 ms at 250 ms a poll makes 240 status requests, plus the one that started the job. The
    // answer keeps ok true, since the job may yet finish, and hands back its id.
    EXPECT_EQ (doruvu.now - 1000, 60000);
    EXPECT_EQ (doruvu.received.size(), 1 + 240);
}

TEST (RenameApplyTool, AFailedStatusRequestIsAnErrorNotARunningJob)
{
    for (const auto* status : { R"({"ok": false, "error": "unknown job 12"})", R"({"ok": false})" })
    {
        ScriptedDoruvu doruvu;
        // The job is seen running once before the status request fails, so the tool has a valid id
        // and must not fall back to reporting "running".
        doruvu.replies = { R"({"ok": true, "job_id": 12})", R"({"ok": true, "state": "running"})", status };
        const auto outcome = toolRenameApply (applyArguments (rowsOf (1), "\"0123456789abcdef\"", "1"), doruvu.send(), doruvu.clock());
        EXPECT_FALSE ((bool) outcome["ok"]) << quillo::test::jsonLine (outcome);
        EXPECT_EQ (outcome["status"].toString(), "error");
        // Only the start of the message is compared, because just one of the two replies brings an
        // error text of its own.
        EXPECT_TRUE (outcome["error"].toString().startsWith ("rename status unavailable for job 12")) << quillo::test::jsonLine (outcome);
        EXPECT_EQ (doruvu.received.size(), 3) << "no retry";
    }
}

TEST (RenameApplyTool, ACommandThatWentOutUnansweredHasAnUnknownOutcome)
{
    struct Case
    {
        const char* reply;
        const char* error;
    };
    // The command_sent flag decides the wording. If it is true, the rename may have happened
    // although no reply arrived, so the message says the outcome is unknown; if false, nothing
    // went out and the plain error is enough. Without an error text, the middle part of the
    // message is left out.
    const Case cases[] = {
        { R"({"ok": false, "error": "target unavailable: read timeout", "command_sent": true})",
          "rename sent but no job id came back: target unavailable: read timeout; outcome unknown; check get_state.rename" },
        { R"({"ok": false, "command_sent": true})", "rename sent but no job id came back; outcome unknown; check get_state.rename" },
        { R"({"ok": false, "error": "target unavailable: connect failed", "command_sent": false})", "target unavailable: connect failed" },
    };
    for (const auto& c : cases)
    {
        ScriptedDoruvu doruvu;
        doruvu.replies = { c.reply };
        const auto outcome = toolRenameApply (applyArguments (rowsOf (1), "\"0123456789abcdef\"", "1"), doruvu.send(), doruvu.clock());
        EXPECT_EQ (quillo::test::jsonLine (outcome), R"({"ok": false, "status": "error", "error": ")" + std::string (c.error) + "\"}");
        EXPECT_EQ (doruvu.received.size(), 1) << "no status request without a job id";
    }
}
