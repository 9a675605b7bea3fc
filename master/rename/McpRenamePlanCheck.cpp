/*
 * Checks a rename request against the library and turns it into items for the batch runner. The
 * rows are counted, looked up by path, run through the same preview rules as hand-typed names and,
 * on request, compared with the plan id of an earlier preview. The first problem ends the check
 * with an error text and no items, so a plan passes whole or not at all. It reads the database and
 * file status and renames nothing.
 */
#include "master/rename/McpRenamePlanCheck.h"

#include "app/platform/FileTimes.h"
#include "core/rename/RenamePlanId.h"
#include "core/rename/RenamePreview.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "library/rename/RenameInputs.h"

#include <set>

namespace
{
constexpr size_t maxRows = 50;

McpRenameCheck failure (const juce::String& error)
{
    return { {}, error };
}

juce::String statusMessage (QuilloRename::PlanStatus status, const juce::String& path)
{
    if (status == QuilloRename::PlanStatus::Unchanged)
        return "name unchanged: " + path;
    return "conflict: " + QuilloRename::planStatusCode (status) + " for " + path;
}

// The row's size and modification time go into the plan id, so a file edited since the preview
// changes it. They stay 0 for a path that is empty or not absolute, as juce::File expects an
// absolute one.
QuilloRename::PlanIdRow planIdRow (std::int64_t id, const McpRenameRow& row)
{
    QuilloRename::PlanIdRow planRow { id, row.path, row.newName, 0, 0 };
    if (row.path.isNotEmpty() && juce::File::isAbsolutePath (row.path))
    {
        const auto status = quillo::platform::fileStatus (juce::File (row.path));
        planRow.size = status.sizeBytes;
        planRow.modifiedMs = status.modificationTimeMs;
    }
    return planRow;
}
} // namespace

McpRenameCheck checkMcpRenamePlan (const QuilloDatabase& db, const std::vector<McpRenameRow>& rows, const juce::String& planId,
                                   std::int32_t expectedCount, bool verifyPlanId)
{
    if (rows.empty() || rows.size() > maxRows)
        return failure ("rows must contain 1..50 files");
    if ((std::int64_t) rows.size() != (std::int64_t) expectedCount)
        return failure ("expected_count does not match rows");

    std::vector<RenameInputItem> kept;
    std::set<juce::String> seen;
    for (const auto& row : rows)
    {
        if (row.newName.isEmpty())
            return failure ("name not allowed: empty name");
        // insert reports false for a path already in the set, so the second of two equal rows
        // fails.
        if (! seen.insert (row.path).second)
            return failure ("duplicate path: " + row.path);
        const auto record = FileRecordReads::getMidiFileByPath (db, row.path);
        if (! record.found)
            return failure ("not in library: " + row.path);
        kept.push_back ({ record.id, record.filePath });
    }

    auto inputs = loadRenameInputs (db, kept);
    // Later steps pair inputs with rows by index, so a shorter list must stop here.
    if (inputs.inputs.size() != rows.size())
        return failure ("cannot read library rename inputs");
    // A hand-typed name on every row: the preview keeps it as the rules clean it.
    for (size_t i = 0; i < rows.size(); ++i)
        inputs.inputs[i].manualName = rows[i].newName;
    const auto preview = QuilloRename::buildPreview (inputs.inputs, QuilloRename::RenameSettings(), inputs.folderNames);

    McpRenameCheck check;
    std::vector<QuilloRename::PlanIdRow> planRows;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& previewRow = preview.rows[i];
        if (previewRow.status != QuilloRename::PlanStatus::Rename)
            return failure (statusMessage (previewRow.status, row.path));
        // If cleaning altered the name, the row is refused rather than renamed to something the
        // caller did not ask for.
        if (previewRow.newName != row.newName)
            return failure ("name not allowed: " + row.newName);
        planRows.push_back (planIdRow (kept[i].id, row));
        check.items.push_back ({ kept[i].id, row.path, row.newName });
    }

    // Comes last because the id covers all rows.
    if (verifyPlanId && QuilloRename::computePlanId (planRows) != planId)
        return failure ("preview is stale, run rename_preview again");
    return check;
}
