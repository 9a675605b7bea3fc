/*
 * Passes remote rename requests to the rename jobs and shapes their answers as JSON objects. Apply
 * and undo only start a job and return its id at once; the client then asks for the status with
 * that id. The jobs object does the checking of plan and count.
 */
#include "master/processor/RemoteRenameCommands.h"

#include "app/json/FiniteNumber.h"
#include "master/processor/MasterProcessor.h"
#include "master/rename/McpRenameJobs.h"

namespace quillo::loopback
{
namespace
{
// The job id is present only on acceptance and the error only on refusal, so a client must look at
// ok first.
juce::var reply (bool accepted, const juce::String& error, std::int64_t jobId)
{
    auto* made = new juce::DynamicObject();
    made->setProperty ("ok", accepted);
    if (accepted)
    {
        made->setProperty ("status", "started");
        made->setProperty ("job_id", (juce::int64) jobId);
    }
    else
        made->setProperty ("error", error);
    return juce::var (made);
}

juce::var renameApply (McpRenameJobs& jobs, const juce::var& request)
{
    std::vector<McpRenameRow> rows;
    // If rows is not an array, the list stays empty and the jobs object decides on it.
    if (const auto* list = request["rows"].getArray())
        for (const auto& row : *list)
            rows.push_back ({ row["path"].toString(), row["new_name"].toString() });
    juce::String error;
    std::int64_t jobId = 0;
    // A count no int holds matches no list of rows: the plan check refuses it.
    const auto expectedCount = quillo::json::wholeNumberOr (request["expected_count"], -1);
    const bool accepted = jobs.startMcpRename (std::move (rows), request["plan_id"].toString(), expectedCount, error, jobId);
    return reply (accepted, error, jobId);
}

juce::var renameUndo (McpRenameJobs& jobs)
{
    juce::String error;
    std::int64_t jobId = 0;
    const bool accepted = jobs.startMcpUndo (error, jobId);
    return reply (accepted, error, jobId);
}

juce::var renameStatus (const McpRenameJobs& jobs, juce::int64 jobId)
{
    // A record that is not an object means the id is not known.
    auto record = jobs.statusOf (jobId);
    if (record.isObject())
        return record;
    auto* unknown = new juce::DynamicObject();
    unknown->setProperty ("ok", false);
    unknown->setProperty ("error", "unknown job");
    return juce::var (unknown);
}
} // namespace

void installRemoteRenameCommands (LoopbackCommandServer::Dispatches& d, QuilloMasterProcessor& processor)
{
    // The lambdas hold the jobs object directly, so a status request on the server thread does not
    // go through the processor.
    auto* jobs = &processor.getMcpRenameJobs();
    d.renameApply = [jobs] (const juce::var& request) { return renameApply (*jobs, request); };
    d.renameUndo = [jobs] { return renameUndo (*jobs); };
    d.renameStatus = [jobs] (juce::int64 jobId) { return renameStatus (*jobs, jobId); };
}
} // namespace quillo::loopback
