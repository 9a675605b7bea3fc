/*
 * Turns a rename or undo request into one command for the running window, then follows the job it
 * starts until that job ends or a minute has passed. Apply checks its arguments first and sends
 * nothing when they are refused; undo takes none. Both then share one send-and-poll path, which
 * answers with the job's outcome, an error, or a note that the job is still running. Time comes
 * from the clock passed in, and the calling thread is blocked throughout.
 */
#include "mcp/cores/RenameApplyTool.h"

#include "app/json/FiniteNumber.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

namespace quillo::mcp
{
namespace
{
using result::error;
using result::object;
using result::put;

constexpr int pollIntervalMs = 250;
constexpr juce::int64 pollLimitMs = 60000;

// A missing ok, or one sent as a number or text, counts as a failed reply.
bool isOkReply (const juce::var& reply) { return reply["ok"].isBool() && (bool) reply["ok"]; }

bool isHexPlanId (const juce::var& value)
{
    if (! value.isString())
        return false;
    const auto text = value.toString();
    // The length has to be tested as well, since containsOnly also accepts shorter and empty text.
    return text.length() == 16 && text.containsOnly ("0123456789abcdefABCDEF");
}

bool isNonEmptyString (const juce::var& value) { return value.isString() && value.toString().isNotEmpty(); }

juce::var arrayOrEmpty (const juce::var& value) { return value.isArray() ? value : juce::var (juce::Array<juce::var>()); }

juce::var unknown (juce::int64 jobId)
{
    // Running out of time is no failure of the job, so ok stays true and the job id goes back with
    // the note.
    auto running = object();
    put (running, "ok", true);
    put (running, "status", "running");
    put (running, "job_id", jobId);
    put (running, "note", "rename still running; outcome unknown; check get_state.rename");
    return running;
}

// Sums up a finished job. With nothing failed, left over or in error it is "renamed", even at a
// count of 0. Renamed 3 with not_run 2 is "partial" and still ok; renamed 0 with not_run 5 is
// "error" and not ok.
juce::var outcomeOf (const juce::var& status)
{
    // A count no int holds reads as a missing one.
    const int renamed = quillo::json::wholeNumberOr (status["renamed"], 0);
    const int notRun = quillo::json::wholeNumberOr (status["not_run"], 0);
    const auto failed = arrayOrEmpty (status["failed"]);
    const auto changed = arrayOrEmpty (status["changed"]);
    const auto jobError = status["error"].isVoid() ? juce::String() : status["error"].toString();

    const bool anyFailed = failed.size() > 0;
    const bool renamedAll = notRun == 0 && jobError.isEmpty() && ! anyFailed;
    const bool partial = renamed > 0 && (notRun > 0 || anyFailed || jobError.isNotEmpty());

    auto outcome = object();
    put (outcome, "ok", renamedAll || partial);
    put (outcome, "status", renamedAll ? "renamed" : (partial ? "partial" : "error"));
    put (outcome, "renamed", renamed);
    put (outcome, "not_run", notRun);
    put (outcome, "failed", failed);
    put (outcome, "changed", changed);
    if (jobError.isNotEmpty())
        put (outcome, "error", jobError);
    return outcome;
}

juce::var sendAndPoll (const juce::var& command, const SendCommand& send, const PollClock& clock)
{
    const auto reply = send (command);
    if (! isOkReply (reply))
    {
        const auto reason = reply["error"].toString();
        // The Doruvu got the command and went silent: it may rename still, once it runs on.
        if (reply[commandSentKey].isBool() && (bool) reply[commandSentKey])
            return error ("rename sent but no job id came back" + (reason.isNotEmpty() ? ": " + reason : juce::String())
                          + "; outcome unknown; check get_state.rename");
        return error (reason.isNotEmpty() ? reason : juce::String ("rename unavailable"));
    }

    const auto& jobValue = reply["job_id"];
    // The type is tested first, so a job id sent as text or a boolean becomes 0 and is refused
    // below.
    const auto jobId = (jobValue.isInt() || jobValue.isInt64() || jobValue.isDouble()) ? quillo::json::wholeNumberOr<juce::int64> (jobValue, 0) : 0;
    if (jobId < 1)
        return error ("rename did not return a job_id");

    auto statusCommand = object();
    put (statusCommand, "cmd", "rename_status");
    put (statusCommand, "job_id", jobId);

    const auto start = clock.nowMs();
    for (;;)
    {
        // The sleep comes before the first request, so even a rename that finishes at once is
        // answered after 250 ms at the earliest.
        clock.sleep (pollIntervalMs);
        const auto status = send (statusCommand);
        // A failed status request is no sign of a running job: the Doruvu is gone or forgot it.
        if (! isOkReply (status))
        {
            const auto reason = status["error"].toString();
            return error ("rename status unavailable for job " + juce::String (jobId)
                          + (reason.isNotEmpty() ? ": " + reason : juce::String()) + "; check get_state.rename");
        }
        if (status["state"].toString() == "done")
            return outcomeOf (status);
        // Tested after the status request, so a job that ended during the last sleep is still
        // reported as done. At 250 ms a round the minute allows about 240 requests, fewer when
        // send itself takes time.
        if (clock.nowMs() - start >= pollLimitMs)
            return unknown (jobId);
    }
}
} // namespace

PollClock PollClock::system()
{
    return { [] { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); }, [] (int ms) { juce::Thread::sleep (ms); } };
}

juce::var validateRenameApplyArgs (const juce::var& arguments)
{
    const auto& rows = argValue (arguments, "rows");
    if (! rows.isArray() || rows.size() < 1 || rows.size() > 50)
        return error ("rows must contain 1..50 files");
    if (! isHexPlanId (argValue (arguments, "plan_id")))
        return error ("plan_id must be 16 hex characters");
    const auto& expected = argValue (arguments, "expected_count");
    // The count must arrive as an integer: 3 rows with 3.0 or "3" are refused just like a wrong
    // number.
    if (! (expected.isInt() || expected.isInt64()) || (juce::int64) expected != rows.size())
        return error ("expected_count does not match rows");
    for (const auto& row : *rows.getArray())
        if (row.getDynamicObject() == nullptr || row.isArray() || ! isNonEmptyString (argValue (row, "path"))
            || ! isNonEmptyString (argValue (row, "new_name")))
            return error ("each row needs a non-empty path and new_name");
    return {};
}

juce::var toolRenameApply (const juce::var& arguments, const SendCommand& send, const PollClock& clock)
{
    if (const auto refused = validateRenameApplyArgs (arguments); ! refused.isVoid())
        return refused;

    auto command = object();
    put (command, "cmd", "rename_apply");
    // These three members are handed on as given; anything else in the arguments is dropped.
    put (command, "rows", argValue (arguments, "rows"));
    put (command, "plan_id", argValue (arguments, "plan_id"));
    put (command, "expected_count", argValue (arguments, "expected_count"));
    return sendAndPoll (command, send, clock);
}

juce::var toolRenameUndo (const SendCommand& send, const PollClock& clock)
{
    // The command carries no plan or job id, so the receiver decides which rename is undone.
    auto command = object();
    put (command, "cmd", "rename_undo");
    return sendAndPoll (command, send, clock);
}
} // namespace quillo::mcp
