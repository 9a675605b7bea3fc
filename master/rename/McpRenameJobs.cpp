/*
 * Runs renames and their undo as jobs that a client polls by id. Both start calls build a plan
 * check and a follow-up step, then hand them to startMcpRenameJob, which publishes a "running"
 * record and starts the service. When the batch ends, the follow-up updates the undo file and
 * complete fills in the record. The mutex guards the record, its id and its row count, and a newer
 * job replaces the status of the one before.
 */
#include "master/rename/McpRenameJobs.h"

#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "library/db/QuilloDatabase.h"

#include <algorithm>

namespace
{
const char* const busyText = "busy, retry later";

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* made = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        made->setProperty (key, value);
    return juce::var (made);
}

// The returned function owns its copies of the rows and the plan id, because the service calls it
// after the starting call's arguments may be gone. An empty error text means the plan holds.
McpRenameJobs::Check planCheck (std::vector<McpRenameRow> rows, juce::String planId, std::int32_t expectedCount, bool verifyPlanId)
{
    return [rows = std::move (rows), planId = std::move (planId), expectedCount, verifyPlanId] (
               QuilloDatabase& db, std::vector<BatchRenameRunner::Item>& items, juce::String& error) {
        auto check = checkMcpRenamePlan (db, rows, planId, expectedCount, verifyPlanId);
        items = std::move (check.items);
        error = check.error;
        return error.isEmpty();
    };
}
} // namespace

McpRenameJobs::McpRenameJobs (Hooks hooksToUse) : hooks (std::move (hooksToUse)) {}

bool McpRenameJobs::startMcpRenameJob (const std::vector<McpRenameRow>& rows, const juce::String& kind, Check check, Done onDone,
                                       juce::String& error, std::int64_t& jobId)
{
    // A service that is absent, a batch that runs and a library scan all give the same answer, and
    // no job state has changed yet. An unset hook is skipped, except that no service hook counts
    // as no service.
    auto* service = hooks.service ? hooks.service() : nullptr;
    if (service == nullptr || service->running->load() || (hooks.isLibraryScanning && hooks.isLibraryScanning()))
    {
        error = busyText;
        return false;
    }

    // Stops the audition only when it plays one of the files to be renamed; the paths are compared
    // as exact text.
    if (hooks.auditionFilePath && hooks.stopAudition)
        if (const auto playing = hooks.auditionFilePath(); playing.isNotEmpty())
            if (std::any_of (rows.begin(), rows.end(), [&] (const McpRenameRow& row) { return row.path == playing; }))
                hooks.stopAudition();

    std::int64_t id = 0;
    {
        // The record is published before the service starts, so a completion finds its own id
        // however soon it comes. The lock ends with this block, because complete takes the same
        // mutex, which is not recursive.
        const std::lock_guard<std::mutex> held (mcpRenameLock);
        id = ++mcpRenameLastJobId;
        mcpRenameJobId = id;
        mcpRenameRecord = object ({ { "ok", true }, { "job_id", (juce::int64) id }, { "state", "running" }, { "kind", kind } });
        mcpRenameRowCount = (std::int32_t) rows.size();
    }
    jobId = id;

    // The follow-up runs before the status turns to "done", so a client that sees "done" can start
    // an undo with the file already updated. The lambda holds this, so the object must outlive the
    // job.
    auto completion = [this, id, rows, onDone = std::move (onDone)] (BatchRenameRunner::Result result) {
        if (onDone)
            onDone (result);
        complete (id, rows, result);
    };
    if (service->start ({}, {}, std::move (completion), hooks.shutdownFlag, std::move (check)))
        return true;

    {
        const std::lock_guard<std::mutex> held (mcpRenameLock);
        // Withdraws the record of a job that did not start, unless a newer one has taken its
        // place. The last id is not wound back, so the next job gets a fresh number.
        if (mcpRenameJobId == id)
        {
            mcpRenameJobId = 0;
            mcpRenameRecord = juce::var();
        }
    }
    error = busyText;
    return false;
}

void McpRenameJobs::complete (std::int64_t id, const std::vector<McpRenameRow>& rows, const BatchRenameRunner::Result& result)
{
    const std::lock_guard<std::mutex> held (mcpRenameLock);
    // A result whose record was replaced or withdrawn is dropped, so it cannot overwrite a newer
    // job's status.
    if (mcpRenameJobId != id || mcpRenameRecord.getDynamicObject() == nullptr)
        return;

    int renamed = 0, failedCount = 0;
    juce::Array<juce::var> failed, changed;
    // Entries belong to rows by index. The loop ends at the shorter list, so a batch that stopped
    // before it made entries is handled too.
    for (size_t i = 0; i < rows.size() && i < result.entries.size(); ++i)
    {
        const auto& entry = result.entries[i];
        if (entry.state == BatchRenameRunner::EntryState::renamed)
            ++renamed;
        else if (entry.state == BatchRenameRunner::EntryState::failed)
        {
            ++failedCount;
            failed.add (object ({ { "path", rows[i].path }, { "reason", entry.reason } }));
        }
    }
    for (const auto& [oldPath, newPath] : result.renamed)
        changed.add (object ({ { "old", oldPath }, { "new", newPath } }));

    auto* status = mcpRenameRecord.getDynamicObject();
    status->setProperty ("state", "done");
    status->setProperty ("renamed", renamed);
    // Counts what neither succeeded nor failed: 5 rows with 3 renamed and 1 failed give 1. A batch
    // refused by its check, with no entries, reports all its rows here.
    status->setProperty ("not_run", mcpRenameRowCount - renamed - failedCount);
    status->setProperty ("failed", failed);
    status->setProperty ("changed", changed);
    if (result.error.isNotEmpty())
        status->setProperty ("error", result.error);
}

juce::var McpRenameJobs::statusOf (std::int64_t jobId) const
{
    const std::lock_guard<std::mutex> held (mcpRenameLock);
    // After a refused start the id is 0 and the record void; the object test makes a query for id
    // 0 return void as well.
    if (jobId != mcpRenameJobId || mcpRenameRecord.getDynamicObject() == nullptr)
        return {};
    // Plain var copies share one object, so without the clone a reader could use it while complete
    // changes it.
    return mcpRenameRecord.clone();
}

juce::var McpRenameJobs::currentRecord() const
{
    const std::lock_guard<std::mutex> held (mcpRenameLock);
    return mcpRenameRecord.getDynamicObject() != nullptr ? mcpRenameRecord.clone() : juce::var();
}

bool McpRenameJobs::startMcpRename (std::vector<McpRenameRow> rows, juce::String planId, std::int32_t expectedCount, juce::String& error,
                                    std::int64_t& jobId)
{
    // An apply that renamed nothing leaves the earlier undo record alone, so the last real rename
    // can still be undone.
    auto record = [file = hooks.undoRecord] (BatchRenameRunner::Result result) {
        if (! result.renamed.empty() && ! writeMcpUndoRecord (file, result.renamed))
            QuilloLog::write ("MCP rename undo record write failed");
    };
    const auto check = planCheck (rows, std::move (planId), expectedCount, true);
    return startMcpRenameJob (rows, "apply", check, std::move (record), error, jobId);
}

bool McpRenameJobs::startMcpUndo (juce::String& error, std::int64_t& jobId)
{
    const auto pairs = readMcpUndoRecord (hooks.undoRecord);
    if (pairs.empty())
    {
        error = "nothing to undo";
        return false;
    }
    std::vector<McpRenameRow> rows;
    // Each pair is turned round: old "/a/x.mid" and new "/a/y.mid" give the row "/a/y.mid" with
    // the new name "x.mid". Only the file name is passed on, not the folder.
    for (const auto& [oldPath, newPath] : pairs)
        rows.push_back ({ newPath, oldPath.fromLastOccurrenceOf ("/", false, false) });

    // A pair counts as undone when the result holds it in reverse. The others stay in the record
    // for another try: with 2 of 3 undone, the file is rewritten with 1 pair, and with none undone
    // it is not touched.
    auto settle = [file = hooks.undoRecord, pairs] (BatchRenameRunner::Result result) {
        Pairs left;
        for (const auto& pair : pairs)
            if (std::none_of (result.renamed.begin(), result.renamed.end(), [&] (const auto& done) {
                    return done.first == pair.second && done.second == pair.first;
                }))
                left.push_back (pair);
        if (left.empty())
        {
            if (! file.deleteFile())
                QuilloLog::write ("MCP rename undo record delete failed");
        }
        else if (left.size() < pairs.size() && ! writeMcpUndoRecord (file, left))
            QuilloLog::write ("MCP rename undo record update failed");
    };
    // An undo has no preview behind it, so the plan id is not verified and the expected count is
    // simply the row count. The other checks still apply.
    const auto check = planCheck (rows, {}, (std::int32_t) rows.size(), false);
    return startMcpRenameJob (rows, "undo", check, std::move (settle), error, jobId);
}

bool writeMcpUndoRecord (const juce::File& record, const McpRenameJobs::Pairs& pairs)
{
    if (pairs.empty())
        return true;
    juce::Array<juce::var> list;
    for (const auto& [oldPath, newPath] : pairs)
        list.add (object ({ { "old", oldPath }, { "new", newPath } }));
    // The folder must exist before the write; if it cannot be made, the record is reported as not
    // written.
    if (! quillo::platform::createFolderTree (record.getParentDirectory()))
        return false;
    return quillo::JsonFile::write (record, object ({ { "pairs", list } }));
}

McpRenameJobs::Pairs readMcpUndoRecord (const juce::File& record)
{
    const auto parsed = quillo::json::parse (record.existsAsFile() ? record.loadFileAsString() : juce::String());
    const auto* list = parsed.getProperty ("pairs", {}).getArray();
    if (list == nullptr)
        return {};
    McpRenameJobs::Pairs pairs;
    for (const auto& element : *list)
    {
        const auto oldPath = element.getProperty ("old", {}), newPath = element.getProperty ("new", {});
        // The type is tested as well as the text, because toString would turn a number into
        // something that looks like a path.
        if (! oldPath.isString() || ! newPath.isString() || oldPath.toString().isEmpty() || newPath.toString().isEmpty())
            return {};
        pairs.emplace_back (oldPath.toString(), newPath.toString());
    }
    return pairs;
}
